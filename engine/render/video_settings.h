// VideoSettings: how the desktop game is shown: full screen or a window a whole number of
// times the 480x270 screen, how the picture is scaled to the window, and vsync. Stored in
// the preferences and applied when the window opens; the settings page and F11 apply a
// change at once (RenderSystem::ApplyVideo).
//
//   FILL     (default) the picture is drawn at the largest whole-number scale at which
//            480x270 fits, and the screen grows along the window's longer side until the
//            window is covered: a window of another size shows more of the level, never a
//            blurred picture (nearest sampling only)
//   INTEGER  480x270 exactly, at the largest whole-number scale, with black borders
//
// The handheld device always shows the 480x270 screen (its on-screen controls and the ad
// banner are laid out on it).
#pragma once

#include <string>

namespace fl {

enum class SCALINGMODE { FILL = 0, INTEGER = 1 };

struct VideoSettings {
    static constexpr int kMaxWindowScale = 8;
    // Keys of the preferences store.
    static constexpr const char* kFullscreenKey = "videoFullscreen";    // int, absent = 0 (window)
    static constexpr const char* kWindowScaleKey = "videoWindowScale";  // int, absent = 0 (auto)
    static constexpr const char* kScalingKey = "videoScaling";          // int, absent = 0 (fill)
    static constexpr const char* kVsyncKey = "videoVsync";              // int, absent = 1 (on)

    bool fullscreen = false;
    int windowScale = 0;  // 0: the largest that leaves room on the desktop
    SCALINGMODE scaling = SCALINGMODE::FILL;
    bool vsync = true;

    // The stored settings; values out of range fall back to their defaults.
    static VideoSettings Stored();
    // Writes every setting and saves the store.
    void Store() const;

    // "FILL" / "INTEGER".
    static const char* ScalingName(SCALINGMODE mode);

    bool operator==(const VideoSettings&) const = default;
};

}  // namespace fl
