/*
 * Invokes the level's bound event from a routine begun at start; a zero or negative delay skips
 * the wait.
 */
#include "game/run/level_start.h"

namespace frost {

FL_DESCRIBE(LevelStart) { type.Field("delay", &LevelStart::delay).Field("OnLevelStart", &LevelStart::OnLevelStart); }

void LevelStart::OnStart() { StartRoutine(Begin()); }

fl::Routine LevelStart::Begin() {
    if (delay > 0) co_await fl::WaitSeconds(delay);
    OnLevelStart.Invoke();
}

}  // namespace frost
