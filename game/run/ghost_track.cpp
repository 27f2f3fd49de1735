#include "game/run/ghost_track.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "engine/core/registry.h"
#include "engine/platform/data_file.h"

namespace frost {

namespace {

std::string Number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

bool ParseFloat(const std::string& s, float& out) {
    char* end = nullptr;
    errno = 0;
    out = std::strtof(s.c_str(), &end);
    return !s.empty() && errno == 0 && end == s.c_str() + s.size() && std::isfinite(out);
}

}  // namespace

std::string GhostTrack::Format() const {
    std::string out = std::string(kHeader) + "\n";
    if (!level.empty()) out += "level " + level + "\n";
    out += "hero " + std::to_string(hero) + "\ntime " + Number(time) + "\n";
    out += "# per physics step: x y mirrored sprite, or - when no hero is drawn\n";
    for (const GhostFrame& f : frames) {
        if (f.sprite.empty()) out += "-\n";
        else out += Number(f.position.x) + " " + Number(f.position.y) + " " + (f.mirrored ? "1 " : "0 ") + f.sprite + "\n";
    }
    return out;
}

GhostTrack GhostTrack::Parse(const std::string& text, const std::string& source) {
    GhostTrack t;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    auto fail = [&](const std::string& why) { throw fl::LoadError(source + ":" + std::to_string(lineNo) + ": " + why); };
    auto keep = [&](GhostFrame f) {
        if (t.frames.size() >= static_cast<size_t>(kMaxFrames))
            fail("more than " + std::to_string(kMaxFrames) + " steps, longer than any kept run");
        t.frames.push_back(std::move(f));
    };
    bool header = false;
    while (std::getline(in, line)) {
        ++lineNo;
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
            if (errno != 0 || end != w[1].c_str() + w[1].size() || hero < 0 || hero > 1000)
                fail("hero \"" + w[1] + "\" is not a hero number");
            t.hero = static_cast<int>(hero);
        } else if (w[0] == "time" && w.size() == 2) {
            if (!ParseFloat(w[1], t.time) || t.time < 0) fail("time \"" + w[1] + "\" is not a number of seconds");
        } else if (w[0] == "-" && w.size() == 1) {
            keep({});
        } else if (w.size() == 4) {
            GhostFrame f;
            if (!ParseFloat(w[0], f.position.x) || !ParseFloat(w[1], f.position.y) || (w[2] != "0" && w[2] != "1"))
                fail("expected \"x y mirrored sprite\"");
            f.mirrored = w[2] == "1";
            f.sprite = w[3];
            keep(std::move(f));
        } else {
            fail("expected \"x y mirrored sprite\" or \"-\"");
        }
    }
    if (!header) throw fl::LoadError(source + ": empty ghost file");
    return t;
}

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
