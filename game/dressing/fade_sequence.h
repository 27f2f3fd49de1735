#pragma once

#include "engine/core/registry.h"

namespace frost {

// How a fader walks through its list: all at once or one after the other.
enum class FADESEQUENCE : int32_t { SIMULTANEOUSLY = 0, ONEBYONE = 1 };

}  // namespace frost

template <>
struct fl::EnumNames<frost::FADESEQUENCE> {
    static std::vector<std::pair<const char*, int>> Get() { return {{"SIMULTANEOUSLY", 0}, {"ONEBYONE", 1}}; }
};
