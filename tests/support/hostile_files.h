// Data-folder files a reader must refuse without parsing them whole: one larger than a
// file of its kind may be (sparse, so the test writes no megabytes), and a small JSON
// text nested far past what any reader takes.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <fstream>
#include <string>

namespace testsupport {

// Makes `path` `bytes` long: `head` followed by a hole that reads as zero bytes.
inline bool WriteOversized(const std::string& path, std::size_t bytes, const std::string& head = "{\"a\": [") {
    { std::ofstream(path, std::ios::binary | std::ios::trunc) << head; }
    return ::truncate(path.c_str(), static_cast<off_t>(bytes)) == 0;
}

// About 200 KB: "[[[[...1...]]]]" `depth` deep.
inline std::string DeeplyNestedJson(std::size_t depth = 100000) {
    return std::string(depth, '[') + "1" + std::string(depth, ']');
}

}  // namespace testsupport
