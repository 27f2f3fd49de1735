/*
 * Reads, checks, writes and queries the text form of a recorded run. Load hands a file's text to
 * Parse, which works line by line and checks range and order, so that a replay that parses can be
 * played without further tests. Format writes what Parse accepts, and Save stores that text.
 * Control changes and frame times are two lists, each in frame order; FrameTime, Length and Format
 * rely on that order, and whoever fills the lists directly has to keep it.
 */
#include "engine/input/input_replay.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/word_lines.h"
#include "engine/input/input_controls.h"
#include "engine/platform/atomic_file.h"

namespace fl {

namespace {

// What a stored control can hold: buttons, keys and triggers 0..1, stick and d-pad axes
// -1..1, the pointer anywhere on a screen up to 100000 pixels from the corner.
bool InControlRange(const std::string& layout, const std::string& control, Vec2 v) {
    // Written so that NaN fails, since both comparisons are false for it.
    auto within = [](float x, float lo, float hi) { return x >= lo && x <= hi; };
    // Tested ahead of the general vector case, because a position is a vector too and would
    // otherwise be held to -1..1.
    if ((layout == "Mouse" || layout == "Pointer") && control == "position") return within(v.x, -1e5f, 1e5f) && within(v.y, -1e5f, 1e5f);
    if (InputControls::IsVector(layout, control)) return within(v.x, -1, 1) && within(v.y, -1, 1);
    return within(v.x, 0, 1);
}

// Reads a frame number from 0 to kMaxFrames, both included, and leaves `out` as it was on failure.
// The whole word has to be used up: "12" passes, "12a" does not.
bool ParseInt(const std::string& s, int& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old error has to be
    // wiped first.
    errno = 0;
    long v = std::strtol(s.c_str(), &end, 10);
    if (errno != 0 || end != s.c_str() + s.size() || v < 0 || v > InputReplay::kMaxFrames) return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

InputReplay InputReplay::Load(const std::string& path) {
    // A folder opens as an empty file; say what it is instead.
    std::error_code ec;
    // The form with an error code does not throw; if the check itself fails, the read below
    // reports the problem.
    if (std::filesystem::is_directory(path, ec)) throw LoadError(path + ": is a folder, not a replay file");
    std::string text;
    if (!AtomicFile::Read(path, text)) throw LoadError(path + ": cannot open replay file");
    return Parse(text, path);
}

InputReplay InputReplay::Parse(const std::string& text, const std::string& source) {
    InputReplay replay;
    WordLines lines(text, source);
    bool headerSeen = false;
    bool timed = false;  // version 2: frame times allowed
    // The checks below carry on as if this never returns: the control path, for one, is used right
    // after its failure test.
    auto fail = [&](const std::string& why) { lines.Fail(why); };
    while (lines.Next()) {
        const std::vector<std::string>& w = lines.Words();
        const std::string& line = lines.Line();
        if (!headerSeen) {
            if (line != kHeader && line != kHeaderV1)
                fail(std::string("expected the header \"") + kHeader + "\" (or \"" + kHeaderV1 + "\")");
            headerSeen = true;
            // Only the exact version 2 header turns frame times on; a version 1 file with a "dt"
            // line is refused.
            timed = line == kHeader;
            continue;
        }
        if (w[0] == "dt") {
            if (!timed) fail(std::string("frame times need the header \"") + kHeader + "\"");
            ReplayFrameTime t;
            if (w.size() != 3 || !ParseInt(w[1], t.frame) || !ParseFiniteFloat(w[2], t.seconds))
                fail("expected \"dt FRAME SECONDS\"");
            // Put as a negated range so that anything that fails to compare is refused. Zero is
            // out, exactly one second is in.
            if (!(t.seconds > 0 && t.seconds <= 1)) fail("frame time " + w[2] + " is not between 0 and 1 second");
            // Strictly rising, as a frame can have just one length and FrameTime searches the list
            // by halves.
            if (!replay.frameTimes.empty() && t.frame <= replay.frameTimes.back().frame)
                fail("frame time of frame " + w[1] + " comes after frame " +
                     std::to_string(replay.frameTimes.back().frame));
            replay.frameTimes.push_back(t);
            continue;
        }
        if (w[0] == "option") {
            float value = 0;
            if (w.size() != 3 || !ParseFiniteFloat(w[2], value)) fail("expected \"option NAME VALUE\"");
            // Options hold for the whole run, so they may not follow anything that belongs to a
            // frame.
            if (!replay.entries.empty() || !replay.frameTimes.empty()) fail("options come before the first frame");
            replay.options[w[1]] = value;
            continue;
        }
        if (w[0] == "end") {
            if (w.size() != 2 || !ParseInt(w[1], replay.endFrame))
                fail("expected \"end FRAMES\" (at most " + std::to_string(kMaxFrames) + " frames)");
            continue;
        }
        ReplayEntry e;
        if (!ParseInt(w[0], e.frame))
            fail("frame \"" + w[0] + "\" is not a whole number of at most " + std::to_string(kMaxFrames));
        // An equal frame is fine here, unlike for frame times, since several controls can change
        // in one frame. File order then decides which is applied first.
        if (!replay.entries.empty() && e.frame < replay.entries.back().frame)
            fail("frame " + w[0] + " comes after frame " + std::to_string(replay.entries.back().frame));
        if (w.size() < 2) fail("missing control path");
        std::string error;
        auto path = InputControls::Parse(w[1], &error);
        if (!path) fail(error);
        // Playback writes values into device slots, and a derived control such as
        // "<Keyboard>/ctrl" has none.
        if (!InputControls::IsBaseControl(path->layout, path->control))
            fail("\"" + w[1] + "\" is read from other controls; record its base controls instead");
        bool vec = InputControls::IsVector(path->layout, path->control);
        // Frame, path and one value make 3 words; a stick or position has y as well and makes 4.
        size_t want = vec ? 4 : 3;
        if (w.size() != want) fail("\"" + w[1] + "\" takes " + (vec ? "two values (x y)" : "one value"));
        if (!ParseFiniteFloat(w[2], e.value.x) || (vec && !ParseFiniteFloat(w[3], e.value.y)))
            fail("value of \"" + w[1] + "\" is not a finite number");
        const bool pixels = path->control == "position";
        if (!InControlRange(path->layout, path->control, e.value))
            fail("value of \"" + w[1] + "\" is out of its range (" +
                 (pixels ? "pixels" : InputControls::IsVector(path->layout, path->control) ? "-1 to 1" : "0 to 1") + ")");
        e.layout = path->layout;
        e.control = path->control;
        replay.entries.push_back(std::move(e));
    }
    if (!headerSeen) throw LoadError(source + ": empty replay file (expected the header \"" + kHeader + "\")");
    return replay;
}

// Finds the first change after `frame` and steps back one. With changes at frames 0 and 30, frame
// 29 gets the first time and frame 30 the second; a frame before the first change gets none.
std::optional<float> InputReplay::FrameTime(int frame) const {
    auto after = std::upper_bound(frameTimes.begin(), frameTimes.end(), frame,
                                  [](int f, const ReplayFrameTime& t) { return f < t.frame; });
    if (after == frameTimes.begin()) return std::nullopt;
    return std::prev(after)->seconds;
}

void InputReplay::AddFrameTime(int frame, float seconds) {
    // Keeps a time only when it differs from the last one and belongs to a later frame. Times
    // 0.02, 0.02, 0.04 for frames 0, 1, 2 leave entries for frames 0 and 2. Dropping repeats of a
    // frame keeps the strict order Parse asks for.
    if (!frameTimes.empty() && (frameTimes.back().seconds == seconds || frameTimes.back().frame >= frame)) return;
    frameTimes.push_back({frame, seconds});
}

// Without an end frame, the later of the two last changes counts: an entry at frame 120 and a
// frame time at 90 give 121. With no changes at all, -1 + 1 gives 0.
int InputReplay::Length() const {
    if (endFrame >= 0) return endFrame;
    int last = entries.empty() ? -1 : entries.back().frame;
    if (!frameTimes.empty()) last = std::max(last, frameTimes.back().frame);
    return last + 1;
}

std::string InputReplay::Format() const {
    // The version 2 header is written whatever was loaded, so that "dt" lines are allowed when the
    // text is read back.
    std::string out = kHeader;
    out += "\n# frame <Layout>/control value [y]; dt frame seconds\n";
    // Options go straight after the header, as Parse refuses them once a frame has been seen.
    for (const auto& [name, value] : options) out += "option " + name + " " + FloatText(value) + "\n";
    // Frame times and control changes of one frame: the time first, as the frame starts with it.
    size_t t = 0;
    // The index `t` lives outside, so each call carries on where the last one stopped and no time
    // is written twice. With times at 0 and 5 and entries at 3 and 5, the lines come out as dt 0,
    // 3, dt 5, 5.
    auto timesUpTo = [&](int frame) {
        for (; t < frameTimes.size() && frameTimes[t].frame <= frame; ++t)
            out += "dt " + std::to_string(frameTimes[t].frame) + " " + FloatText(frameTimes[t].seconds) + "\n";
    };
    for (const auto& e : entries) {
        timesUpTo(e.frame);
        out += std::to_string(e.frame) + " <" + e.layout + ">/" + e.control + " " + FloatText(e.value.x);
        if (InputControls::IsVector(e.layout, e.control)) out += " " + FloatText(e.value.y);
        out += "\n";
    }
    // Writes the frame times that come after the last entry.
    timesUpTo(std::numeric_limits<int>::max());
    if (endFrame >= 0) out += "end " + std::to_string(endFrame) + "\n";
    return out;
}

bool InputReplay::Save(const std::string& path) const {
    std::string error;
    if (!AtomicFile::Write(path, Format(), &error)) {
        Log::Error("INPUT cannot write replay file " + path + ": " + error);
        return false;
    }
    return true;
}

}  // namespace fl
