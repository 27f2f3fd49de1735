// Canvas: the root of a UI tree, covering the whole virtual screen (which the render
// system scales to the window), drawn over the world. Canvases draw in sortingOrder
// (higher on top, ties in creation order); inside one, the tree draws depth first, so
// children cover their parents and later siblings cover earlier ones. Inactive entities
// and disabled components are neither drawn nor hit.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"

namespace fl {

class Button;
class Entity;
class RenderContext;
class World;

class Canvas : public Component {
    FL_COMPONENT(Canvas)
public:
    int sortingOrder = 0;

    // Active root canvases of a world (a canvas inside another belongs to the outer one),
    // in drawing order.
    static std::vector<Canvas*> Roots(const World& world);

    static void DrawAll(const World& world, RenderContext& ctx);

    // The button a pointer at `screenPoint` (virtual-screen pixels) lands on: the topmost
    // button rect or click-catching image there, resolved to its button. Null when nothing
    // or something that is no button (a popup's backdrop) is on top.
    static Button* ButtonAt(const World& world, Vec2 screenPoint);

    // Every active, enabled button under the world's canvases, in drawing order.
    static std::vector<Button*> Buttons(const World& world);
};

}  // namespace fl
