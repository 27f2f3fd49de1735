// Numbers read from JSON into C++ integers and floats. A double outside the target's
// range (or a fraction read as an integer) is refused instead of converted: such a
// conversion is undefined behaviour, and a file must never decide what it does.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

namespace fl {

// A whole number in [lo, hi]; JSON's 16.0 counts as whole.
inline bool JsonWhole(const nlohmann::json& j, int64_t& out, int64_t lo = std::numeric_limits<int64_t>::min(),
                      int64_t hi = std::numeric_limits<int64_t>::max()) {
    int64_t v = 0;
    if (j.is_number_unsigned()) {
        uint64_t u = j.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
        v = static_cast<int64_t>(u);
    } else if (j.is_number_integer()) {
        v = j.get<int64_t>();
    } else if (j.is_number_float()) {
        double d = j.get<double>();
        // 2^63 is exactly representable; anything at or beyond it is not an int64.
        if (!std::isfinite(d) || d != std::floor(d) || d < -9223372036854775808.0 || d >= 9223372036854775808.0)
            return false;
        v = static_cast<int64_t>(d);
    } else {
        return false;
    }
    if (v < lo || v > hi) return false;
    out = v;
    return true;
}

inline bool JsonInt(const nlohmann::json& j, int& out) {
    int64_t v = 0;
    if (!JsonWhole(j, v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())) return false;
    out = static_cast<int>(v);
    return true;
}

// A finite number that fits a float.
inline bool JsonFloat(const nlohmann::json& j, float& out) {
    if (!j.is_number()) return false;
    double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return false;
    out = static_cast<float>(d);
    return true;
}

}  // namespace fl
