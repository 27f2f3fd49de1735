/*
 * Each handler takes a fresh copy of the settings from Current, alters one member and passes the
 * copy to Change, which stores it, applies it when there is a window and redraws the labels
 * through Show. Show keeps what it drew in shown, and OnUpdate compares that with Current to
 * notice changes made elsewhere.
 */
#include "game/menus/video_page.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/entity.h"
#include "engine/render/render_system.h"
#include "engine/ui/text.h"
#include "game/menus/settings_menu.h"
#include "game/menus/widget_setters.h"

namespace frost {

FL_DESCRIBE(VideoPage) {
    type.Field("fullscreenValue", &VideoPage::fullscreenValue)
        .Field("scaleValue", &VideoPage::scaleValue)
        .Field("scalingValue", &VideoPage::scalingValue)
        .Field("vsyncValue", &VideoPage::vsyncValue)
        .Op("OnToggleFullscreen", &VideoPage::OnToggleFullscreen)
        .Op("OnChangeScale", &VideoPage::OnChangeScale)
        .Op("OnToggleScaling", &VideoPage::OnToggleScaling)
        .Op("OnToggleVsync", &VideoPage::OnToggleVsync);
}

namespace {

using widgets::SetText;

// Null both without a render system and with a backend that is no window, so callers need a single
// test.
fl::RenderSystem* Window(const fl::World* world) {
    fl::RenderSystem* rs = fl::RenderSystem::Of(world);
    return rs && rs->Backend() == fl::RENDERBACKEND::WINDOW ? rs : nullptr;
}

}  // namespace

fl::VideoSettings VideoPage::Current() const {
    if (fl::RenderSystem* rs = Window(GetWorld())) return rs->Video();
    return fl::VideoSettings::Stored();
}

void VideoPage::Change(const fl::VideoSettings& next) {
    if (SettingsMenu* menu = SettingsMenu::Instance()) menu->ButtonClickSFX();
    // Stored before Show runs: without a window Current reads the stored settings, and the labels
    // would show the old values.
    next.Store();
    if (fl::RenderSystem* rs = Window(GetWorld())) rs->ApplyVideo(next);
    Show();
}

void VideoPage::OnToggleFullscreen() {
    fl::VideoSettings v = Current();
    v.fullscreen = !v.fullscreen;
    Change(v);
}

void VideoPage::OnChangeScale(float step) {
    fl::VideoSettings v = Current();
    // 0 is AUTO, below 1X; the top is what fits this desktop.
    fl::RenderSystem* rs = Window(GetWorld());
    int top = rs ? rs->FitWindowScale() : fl::VideoSettings::kMaxWindowScale;
    // A scale already above top is kept as the limit. With top 3 and a scale of 5, a step up stays
    // at 5 and a step down gives 4, not 3.
    v.windowScale = std::clamp(v.windowScale + static_cast<int>(std::lround(step)), 0, std::max(top, v.windowScale));
    Change(v);
}

void VideoPage::OnToggleScaling() {
    fl::VideoSettings v = Current();
    v.scaling = v.scaling == fl::SCALINGMODE::FILL ? fl::SCALINGMODE::INTEGER : fl::SCALINGMODE::FILL;
    Change(v);
}

void VideoPage::OnToggleVsync() {
    fl::VideoSettings v = Current();
    v.vsync = !v.vsync;
    Change(v);
}

void VideoPage::Show() {
    shown = Current();
    SetText(fullscreenValue, shown.fullscreen ? "ON" : "OFF");
    SetText(scaleValue, shown.windowScale > 0 ? std::to_string(shown.windowScale) + "X" : "AUTO");
    SetText(scalingValue, fl::VideoSettings::ScalingName(shown.scaling));
    SetText(vsyncValue, shown.vsync ? "ON" : "OFF");
}

void VideoPage::OnUpdate() {
    // F11 changes the window behind the page's back.
    if (!(Current() == shown)) Show();
}

}  // namespace frost
