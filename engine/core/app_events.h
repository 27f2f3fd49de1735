// The SDL event pump. The app pumps once per frame before the world's input phase;
// modules (window, input, UI) subscribe to the events they care about.
#pragma once

#include <SDL.h>

#include "engine/core/event.h"

namespace fl {

class AppEvents {
public:
    static Event<const SDL_Event&> OnEvent;
    static void Pump();  // no-op when SDL's event system is not initialised
    static bool QuitRequested();
    static void RequestQuit();
    static void ClearQuit();
};

}  // namespace fl
