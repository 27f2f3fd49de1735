// The content check: what the content in use says of itself must hold together. Every
// template builds (its sprites, clips and nested templates exist), every sound a template or
// level names is in the bank, every level of the build list loads, holds as many fruits as
// its records say on both devices, three coins numbered 0 to 2, and a "Destructable" shaped
// tilemap wherever blocks fall; every build-list level has records and every record a scene;
// every shaped tile set is used by a level.
//
//   frostleaf --check-content [--content-dir DIR]
//
// prints one line per fault, naming the file and the object, and exits 1; 0 when none.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace fl {
struct LaunchOptions;
}

namespace frost {

struct ContentFault {
    std::string file;     // absolute path of the file at fault
    std::string object;   // what in it: "object \"Coin2\" (id 40)", "level Grove", ...
    std::string problem;
    std::string Line() const { return file + ": " + (object.empty() ? "" : object + ": ") + problem; }
};

// Checks the content under fl::Assets::ContentRoot(); faults in a stable order.
std::vector<ContentFault> CheckContent();

int CheckContentCommand(const fl::LaunchOptions& options, std::ostream& out, std::ostream& err);
int CheckContentCommand(const fl::LaunchOptions& options);  // stdout / stderr

}  // namespace frost
