// The binary serialization stream of [MS-NRBF] with one string as its root object:
// the form the desktop progress file takes.
//
//   00 | root id 1 | header id -1 | major 1 | minor 0     serialization header
//   06 | object id 1 | length (7-bit groups) | UTF-8 text  object string
//   0B                                                     message end
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace frost {

class StringStream {
public:
    // The longest text a length field can carry.
    static constexpr std::uint32_t kMaxLength = 0x7FFFFFFF;

    // Seven bits per byte, least significant group first, high bit set on all but the last.
    static std::string EncodeLength(std::uint32_t length);

    // The whole stream for `text`; empty when the text is longer than kMaxLength.
    static std::string Encode(std::string_view text);

    // Takes the root string out of a stream of exactly the single-string form. Anything
    // else (another record, a length beyond the data, bytes after the end) is refused with
    // `error` saying what and where.
    static bool Decode(std::string_view bytes, std::string& text, std::string& error);
};

}  // namespace frost
