// VideoPage: the "Video" page of the desktop settings: full screen, window scale (AUTO or
// a whole number of times the 480x270 screen), the scaling mode (FILL or INTEGER) and
// vsync. Every change is stored at once and applied to the window at once; F11 pressed
// while the page is up shows on it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/render/video_settings.h"

namespace fl {
class Text;
}

namespace frost {

class VideoPage : public fl::Component {
    FL_COMPONENT(VideoPage)
public:
    fl::Text* fullscreenValue = nullptr;
    fl::Text* scaleValue = nullptr;
    fl::Text* scalingValue = nullptr;
    fl::Text* vsyncValue = nullptr;

    void OnToggleFullscreen();
    void OnChangeScale(float step);
    void OnToggleScaling();
    void OnToggleVsync();
    void Show();

    // The settings the game runs with: the window's when there is one, else the stored ones.
    fl::VideoSettings Current() const;

protected:
    void OnEnable() override { Show(); }
    void OnUpdate() override;

private:
    void Change(const fl::VideoSettings& next);
    fl::VideoSettings shown;
};

}  // namespace frost
