/*
 * Records the hero's drawn sprite once per physics step, replays the best earlier run beside it,
 * and keeps the new run if it was faster. OnStart loads the kept run and starts Follow, which
 * shows one ghost frame and records one hero frame per step. OnFinish ends both, compares times
 * and writes the file. The two runs are matched by step count, not by clock, so every step must
 * add exactly one frame.
 */
#include "game/run/ghost_run.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/preferences.h"
#include "engine/render/sprite_renderer.h"
#include "game/menus/levels_menu_pc.h"
#include "game/progress/preference_keys.h"
#include "game/run/player_finish.h"

namespace frost {

FL_DESCRIBE(GhostRun) {
    type.Field("ghostColor", &GhostRun::ghostColor).Field("orderInLayer", &GhostRun::orderInLayer);
}

namespace {

// Nine significant digits are enough for a float to come back from text with exactly the same
// value.
std::string Number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

// The whole string must be a number: "1.5x" fails because parsing stops early, an overflow sets
// errno, and "inf" or "nan" fail the finite test. `out` is written even when the result is false.
bool ParseFloat(const std::string& s, float& out) {
    char* end = nullptr;
    errno = 0;
    out = std::strtof(s.c_str(), &end);
    return !s.empty() && errno == 0 && end == s.c_str() + s.size() && std::isfinite(out);
}

}  // namespace

// ---- the file -----------------------------------------------------------------------------

std::string GhostTrack::Format() const {
    std::string out = std::string(kHeader) + "\n";
    // An empty level gets no line, because Parse accepts "level" only with a word after it.
    if (!level.empty()) out += "level " + level + "\n";
    out += "hero " + std::to_string(hero) + "\ntime " + Number(time) + "\n";
    out += "# per physics step: x y mirrored sprite, or - when no hero is drawn\n";
    for (const GhostFrame& f : frames) {
        // A frame at (1.5, -2), not mirrored, with sprite Idle becomes "1.5 -2 0 Idle".
        if (f.sprite.empty()) out += "-\n";
        else out += Number(f.position.x) + " " + Number(f.position.y) + " " + (f.mirrored ? "1 " : "0 ") + f.sprite + "\n";
    }
    return out;
}

// Returns a complete track or throws LoadError naming the source and line. The keyword lines may
// come in any order after the header, and a repeated one overrides the earlier value.
GhostTrack GhostTrack::Parse(const std::string& text, const std::string& source) {
    GhostTrack t;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    auto fail = [&](const std::string& why) { throw fl::LoadError(source + ":" + std::to_string(lineNo) + ": " + why); };
    bool header = false;
    while (std::getline(in, line)) {
        ++lineNo;
        // Files with Windows line endings keep a carriage return here, which would make the
        // whole-line header comparison fail.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty() || w[0][0] == '#') continue;
        if (!header) {
            if (line != kHeader) fail(std::string("expected the header \"") + kHeader + "\"");
            header = true;
            continue;
        }
        if (w[0] == "level" && w.size() == 2) {
            t.level = w[1];
        } else if (w[0] == "hero" && w.size() == 2) {
            char* end = nullptr;
            errno = 0;
            const long hero = std::strtol(w[1].c_str(), &end, 10);
            // "12a" is refused because parsing stops at the letter. The range check also makes the
            // narrowing to int lossless.
            if (errno != 0 || end != w[1].c_str() + w[1].size() || hero < 0 || hero > 1000)
                fail("hero \"" + w[1] + "\" is not a hero number");
            t.hero = static_cast<int>(hero);
        } else if (w[0] == "time" && w.size() == 2) {
            if (!ParseFloat(w[1], t.time) || t.time < 0) fail("time \"" + w[1] + "\" is not a number of seconds");
        } else if (w[0] == "-" && w.size() == 1) {
            // The empty frame holds its place; dropping it would make every later frame play one
            // step early.
            t.frames.push_back({});
        } else if (w.size() == 4) {
            GhostFrame f;
            if (!ParseFloat(w[0], f.position.x) || !ParseFloat(w[1], f.position.y) || (w[2] != "0" && w[2] != "1"))
                fail("expected \"x y mirrored sprite\"");
            f.mirrored = w[2] == "1";
            f.sprite = w[3];
            t.frames.push_back(std::move(f));
        } else {
            fail("expected \"x y mirrored sprite\" or \"-\"");
        }
    }
    // Reached without a header only when the text has nothing but blank and comment lines.
    if (!header) throw fl::LoadError(source + ": empty ghost file");
    return t;
}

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
    subscribed = true;
    if (!StoryRun()) return;
    // Follow waits for a physics step before it uses `best` or `ghost`, so it can be started
    // before they are filled. It also runs with the ghost switched off, so new best runs are still
    // recorded.
    StartRoutine(Follow());
    const std::string file = FilePath(current.level, current.hero);
    std::string text;
    // Without a file `best` stays empty, and the first finished run is then kept whatever its
    // time.
    if (fl::AtomicFile::Read(file, text)) {
        try {
            best = GhostTrack::Parse(text, file);
        } catch (const fl::LoadError& e) {
            fl::Log::Warning(std::string("GhostRun: ") + e.what() + "; the run is not shown");
            best = {};
        }
    }
    // With the ghost disabled `best` stays loaded, because OnFinish still compares against its
    // time.
    if (best.frames.empty() || !Enabled()) return;
    fl::Entity* e = GetWorld()->CreateEntity("Ghost");
    auto* sr = e->AddComponent<fl::SpriteRenderer>();
    sr->SetColor(ghostColor);
    sr->orderInLayer = orderInLayer;
    // Hidden until the first frame gives it a position and a sprite.
    e->SetActive(false);
    ghost = e;
}

void GhostRun::OnDestroy() {
    // The event is static and outlives this component, so the handler must be taken off before the
    // component goes.
    if (subscribed) PlayerFinish::OnPlayerFinish.Remove(this, &GhostRun::OnFinish);
    subscribed = false;  // the ghost is an entity of the level and goes with it
}

// Does nothing when no ghost was created. `frame` must not be negative, as only the upper end is
// checked.
void GhostRun::ShowGhostFrame(int frame) {
    fl::Entity* e = ghost.Get();
    if (!e) return;
    if (frame >= static_cast<int>(best.frames.size()) || best.frames[frame].sprite.empty()) {
        e->SetActive(false);  // the kept run ended there (or had no hero yet)
        return;
    }
    const GhostFrame& f = best.frames[frame];
    e->SetActive(true);
    e->SetPosition({f.position.x, f.position.y, 0});
    // A half turn about the vertical axis mirrors the flat sprite.
    e->SetEuler({0, f.mirrored ? 180.0f : 0.0f, 0});
    auto* sr = e->GetComponent<fl::SpriteRenderer>();
    // The sprite is set only when its name changes, not on each step.
    if (sr && (!sr->sprite || sr->sprite->name != f.sprite)) sr->SetSprite(f.sprite);
}

fl::Routine GhostRun::Follow() {
    for (;;) {
        co_await fl::NextPhysicsStep();
        // Checked after the wait, so a finish between two steps adds no further frame or time.
        if (finished) co_return;
        ShowGhostFrame(FramesRecorded());
        // Stays empty when no hero sprite is found, and is still pushed to keep the step count
        // right.
        GhostFrame f;
        if (fl::Entity* hero = GetWorld()->FindWithTag("Player"))
            if (auto* sr = hero->GetComponentInChildren<fl::SpriteRenderer>())
                if (sr->sprite) {
                    // Position and mirroring come from the entity that draws the sprite, which may
                    // be a child of the hero, so the ghost appears where the picture was.
                    fl::Entity* at = sr->GetEntity();
                    f.position = {at->Position().x, at->Position().y};
                    f.mirrored = at->Mirrored();
                    f.sprite = sr->sprite->name;
                }
        current.frames.push_back(std::move(f));
        // Time is the sum of fixed steps: 50 steps of 0.02 s count as 1 s, whatever the frame
        // rate.
        elapsed += fl::Time::FixedDeltaTime();
    }
}

void GhostRun::OnFinish() {
    // Only the first finish counts; repeated events must not write the run again.
    if (finished) return;
    finished = true;
    if (fl::Entity* e = ghost.Get()) e->SetActive(false);
    if (!StoryRun()) return;
    current.time = elapsed;
    current.hero = Hero();
    // A tie keeps the old run: against a kept 12.5 s, another 12.5 is dropped and 12.48 replaces
    // it.
    if (!best.frames.empty() && best.time <= current.time) return;  // the kept run is as fast
    const std::string file = FilePath(current.level, current.hero);
    std::error_code ec;
    // The error code overload avoids an exception; if the folder is still absent, the write below
    // fails and is logged.
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
    std::string error;
    if (!fl::AtomicFile::Write(file, current.Format(), &error)) {
        fl::Log::Warning("GhostRun: cannot keep the run in " + file + ": " + error);
        return;
    }
    fl::Log::Info("GhostRun: best run of " + current.level + " for hero " + std::to_string(current.hero) + " kept (" +
                  Number(current.time) + " s)");
    // Updated only after a successful write, so `best` does not get ahead of the file.
    best = current;
}

}  // namespace frost
