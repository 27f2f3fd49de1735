// Helpers of the moving-world tests: a component that counts the bound calls it gets.
#pragma once

#include "engine/core/registry.h"

namespace world_test {

class CallCounter : public fl::Component {
    FL_COMPONENT(CallCounter)
public:
    int count = 0;
    void Count() { ++count; }
};

}  // namespace world_test
