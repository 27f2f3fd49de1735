// Two games running on one data folder each hold the progress they loaded at the start and
// save it at every win. So that neither save throws away the other's wins, a save first
// reads the file under a lock and keeps the better of each record (see ProgressStore).
#pragma once

#include "game/progress/level.h"

namespace frost {

// Raises `ours` to the better of each record it shares with `theirs`: per level (the same
// scene at the same place in the list) fruits higher, the no-damage mark kept, each hero's
// Story time lower (0 = none yet); levels opened more, game modes opened by either, Arcade
// and Descent record times lower (below 1 = none yet). What is not a record stays ours: the
// authored fields and the Arcade or Descent run in progress, which belongs to the game
// playing it.
void KeepBestOf(LevelsPC& ours, const LevelsPC& theirs);

}  // namespace frost
