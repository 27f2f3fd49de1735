// Runs the built game binary with `args` (its standard error dropped) and returns what it
// printed on standard output: for tests that play the game end to end, headless.
#pragma once

#include <cstdio>
#include <string>

namespace testsupport {

inline std::string RunGame(const std::string& args) {
    std::string cmd = std::string(FROSTLEAF_BINARY_DIR) + "/frostleaf " + args + " 2>/dev/null";
    std::string out;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

}  // namespace testsupport
