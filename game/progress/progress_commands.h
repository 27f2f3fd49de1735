// Command-line tools for players and tests:
//   frostleaf --print-progress [--data-dir DIR]   prints the JSON text of the progress file, or
//                                                 exits 1 naming why the game would not read it
//   frostleaf --reset-progress [--data-dir DIR]   resets the file to the shipped starting state
//   frostleaf --check-data [--data-dir DIR]       checks every file of the data folder the way
//                                                 the game reads it; exits 1 on any fault
// Each returns the process exit code.
#pragma once

#include <ostream>
#include <string>

namespace fl {
struct LaunchOptions;
}

namespace frost {

// The shipped starting state of the desktop progress (content/data/LevelsPC.json).
inline constexpr const char* kStartingLevelsPC = "LevelsPC";

// The data folder a command acts on: --data-dir when given, else the default one.
std::string CommandDataFolder(const fl::LaunchOptions& options);

int PrintProgressCommand(const fl::LaunchOptions& options, std::ostream& out, std::ostream& err);
int ResetProgressCommand(const fl::LaunchOptions& options, std::ostream& out, std::ostream& err);
int CheckDataCommand(const fl::LaunchOptions& options, std::ostream& out, std::ostream& err);
int PrintProgressCommand(const fl::LaunchOptions& options);  // stdout / stderr
int ResetProgressCommand(const fl::LaunchOptions& options);
int CheckDataCommand(const fl::LaunchOptions& options);

}  // namespace frost
