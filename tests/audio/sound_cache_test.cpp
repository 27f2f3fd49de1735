// The sound cache: a bank rendered in the background leaves its sounds in the cache folder
// and the next start reads the same samples back; a damaged, cut or foreign file is not
// used but rendered over; a changed bank has another key and never takes the old sounds.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/audio/event_bank.h"
#include "engine/audio/sound_cache.h"
#include "engine/platform/atomic_file.h"
#include "support/temp_dir.h"

using namespace fl;

namespace {

const char* kBank = R"({
  "buses": {"vca:/fx": 1.0},
  "sounds": {"blip": {"wave": "square", "frequency": 660, "sustain": 0.05, "decay": 0.05}},
  "events": {
    "event:/a": {"sounds": ["blip", {"wave": "noise", "sustain": 0.04, "decay": 0.02}], "pitch": [0.9, 1.1]},
    "event:/b": {"sounds": ["blip"], "loop": true, "loopCrossfade": 0.01},
    "event:/c": {"sounds": [{"wave": "sine", "frequency": 220, "sustain": 0.03}]}
  }
})";

using Sounds = std::vector<SoundCache::Clips>;

// The bank's sounds as a windowed start gets them: from the worker, through `cache`.
Sounds Background(const nlohmann::json& bank, const std::string& cache) {
    auto b = EventBank::FromJson(bank, "test bank", 22050, EventBank::RENDER::LATER);
    b->RenderInBackground(cache);
    while (!b->Rendered()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return b->AllClips();
}

void ExpectSameSamples(const Sounds& a, const Sounds& b) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t s = 0; s < a.size(); ++s) {
        ASSERT_EQ(a[s].size(), b[s].size()) << s;
        for (size_t v = 0; v < a[s].size(); ++v) {
            ASSERT_TRUE(a[s][v] && b[s][v]) << s << "/" << v;
            EXPECT_EQ(*a[s][v], *b[s][v]) << "sound " << s << " variant " << v;
        }
    }
}

std::string ReadBytes(const std::string& path) {
    std::string bytes;
    AtomicFile::Read(path, bytes);
    return bytes;
}

}  // namespace

TEST(SoundCache, AStartReadsTheSamplesTheLastOneRenderedAndADamagedFileIsRenderedOver) {
    testsupport::TempDir dir;
    const nlohmann::json bank = nlohmann::json::parse(kBank);
    const auto rendered = EventBank::FromJson(bank, "test bank", 22050, EventBank::RENDER::NOW);
    const std::string file = dir / ("cache/" + std::to_string(rendered->CacheKey()) + ".cache");

    ExpectSameSamples(Background(bank, file), rendered->AllClips());  // the first start writes it
    const std::string whole = ReadBytes(file);
    ASSERT_FALSE(whole.empty());

    // A file that reads back is used as it is: a start with one leaves it untouched.
    std::vector<std::vector<size_t>> lengths;
    for (const auto& clips : rendered->AllClips()) {
        lengths.emplace_back();
        for (const auto& c : clips) lengths.back().push_back(c->size());
    }
    Sounds read;
    ASSERT_TRUE(SoundCache::Read(file, rendered->CacheKey(), lengths, read));
    ExpectSameSamples(read, rendered->AllClips());

    struct Damage {
        const char* what;
        std::string bytes;
    };
    std::string flipped = whole;
    flipped[whole.size() / 2] ^= 0x40;
    std::string otherKey = whole;
    otherKey[8] ^= 1;  // the key just after the magic, checksum left as it was
    const Damage damages[] = {
        {"a flipped sample byte", flipped},
        {"cut short", whole.substr(0, whole.size() - 100)},
        {"cut to its header", whole.substr(0, 30)},
        {"empty", ""},
        {"another bank's key", otherKey},
        {"not a cache at all", "RIFF....WAVEfmt "},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        ASSERT_TRUE(AtomicFile::Write(file, d.bytes));
        Sounds ignored;
        EXPECT_FALSE(SoundCache::Read(file, rendered->CacheKey(), lengths, ignored));
        ExpectSameSamples(Background(bank, file), rendered->AllClips());
        EXPECT_EQ(ReadBytes(file), whole) << "written again, whole";
    }
}

TEST(SoundCache, AChangedBankOrRateMissesTheCache) {
    const nlohmann::json bank = nlohmann::json::parse(kBank);
    nlohmann::json changed = bank;
    changed["sounds"]["blip"]["frequency"] = 661;
    const auto key = EventBank::FromJson(bank, "test bank", 22050, EventBank::RENDER::LATER)->CacheKey();
    EXPECT_NE(EventBank::FromJson(changed, "test bank", 22050, EventBank::RENDER::LATER)->CacheKey(), key);
    EXPECT_NE(EventBank::FromJson(bank, "test bank", 44100, EventBank::RENDER::LATER)->CacheKey(), key);
    EXPECT_NE(SoundCache::FileFor(key), SoundCache::FileFor(key + 1));

    // The changed bank, started with the old bank's file in place, renders its own sounds.
    testsupport::TempDir dir;
    const std::string file = dir / "sounds.cache";
    Background(bank, file);
    const std::string old = ReadBytes(file);
    const auto fresh = EventBank::FromJson(changed, "test bank", 22050, EventBank::RENDER::NOW);
    ExpectSameSamples(Background(changed, file), fresh->AllClips());
    EXPECT_NE(ReadBytes(file), old);
}

TEST(SoundCache, ANewBanksSoundsReplaceTheOlderBanksFilesAndNothingElse) {
    testsupport::TempDir dir;
    const std::string older = dir / "sounds-0000000000000001.cache";
    const std::string other = dir / "keep.txt";
    ASSERT_TRUE(AtomicFile::Write(older, "an older bank's sounds"));
    ASSERT_TRUE(AtomicFile::Write(other, "not ours to remove"));
    const std::string file = dir / "sounds-0000000000000002.cache";
    Background(nlohmann::json::parse(kBank), file);
    EXPECT_FALSE(std::filesystem::exists(older));
    EXPECT_TRUE(std::filesystem::exists(other));
    EXPECT_TRUE(std::filesystem::exists(file));
}
