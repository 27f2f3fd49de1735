#include "game/progress/progress_merge.h"

#include <algorithm>
#include <limits>

namespace frost {
namespace {

// The lower of two best times, where anything below `none` means no time yet.
float BetterTime(float ours, float theirs, float none) {
    if (theirs < none) return ours;
    if (ours < none) return theirs;
    return std::min(ours, theirs);
}

}  // namespace

void KeepBestOf(LevelsPC& ours, const LevelsPC& theirs) {
    auto& levels = ours.LevelsList();
    const auto& other = theirs.LevelsList();
    for (size_t i = 0; i < levels.size() && i < other.size(); ++i) {
        LevelPC& mine = levels[i];
        const LevelPC& their = other[i];
        // A list from another build of the content may hold other levels there.
        if (mine.LevelSceneName() != their.LevelSceneName()) continue;
        mine.SetFruitsCollected(their.FruitsCollected());
        mine.SetNoDamadge(their.NoDamadge());
        auto& times = mine.LevelTimeStoryMode();
        const auto& theirTimes = their.LevelTimeStoryMode();
        for (size_t h = 0; h < times.size() && h < theirTimes.size(); ++h)
            times[h] = BetterTime(times[h], theirTimes[h], std::numeric_limits<float>::min());  // 0 = none
    }
    ours.SetOpenedLevels(std::max(ours.OpenedLevels(), theirs.OpenedLevels()));
    for (size_t m = 0; m < ours.GameModesOpened().size(); ++m)
        ours.GameModesOpened()[m] = ours.GameModesOpened()[m] || theirs.GameModesOpened()[m];
    ours.SetTimeRecordArcadeMode(BetterTime(ours.TimeRecordArcadeMode(), theirs.TimeRecordArcadeMode(), 1));
    ours.SetTimeRecordDescentMode(BetterTime(ours.TimeRecordDescentMode(), theirs.TimeRecordDescentMode(), 1));
}

}  // namespace frost
