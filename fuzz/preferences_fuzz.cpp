// Fuzzes the preferences file: whatever is kept from it is written out so that reading
// and saving again gives the same file.
#include <cstdlib>
#include <sstream>

#include "engine/platform/preferences.h"
#include "fuzz/fuzz_support.h"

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
    std::string path = fuzz::WriteFile("preferences.json", fuzz::Text(data, size));
    std::filesystem::remove(path + ".corrupt");
    fl::PreferenceStore store(path);
    if (!store.Save()) std::abort();
    std::string first = Contents(path);
    fl::PreferenceStore again(path);
    if (!again.Save() || Contents(path) != first) std::abort();
    return 0;
}
