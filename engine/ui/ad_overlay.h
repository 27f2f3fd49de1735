// AdOverlay: what the simulated ad service (engine/platform/ad_service.h) puts on the
// screen. A shown banner is a strip at its position; a full-screen ad covers everything
// with its countdown and, once it may be skipped, a skip button. While a full-screen ad
// is up it takes every pointer press and submit before the menus can: the skip button
// skips, anything else is a tap on the ad.
#pragma once

#include "engine/core/math.h"

namespace fl {

class RenderContext;

class AdOverlay {
public:
    static constexpr Vec2 kBannerSize{240, 30};  // virtual-screen pixels

    // Where things are, in virtual-screen pixels.
    static Box BannerRect();
    static Box SkipButtonRect();

    // True when a full-screen ad took the press.
    static bool PointerDown(Vec2 screen);
    static bool Submit();

    static void Draw(RenderContext& ctx);
};

}  // namespace fl
