#include "engine/audio/sound_cache.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/audio/sfx_synth.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/data_folder.h"

namespace fl {

namespace {

// Layout, in this machine's byte order (the key covers it): magic, key, sound count, then per
// sound its variant count and each variant's sample count, then every sample as a float, and
// last a checksum of all the bytes before it.
constexpr char kMagic[8] = {'F', 'L', 'S', 'O', 'U', 'N', 'D', '1'};

uint64_t Mix(uint64_t h, uint64_t word) {
    h ^= word;
    h *= 0x100000001b3ull;
    return h ^ (h >> 29);
}

// A checksum that catches flipped and cut bytes, a word at a time (the files are megabytes).
uint64_t Checksum(const char* data, size_t size) {
    uint64_t h = 0xcbf29ce484222325ull ^ size;
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        uint64_t w;
        std::memcpy(&w, data + i, 8);
        h = Mix(h, w);
    }
    for (; i < size; ++i) h = Mix(h, static_cast<unsigned char>(data[i]));
    return h;
}

template <class T>
void Put(std::string& out, T v) {
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

struct Cursor {
    const std::string& bytes;
    size_t at = 0;
    template <class T>
    bool Get(T& v) {
        if (bytes.size() - at < sizeof v) return false;
        std::memcpy(&v, bytes.data() + at, sizeof v);
        at += sizeof v;
        return true;
    }
};

}  // namespace

uint64_t SoundCache::Key(const std::string& bankText, int sampleRate) {
    uint64_t h = Checksum(bankText.data(), bankText.size());
    h = Mix(h, static_cast<uint64_t>(sampleRate));
    h = Mix(h, SfxSynth::kVersion);
    h = Mix(h, sizeof(float) | (uint64_t{1} << 32));  // the sample kind and byte order
    return h;
}

std::string SoundCache::FileFor(uint64_t key) {
    char name[40];
    std::snprintf(name, sizeof name, "/sounds-%016llx.cache", static_cast<unsigned long long>(key));
    return DataFolder::CachePath() + name;
}

bool SoundCache::Read(const std::string& file, uint64_t key, const std::vector<std::vector<size_t>>& lengths,
                      std::vector<Clips>& sounds) {
    std::string bytes;
    if (!AtomicFile::Read(file, bytes) || bytes.size() < sizeof kMagic + 16) return false;
    uint64_t stored = 0;
    std::memcpy(&stored, bytes.data() + bytes.size() - 8, 8);
    if (Checksum(bytes.data(), bytes.size() - 8) != stored) return false;
    if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return false;
    Cursor c{bytes, sizeof kMagic};
    uint64_t fileKey = 0;
    uint32_t count = 0;
    if (!c.Get(fileKey) || fileKey != key || !c.Get(count) || count != lengths.size()) return false;
    size_t samples = 0;
    for (const auto& variants : lengths) {
        uint32_t n = 0;
        if (!c.Get(n) || n != variants.size()) return false;
        for (size_t want : variants) {
            uint64_t have = 0;
            if (!c.Get(have) || have != want) return false;
            samples += want;
        }
    }
    if (bytes.size() - 8 - c.at != samples * sizeof(float)) return false;
    std::vector<Clips> out;
    out.reserve(lengths.size());
    const char* at = bytes.data() + c.at;
    for (const auto& variants : lengths) {
        Clips clips;
        for (size_t n : variants) {
            auto buffer = std::make_shared<Buffer>(n);
            std::memcpy(buffer->data(), at, n * sizeof(float));
            at += n * sizeof(float);
            clips.push_back(std::move(buffer));
        }
        out.push_back(std::move(clips));
    }
    sounds = std::move(out);
    return true;
}

bool SoundCache::Write(const std::string& file, uint64_t key, const std::vector<Clips>& sounds, std::string* error) {
    std::string out(kMagic, sizeof kMagic);
    Put(out, key);
    Put(out, static_cast<uint32_t>(sounds.size()));
    size_t samples = 0;
    for (const Clips& clips : sounds) {
        Put(out, static_cast<uint32_t>(clips.size()));
        for (const auto& c : clips) {
            Put(out, static_cast<uint64_t>(c ? c->size() : 0));
            samples += c ? c->size() : 0;
        }
    }
    out.reserve(out.size() + samples * sizeof(float) + 8);
    for (const Clips& clips : sounds)
        for (const auto& c : clips)
            if (c) out.append(reinterpret_cast<const char*>(c->data()), c->size() * sizeof(float));
    Put(out, Checksum(out.data(), out.size()));
    namespace fs = std::filesystem;
    const fs::path path(file);
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (!AtomicFile::Write(file, out, error)) return false;
    // A bank's sounds take megabytes: the files of older banks (another version of the game's
    // sounds) go once this one is in place, so the folder holds one bank's sounds.
    for (fs::directory_iterator it(path.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name != path.filename().string() && name.rfind("sounds-", 0) == 0 && it->path().extension() == ".cache")
            fs::remove(it->path(), ec);
    }
    return true;
}

}  // namespace fl
