#include "game/run/ghost_run.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/file_lock.h"
#include "engine/platform/preferences.h"
#include "engine/platform/save_queue.h"
#include "engine/render/sprite_renderer.h"
#include "game/menus/levels_menu_pc.h"
#include "game/progress/preference_keys.h"
#include "game/run/checkpoint.h"
#include "game/run/player_finish.h"

namespace frost {

FL_DESCRIBE(GhostRun) {
    type.Field("ghostColor", &GhostRun::ghostColor)
        .Field("orderInLayer", &GhostRun::orderInLayer)
        .Field("maxFrames", &GhostRun::maxFrames);
}

namespace {

// Nine significant digits are enough for a float to come back from text with exactly the same
// value.
std::string Number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

}  // namespace

// ---- the component ------------------------------------------------------------------------

bool GhostRun::Enabled() { return fl::Preferences::GetInt(PrefKeys::ghostRun, 1) != 0; }

// Saved at once. A level already running keeps its ghost, since the setting is read when the level
// starts.
void GhostRun::SetEnabled(bool on) {
    fl::Preferences::SetInt(PrefKeys::ghostRun, on ? 1 : 0);
    fl::Preferences::Save();
}

// Each pair of level and hero has its own file: level Cave with hero 2 gives
// "ghosts/Cave-2.ghost".
std::string GhostRun::FilePath(const std::string& level, int hero) {
    return fl::DataFolder::File("ghosts/" + level + "-" + std::to_string(hero) + ".ghost");
}

bool GhostRun::StoryRun() const {
    LevelsMenuPC* lm = LevelsMenuPC::Of(*GetWorld());
    return !lm || lm->CurrentMode() == 0;  // a level started by itself counts as Story
}

int GhostRun::Hero() const {
    LevelsMenuPC* lm = LevelsMenuPC::Of(*GetWorld());
    return lm ? lm->CurrentHero() : 0;
}

void GhostRun::OnStart() {
    current.level = GetWorld()->Scenes().ActiveSceneName();
    current.hero = Hero();
    PlayerFinish::OnPlayerFinish.Add(this, &GhostRun::OnFinish);
    // A run a lamp took back is no run to race: it is never kept.
    Checkpoint::OnCheckpointRestart.Add(this, [this](int, int) { checkpointUsed = true; });
    subscribed = true;
    if (!StoryRun()) return;
    StartRoutine(Follow());
    const std::string file = FilePath(current.level, current.hero);
    fl::SaveQueue::Flush();  // a run kept just before (a retry after a win) is read back whole
    std::string error;
    switch (ReadGhostFile(file, best, error)) {
        case GHOSTREAD::OK:
        case GHOSTREAD::MISSING:
            break;
        case GHOSTREAD::UNREADABLE:
            fl::Log::Warning("GhostRun: " + error + "; the run is not shown");
            best = {};
            break;
        case GHOSTREAD::BAD: {
            // Set aside so a bad file is not read (and warned about) at every start of the level.
            const std::string aside = fl::AtomicFile::SetAside(file);
            fl::Log::Warning("GhostRun: " + error + "; the run is not shown" +
                             (aside.empty() ? std::string() : " (the file is kept as " + aside + ")"));
            best = {};
            break;
        }
    }
    if (best.frames.empty() || !Enabled()) return;
    fl::Entity* e = GetWorld()->CreateEntity("Ghost");
    auto* sr = e->AddComponent<fl::SpriteRenderer>();
    sr->SetColor(ghostColor);
    sr->orderInLayer = orderInLayer;
    e->SetActive(false);
    ghost = e;
}

void GhostRun::OnDestroy() {
    if (subscribed) {
        PlayerFinish::OnPlayerFinish.Remove(this, &GhostRun::OnFinish);
        Checkpoint::OnCheckpointRestart.Remove(this);
    }
    subscribed = false;  // the ghost is an entity of the level and goes with it
}

void GhostRun::ShowGhostFrame(int frame) {
    fl::Entity* e = ghost.Get();
    if (!e) return;
    if (frame >= static_cast<int>(best.frames.size()) || best.frames[frame].sprite.empty()) {
        e->SetActive(false);  // the kept run ended there (or had no hero yet)
        return;
    }
    const GhostFrame& f = best.frames[frame];
    auto* sr = e->GetComponent<fl::SpriteRenderer>();
    if (sr && (!sr->sprite || sr->sprite->name != f.sprite)) {
        fl::SpritePtr sprite = missingSprites.count(f.sprite) ? nullptr : fl::Sprites::Find(f.sprite);
        if (!sprite) {
            if (missingSprites.insert(f.sprite).second)
                fl::Log::Warning("GhostRun: the kept run shows a sprite \"" + f.sprite +
                                 "\" the game does not have; the ghost is hidden at those steps");
            e->SetActive(false);
            return;
        }
        sr->sprite = std::move(sprite);
    }
    e->SetActive(true);
    e->SetPosition({f.position.x, f.position.y, 0});
    e->SetEuler({0, f.mirrored ? 180.0f : 0.0f, 0});
}

fl::Routine GhostRun::Follow() {
    for (;;) {
        co_await fl::NextPhysicsStep();
        if (finished) co_return;
        ShowGhostFrame(step++);
        elapsed += fl::Time::FixedDeltaTime();
        if (pastCap) continue;
        if (FramesRecorded() >= std::min(maxFrames, GhostTrack::kMaxFrames)) {
            pastCap = true;
            std::vector<GhostFrame>().swap(current.frames);  // gives the memory back: this run keeps no ghost
            continue;
        }
        GhostFrame f;
        if (fl::Entity* hero = GetWorld()->FindWithTag("Player"))
            if (auto* sr = hero->GetComponentInChildren<fl::SpriteRenderer>())
                if (sr->sprite) {
                    fl::Entity* at = sr->GetEntity();
                    f.position = {at->Position().x, at->Position().y};
                    f.mirrored = at->Mirrored();
                    f.sprite = sr->sprite->name;
                }
        current.frames.push_back(std::move(f));
    }
}

void GhostRun::OnFinish() {
    if (finished) return;
    finished = true;
    if (fl::Entity* e = ghost.Get()) e->SetActive(false);
    if (!StoryRun()) return;
    current.time = elapsed;
    current.hero = Hero();
    if (pastCap || checkpointUsed) return;  // too long to keep, or not one run
    if (!best.frames.empty() && best.time <= current.time) return;  // the kept run is as fast
    // Written by the save writer, off the frame; the line saying it was kept comes once the
    // file is on disk.
    const std::string file = FilePath(current.level, current.hero);
    const std::string what = current.level + " for hero " + std::to_string(current.hero);
    const float time = current.time;
    auto fasterKept = std::make_shared<float>(-1.0f);  // the time of a faster run found in the file
    fl::SaveQueue::Submit(
        file,
        [file, time, fasterKept, bytes = current.Format()](std::string& error) {
            std::error_code ec;
            std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
            // Another game on this data folder may have kept a faster run since this level
            // started: under the file's lock, the better of the two stays.
            fl::FileLock lock(file);
            std::string readError;
            if (GhostTrack kept;
                ReadGhostFile(file, kept, readError) == GHOSTREAD::OK && !kept.frames.empty() && kept.time <= time) {
                *fasterKept = kept.time;
                return true;
            }
            return fl::AtomicFile::Write(file, bytes, &error);
        },
        [file, what, time, fasterKept](bool ok, const std::string& error) {
            if (!ok) fl::Log::Warning("GhostRun: cannot keep the run in " + file + ": " + error);
            else if (*fasterKept >= 0)
                fl::Log::Info("GhostRun: the run of " + what + " (" + Number(time) + " s) is not kept: " + file +
                              " holds a faster one (" + Number(*fasterKept) + " s)");
            else fl::Log::Info("GhostRun: best run of " + what + " kept (" + Number(time) + " s)");
        });
    best = current;
}

}  // namespace frost
