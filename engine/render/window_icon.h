// WindowIcon: the window's icon, painted from the same pixel art as the installed icons
// (packaging/icon.px, built into the library), so a dock or task switcher shows the game's
// own face even when the desktop entry's icons are not installed.
#pragma once

#include <SDL.h>

namespace fl {

class WindowIcon {
public:
    // The 16x16 art scaled by a whole number (RGBA32; the caller frees it). Null, after an
    // error in the log, when the art does not parse.
    static SDL_Surface* Make(int scale);
    // Sets it on a window (64x64: sharp where window managers scale it down).
    static bool Apply(SDL_Window* window);

    // The art's text, as packaging/icon.px holds it (generated at build time).
    static const char* const kArt;
};

}  // namespace fl
