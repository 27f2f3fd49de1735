// AnimatorController: the state machine an Animator runs.
//
// content/anim/controllers/NAME.json:
//   { "parameters": [ {"name": "Jump", "type": "trigger"}, {"name": "isFalling", "type": "float"} ],
//     "defaultState": "Idle",
//     "states": [ {"name": "Idle", "clip": "hero_idle", "speed": 1, "speedParameter": "walkRate"} ],
//     "transitions": [
//       {"from": "Any", "to": "Hurt", "conditions": ["Hurt"]},
//       {"from": "Idle", "to": "Fall", "conditions": [{"parameter": "isFalling", "mode": "greater", "threshold": 0.1}]},
//       {"from": "Land", "to": "Idle", "hasExitTime": true, "exitTime": 1} ] }
// A state's clip is a clip name or an inline clip. Condition modes: if, ifNot (bools and
// triggers), greater, less (floats, ints), equals, notEqual (ints); a bare name means "if".
// Transitions from "Any" are tried before those of the current state, each list in file
// order; an "Any" transition does not re-enter its own target unless canTransitionToSelf.
// Exit time is a fraction of the state's clip: the transition waits until the state has
// played that much. Triggers a transition used are consumed when it is taken.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/core/registry.h"

namespace fl {

enum class ANIMPARAM { FLOAT = 0, INT = 1, BOOL = 2, TRIGGER = 3 };
enum class CONDITIONMODE { IF = 0, IFNOT = 1, GREATER = 2, LESS = 3, EQUALS = 4, NOTEQUAL = 5 };

struct AnimatorParameter {
    std::string name;
    ANIMPARAM type = ANIMPARAM::TRIGGER;
    float defaultValue = 0;  // bools and triggers: 0 or 1
};

struct AnimatorCondition {
    int parameter = -1;  // index into the controller's parameters
    CONDITIONMODE mode = CONDITIONMODE::IF;
    float threshold = 0;
};

struct AnimatorTransition {
    static constexpr int kAnyState = -1;
    int from = kAnyState;
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;
    bool canTransitionToSelf = false;
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<AnimationClip> clip;
    float speed = 1.0f;
    int speedParameter = -1;  // float parameter multiplying the speed; -1 = none
};

class AnimatorController {
public:
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    int defaultState = 0;

    int FindState(const std::string& stateName) const;       // -1 when missing
    int FindParameter(const std::string& paramName) const;   // -1 when missing

    // Throws LoadError naming the file and field.
    static std::shared_ptr<AnimatorController> FromJson(const std::string& name, const Json& j, const std::string& file);
};

template <>
struct AssetLoader<AnimatorController> {
    static std::shared_ptr<AnimatorController> Load(const std::string& name);  // content/anim/controllers/NAME.json
};

}  // namespace fl

template <>
struct fl::EnumNames<fl::ANIMPARAM> {
    static std::vector<std::pair<const char*, int>> Get() {
        return {{"FLOAT", 0}, {"INT", 1}, {"BOOL", 2}, {"TRIGGER", 3}};
    }
};
