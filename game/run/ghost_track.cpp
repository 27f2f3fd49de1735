/*
 * Turns a kept run into text and back. Format and Parse must agree on the header, the keyword
 * lines and the one line per physics step, whose position in the file is its step number.
 * ReadGhostFile loads the text, runs Parse and turns its exception into a result code.
 */
#include "game/run/ghost_track.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/registry.h"
#include "engine/core/word_lines.h"
#include "engine/platform/data_file.h"

namespace frost {


std::string GhostTrack::Format() const {
    std::string out = std::string(kHeader) + "\n";
    if (!level.empty()) out += "level " + level + "\n";
    out += "hero " + std::to_string(hero) + "\ntime " + fl::FloatText(time) + "\n";
    // Parse has no case for this line, so it relies on fl::WordLines passing over it.
    out += "# per physics step: x y mirrored sprite, or - when no hero is drawn\n";
    for (const GhostFrame& f : frames) {
        if (f.sprite.empty()) out += "-\n";
        else out += fl::FloatText(f.position.x) + " " + fl::FloatText(f.position.y) + " " + (f.mirrored ? "1 " : "0 ") + f.sprite + "\n";
    }
    return out;
}

GhostTrack GhostTrack::Parse(const std::string& text, const std::string& source) {
    GhostTrack t;
    fl::WordLines lines(text, source);
    // Code after a fail call counts on lines.Fail throwing; if it returned, bad values would be
    // stored.
    auto fail = [&](const std::string& why) { lines.Fail(why); };
    auto keep = [&](GhostFrame f) {
        // Step 90000 still fits; step 90001 is refused.
        if (t.frames.size() >= static_cast<size_t>(kMaxFrames))
            fail("more than " + std::to_string(kMaxFrames) + " steps, longer than any kept run");
        t.frames.push_back(std::move(f));
    };
    bool header = false;
    while (lines.Next()) {
        const std::vector<std::string>& w = lines.Words();
        if (!header) {
            if (lines.Line() != kHeader) fail(std::string("expected the header \"") + kHeader + "\"");
            header = true;
            continue;
        }
        // Keyword lines may come in any order after the header. A repeated one overwrites the
        // last, and a missing one leaves the default.
        if (w[0] == "level" && w.size() == 2) {
            t.level = w[1];
        } else if (w[0] == "hero" && w.size() == 2) {
            char* end = nullptr;
            errno = 0;
            const long hero = std::strtol(w[1].c_str(), &end, 10);
            // The end check refuses trailing characters such as "12x", and errno catches overflow;
            // 1000 passes, 1001 does not.
            if (errno != 0 || end != w[1].c_str() + w[1].size() || hero < 0 || hero > 1000)
                fail("hero \"" + w[1] + "\" is not a hero number");
            t.hero = static_cast<int>(hero);
        } else if (w[0] == "time" && w.size() == 2) {
            if (!fl::ParseFiniteFloat(w[1], t.time) || t.time < 0) fail("time \"" + w[1] + "\" is not a number of seconds");
        } else if (w[0] == "-" && w.size() == 1) {
            keep({});
        } else if (w.size() == 4) {
            // "3.5 -1 1 run" gives position (3.5, -1), mirrored, sprite "run".
            GhostFrame f;
            if (!fl::ParseFiniteFloat(w[0], f.position.x) || !fl::ParseFiniteFloat(w[1], f.position.y) || (w[2] != "0" && w[2] != "1"))
                fail("expected \"x y mirrored sprite\"");
            f.mirrored = w[2] == "1";
            f.sprite = w[3];
            keep(std::move(f));
        } else {
            fail("expected \"x y mirrored sprite\" or \"-\"");
        }
    }
    // Reached without a header only when there were no lines at all, so there is no line to name.
    if (!header) throw fl::LoadError(source + ": empty ghost file");
    return t;
}

// Only OK changes track; with the other results it keeps what the caller passed in.
GHOSTREAD ReadGhostFile(const std::string& path, GhostTrack& track, std::string& error) {
    std::string text;
    switch (fl::DataFile::Read(path, fl::DataFile::kMaxGhostBytes, text, error)) {
        case fl::DATAREAD::OK:
            break;
        case fl::DATAREAD::MISSING:
            return GHOSTREAD::MISSING;
        case fl::DATAREAD::UNREADABLE:
            return GHOSTREAD::UNREADABLE;
        case fl::DATAREAD::TOO_LARGE:
            // An oversized file counts as BAD, so GhostRun::OnStart sets it aside, whereas an
            // UNREADABLE one stays where it is.
            return GHOSTREAD::BAD;
    }
    try {
        track = GhostTrack::Parse(text, path);
    } catch (const fl::LoadError& e) {
        error = e.what();
        return GHOSTREAD::BAD;
    }
    return GHOSTREAD::OK;
}

}  // namespace frost
