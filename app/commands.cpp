/*
 * Maps the name of a one-shot command to the function that carries it out, and hands that
 * function's result back as the exit code.
 */
#include "app/commands.h"

#include <cstdio>

#include "app/content_check.h"
#include "game/progress/progress_commands.h"

namespace frost {

int RunCommand(const std::string& name, const fl::LaunchOptions& options) {
    if (name == "print-progress") return PrintProgressCommand(options);
    if (name == "reset-progress") return ResetProgressCommand(options);
    if (name == "check-content") return CheckContentCommand(options);
    if (name == "check-data") return CheckDataCommand(options);
    std::fprintf(stderr, "frostleaf: unknown command --%s\n", name.c_str());
    // A name that matches nothing runs nothing.
    return 2;
}

}  // namespace frost
