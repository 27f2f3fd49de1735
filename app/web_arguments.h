// The browser build's command line comes from the page's address: a few query parameters
// become the flags they name. Only these are taken, since anyone can hand a player a link:
//
//   device=handheld     --device handheld
//   level=Forest        --level Forest
//   replay=MenuToForest --replay /content/replays/MenuToForest.replay (a shipped replay only)
//   seed=N, frames=N    --seed N, --frames N
//   print-progress      --print-progress
//
// Nothing that writes a file (--record, --screenshot, --data-dir) can be asked for by a link.
#pragma once

#include <string>
#include <vector>

namespace frost {

struct WebArguments {
    std::vector<std::string> args;    // for ParseCommandLine
    std::vector<std::string> ignored; // parameters left out, for the log
};

// `query` is the address's search part, with or without its leading "?".
WebArguments WebArgumentsFromQuery(const std::string& query, const std::string& contentRoot = "/content");

}  // namespace frost
