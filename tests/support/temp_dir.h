// A fresh folder under the system temp directory for one test, removed with everything in
// it when the value goes out of scope. `path` stays empty when the folder cannot be made.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace testsupport {

struct TempDir {
    std::filesystem::path path;

    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "frostleaf-test-XXXXXX").string();
        if (const char* made = ::mkdtemp(pattern.data())) path = made;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // A file or folder inside it, as a string.
    std::string operator/(const std::string& name) const { return (path / name).string(); }
};

}  // namespace testsupport
