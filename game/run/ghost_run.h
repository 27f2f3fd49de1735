// GhostRun: the ghost of the best run. In Story mode each level's best run per hero is kept
// in the data folder ("ghosts/LEVEL-HERO.ghost": the hero's pose after every physics step);
// when the level is played again a translucent copy of the hero plays it alongside, drawn
// only (no body, no collider), step for step from the level's first step. Steps are fixed
// game time, so a pause holds the ghost and any frame rate keeps it in time. A win faster
// than the kept run replaces it. Switched off in the settings, nothing is drawn (runs are
// still kept, so switching it on again shows the best one).
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/entity.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"

namespace frost {

// One physics step of a run: where the hero's sprite was and which one it showed ("" = no hero).
struct GhostFrame {
    fl::Vec2 position;
    bool mirrored = false;
    std::string sprite;

    bool operator==(const GhostFrame&) const = default;
};

struct GhostTrack {
    static constexpr const char* kHeader = "frostleaf-ghost 1";
    std::string level;
    int hero = 0;
    float time = 0;  // seconds of game time from the first step to the finish
    std::vector<GhostFrame> frames;

    std::string Format() const;
    // LoadError naming `source` and the line on a bad file.
    static GhostTrack Parse(const std::string& text, const std::string& source);
};

class GhostRun : public fl::Component {
    FL_COMPONENT(GhostRun)
public:
    fl::Color ghostColor{0.7f, 0.85f, 1.0f, 0.45f};  // authored: tint and translucency
    int orderInLayer = -1;                            // authored: behind the hero

    static bool Enabled();
    static void SetEnabled(bool on);
    static std::string FilePath(const std::string& level, int hero);

    // The run kept for this level and hero (empty frames when none), and the ghost drawn.
    const GhostTrack& Best() const { return best; }
    fl::Entity* Ghost() const { return ghost.Get(); }
    // This run so far, one frame per physics step.
    const GhostTrack& Current() const { return current; }
    int FramesRecorded() const { return static_cast<int>(current.frames.size()); }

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
    float elapsed = 0;
    bool finished = false;
    bool subscribed = false;
};

}  // namespace frost
