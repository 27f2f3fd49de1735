/*
 * Drains the SDL event queue and raises each event to the subscribers. A quit event sets a lasting
 * flag first, so handlers already see it.
 */
#include "engine/core/app_events.h"

namespace fl {

Event<const SDL_Event&> AppEvents::OnEvent;

namespace {
bool quitRequested = false;
}

void AppEvents::Pump() {
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) quitRequested = true;
        OnEvent.Raise(e);
    }
}

bool AppEvents::QuitRequested() { return quitRequested; }
void AppEvents::RequestQuit() { quitRequested = true; }
void AppEvents::ClearQuit() { quitRequested = false; }

}  // namespace fl
