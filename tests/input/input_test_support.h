// Shared helpers of the input tests: a clean input system per test and a log of action
// notifications.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "engine/input/input_actions.h"
#include "engine/input/input_system.h"

namespace inputtest {

// Turns action notifications into short text lines that tests can compare as a list, and resets
// the input system around each test. ActionLog builds a line from the action's names, its phase
// and its value, and Take hands over the lines and empties the log. Its destructor removes its
// handlers from the watched actions, so those must outlive the log.
inline std::string Num(float v) {
    char buf[32];
    // Negative zero equals 0.0 and is replaced by it, so a released axis never prints as "-0".
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v) == 0.0 ? 0.0 : static_cast<double>(v));
    return buf;
}

inline std::string ValueText(const fl::InputAction& a, fl::Vec2 v) {
    if (a.valueKind() == fl::InputValueKind::VECTOR2) return "(" + Num(v.x) + "," + Num(v.y) + ")";
    return Num(v.x);
}

inline const char* PhaseText(fl::InputActionPhase p) {
    switch (p) {
        case fl::InputActionPhase::STARTED: return "started";
        case fl::InputActionPhase::PERFORMED: return "performed";
        case fl::InputActionPhase::CANCELED: return "canceled";
        default: return "?";
    }
}

// Records "Map/Action phase value" for every notification of the watched actions.
class ActionLog {
public:
    ~ActionLog() {
        for (auto* a : watched) {
            a->started.Remove(this);
            a->performed.Remove(this);
            a->canceled.Remove(this);
        }
    }
    void Watch(fl::InputAction* a, bool performedOnly = false) {
        watched.push_back(a);
        // The handler holds this log's address, which is also its key for removal, so a log must
        // stay where it is once it watches something.
        auto handler = [this](const fl::InputAction::CallbackContext& c) {
            lines.push_back(c.action->actionMap()->name() + "/" + c.action->name() + " " + PhaseText(c.phase) + " " +
                            ValueText(*c.action, c.value));
        };
        if (!performedOnly) a->started.Add(this, handler);
        a->performed.Add(this, handler);
        if (!performedOnly) a->canceled.Add(this, handler);
    }
    template <class Range>
    void WatchAll(const Range& actions, bool performedOnly = false) {
        for (fl::InputAction* a : actions) Watch(a, performedOnly);
    }
    std::vector<std::string> Take() {
        auto out = lines;
        lines.clear();
        return out;
    }
    std::vector<std::string> lines;

private:
    std::vector<fl::InputAction*> watched;
};

class InputTest : public ::testing::Test {
protected:
    // Devices and state left by an earlier test must not leak into this one.
    void SetUp() override { fl::InputSystem::Reset(); }
    void TearDown() override { fl::InputSystem::Reset(); }
};

}  // namespace inputtest
