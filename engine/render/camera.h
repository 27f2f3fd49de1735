// Camera: an orthographic view of the world centred on its entity. At zoom 1 it shows the
// whole virtual screen, 480x270 pixels at 16 pixels per unit (30 x 16.875 units), or more
// when a window of another shape is filled by widening the screen (RenderSystem).
// The level's camera entity is tagged "MainCamera"; a FollowCamera among its children
// moves it.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"

namespace fl {

class World;

class Camera : public Component {
    FL_COMPONENT(Camera)
public:
    static constexpr int kVirtualWidth = 480;
    static constexpr int kVirtualHeight = 270;
    static constexpr float kPixelsPerUnit = 16.0f;

    ~Camera() override;

    float zoom = 1.0f;  // >1 shows less of the world
    Color backgroundColor{0.36f, 0.62f, 0.78f, 1.0f};
    int depth = 0;      // the highest depth among active cameras is drawn

    float Zoom() const { return zoom; }
    void SetZoom(float value);
    Vec2 Center() const;
    // The world box it sees.
    Box ViewBox() const;
    static Vec2 ViewHalfSize(float zoom);

    // The virtual screen in pixels: 480x270, or larger along an axis when the render system
    // fills a window by showing more (set before each frame it draws).
    static int ScreenWidth() { return screenWidth; }
    static int ScreenHeight() { return screenHeight; }
    static void SetScreenSize(int width, int height);

    // Active, enabled cameras (all worlds; callers filter by world).
    static const std::vector<Camera*>& ActiveCameras();
    // The camera that draws the screen: the deepest active camera of the world, preferring
    // the one tagged "MainCamera" on a tie. Null when there is none.
    static Camera* Main(const World* world);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    static inline int screenWidth = kVirtualWidth;
    static inline int screenHeight = kVirtualHeight;
};

}  // namespace fl
