/*
 * Packs one string into a fixed binary frame and unpacks it again. Encode writes the fields in
 * order, and Decode walks the same order through a Cursor, stopping at the first mismatch. The
 * cursor's offset lets an error name the byte where the trouble lies.
 */
#include "game/progress/string_stream.h"

namespace frost {
namespace {

constexpr unsigned char kSerializedStreamHeader = 0x00;
constexpr unsigned char kBinaryObjectString = 0x06;
constexpr unsigned char kMessageEnd = 0x0B;
constexpr std::int32_t kRootId = 1;
constexpr std::int32_t kNoHeaders = -1;
constexpr std::int32_t kMajorVersion = 1;
constexpr std::int32_t kMinorVersion = 0;

// Writes the lowest byte first: 1 becomes 01 00 00 00 and -1 becomes FF FF FF FF.
void PutInt32(std::string& out, std::int32_t value) {
    auto u = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

// Reads forward over bytes it does not own, so the source must outlive it. A failed Byte or Int32
// leaves the offset where it was.
class Cursor {
public:
    explicit Cursor(std::string_view bytes) : bytes(bytes) {}
    size_t Offset() const { return offset; }
    size_t Remaining() const { return bytes.size() - offset; }

    bool Byte(unsigned char& out) {
        if (Remaining() < 1) return false;
        out = static_cast<unsigned char>(bytes[offset++]);
        return true;
    }
    bool Int32(std::int32_t& out) {
        if (Remaining() < 4) return false;
        std::uint32_t u = 0;
        // The cast to unsigned char matters where char is signed: FF would otherwise widen to
        // FFFFFFFF and spill into the higher bytes.
        for (int i = 0; i < 4; ++i) u |= std::uint32_t(static_cast<unsigned char>(bytes[offset + i])) << (8 * i);
        offset += 4;
        out = static_cast<std::int32_t>(u);
        return true;
    }
    // Does no bounds check of its own; the caller must first compare `n` with Remaining().
    std::string_view Take(size_t n) {
        std::string_view part = bytes.substr(offset, n);
        offset += n;
        return part;
    }

private:
    std::string_view bytes;
    size_t offset = 0;
};

// Returns false so a caller can record the error and leave in one statement.
bool Fail(std::string& error, size_t offset, const std::string& what) {
    error = "at byte " + std::to_string(offset) + ": " + what;
    return false;
}

}  // namespace

// 300 becomes AC 02: the low seven bits are 2C, marked with 80 because 2 remains. The loop body
// runs at least once, so length 0 still yields one 00 byte.
std::string StringStream::EncodeLength(std::uint32_t length) {
    std::string out;
    do {
        unsigned char group = length & 0x7F;
        length >>= 7;
        if (length != 0) group |= 0x80;
        out.push_back(static_cast<char>(group));
    } while (length != 0);
    return out;
}

std::string StringStream::Encode(std::string_view text) {
    if (text.size() > kMaxLength) return {};
    std::string out;
    // 28 is the most the frame can add: 17 header bytes, 5 for the record and object id, up to 5
    // for the length, and 1 for the end.
    out.reserve(text.size() + 28);
    out.push_back(static_cast<char>(kSerializedStreamHeader));
    PutInt32(out, kRootId);
    PutInt32(out, kNoHeaders);
    PutInt32(out, kMajorVersion);
    PutInt32(out, kMinorVersion);
    out.push_back(static_cast<char>(kBinaryObjectString));
    PutInt32(out, kRootId);
    out += EncodeLength(static_cast<std::uint32_t>(text.size()));
    out.append(text);
    out.push_back(static_cast<char>(kMessageEnd));
    return out;
}

bool StringStream::Decode(std::string_view bytes, std::string& text, std::string& error) {
    Cursor in(bytes);
    unsigned char record = 0;
    std::int32_t rootId = 0, headerId = 0, major = 0, minor = 0;
    if (!in.Byte(record)) return Fail(error, in.Offset(), "empty stream");
    if (record != kSerializedStreamHeader) return Fail(error, 0, "not a serialization header");
    if (!in.Int32(rootId) || !in.Int32(headerId) || !in.Int32(major) || !in.Int32(minor))
        return Fail(error, in.Offset(), "header cut short");
    if (major != kMajorVersion || minor != kMinorVersion)
        return Fail(error, 9, "unsupported version " + std::to_string(major) + "." + std::to_string(minor));
    if (rootId <= 0) return Fail(error, 1, "invalid root object id");

    // Taken before the read so that an error points at the record byte itself, not past it.
    size_t recordAt = in.Offset();
    if (!in.Byte(record)) return Fail(error, recordAt, "no root object");
    if (record != kBinaryObjectString) return Fail(error, recordAt, "root object is not a single string");
    std::int32_t objectId = 0;
    if (!in.Int32(objectId)) return Fail(error, in.Offset(), "object string cut short");
    if (objectId != rootId) return Fail(error, recordAt + 1, "object id does not match the root id");

    size_t lengthAt = in.Offset();
    std::uint32_t length = 0;
    for (int i = 0;; ++i) {
        unsigned char group = 0;
        if (!in.Byte(group)) return Fail(error, lengthAt, "length cut short");
        // The fifth group holds the top bits of a 31-bit length and ends the field.
        if (i == 4 && group > 0x07) return Fail(error, lengthAt, "length field too long");
        // AC 02 gives 2C plus 2 shifted by 7, so 44 + 256 = 300. A fifth group passing the check
        // above has no high bit, so the loop ends there and the shift never exceeds 28.
        length |= std::uint32_t(group & 0x7F) << (7 * i);
        if ((group & 0x80) == 0) break;
    }
    // The text and the message-end byte must both fit in what is left.
    if (in.Remaining() < 1 || length > in.Remaining() - 1)
        return Fail(error, lengthAt, "string length " + std::to_string(length) + " runs past the end of the data");
    std::string_view body = in.Take(length);

    // The length check kept one byte back for the end marker, so a failure here means a wrong
    // value.
    size_t endAt = in.Offset();
    if (!in.Byte(record) || record != kMessageEnd) return Fail(error, endAt, "no message end after the string");
    if (in.Remaining() != 0) return Fail(error, in.Offset(), "data after the message end");
    // Assigned only after the whole stream has passed, so a refused stream leaves the caller's
    // text unchanged.
    text.assign(body);
    return true;
}

}  // namespace frost
