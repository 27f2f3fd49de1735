/*
 * Builds an AnimatorController from JSON, checking each field and turning the names in it into
 * indexes. Parameters are read first, then states, then transitions, because each later part looks
 * names up in the lists already filled: a state's speed parameter, a transition's two ends, a
 * condition's parameter. The finished controller links its parts by position, so reordering
 * `parameters` or `states` afterwards would break those links. A field that fails a check throws,
 * which drops the half-built controller: the caller gets a complete one or none.
 */
#include "engine/anim/animator_controller.h"

#include "engine/core/json_number.h"
#include "engine/anim/anim_json.h"

namespace fl {

// Linear scan for the position in `states`, the number that transitions and `defaultState` store.
// FromJson also calls it while the list is still filling, where -1 means "not declared so far".
int AnimatorController::FindState(const std::string& stateName) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

// Same scan over `parameters`; conditions and `speedParameter` hold its result. The first match
// wins, and FromJson refuses duplicates so that a name means one parameter.
int AnimatorController::FindParameter(const std::string& paramName) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == paramName) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<AnimatorController> AnimatorController::FromJson(const std::string& name, const Json& j,
                                                                 const std::string& file) {
    // Always throws, so the code after each check can rely on the field being present and of the
    // right type. `field` is a path into the JSON, giving for a controller "hero" a text such as
    // "FILE: controller hero: states[2].clip: expected a clip name or a clip". It is also passed
    // to CheckKnownKeys, so that its reports can take the same form.
    auto fail = [&](const std::string& field, const std::string& problem) {
        throw LoadError(file + ": controller " + name + ": " + field + ": " + problem);
    };
    if (!j.is_object()) fail("(root)", "expected an object");
    CheckKnownKeys(j, {"parameters", "defaultState", "states", "transitions"}, "", fail);
    auto c = std::make_shared<AnimatorController>();
    c->name = name;

    // The list may be left out; a condition or speedParameter that names a parameter then fails
    // its lookup below.
    if (j.contains("parameters")) {
        if (!j["parameters"].is_array()) fail("parameters", "expected a list");
        for (size_t i = 0; i < j["parameters"].size(); ++i) {
            const Json& p = j["parameters"][i];
            std::string at = "parameters[" + std::to_string(i) + "]";
            if (!p.is_object()) fail(at, "expected an object");
            CheckKnownKeys(p, {"name", "type", "default"}, at, fail);
            AnimatorParameter out;
            if (!p.contains("name") || !p["name"].is_string()) fail(at + ".name", "expected a name");
            out.name = p["name"].get<std::string>();
            // `out` is not in the list yet, so a hit can only be an earlier entry.
            if (c->FindParameter(out.name) >= 0) fail(at + ".name", "\"" + out.name + "\" is declared twice");
            std::string type = "trigger";
            if (p.contains("type") && !p["type"].is_string()) fail(at + ".type", "expected trigger, bool, float or int");
            if (p.contains("type")) type = p["type"].get<std::string>();
            if (type == "trigger") out.type = ANIMPARAM::TRIGGER;
            else if (type == "bool") out.type = ANIMPARAM::BOOL;
            else if (type == "float") out.type = ANIMPARAM::FLOAT;
            else if (type == "int") out.type = ANIMPARAM::INT;
            else fail(at + ".type", "expected trigger, bool, float or int, got \"" + type + "\"");
            // Values of every type are kept as one float: true becomes 1, false 0, and a number is
            // stored as read. Without this key the value stays 0.
            if (p.contains("default")) {
                const Json& d = p["default"];
                if (d.is_boolean()) out.defaultValue = d.get<bool>() ? 1.0f : 0.0f;
                else if (!JsonFloat(d, out.defaultValue)) fail(at + ".default", "expected a number or true/false");
            }
            c->parameters.push_back(out);
        }
    }

    // At least one state is required because `defaultState` starts at 0 and must point at
    // something.
    if (!j.contains("states") || !j["states"].is_array() || j["states"].empty()) fail("states", "expected a list of states");
    for (size_t i = 0; i < j["states"].size(); ++i) {
        const Json& s = j["states"][i];
        std::string at = "states[" + std::to_string(i) + "]";
        if (!s.is_object()) fail(at, "expected an object");
        CheckKnownKeys(s, {"name", "clip", "speed", "speedParameter"}, at, fail);
        AnimatorState out;
        if (!s.contains("name") || !s["name"].is_string()) fail(at + ".name", "expected a name");
        out.name = s["name"].get<std::string>();
        // Reserved because "from" gives this word its own meaning; a state of that name could
        // never be the source of a transition.
        if (out.name == "Any") fail(at + ".name", "\"Any\" names the any-state");
        if (c->FindState(out.name) >= 0) fail(at + ".name", "\"" + out.name + "\" is declared twice");
        if (!s.contains("clip")) fail(at + ".clip", "expected a clip name or a clip");
        const Json& clip = s["clip"];
        if (!clip.is_string() && !clip.is_object()) fail(at + ".clip", "expected a clip name or a clip");
        // A text goes through the asset loader; an object is parsed in place and named after its
        // owner, so state "Jump" of controller "hero" gets the clip name "hero/Jump". A LoadError
        // from either is thrown again with this state's field in front, so the message shows which
        // state wanted the clip.
        try {
            if (clip.is_string()) out.clip = AssetLoader<AnimationClip>::Load(clip.get<std::string>());
            else out.clip = AnimationClip::FromJson(name + "/" + out.name, clip, file);
        } catch (const LoadError& e) {
            fail(at + ".clip", e.what());
        }
        if (s.contains("speed")) {
            if (!JsonFloat(s["speed"], out.speed)) fail(at + ".speed", "expected a number");
        }
        if (s.contains("speedParameter")) {
            std::string pn = s["speedParameter"].is_string() ? s["speedParameter"].get<std::string>() : "";
            // The index is tested before it is used: a missing name gives -1, which must not reach
            // `parameters[...]`. Only a float parameter is accepted as a speed factor.
            out.speedParameter = c->FindParameter(pn);
            if (out.speedParameter < 0 || c->parameters[out.speedParameter].type != ANIMPARAM::FLOAT)
                fail(at + ".speedParameter", "expected the name of a float parameter");
        }
        c->states.push_back(std::move(out));
    }
    // Without this key the first state in the file is the default. It is resolved only after the
    // loop, so it may name any state in the list.
    if (j.contains("defaultState")) {
        if (!j["defaultState"].is_string()) fail("defaultState", "expected a state name");
        c->defaultState = c->FindState(j["defaultState"].get<std::string>());
        if (c->defaultState < 0) fail("defaultState", "no state \"" + j["defaultState"].get<std::string>() + "\"");
    }

    if (j.contains("transitions")) {
        if (!j["transitions"].is_array()) fail("transitions", "expected a list");
        for (size_t i = 0; i < j["transitions"].size(); ++i) {
            const Json& t = j["transitions"][i];
            std::string at = "transitions[" + std::to_string(i) + "]";
            if (!t.is_object()) fail(at, "expected an object");
            CheckKnownKeys(t, {"from", "to", "conditions", "hasExitTime", "exitTime", "canTransitionToSelf"}, at, fail);
            AnimatorTransition out;
            if (!t.contains("from") || !t["from"].is_string()) fail(at + ".from", "expected a state name or \"Any\"");
            std::string from = t["from"].get<std::string>();
            // kAnyState and FindState's "missing" result are both -1, so the next check has to
            // look at the text as well: "Any" passes with -1, while a misspelt state with the same
            // -1 is refused.
            out.from = from == "Any" ? AnimatorTransition::kAnyState : c->FindState(from);
            if (from != "Any" && out.from < 0) fail(at + ".from", "no state \"" + from + "\"");
            if (!t.contains("to") || !t["to"].is_string()) fail(at + ".to", "expected a state name");
            // "Any" fails here like an unknown name, since no state can be called that.
            out.to = c->FindState(t["to"].get<std::string>());
            if (out.to < 0) fail(at + ".to", "no state \"" + t["to"].get<std::string>() + "\"");
            // An absent key reads as false, and a present one must be a real boolean: 0 or "true"
            // is refused.
            auto boolField = [&](const char* key) {
                if (!t.contains(key)) return false;
                if (!t[key].is_boolean()) fail(at + "." + key, "expected true or false");
                return t[key].get<bool>();
            };
            out.hasExitTime = boolField("hasExitTime");
            if (t.contains("exitTime")) {
                // Values above 1 are allowed: 1.5 means one and a half lengths of the clip. The
                // key is accepted without hasExitTime too, and does not turn it on.
                if (!JsonFloat(t["exitTime"], out.exitTime) || out.exitTime < 0) fail(at + ".exitTime", "expected a fraction >= 0");
            }
            out.canTransitionToSelf = boolField("canTransitionToSelf");
            if (t.contains("conditions")) {
                const Json& list = t["conditions"];
                if (!list.is_array()) fail(at + ".conditions", "expected a list");
                for (size_t k = 0; k < list.size(); ++k) {
                    std::string cat = at + ".conditions[" + std::to_string(k) + "]";
                    const Json& cj = list[k];
                    AnimatorCondition cond;
                    // A bare text fills only `pname`, so "Hurt" reads the same as {"parameter":
                    // "Hurt", "mode": "if"}. The object form overwrites whichever of the two it
                    // contains.
                    std::string pname, mode = "if";
                    if (cj.is_string()) {
                        pname = cj.get<std::string>();
                    } else if (cj.is_object()) {
                        CheckKnownKeys(cj, {"parameter", "mode", "threshold"}, cat, fail);
                        for (auto [key, into] : {std::pair<const char*, std::string*>{"parameter", &pname}, {"mode", &mode}})
                            if (cj.contains(key)) {
                                if (!cj[key].is_string()) fail(cat + "." + key, "expected a text");
                                *into = cj[key].get<std::string>();
                            }
                        if (cj.contains("threshold")) {
                            if (!JsonFloat(cj["threshold"], cond.threshold)) fail(cat + ".threshold", "expected a number");
                        }
                    } else {
                        fail(cat, "expected a parameter name or {parameter, mode, threshold}");
                    }
                    cond.parameter = c->FindParameter(pname);
                    if (cond.parameter < 0) fail(cat + ".parameter", "no parameter \"" + pname + "\"");
                    ANIMPARAM type = c->parameters[cond.parameter].type;
                    // Bools and triggers take if/ifNot, numbers take the comparisons, and a
                    // mismatch is an error. "greater" on a bool gives flag true and flagMode
                    // false, so it is refused. A bare name of a float is refused too: its mode is
                    // the default "if", giving flag false and flagMode true.
                    bool flag = type == ANIMPARAM::BOOL || type == ANIMPARAM::TRIGGER;
                    if (mode == "if") cond.mode = CONDITIONMODE::IF;
                    else if (mode == "ifNot") cond.mode = CONDITIONMODE::IFNOT;
                    else if (mode == "greater") cond.mode = CONDITIONMODE::GREATER;
                    else if (mode == "less") cond.mode = CONDITIONMODE::LESS;
                    else if (mode == "equals") cond.mode = CONDITIONMODE::EQUALS;
                    else if (mode == "notEqual") cond.mode = CONDITIONMODE::NOTEQUAL;
                    else fail(cat + ".mode", "expected if, ifNot, greater, less, equals or notEqual");
                    bool flagMode = cond.mode == CONDITIONMODE::IF || cond.mode == CONDITIONMODE::IFNOT;
                    if (flag != flagMode)
                        fail(cat + ".mode", "\"" + mode + "\" does not fit the " +
                                                (flag ? std::string("bool/trigger") : std::string("number")) + " parameter \"" +
                                                pname + "\"");
                    if (type == ANIMPARAM::TRIGGER && cond.mode == CONDITIONMODE::IFNOT)
                        fail(cat + ".mode", "a trigger can only be tested with \"if\"");
                    out.conditions.push_back(cond);
                }
            }
            // With neither, nothing would hold the transition back. An exit time alone is enough,
            // as for returning to idle once a clip has played.
            if (out.conditions.empty() && !out.hasExitTime)
                fail(at, "a transition needs a condition or an exit time");
            c->transitions.push_back(std::move(out));
        }
    }
    return c;
}

std::shared_ptr<AnimatorController> AssetLoader<AnimatorController>::Load(const std::string& name) {
    return LoadAnimAsset<AnimatorController>("anim/controllers/", name);
}

}  // namespace fl
