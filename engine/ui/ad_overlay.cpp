/*
 * Shows the simulated ads and takes input for them while keeping no state of its own: each call
 * asks AdService what is up and acts on the answer. BannerRect and SkipButtonRect hold the layout,
 * so the skip box that Draw paints is the one PointerDown tests. PointerDown and Submit return
 * whether they used the input, which lets the caller pass it on to other UI when no full-screen ad
 * is showing. Draw paints back to front, so it has to run after everything the ad should cover.
 */
#include "engine/ui/ad_overlay.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/platform/ad_service.h"
#include "engine/render/render_context.h"
#include "engine/ui/pixel_font.h"
#include "engine/ui/ui_rect.h"

namespace fl {

namespace {

constexpr float kW = UIRect::kScreenWidth;
constexpr float kH = UIRect::kScreenHeight;

// Colour components must lie in 0 to 1, as the byte casts do not clamp. Position and size are each
// cut to whole pixels.
void Fill(RenderContext& ctx, const Box& b, Color c) {
    SDL_Renderer* r = ctx.Renderer();
    if (!r) return;
    SDL_Rect dst{static_cast<int>(b.Min().x), static_cast<int>(b.Min().y), static_cast<int>(b.Size().x),
                 static_cast<int>(b.Size().y)};
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, static_cast<Uint8>(c.r * 255), static_cast<Uint8>(c.g * 255), static_cast<Uint8>(c.b * 255),
                           static_cast<Uint8>(c.a * 255));
    SDL_RenderFillRect(r, &dst);
}

// The text is centred and then floored to a whole pixel. The dark copy goes first, one font pixel
// down and right, so the coloured text lies over its own shadow.
void Label(RenderContext& ctx, const std::string& text, Vec2 centre, Color c, int scale = 1) {
    Vec2 size = PixelFont::Measure(text, scale);
    Vec2 at{std::floor(centre.x - size.x / 2), std::floor(centre.y - size.y / 2)};
    PixelFont::DrawLine(ctx, text, at + Vec2{static_cast<float>(scale), static_cast<float>(scale)}, {0, 0, 0, 0.6f}, scale);
    PixelFont::DrawLine(ctx, text, at, c, scale);
}

}  // namespace

Box AdOverlay::BannerRect() {
    const Vec2 half = kBannerSize * 0.5f;
    // Starts at bottom centre, so each case below changes just the axes that differ. The half size
    // is {120, 15}, which puts the lower edge exactly on the screen's edge.
    float x = kW / 2, y = kH - half.y;
    switch (AdService::BannerPosition()) {
        case BANNERPOSITION::TOP_LEFT: x = half.x, y = half.y; break;
        case BANNERPOSITION::TOP_CENTER: y = half.y; break;
        case BANNERPOSITION::TOP_RIGHT: x = kW - half.x, y = half.y; break;
        case BANNERPOSITION::BOTTOM_LEFT: x = half.x; break;
        case BANNERPOSITION::BOTTOM_RIGHT: x = kW - half.x; break;
        case BANNERPOSITION::CENTER: y = kH / 2; break;
        case BANNERPOSITION::BOTTOM_CENTER: break;
    }
    return {{x, y}, half};
}

// Centre and half size: the button is 60 by 20 and ends 10 pixels from the right edge.
Box AdOverlay::SkipButtonRect() { return {{kW - 40, 22}, {30, 10}}; }

bool AdOverlay::PointerDown(Vec2 screen) {
    const AdService::FullScreenAd* ad = AdService::Showing();
    if (!ad) return false;
    // A press on the skip button before the ad may be skipped counts as a tap on the ad.
    if (ad->CanSkip() && SkipButtonRect().Contains(screen)) AdService::Skip();
    else AdService::Click();
    return true;
}

bool AdOverlay::Submit() {
    if (!AdService::Showing()) return false;
    AdService::Skip();
    return true;
}

void AdOverlay::Draw(RenderContext& ctx) {
    if (AdService::BannerShown() && !AdService::Showing()) {
        Box b = BannerRect();
        Fill(ctx, b, {0.98f, 0.96f, 0.88f, 1});
        // One pixel smaller on each side, which leaves the pale fill behind it visible as a
        // border.
        Fill(ctx, {b.center, b.half - Vec2{1, 1}}, {0.16f, 0.36f, 0.62f, 1});
        Label(ctx, "TEST AD", b.center - Vec2{0, 6}, {1, 0.85f, 0.3f, 1});
        Label(ctx, "Ads stay on this machine", b.center + Vec2{0, 6}, {0.9f, 0.95f, 1, 1});
    }
    const AdService::FullScreenAd* ad = AdService::Showing();
    if (!ad) return;
    Fill(ctx, {{kW / 2, kH / 2}, {kW / 2, kH / 2}}, {0.05f, 0.06f, 0.12f, 0.96f});
    Fill(ctx, {{kW / 2, kH / 2 - 10}, {150, 60}}, {0.16f, 0.36f, 0.62f, 1});
    Label(ctx, ad->rewarded ? "REWARDED TEST AD" : "TEST AD", {kW / 2, kH / 2 - 40}, {1, 0.85f, 0.3f, 1}, 2);
    Label(ctx, "A simulated ad: nothing is fetched or sent", {kW / 2, kH / 2 - 12}, {0.9f, 0.95f, 1, 1});
    Label(ctx, "Ends in " + std::to_string(ad->SecondsLeft()), {kW / 2, kH / 2 + 10}, {0.9f, 0.95f, 1, 1});
    // Progress bar of the countdown.
    const float t = ad->duration > 0 ? std::min(ad->elapsed / ad->duration, 1.0f) : 1.0f;
    Fill(ctx, {{kW / 2, kH / 2 + 36}, {120, 3}}, {0.2f, 0.22f, 0.3f, 1});
    // The centre moves with the half width so that the left end stays put. At t = 0.25 the centre
    // is kW / 2 - 90 and the half width 30, so the bar runs from -120 to -60 around the middle.
    Fill(ctx, {{kW / 2 - 120 + 120 * t, kH / 2 + 36}, {120 * t, 3}}, {1, 0.85f, 0.3f, 1});
    Box skip = SkipButtonRect();
    if (ad->CanSkip()) {
        Fill(ctx, skip, {0.95f, 0.95f, 0.95f, 1});
        Label(ctx, "SKIP", skip.center, {0.1f, 0.1f, 0.15f, 1});
    } else {
        // Rounded up, and held at 1 or more so the label does not count down to 0 while skipping
        // is still barred: skipAfter 5 with elapsed 3.2 shows 2.
        const int wait = std::max(1, static_cast<int>(std::ceil(ad->skipAfter - ad->elapsed)));
        Fill(ctx, skip, {0.3f, 0.3f, 0.35f, 0.9f});
        Label(ctx, "SKIP " + std::to_string(wait), skip.center, {0.7f, 0.7f, 0.75f, 1});
    }
}

}  // namespace fl
