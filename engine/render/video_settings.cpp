/*
 * Loads and saves the video settings through the preferences store, turning each one into an
 * integer and back.
 */
#include "engine/render/video_settings.h"

#include "engine/platform/preferences.h"

namespace fl {

VideoSettings VideoSettings::Stored() {
    VideoSettings v;
    v.fullscreen = Preferences::GetInt(kFullscreenKey, 0) > 0;
    int scale = Preferences::GetInt(kWindowScaleKey, 0);
    // An out-of-range scale is not clamped: 9 becomes 0, the automatic choice, not 8.
    v.windowScale = scale >= 0 && scale <= kMaxWindowScale ? scale : 0;
    int scaling = Preferences::GetInt(kScalingKey, 0);
    v.scaling = scaling == 1 ? SCALINGMODE::INTEGER : SCALINGMODE::FILL;
    v.vsync = Preferences::GetInt(kVsyncKey, 1) > 0;
    return v;
}

void VideoSettings::Store() const {
    Preferences::SetInt(kFullscreenKey, fullscreen ? 1 : 0);
    Preferences::SetInt(kWindowScaleKey, windowScale);
    // The enum's number is what gets stored, so renumbering SCALINGMODE would change the meaning
    // of saved settings.
    Preferences::SetInt(kScalingKey, static_cast<int>(scaling));
    Preferences::SetInt(kVsyncKey, vsync ? 1 : 0);
    Preferences::Save();
}

const char* VideoSettings::ScalingName(SCALINGMODE mode) { return mode == SCALINGMODE::INTEGER ? "INTEGER" : "FILL"; }

}  // namespace fl
