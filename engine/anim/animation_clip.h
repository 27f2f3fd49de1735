// AnimationClip: sprite frames at a frame rate, looping or not, with events at times.
//
// content/anim/clips/NAME.json:
//   { "frameRate": 10, "loop": true,
//     "frames": ["hero_walk_0", "hero_walk_1"],      (or "frames": {"prefix": "hero_walk_", "count": 4})
//     "length": 0.4,                                  optional; default frames / frameRate
//     "events": [ { "time": 0.1, "function": "AE_Footstep" },
//                 { "time": 0.3, "function": "AE_Sound", "string": "event:/step" } ] }
// An event calls the operation of that name on every component of the animated entity
// that registers it, with its int, float or string argument when one is given.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/registry.h"
#include "engine/render/sprite.h"

namespace fl {

struct AnimationEvent {
    float time = 0;
    std::string function;
    OpArg argument;
};

class AnimationClip {
public:
    std::string name;
    std::vector<SpritePtr> frames;
    float frameRate = 12.0f;
    bool loop = true;
    float length = 0;                   // seconds, > 0
    std::vector<AnimationEvent> events;  // sorted by time

    // Frame shown at `clipTime` seconds into one pass of the clip.
    SpritePtr FrameAt(float clipTime) const;
    int FrameIndexAt(float clipTime) const;

    // Reads a clip; throws LoadError naming the file and field.
    static std::shared_ptr<AnimationClip> FromJson(const std::string& name, const Json& j, const std::string& file);
};

template <>
struct AssetLoader<AnimationClip> {
    static std::shared_ptr<AnimationClip> Load(const std::string& name);  // content/anim/clips/NAME.json
};

}  // namespace fl
