// The window's icon is the installed icon: the same art, painted the same way.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/render/window_icon.h"

using namespace fl;

namespace {

// Needs the icon file already built under the binary folder. Both pictures are brought to 64x64
// RGBA so that their bytes can be compared directly.
TEST(WindowIcon, MatchesTheInstalledIconPixelForPixel) {
    SDL_Surface* ours = WindowIcon::Make(4);
    ASSERT_NE(ours, nullptr);
    const std::string installed = std::string(FROSTLEAF_BINARY_DIR) + "/packaging/icons/64x64/apps/org.frostleaf.game.png";
    SDL_Surface* loaded = IMG_Load(installed.c_str());
    ASSERT_NE(loaded, nullptr) << installed << ": " << IMG_GetError();
    SDL_Surface* theirs = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(theirs, nullptr);
    ASSERT_EQ(ours->w, 64);
    ASSERT_EQ(theirs->w, ours->w);
    ASSERT_EQ(theirs->h, ours->h);
    // Counts rows, not pixels. Each row is compared over width x 4 bytes only, because the padding
    // that pitch may add is not part of the picture and can differ between two equal surfaces.
    int differing = 0;
    for (int y = 0; y < ours->h; ++y)
        differing += std::memcmp(static_cast<uint8_t*>(ours->pixels) + y * ours->pitch,
                                 static_cast<uint8_t*>(theirs->pixels) + y * theirs->pitch, ours->w * 4) != 0;
    EXPECT_EQ(differing, 0) << "rows that differ";
    SDL_FreeSurface(ours);
    SDL_FreeSurface(theirs);
}

}  // namespace
