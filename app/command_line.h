// The executable's command line: one table of flags gives the parser, --help and the
// checks, so a new flag is one entry in command_line.cpp.
#pragma once

#include <string>
#include <vector>

#include "engine/core/engine_modules.h"

namespace frost {

struct CommandLine {
    fl::LaunchOptions options;
    bool help = false;
    bool version = false;
    bool fixedDtGiven = false;
    std::string command;  // a one-shot command ("print-progress") instead of a run
    std::string error;    // set when the line is refused; names the offending word
};

// Parses argv[1..]; the first refused word stops the parse with `error` set.
CommandLine ParseCommandLine(const std::vector<std::string>& args);
CommandLine ParseCommandLine(int argc, char** argv);

// The --help text: every flag of the table with its value and meaning.
std::string Usage();
// The flags of the table ("--level", ...), in --help order.
std::vector<std::string> FlagNames();

std::string VersionText();  // "frostleaf 0.1.0"

}  // namespace frost
