/*
 * Converts materials to and from their names through the EnumNames table, and formats seconds as a
 * time label.
 */
#include "game/shared/shared_types.h"

#include <cstdio>

namespace frost {

const char* MaterialName(MATERIALS m) {
    for (auto& [name, value] : fl::EnumNames<MATERIALS>::Get())
        if (value == static_cast<int>(m)) return name;
    return "";
}

bool MaterialFromTag(const std::string& tag, MATERIALS& out) { return fl::EnumFromString(tag, out); }

std::string TimeLabel(float seconds) {
    if (seconds < 0) seconds = 0;
    // Work in whole milliseconds so 75.5 is exactly 75500 before truncating the parts.
    long long ms = static_cast<long long>(static_cast<double>(seconds) * 1000.0 + 1e-6);
    // Minutes are not split into hours: 3661.25 s is 3661250 ms, giving 61, 1 and 250, printed as
    // "61:01.250".
    long long minutes = ms / 60000;
    long long secs = (ms / 1000) % 60;
    long long millis = ms % 1000;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%lld:%02lld.%03lld", minutes, secs, millis);
    return buf;
}

}  // namespace frost
