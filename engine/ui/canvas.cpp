/*
 * Finds the root canvases and walks their trees for three purposes: drawing, finding the button
 * under a point and listing buttons. All three pass a visitor to the same walk, so what is drawn
 * last is also what a pointer hits first. Rects are worked out from parent to child during the
 * walk and are not stored, so a moved element is right on the next call.
 */
#include "engine/ui/canvas.h"

#include <algorithm>

#include "engine/core/entity.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"

namespace fl {

FL_DESCRIBE(Canvas) { type.Field("sortingOrder", &Canvas::sortingOrder); }

namespace {

// Whether the outer canvas is enabled does not matter: a canvas inside a disabled one does not
// become a root, so it stays hidden along with it.
bool HasCanvasAbove(const Entity* e) {
    for (const Entity* p = e->Parent(); p; p = p->Parent())
        if (p->GetComponent<Canvas>()) return true;
    return false;
}

// Walks a canvas tree in drawing order with each entity's rect.
template <class F>
void Walk(const Entity* e, const Box& parentRect, F& visit) {
    // Ends the walk for the whole subtree, which is why testing each entity's own flag is enough
    // below the root.
    if (!e->ActiveSelf()) return;
    const UIRect* r = e->GetComponent<UIRect>();
    // An entity without an enabled UIRect passes its parent's rect through, so plain grouping
    // entities do not disturb the layout.
    Box rect = (r && r->Enabled()) ? r->RectIn(parentRect) : parentRect;
    visit(e, rect);
    for (const Entity* child : e->Children()) Walk(child, rect, visit);
}

// Walks every root canvas of the world, in drawing order.
template <class F>
void WalkCanvases(const World& world, F& visit) {
    for (Canvas* c : Canvas::Roots(world)) {
        Entity* root = c->GetEntity();
        Walk(root, UIRect::RectOf(root->Parent()), visit);
    }
}

}  // namespace

std::vector<Canvas*> Canvas::Roots(const World& world) {
    std::vector<Canvas*> roots;
    for (Canvas* c : world.FindObjectsOfType<Canvas>())
        if (c->Enabled() && !HasCanvasAbove(c->GetEntity())) roots.push_back(c);
    // Stable, so that canvases with equal sortingOrder keep the order in which they were found.
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return roots;
}

void Canvas::DrawAll(const World& world, RenderContext& ctx) {
    auto draw = [&](const Entity* e, const Box& rect) {
        // Images come before texts whatever the component order, so a label on the same entity as
        // its background stays readable.
        for (const Image* img : e->GetComponents<Image>())
            if (img->Enabled()) img->Draw(ctx, rect);
        for (const Text* t : e->GetComponents<Text>())
            if (t->Enabled()) t->Draw(ctx, rect);
    };
    WalkCanvases(world, draw);
}

Button* Canvas::ButtonAt(const World& world, Vec2 p) {
    // The last hit in drawing order is the one on top.
    const Entity* top = nullptr;
    auto hit = [&](const Entity* e, const Box& rect) {
        if (!rect.Contains(p)) return;
        bool catches = false;
        // Enabled is tested, not IsUsable: a greyed-out button still catches the pointer instead
        // of letting it through to what lies beneath.
        for (const Button* b : e->GetComponents<Button>()) catches = catches || b->Enabled();
        for (const Image* img : e->GetComponents<Image>()) catches = catches || (img->Enabled() && img->raycastTarget);
        if (catches) top = e;
    };
    WalkCanvases(world, hit);
    if (!top) return nullptr;
    // An icon or frame inside a button clicks that button.
    for (const Entity* e = top; e; e = e->Parent())
        for (Button* b : e->GetComponents<Button>())
            if (b->Enabled()) return b;
    // Something caught the pointer but belongs to no button, so buttons hidden behind it are not
    // tried.
    return nullptr;
}

std::vector<Button*> Canvas::Buttons(const World& world) {
    std::vector<Button*> out;
    auto collect = [&](const Entity* e, const Box&) {
        for (Button* b : e->GetComponents<Button>())
            if (b->Enabled()) out.push_back(b);
    };
    WalkCanvases(world, collect);
    return out;
}

}  // namespace fl
