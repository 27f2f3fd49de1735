// Files the command line asks a run to write (--record, --screenshot, --trace-hero) are
// tried before the run starts: a run played through to the end must not find only then
// that its recording has nowhere to go.
#pragma once

#include <string>

#include "engine/core/engine_modules.h"

namespace frost {

// "" when a file can be made at `path`, else why not (naming the flag and the path).
// Missing folders on the way are made, as the writers would make them.
std::string CheckOutputPath(const std::string& flag, const std::string& path);

// The first refusal among the run's output files, or "".
std::string CheckOutputPaths(const fl::LaunchOptions& options);

}  // namespace frost
