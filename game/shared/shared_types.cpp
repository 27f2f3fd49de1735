#include "game/shared/shared_types.h"

#include <string>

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
    long long secs = (ms / 1000) % 60;
    long long millis = ms % 1000;
    // "M:SS.mmm" by hand: the HUD writes it every frame, and printf is most of that cost.
    std::string out = std::to_string(ms / 60000);
    const char tail[] = {':',
                         static_cast<char>('0' + secs / 10),
                         static_cast<char>('0' + secs % 10),
                         '.',
                         static_cast<char>('0' + millis / 100),
                         static_cast<char>('0' + millis / 10 % 10),
                         static_cast<char>('0' + millis % 10)};
    out.append(tail, sizeof tail);
    return out;
}

}  // namespace frost
