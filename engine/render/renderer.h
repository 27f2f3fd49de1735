// Renderer: the base of everything drawn in the world (sprites, tilemaps, parallax).
// It carries the draw order and answers visibility, which sounds and effects read to
// stay silent off screen.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"

namespace fl {

class RenderContext;

// Sorting layers by name, back to front; a project setting ("render": {"sortingLayers"}).
class SortingLayers {
public:
    static const std::vector<std::string>& Names();
    // Position of a layer in the draw order; unknown names sort as "Default" (warned once).
    static int Rank(const std::string& name);
    static void Set(std::vector<std::string> names);  // tests and project settings
};

// The axis-aligned world box of a local box carried by the entity's transform.
Box WorldBoundsOf(const Entity& e, const Box& local);

class Renderer : public Component {
    FL_COMPONENT(Renderer)
public:
    ~Renderer() override;

    std::string sortingLayer = "Default";
    int orderInLayer = 0;

    // The world box of what it draws; empty (zero half size at the entity) when nothing.
    virtual Box WorldBounds() const = 0;
    virtual bool HasContent() const = 0;
    // True when enabled, active, drawing something and inside an active camera's view.
    bool IsVisible() const;

    // Draws itself; the render system calls it in sorting order.
    virtual void Draw(RenderContext& ctx) const = 0;

    // Every enabled renderer of every world (the render system filters its own).
    static const std::vector<Renderer*>& Active();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace fl
