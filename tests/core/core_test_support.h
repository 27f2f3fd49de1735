// Small components the core tests use to watch the frame loop.
#pragma once

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"

namespace coretest {

// Every hook appends "<hook>:<entity name>" to a shared journal.
inline std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
}

class Recorder : public fl::Component {
    FL_COMPONENT(Recorder)
public:
    int value = 0;
    std::string label;
    fl::Entity* other = nullptr;
    std::vector<int> numbers;
    void Note(const std::string& what) { Journal().push_back(what + ":" + GetEntity()->Name()); }
    void Poke() { Note("poke"); }
    void Add(int n) { value += n; }

protected:
    void OnCreate() override { Note("create"); }
    void OnEnable() override { Note("enable"); }
    void OnStart() override { Note("start"); }
    void OnPhysicsStep() override { Note("step"); }
    void OnUpdate() override { Note("update"); }
    void OnEndOfFrame() override { Note("endframe"); }
    void OnDisable() override { Note("disable"); }
    void OnDestroy() override { Note("destroy"); }
};

}  // namespace coretest
