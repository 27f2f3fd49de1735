// GhostRun: the ghost of the best run. In Story mode each level's best run per hero is kept
// in the data folder ("ghosts/LEVEL-HERO.ghost": the hero's pose after every physics step);
// when the level is played again a translucent copy of the hero plays it alongside, drawn
// only (no body, no collider), step for step from the level's first step. Steps are fixed
// game time, so a pause holds the ghost and any frame rate keeps it in time. A win faster
// than the kept run replaces it. Switched off in the settings, nothing is drawn (runs are
// still kept, so switching it on again shows the best one).
#pragma once

#include <set>
#include <string>

#include "engine/core/component.h"
#include "engine/core/entity.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"
#include "game/run/ghost_track.h"

namespace frost {

class GhostRun : public fl::Component {
    FL_COMPONENT(GhostRun)
public:
    fl::Color ghostColor{0.7f, 0.85f, 1.0f, 0.45f};  // authored: tint and translucency
    int orderInLayer = -1;                            // authored: behind the hero
    int maxFrames = GhostTrack::kMaxFrames;           // authored: steps a run may record (at most the cap)

    static bool Enabled();
    static void SetEnabled(bool on);
    static std::string FilePath(const std::string& level, int hero);

    // The run kept for this level and hero (empty frames when none), and the ghost drawn.
    const GhostTrack& Best() const { return best; }
    fl::Entity* Ghost() const { return ghost.Get(); }
    // This run so far, one frame per physics step, up to GhostTrack::kMaxFrames (a run
    // past the cap records nothing more and keeps no ghost).
    const GhostTrack& Current() const { return current; }
    int FramesRecorded() const { return static_cast<int>(current.frames.size()); }
    bool PastTheCap() const { return pastCap; }

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    // After each physics step (the hero has moved): shows the kept run's step, keeps this one's.
    fl::Routine Follow();
    void OnFinish();
    bool StoryRun() const;
    int Hero() const;
    void ShowGhostFrame(int frame);

    GhostTrack best;
    GhostTrack current;
    fl::EntityRef ghost;
    std::set<std::string> missingSprites;  // named by the kept run, not in the game: said once
    float elapsed = 0;
    int step = 0;
    bool pastCap = false;
    bool finished = false;
    bool checkpointUsed = false;
    bool subscribed = false;
};

}  // namespace frost
