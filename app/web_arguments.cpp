/*
 * Turns a page address's query into command-line arguments by an allow list. Each non-empty pair
 * is cut at "&" and "=", decoded and matched against the known keys, and its value must pass that
 * key's check before it becomes an argument. A pair that fails goes, still encoded, to the ignored
 * list.
 */
#include "app/web_arguments.h"

#include <cctype>

namespace frost {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// application/x-www-form-urlencoded: "+" is a space, "%XY" a byte; a broken escape stays as written.
std::string Decode(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            // Both digits must lie inside the string: "%41" gives 4 * 16 + 1 = 65, an "A", while
            // "%4" at the end is copied as it is.
            out += ' ';
        } else if (s[i] == '%' && i + 2 < s.size() && HexDigit(s[i + 1]) >= 0 &&
                   HexDigit(s[i + 2]) >= 0) {
            out += static_cast<char>(HexDigit(s[i + 1]) * 16 + HexDigit(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// A name of letters, digits, "_" and "-": a shipped replay's or a level's, never a path,
// nor a word the command line would read as a flag.
bool PlainName(const std::string& s) {
    if (s.empty() || s.size() > 64 || !std::isalnum(static_cast<unsigned char>(s[0]))) return false;
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
    return true;
}

bool Digits(const std::string& s) {
    // Nine digits at most keep the number within a 32-bit int (999999999 is below 2147483647).
    if (s.empty() || s.size() > 9) return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

}  // namespace

WebArguments WebArgumentsFromQuery(const std::string& query, const std::string& contentRoot) {
    WebArguments out;
    size_t pos = !query.empty() && query[0] == '?' ? 1 : 0;
    while (pos < query.size()) {
        size_t end = query.find('&', pos);
        if (end == std::string::npos) end = query.size();
        const std::string pair = query.substr(pos, end - pos);
        // After the last pair this is size() + 1, which ends the loop.
        pos = end + 1;
        if (pair.empty()) continue;
        const size_t eq = pair.find('=');
        // Decoding comes after the split, so an escaped "&" or "=" stays part of its key or value;
        // without "=" the whole pair is the key.
        const std::string key = Decode(pair.substr(0, eq));
        const std::string value = eq == std::string::npos ? "" : Decode(pair.substr(eq + 1));
        if (key == "device" && (value == "handheld" || value == "desktop")) {
            out.args.insert(out.args.end(), {"--device", value});
        } else if (key == "level" && PlainName(value)) {
            out.args.insert(out.args.end(), {"--level", value});
        } else if (key == "replay" && PlainName(value)) {
            out.args.insert(out.args.end(), {"--replay", contentRoot + "/replays/" + value + ".replay"});
        } else if ((key == "seed" || key == "frames") && Digits(value)) {
            out.args.insert(out.args.end(), {"--" + key, value});
        } else if (key == "print-progress" && value.empty()) {
            out.args.push_back("--print-progress");
        } else {
            out.ignored.push_back(pair);
        }
    }
    return out;
}

}  // namespace frost
