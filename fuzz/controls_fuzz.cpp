// Fuzzes the player's bindings file: whatever is kept from it is saved so that reading and
// saving again gives the same file.
#include <cstdlib>
#include <sstream>

#include "engine/platform/data_folder.h"
#include "fuzz/fuzz_support.h"
#include "game/input/control_bindings.h"

namespace {
std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    static bool folder = fl::DataFolder::SetPath(fuzz::Folder().string());
    (void)folder;
    const std::string path = fuzz::WriteFile(frost::ControlBindings::kFileName, fuzz::Text(data, size));
    std::filesystem::remove(path + ".corrupt");
    frost::ControlBindings::Load();
    if (!frost::ControlBindings::Save()) std::abort();
    const std::string first = Contents(path);
    frost::ControlBindings::Load();
    if (!frost::ControlBindings::Save() || Contents(path) != first) std::abort();
    return 0;
}
