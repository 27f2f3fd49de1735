// Shared by the fuzz targets: quiet logs, the real content folder for the assets a reader
// pulls in, and files of this process's own for readers that take a path.
//
// A reader may refuse an input only with LoadError (or by logging, where that is its way);
// any other exception escapes and the fuzzer reports it, as it does crashes, leaks and
// sanitizer findings.
#pragma once

#include <nlohmann/json.hpp>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "engine/core/assets.h"
#include "engine/core/log.h"

namespace fuzz {

inline std::string Text(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// Called once per input; the first call quiets the log and points assets at content/.
inline void Setup() {
    static bool done = [] {
        fl::Log::SetEcho(false);
        fl::Assets::SetContentRoot(FROSTLEAF_SOURCE_CONTENT);
        return true;
    }();
    (void)done;
}

// A folder of this process's own (fuzzers run in parallel), made once and removed at exit.
// It lies in memory (/dev/shm) where there is one: the save readers flush every file they
// write to disk, which on a disk folder held them to a hundred inputs a second.
inline const std::filesystem::path& Folder() {
    struct Scratch {
        std::filesystem::path dir;
        Scratch() {
            std::error_code ec;
            std::filesystem::path base = std::filesystem::temp_directory_path();
            if (!std::getenv("TMPDIR") && std::filesystem::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0)
                base = "/dev/shm";
            dir = base / ("frostleaf-fuzz-" + std::to_string(::getpid()));
            std::filesystem::create_directories(dir);
        }
        ~Scratch() {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    };
    static const Scratch scratch;
    return scratch.dir;
}

// Writes the input to `relative` inside Folder() and returns its path.
inline std::string WriteFile(const std::string& relative, const std::string& bytes) {
    std::filesystem::path p = Folder() / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
    return p.string();
}

// Reads JSON text as a value of type T the way components and data assets read their
// fields; an accepted value is written again. Refusals are LoadErrors.
template <class T>
void ReadAsValue(const std::string& text, const std::string& file) {
    try {
        fl::Json j = fl::Assets::ParseJsonText(text, file);
        T value{};
        fl::LoadContext ctx;
        ctx.file = file;
        fl::ReadValue(j, value, ctx, "");
        ctx.RunFixups();
        (void)fl::WriteValue(value);
    } catch (const fl::LoadError&) {
    }
}

}  // namespace fuzz
