/*
 * Turns clip JSON into a checked AnimationClip and maps a time within one pass of it to a frame.
 * Reading goes in a fixed order: frame rate, sprite names, sprites, length, then events, because
 * the default length needs the first three and event times are checked against the final length.
 * The first problem throws a LoadError, so a caller never receives a half-read clip. Loading by
 * name goes through the shared asset cache, so users of one name hold the same clip object.
 */
#include "engine/anim/animation_clip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/json_number.h"
#include "engine/anim/anim_json.h"

namespace fl {

namespace {
constexpr int kMaxClipFrames = 4096;  // frames named by {prefix, count}
}  // namespace

// The small offset keeps a time rounded just under a frame's start from showing the previous
// frame: at 10 frames per second, 0.299995 s gives 2.99995, plus 0.0001, so frame 3. The clamp
// holds the last frame at the clip's end, or through a length longer than its frames. Returns -1
// only when there are no frames.
int AnimationClip::FrameIndexAt(float clipTime) const {
    if (frames.empty()) return -1;
    int i = static_cast<int>(std::floor(clipTime * frameRate + 1e-4f));
    return std::clamp(i, 0, static_cast<int>(frames.size()) - 1);
}

SpritePtr AnimationClip::FrameAt(float clipTime) const {
    int i = FrameIndexAt(clipTime);
    return i < 0 ? nullptr : frames[i];
}

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const std::string& name, const Json& j, const std::string& file) {
    // Always throws, so the code after each check can rely on the value being valid.
    auto fail = [&](const std::string& field, const std::string& problem) {
        throw LoadError(file + ": clip " + name + ": " + field + ": " + problem);
    };
    if (!j.is_object()) fail("(root)", "expected an object");
    CheckKnownKeys(j, {"frameRate", "loop", "frames", "length", "events"}, "", fail);

    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    if (j.contains("frameRate")) {
        if (!JsonFloat(j["frameRate"], clip->frameRate) || clip->frameRate <= 0) fail("frameRate", "expected a positive number");
    }
    if (j.contains("loop")) {
        if (!j["loop"].is_boolean()) fail("loop", "expected true or false");
        clip->loop = j["loop"].get<bool>();
    }
    std::vector<std::string> names;
    if (j.contains("frames")) {
        const Json& f = j["frames"];
        if (f.is_array()) {
            for (size_t i = 0; i < f.size(); ++i) {
                if (!f[i].is_string()) fail("frames[" + std::to_string(i) + "]", "expected a sprite name");
                names.push_back(f[i].get<std::string>());
            }
        } else if (f.is_object()) {
            if (!f.contains("prefix") || !f["prefix"].is_string()) fail("frames.prefix", "expected a sprite name prefix");
            // Bounded: the names are made before any is looked up.
            int count = 0;
            if (!f.contains("count") || !f["count"].is_number_integer() || !JsonInt(f["count"], count) || count <= 0 ||
                count > kMaxClipFrames)
                fail("frames.count", "expected a whole number from 1 to " + std::to_string(kMaxClipFrames));
            // Numbering starts at 0: a count of 4 gives the prefix followed by 0, 1, 2 and 3.
            for (int i = 0; i < count; ++i) names.push_back(f["prefix"].get<std::string>() + std::to_string(i));
        } else {
            fail("frames", "expected a list of sprite names or {prefix, count}");
        }
    }
    // Both ways of writing frames meet here, so the index in an error is the position in the
    // expanded list. A missing sprite fails the load and no null frame is stored.
    for (size_t i = 0; i < names.size(); ++i) {
        SpritePtr s = Sprites::Find(names[i]);
        if (!s) fail("frames[" + std::to_string(i) + "]", "no sprite named \"" + names[i] + "\"");
        clip->frames.push_back(s);
    }
    // Four frames at 10 per second last 0.4 s. Without frames this is 0, and the clip must then
    // give its own length, which overrides the computed one.
    clip->length = clip->frames.size() / clip->frameRate;
    if (j.contains("length")) {
        if (!JsonFloat(j["length"], clip->length)) fail("length", "expected seconds");
    }
    // Written as a negation so that NaN fails too. The animator divides by this length and takes
    // remainders with it.
    if (!(clip->length > 0)) fail("length", "a clip needs frames or a positive length");

    if (j.contains("events")) {
        const Json& ev = j["events"];
        if (!ev.is_array()) fail("events", "expected a list");
        for (size_t i = 0; i < ev.size(); ++i) {
            std::string at = "events[" + std::to_string(i) + "]";
            const Json& e = ev[i];
            if (!e.is_object()) fail(at, "expected an object");
            AnimationEvent out;
            if (!e.contains("time") || !JsonFloat(e["time"], out.time)) fail(at + ".time", "expected seconds");
            // An event exactly at the end is allowed; the slack absorbs float rounding in a length
            // computed from the frame rate.
            if (out.time < 0 || out.time > clip->length + 1e-5f)
                fail(at + ".time", "outside the clip (0 to " + std::to_string(clip->length) + " s)");
            if (!e.contains("function") || !e["function"].is_string() || e["function"].get<std::string>().empty())
                fail(at + ".function", "expected an operation name");
            out.function = e["function"].get<std::string>();
            int given = 0;
            if (e.contains("int")) {
                int v = 0;
                if (!e["int"].is_number_integer() || !JsonInt(e["int"], v)) fail(at + ".int", "expected a whole number");
                out.argument = v;
                ++given;
            }
            if (e.contains("float")) {
                float v = 0;
                if (!JsonFloat(e["float"], v)) fail(at + ".float", "expected a number");
                out.argument = v;
                ++given;
            }
            if (e.contains("string")) {
                if (!e["string"].is_string()) fail(at + ".string", "expected text");
                out.argument = e["string"].get<std::string>();
                ++given;
            }
            if (given > 1) fail(at, "give at most one of int, float, string");
            CheckKnownKeys(e, {"time", "function", "int", "float", "string"}, at, fail);
            clip->events.push_back(std::move(out));
        }
        // The stable sort keeps events with equal times in file order, which is the order the
        // animator fires them in.
        std::stable_sort(clip->events.begin(), clip->events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    }
    return clip;
}

std::shared_ptr<AnimationClip> AssetLoader<AnimationClip>::Load(const std::string& name) {
    return LoadAnimAsset<AnimationClip>("anim/clips/", name);
}

}  // namespace fl
