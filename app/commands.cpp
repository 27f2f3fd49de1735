#include "app/commands.h"

#include <cstdio>

namespace frost {

int RunCommand(const std::string& name, const fl::LaunchOptions& options) {
    (void)options;
    std::fprintf(stderr, "frostleaf: --%s is not available in this build yet\n", name.c_str());
    return 1;
}

}  // namespace frost
