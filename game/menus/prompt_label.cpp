#include "game/menus/prompt_label.h"

#include "engine/core/entity.h"
#include "engine/platform/application.h"
#include "engine/platform/data_folder.h"
#include "engine/ui/text.h"
#include "game/input/control_bindings.h"
#include "game/input/control_prompts.h"

namespace frost {

FL_DESCRIBE(PromptLabel) { type.Field("prompt", &PromptLabel::prompt); }

void PromptLabel::OnUpdate() {
    // Expanding a hint reads every binding it names: done each frame for each label it was a
    // measurable part of a frame, so only a change of device, binding or folder redraws it.
    if (!shownFrom.Matches(prompt)) Refresh();
}

bool PromptLabel::Source::Matches(const std::string& p) const {
    return set == static_cast<int>(ControlPrompts::Current()) && bindings == ControlBindings::Revision() &&
           folders == fl::DataFolder::Generation() && prompt == p && pad == ControlBindings::GamepadProfile();
}

PromptLabel::Source PromptLabel::Source::Now(const std::string& prompt) {
    return {static_cast<int>(ControlPrompts::Current()), ControlBindings::Revision(), fl::DataFolder::Generation(),
            ControlBindings::GamepadProfile(), prompt};
}

void PromptLabel::Refresh() {
    shownFrom = Source::Now(prompt);
    auto* text = GetEntity()->GetComponent<fl::Text>();
    if (!text) return;
    // A finger has no keys to name: on a handheld the hint stays empty.
    std::string shown =
        fl::Application::DeviceType() == fl::DEVICETYPE::HANDHELD ? std::string() : ControlPrompts::Expand(prompt);
    if (shown != text->GetText()) text->SetText(std::move(shown));
}

}  // namespace frost
