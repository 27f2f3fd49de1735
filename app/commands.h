// One-shot commands of the executable (they run instead of the game and exit).
#pragma once

#include <string>

#include "engine/core/engine_modules.h"

namespace frost {

// "print-progress", "reset-progress", "check-content" or "check-data"; returns the process
// exit code.
int RunCommand(const std::string& name, const fl::LaunchOptions& options);

}  // namespace frost
