// The single-string stream of the progress file: exact bytes out, strict reading in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/progress/string_stream.h"

using frost::StringStream;

namespace {

std::vector<int> Bytes(const std::string& s) {
    std::vector<int> out;
    // Reading through unsigned char keeps bytes from 0x80 up positive; a signed char would turn
    // 0x80 into -128, which matches no expected value.
    for (unsigned char c : s) out.push_back(c);
    return out;
}

}  // namespace

TEST(StringStream, LengthFieldUsesSevenBitGroups) {
    // Each byte carries seven bits, lowest group first, and its top bit says that another byte
    // follows. For 300 the low group is 0x2C, sent as 0x80 | 0x2C = 0xAC, and 300 >> 7 leaves
    // 0x02.
    struct Case {
        std::uint32_t length;
        std::vector<int> bytes;
    } cases[] = {
        {0, {0x00}},
        {127, {0x7F}},
        {128, {0x80, 0x01}},
        {300, {0xAC, 0x02}},
        {16384, {0x80, 0x80, 0x01}},
        {0x7FFFFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0x07}},
    };
    for (const Case& c : cases) EXPECT_EQ(Bytes(StringStream::EncodeLength(c.length)), c.bytes) << c.length;
}

TEST(StringStream, StreamLayoutIsHeaderObjectStringAndMessageEnd) {
    std::vector<int> expected = {0x00, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0,  // header
                                 0x06, 1, 0, 0, 0, 2, '{', '}',                                 // object string
                                 0x0B};
    EXPECT_EQ(Bytes(StringStream::Encode("{}")), expected);

    // The length field sits at offset 22 and grows with the text.
    for (auto [size, field] : std::vector<std::pair<size_t, std::vector<int>>>{
             {127, {0x7F}}, {128, {0x80, 0x01}}, {300, {0xAC, 0x02}}}) {
        std::string stream = StringStream::Encode(std::string(size, 'x'));
        // 22 is the 17-byte header plus one record byte and a four-byte object id; the last 1 is
        // the end byte.
        ASSERT_EQ(stream.size(), 22 + field.size() + size + 1);
        EXPECT_EQ(Bytes(stream.substr(22, field.size())), field) << size;
        EXPECT_EQ(static_cast<unsigned char>(stream.back()), 0x0B);
    }
}

TEST(StringStream, DecodesWhatItEncodes) {
    // The sizes cover empty text, both sides of the one-byte length limit and, with 70000, a
    // length field of three bytes.
    for (size_t size : {0, 1, 127, 128, 300, 70000}) {
        std::string text;
        for (size_t i = 0; i < size; ++i) text.push_back(static_cast<char>('a' + i % 26));
        std::string out, error;
        ASSERT_TRUE(StringStream::Decode(StringStream::Encode(text), out, error)) << size << ": " << error;
        EXPECT_EQ(out, text);
    }
}

TEST(StringStream, RefusesEveryTruncation) {
    std::string stream = StringStream::Encode(std::string(300, 'q'));
    // Every proper prefix is tried, the empty one included. With 300 characters the length takes
    // two bytes, so one cut falls between them.
    for (size_t n = 0; n < stream.size(); ++n) {
        // The preset value shows that a failed decode leaves the caller's text as it was.
        std::string out = "untouched", error;
        EXPECT_FALSE(StringStream::Decode(std::string_view(stream).substr(0, n), out, error)) << n;
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(out, "untouched");
    }
}

TEST(StringStream, RefusesAnythingButTheSingleStringForm) {
    const std::string good = StringStream::Encode("hello");
    // Overwrites as many bytes as it is given, so the stream keeps its size and the later offsets
    // still hold.
    auto with = [&](size_t offset, std::string bytes) {
        std::string s = good;
        s.replace(offset, bytes.size(), bytes);
        return s;
    };
    std::string header = good.substr(0, 17);
    struct Case {
        const char* what;
        // Literals with zero bytes need an explicit count, since a plain conversion to std::string
        // ends at the first zero. In "length one too long" the count 6 takes the end byte as text
        // after "hello", which leaves nothing to close the stream.
        std::string bytes;
    } cases[] = {
        {"garbage", "this is not a stream at all"},
        {"wrong first record", with(0, "\x01")},
        {"major version 2", with(9, std::string("\x02", 1))},
        {"minor version 1", with(13, std::string("\x01", 1))},
        {"root id 0", with(1, std::string("\x00\x00\x00\x00", 4)) },
        {"class record as root", with(17, "\x05")},
        {"object id differs from root id", with(18, std::string("\x02", 1))},
        {"length beyond the data", header + std::string("\x06\x01\x00\x00\x00\xFF\xFF\xFF\xFF\x07", 10) + "abc\x0B"},
        {"length field of six groups", header + std::string("\x06\x01\x00\x00\x00\x80\x80\x80\x80\x80\x01", 11) + "\x0B"},
        {"length one too long", header + std::string("\x06\x01\x00\x00\x00\x06", 6) + "hello\x0B"},
        {"no message end", with(good.size() - 1, "\x0C")},
        {"data after the message end", good + "\x0B"},
    };
    for (const Case& c : cases) {
        std::string out, error;
        EXPECT_FALSE(StringStream::Decode(c.bytes, out, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}
