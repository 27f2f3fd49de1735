/*
 * Shows and hides a panel through its entity's active state and moves the UI focus along with it.
 * OnEnable remembers the focused button and selects firstSelected; OnDisable hands the focus back
 * if it has not left the panel. TopModal picks the panel that confines navigation.
 */
#include "engine/ui/ui_panel.h"

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_event_system.h"

namespace fl {

FL_DESCRIBE(UIPanel) {
    type.Field("firstSelected", &UIPanel::firstSelected)
        .Field("restoreSelection", &UIPanel::restoreSelection)
        .Field("modal", &UIPanel::modal)
        .Op("Show", &UIPanel::Show)
        .Op("Hide", &UIPanel::Hide)
        .Op("Toggle", &UIPanel::Toggle);
}

void UIPanel::Show() { GetEntity()->SetActive(true); }
void UIPanel::Hide() { GetEntity()->SetActive(false); }
void UIPanel::Toggle() { GetEntity()->SetActive(!GetEntity()->ActiveSelf()); }
bool UIPanel::IsShown() const { return GetEntity()->ActiveInHierarchy(); }

UIPanel* UIPanel::TopModal(const World& world) {
    UIPanel* top = nullptr;
    // The last match in FindObjectsOfType order wins; the order in which panels were shown is not
    // tracked.
    for (UIPanel* p : world.FindObjectsOfType<UIPanel>())
        if (p->modal && p->Enabled()) top = p;
    return top;
}

void UIPanel::OnEnable() {
    UIEventSystem* ui = UIEventSystem::Of(GetWorld());
    if (!ui) return;
    // Must be read before SetSelected below, or the panel would remember its own button.
    previous = ui->Selected();
    previousEntity = previous ? previous->GetEntity() : nullptr;
    if (firstSelected) ui->SetSelected(firstSelected);
}

void UIPanel::OnDisable() {
    UIEventSystem* ui = UIEventSystem::Of(GetWorld());
    Entity* back = previousEntity.Get();
    if (!ui || !restoreSelection || !back || back->IsDestroyed() || !previous) return;
    // Only when the focus is still inside this panel: a menu that moved it elsewhere wins.
    Button* now = ui->Selected();
    // No focus at all counts as inside, so the earlier button is still restored.
    bool focusInside = !now || now->GetEntity() == GetEntity() || now->GetEntity()->IsDescendantOf(GetEntity());
    if (!focusInside) return;
    // Matches the remembered pointer against live components, as the button may have been removed
    // from its entity meanwhile.
    for (Button* b : back->GetComponents<Button>())
        if (b == previous && b->IsActiveAndEnabled()) ui->SetSelected(b);
    previous = nullptr;
    previousEntity = nullptr;
}

}  // namespace fl
