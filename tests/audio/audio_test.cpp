// The audio engine: events heard through a real SDL_mixer device (SDL's disk driver
// writes what it mixes to a file), buses, placement against the listener, instances
// that follow entities, the null backend, and the shipped bank.
#include <gtest/gtest.h>
#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/audio/audio.h"
#include "engine/audio/audio_emitter.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/event_bank.h"
#include "engine/audio/sfx_synth.h"
#include "engine/core/assets.h"
#include "engine/core/engine_modules.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using namespace fl;

namespace {

using testsupport::TempDir;

// For tests of the event logic, which need no sound device. The AudioDevice tests use plain
// options instead.
LaunchOptions Headless() {
    LaunchOptions o;
    o.headless = true;
    return o;
}

// A small bank whose numbers the placement tests can check by hand.
const char* kTestBank = R"({
  "buses": {"vca:/amb": 1.0, "vca:/fx": 1.0},
  "events": {
    "event:/test/hum": {"loop": true, "minDistance": 2, "maxDistance": 20, "panDistance": 10,
                        "parameters": {"intensity": {"range": [0, 1], "volume": [0.5, 1.0], "default": 1}},
                        "sounds": [{"wave": "sine", "frequency": 220, "attack": 0, "sustain": 1, "decay": 0, "volume": 0.5}]},
    "event:/test/blip": {"sounds": [{"wave": "square", "frequency": 660, "sustain": 0.05, "decay": 0.05}]}
  }
})";

// The stream is a temporary, so the file is closed and complete before its path is returned. It
// lasts only as long as `dir`, which the tests declare ahead of the world.
std::string WriteTestBank(const TempDir& dir) {
    std::string file = dir / "bank.json";
    std::ofstream(file) << kTestBank;
    return file;
}

// Steps the world by fixed sixtieths of a second without sleeping: 60 frames are one second of
// world time, however fast the test runs.
void RunFrames(World& world, int frames) {
    for (int i = 0; i < frames; ++i) world.Frame(1.0f / 60.0f);
}

// Peak of signed 16-bit samples in a raw file.
int PeakOfRawS16(const std::string& file) {
    // A file that cannot be opened gives a peak of 0, the same as silence, so the caller has to
    // check that the file exists and has data first. Samples are widened to int before abs, so
    // -32768 becomes 32768 and does not overflow.
    std::ifstream in(file, std::ios::binary);
    int peak = 0;
    int16_t s = 0;
    while (in.read(reinterpret_cast<char*>(&s), sizeof s)) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

}  // namespace

// With SDL's disk driver the mixed output lands in a file: a one-shot must put sound in
// it, and the same one-shot on a bus at volume 0 must leave it silent.
TEST(AudioDevice, OneShotIsHeardAndABusAtZeroSilencesIt) {
    struct Case {
        float fxVolume;
        bool heard;
    } cases[] = {{1.0f, true}, {0.0f, false}};
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "vca:/fx at " << c.fxVolume);
        TempDir dir;
        const std::string raw = dir / "out.raw";
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
        {
            // The world lives in a block of its own, so it and its audio system are gone before
            // the raw file is measured.
            World world;
            LaunchOptions options;
            auto* audio = world.AddSystem<AudioSystem>(world, options);
            ASSERT_FALSE(audio->UsingNullBackend());
            int freq = 0, channels = 0;
            Uint16 format = 0;
            Mix_QuerySpec(&freq, &format, &channels);
            // PeakOfRawS16 reads signed 16-bit samples; with another format its peak would mean
            // nothing.
            ASSERT_EQ(format, AUDIO_S16SYS);

            Audio::GetBus("vca:/fx").SetVolume(c.fxVolume);
            Audio::PlayOneShot("event:/items/coin", {3, 1, 0});
            // The voice is there at bus volume 0 too, so the silent case measures the mix and not
            // an event that never began.
            ASSERT_EQ(audio->Voices().size(), 1u);
            // Wait for the mixer to play it through (bounded, in case the device stalls).
            for (int i = 0; i < 500 && !audio->Voices().empty(); ++i) {
                world.Frame(1.0f / 60.0f);
                // The device plays in real time, which World::Frame does not wait for. 500 rounds
                // of 10 ms allow about five seconds before the check below fails.
                SDL_Delay(10);
            }
            EXPECT_TRUE(audio->Voices().empty());
        }
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        // Without these two checks a missing or empty file would pass as silence in the case with
        // the bus at 0.
        ASSERT_TRUE(fs::exists(raw));
        ASSERT_GT(fs::file_size(raw), 0u);
        int peak = PeakOfRawS16(raw);
        if (c.heard)
            EXPECT_GT(peak, 1000);
        else
            EXPECT_EQ(peak, 0);
    }
}

TEST(AudioDevice, NoDeviceRunsSilentWithOneWarningAndKeepsTheEventLogic) {
    ::setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    // The capture starts before the audio system is added, so a warning given while the device is
    // being opened is counted.
    LogCapture log;
    World world;
    LaunchOptions options;
    // Only this call should meet the unknown driver name. The dummy driver is put back right after
    // it, so later tests do not inherit the bad one.
    auto* audio = world.AddSystem<AudioSystem>(world, options);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_TRUE(audio->UsingNullBackend());
    EXPECT_EQ(log.CountOf(LogLevel::WARNING), 1);

    Audio::PlayOneShot("event:/hero/jump", {});
    ASSERT_EQ(audio->Voices().size(), 1u);
    EXPECT_EQ(audio->Voices()[0].event, "event:/hero/jump");
    EXPECT_EQ(audio->Voices()[0].bus, "vca:/fx");
    RunFrames(world, 60);  // a second of real time: the jump is long over and freed
    EXPECT_TRUE(audio->Voices().empty());
    // Still the one warning from the start: playing without a device adds no more.
    EXPECT_EQ(log.CountOf(LogLevel::WARNING), 1);
}

TEST(AudioEvents, UnknownPathWarnsOnceAndPlaysNothing) {
    World world;
    auto* audio = world.AddSystem<AudioSystem>(world, Headless());
    // Here the capture starts after the system is added, so only warnings caused by the calls
    // below are counted.
    LogCapture log;
    // Three one-shots and one CreateInstance ask for the same path, four requests in all, and the
    // log may hold one warning for them.
    for (int i = 0; i < 3; ++i) Audio::PlayOneShot("event:/no/such", {});
    EventInstance inst = Audio::CreateInstance("event:/no/such");
    inst.Start();  // a stale handle is harmless
    EXPECT_FALSE(inst.IsValid());
    EXPECT_TRUE(audio->Voices().empty());
    EXPECT_EQ(log.CountExact("AUDIO: unknown sound event \"event:/no/such\""), 1);
    EXPECT_EQ(log.CountOf(LogLevel::WARNING), 1);

    Audio::PlayOneShot("event:/other/missing", {});
    EXPECT_EQ(log.CountOf(LogLevel::WARNING), 2);  // once per path
    Audio::PlayOneShot("", {});                    // an empty path is silence, not a fault
    EXPECT_EQ(log.CountOf(LogLevel::WARNING), 2);

    EXPECT_FALSE(Audio::GetBus("vca:/music").IsValid());
    Audio::GetBus("vca:/music").SetVolume(0.2f);
    // The unknown bus is asked for twice above, yet the count rises only from 2 to 3.
    EXPECT_EQ(log.CountOf(LogLevel::WARNING), 3);
}

TEST(AudioEvents, GainAndPanFollowDistanceToTheListenerBusAndParameters) {
    TempDir dir;
    World world;
    auto* audio = world.AddSystem<AudioSystem>(world, Headless(), WriteTestBank(dir));
    ASSERT_NE(audio->Bank()->Find("event:/test/hum"), nullptr);
    // The listener's z of -10 differs from the sounds' z of 0, so a distance that counted depth
    // would break the first case.
    audio->SetListenerPosition({100, 50, -10});

    // Gain falls in a straight line from minDistance to maxDistance: at 11 away it is (20 - 11) /
    // (20 - 2) = 0.5. Pan is the sideways offset divided by panDistance and held to -1..1: 1.5 /
    // 10 = 0.15, while -11 / 10 stops at -1.
    struct Case {
        Vec3 position;
        float gain, pan;
    } cases[] = {
        {{100, 50, 0}, 1.0f, 0.0f},     // on the listener
        {{101.5f, 50, 0}, 1.0f, 0.15f}, // inside minDistance: full
        {{89, 50, 0}, 0.5f, -1.0f},     // 11 away: halfway between 2 and 20, hard left
        {{100, 61, 0}, 0.5f, 0.0f},     // straight above: no pan
        {{120, 50, 0}, 0.0f, 1.0f},     // at maxDistance: silent
        {{100, 50, 300}, 1.0f, 0.0f},   // depth does not count in a side view
    };
    EventInstance hum = Audio::CreateInstance("event:/test/hum");
    hum.Start();
    for (auto& c : cases) {
        hum.SetPosition(c.position);
        // No frame runs between the move and this read, so Voices() has to reflect the new
        // position at once. The single voice also shows that moving an instance does not start
        // another.
        auto v = audio->Voices();
        ASSERT_EQ(v.size(), 1u);
        EXPECT_NEAR(v[0].gain, c.gain, 1e-4) << c.position.x << "," << c.position.y;
        EXPECT_NEAR(v[0].pan, c.pan, 1e-4) << c.position.x << "," << c.position.y;
    }

    hum.SetPosition({100, 50, 0});
    Audio::GetBus("vca:/fx").SetVolume(0.5f);
    hum.SetParameter("intensity", 0.0f);  // maps to half volume
    // Back on the listener the distance gain is 1, so what remains is the bus times the parameter:
    // 0.5 * 0.5 = 0.25.
    EXPECT_NEAR(audio->Voices()[0].gain, 0.25f, 1e-4);
    EXPECT_EQ(hum.GetParameter("intensity"), 0.0f);
    Audio::GetBus("vca:/fx").SetVolume(7.0f);  // clamped
    EXPECT_EQ(Audio::GetBus("vca:/fx").Volume(), 1.0f);

    // Without a set position the listener is the camera entity.
    audio->ClearListenerPosition();
    Entity* camera = world.CreateEntity("Camera");
    camera->SetTag("MainCamera");
    camera->SetPosition({89, 50, -10});
    RunFrames(world, 1);
    // The camera is at x 89 and the hum at x 100, so the sound is 11 to the right and the pan
    // stops at 1.
    EXPECT_NEAR(audio->Voices()[0].pan, 1.0f, 1e-4);
}

TEST(AudioEvents, InstanceAttachedToAMovingEntityFollowsIt) {
    TempDir dir;
    World world;
    auto* audio = world.AddSystem<AudioSystem>(world, Headless(), WriteTestBank(dir));
    audio->SetListenerPosition({0, 0, 0});
    Entity* bee = world.CreateEntity("Bee");
    bee->SetPosition({-5, 0, 0});

    EventInstance hum = Audio::CreateInstance("event:/test/hum");
    hum.AttachTo(bee);
    hum.Start();
    ASSERT_TRUE(hum.IsPlaying());
    // The instance was attached before it started, so its first position is already the bee's: -5
    // / 10 = -0.5, with no frame run.
    EXPECT_NEAR(audio->Voices()[0].pan, -0.5f, 1e-4);

    bee->SetPosition({5, 2, 0});
    // An attached instance picks up its entity's new position during a frame, so one has to run
    // before the checks.
    RunFrames(world, 1);
    EXPECT_EQ(hum.Position(), Vec3(5, 2, 0));
    EXPECT_NEAR(audio->Voices()[0].pan, 0.5f, 1e-4);

    // A child entity moving with its parent is followed too.
    Entity* carrier = world.CreateEntity("Carrier");
    bee->SetParent(carrier, true);
    carrier->SetPosition({-3, 0, 0});
    RunFrames(world, 1);
    // The expected value is read from the child itself, so the check does not depend on how parent
    // and child offsets add up.
    EXPECT_EQ(hum.Position(), bee->Position());

    // When the entity goes the sound stays where it was last.
    Vec3 last = bee->Position();
    world.Destroy(carrier);
    RunFrames(world, 2);
    EXPECT_TRUE(hum.IsPlaying());
    EXPECT_EQ(hum.Position(), last);

    // A released loop plays on until stopped, then is freed.
    hum.Release();
    RunFrames(world, 5);
    EXPECT_TRUE(hum.IsValid());
    // Once released, the loop is freed by Stop itself: the handle is invalid on the next line with
    // no frame in between.
    hum.Stop();
    EXPECT_FALSE(hum.IsValid());
    EXPECT_TRUE(audio->Voices().empty());
}

TEST(AudioEvents, StartedAndReleasedInstanceIsFreedWhenFinished) {
    TempDir dir;
    World world;
    auto* audio = world.AddSystem<AudioSystem>(world, Headless(), WriteTestBank(dir));
    EventInstance blip = Audio::CreateInstance("event:/test/blip");
    EventInstance never = Audio::CreateInstance("event:/test/blip");
    blip.Start();
    blip.Release();
    never.Release();  // never started: nothing to wait for
    EXPECT_FALSE(never.IsValid());
    EXPECT_TRUE(blip.IsValid());
    RunFrames(world, 2);  // 0.033 s of a 0.1 s sound
    EXPECT_TRUE(blip.IsPlaying());
    // 12 frames in all, 0.2 s, well past the end of the blip. The release made earlier now takes
    // effect and the handle goes invalid.
    RunFrames(world, 10);
    EXPECT_FALSE(blip.IsValid());
    EXPECT_TRUE(audio->Voices().empty());

    // An unreleased instance that finished stays and can play again.
    EventInstance again = Audio::CreateInstance("event:/test/blip");
    // Not released this time, so the end of the sound leaves the handle valid and only IsPlaying
    // turns false.
    again.Start();
    RunFrames(world, 12);
    EXPECT_TRUE(again.IsValid());
    EXPECT_FALSE(again.IsPlaying());
    again.Start();
    EXPECT_TRUE(again.IsPlaying());
}

TEST(AudioEmitter, PlaysTheSceneAmbienceWhileActive) {
    World world;
    auto* audio = world.AddSystem<AudioSystem>(world, Headless());
    Entity* amb = world.CreateEntity("Ambience");
    auto* emitter = amb->AddComponent<AudioEmitter>();
    emitter->eventPath = "event:/amb/forest";
    // The path is set after the component was added, so the emitter is switched off and on to
    // start with the path in place. The size check below also shows that this leaves one voice,
    // not two.
    emitter->SetEnabled(false);
    emitter->SetEnabled(true);
    RunFrames(world, 120);  // ambience loops: still there after two seconds
    auto v = audio->Voices();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].bus, "vca:/amb");
    EXPECT_TRUE(v[0].loop);
    Audio::GetBus("vca:/amb").SetVolume(0.3f);
    // The gain equals the bus volume, so nothing else turns the ambience down here.
    EXPECT_NEAR(audio->Voices()[0].gain, 0.3f, 1e-4);

    // Switching the entity off or on takes effect without a frame, whereas the destroyed entity
    // below is given one before its voice is checked.
    amb->SetActive(false);
    EXPECT_TRUE(audio->Voices().empty());
    amb->SetActive(true);
    EXPECT_EQ(audio->Voices().size(), 1u);
    world.Destroy(amb);
    RunFrames(world, 1);
    EXPECT_TRUE(audio->Voices().empty());
}

TEST(EventBank, MalformedBankNamesTheFileAndTheField) {
    // Each bank has one fault, and `mentions` is the word the error must contain so that its
    // writer can find it. Misspelt keys count as faults and are not skipped.
    struct Case {
        const char* json;
        const char* mentions;
    } cases[] = {
        {R"({"buses": {"vca:/fx": 1}, "events": {"event:/a": {"sounds": [{"wave": "tuba"}]}}})", "wave"},
        {R"({"buses": {"vca:/fx": 1}, "events": {"event:/a": {"sounds": [{"frequncy": 300}]}}})", "frequncy"},
        {R"({"buses": {"vca:/fx": 1}, "events": {"event:/a": {"bus": "vca:/x", "sounds": [{}]}}})", "vca:/x"},
        {R"({"buses": {"vca:/fx": 1}, "events": {"event:/a": {"sounds": []}}})", "sounds"},
        {R"({"buses": {"vca:/fx": 1}, "events": {"event:/a": {"sounds": ["nope"]}}})", "nope"},
        {R"({"buses": {"vca:/fx": 1}, "events": {"event:/a": {"pitch": [1.2, 0.8], "sounds": [{}]}}})", "pitch"},
        {R"({"buses": {"vca:/fx": 1}, "events": {"event:/a": {"volum": 1, "sounds": [{}]}}})", "volum"},
        {R"({"buses": {"vca:/fx": 1}, "events": {"event:/a": {"sounds": [{"layers": [{"decay": -1}]}]}}})", "negative"},
        {R"({"buses": {"vca:/fx": 1}})", "events"},
    };
    for (auto& c : cases) {
        try {
            // The JSON comes from a string; "bank.json" is just the name the error should repeat.
            EventBank::FromJson(nlohmann::json::parse(c.json), "bank.json", 8000);
            // A bank that loads is reported and the loop goes on, so one run shows every case that
            // was wrongly accepted. An exception other than LoadError is not caught and fails the
            // test.
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const LoadError& e) {
            std::string m = e.what();
            EXPECT_NE(m.find("bank.json"), std::string::npos) << m;
            EXPECT_NE(m.find(c.mentions), std::string::npos) << m;
        }
    }
}

TEST(EventBank, PitchRangeIsRenderedAsVariants) {
    auto bank = EventBank::FromJson(nlohmann::json::parse(R"({"buses": {"vca:/fx": 1}, "events": {
        "event:/a": {"pitch": [0.5, 2.0], "sounds": [{"sustain": 0.1, "decay": 0.1}]},
        "event:/b": {"sounds": [{"sustain": 0.1, "decay": 0.1}, {"sustain": 0.3, "decay": 0}]}}})"),
                                    "bank.json", 10000);
    // `clips` is indexed by sound, then by pitch variant, and each entry points to the rendered
    // samples.
    const auto& a = bank->Find("event:/a")->clips;
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(a[0].size(), static_cast<size_t>(EventBank::kPitchVariants));
    // At 10000 samples a second, 0.1 s of sustain and 0.1 s of decay are 2000 samples, and the
    // default attack adds 50. Variants run from the lowest pitch to the highest: pitch 0.5 gives
    // 4100 samples and pitch 2 gives 1025.
    EXPECT_NEAR(static_cast<double>(a[0].front()->size()), 2.0 * 2050, 4);  // half speed: twice as long
    EXPECT_NEAR(static_cast<double>(a[0].back()->size()), 2050 / 2.0, 4);
    const auto& b = bank->Find("event:/b")->clips;
    ASSERT_EQ(b.size(), 2u);
    // No pitch range means a single variant per sound.
    EXPECT_EQ(b[0].size(), 1u);
}

TEST(SfxSynth, SlideArpeggioAndPitchFloorMoveThePitchTheRightWay) {
    const int rate = 20000;
    // Estimates pitch by counting sign changes between neighbouring samples in [from, to). A sine
    // changes sign twice per period, and a sample of exactly zero counts as positive.
    auto crossings = [](const std::vector<float>& s, size_t from, size_t to) {
        int n = 0;
        for (size_t i = from + 1; i < to; ++i) n += (s[i - 1] < 0) != (s[i] < 0);
        return n;
    };
    SynthParams up;
    up.wave = WAVEFORM::SINE;
    up.frequency = 200;
    up.slide = 2;  // two octaves per second
    up.attack = 0;
    up.sustain = 1;
    up.decay = 0;
    auto s = SfxSynth::Render(up, rate);
    // Attack, sustain and decay add up to 1 s, so the clip has as many samples as the rate.
    ASSERT_EQ(s.size(), static_cast<size_t>(rate));
    // The first and last tenths have their middles 0.9 s apart; at two octaves per second that is
    // 1.8 octaves.
    int first = crossings(s, 0, rate / 10), last = crossings(s, rate * 9 / 10, rate);
    EXPECT_GT(last, first * 3);  // about 2^1.8 = 3.5 times the pitch

    SynthParams arp = up;
    arp.slide = 0;
    arp.arpeggio = 2;
    arp.arpeggioDelay = 0.5f;
    s = SfxSynth::Render(arp, rate);
    // Half a second at 200 Hz is 100 periods. After arpeggioDelay the frequency is multiplied by
    // 2, which doubles the count for the second half.
    EXPECT_NEAR(crossings(s, 0, rate / 2), 200, 3);  // 200 Hz: 2 crossings per period
    EXPECT_NEAR(crossings(s, rate / 2, rate), 400, 3);

    SynthParams fall = up;
    fall.slide = -4;
    // From 200 down to 50 Hz is two octaves, and at four octaves per second that takes 0.5 s. The
    // clip ends there although sustain asks for 1 s, so about 10000 samples are expected.
    fall.minFrequency = 50;  // two octaves down: cut after half a second
    s = SfxSynth::Render(fall, rate);
    EXPECT_NEAR(static_cast<double>(s.size()), rate / 2.0, rate / 100.0);
    EXPECT_NEAR(s.back(), 0.0f, 1e-3);  // faded, no click
}

TEST(SfxSynth, LoopSeamIsContinuous) {
    SynthParams p;
    p.wave = WAVEFORM::NOISE;
    p.frequency = 300;
    p.lowPass = 600;
    p.attack = 0;
    p.sustain = 2;
    p.decay = 0;
    auto s = SfxSynth::Render(p, 8000);
    SfxSynth::MakeLoop(s, 800);
    // 2 s at 8000 is 16000 samples, and making the loop shortens the clip by the 800 passed in.
    ASSERT_EQ(s.size(), 16000u - 800u);
    // When the loop repeats, the last sample is followed by the first, so this is the step heard
    // at the seam.
    float jump = std::fabs(s.front() - s.back());
    float typical = 0;
    for (size_t i = 1; i < s.size(); ++i) typical = std::max(typical, std::fabs(s[i] - s[i - 1]));
    EXPECT_LE(jump, typical);  // wrapping around is no bigger a step than any inside
}

// Every sound the game ships renders to something audible and in range.
TEST(ShippedBank, EveryEventLoadsAndSounds) {
    // Declared outside the macro because ASSERT_NO_THROW wraps its statement in a block. The
    // assert ends the test if loading fails, before the null pointer could be used.
    std::shared_ptr<EventBank> bank;
    ASSERT_NO_THROW(bank = EventBank::Load(AudioSystem::kBankFile, 44100));
    const char* required[] = {
        "event:/hero/jump", "event:/hero/jump_second", "event:/hero/jump_wall", "event:/hero/land",
        "event:/hero/hurt", "event:/hero/death", "event:/hero/throw", "event:/items/coin",
        "event:/items/fruit", "event:/level/finish", "event:/combat/freeze", "event:/world/break",
        "event:/ui/move", "event:/ui/click", "event:/amb/forest", "event:/amb/swamp", "event:/amb/desert",
        "event:/amb/peaks",
    };
    // EXPECT and not ASSERT, so one run names every missing event.
    for (const char* path : required) EXPECT_NE(bank->Find(path), nullptr) << path;
    for (const char* material : {"stone", "gravel", "sand", "dirt", "wood", "metal", "grass", "ice", "water"})
        EXPECT_NE(bank->Find(std::string("event:/hero/footstep/") + material), nullptr) << material;

    // A bank nobody hears is only measured; its lengths are the rendered ones exactly (the
    // null backend times voices by them).
    std::shared_ptr<EventBank> measured =
        EventBank::FromJson(Assets::ReadJson(AudioSystem::kBankFile), "bank.json", 44100, EventBank::RENDER::LATER);
    for (auto& [path, e] : bank->Events()) {
        const AudioEventDesc* m = measured->Find(path);
        ASSERT_NE(m, nullptr) << path;
        // The sizes must agree before the loops below index both banks with the same numbers.
        ASSERT_EQ(m->clips.size(), e.clips.size()) << path;
        for (size_t i = 0; i < e.clips.size(); ++i)
            for (size_t v = 0; v < e.clips[i].size(); ++v) {
                // With RENDER::LATER each variant keeps its slot but holds no samples; only its
                // length is filled in.
                EXPECT_EQ(m->clips[i][v], nullptr) << path;
                EXPECT_EQ(m->lengths[i][v], e.clips[i][v]->size()) << path << " sound " << i << " variant " << v;
            }
    }

    for (auto& [path, e] : bank->Events()) {
        // Holds both ways: an ambience event has to loop, and an event on another bus must not, or
        // a one-shot of it would not end by itself.
        EXPECT_EQ(e.loop, e.bus == "vca:/amb") << path;
        for (auto& sound : e.clips)
            for (auto& clip : sound) {
                float peak = 0;
                for (float v : *clip) {
                    // Checked before the peak is updated, because std::max(peak, NaN) returns peak
                    // and a NaN would go unnoticed.
                    ASSERT_TRUE(std::isfinite(v)) << path;
                    peak = std::max(peak, std::fabs(v));
                }
                EXPECT_GT(peak, 0.02f) << path;
                // 1.0 is full scale for float samples; anything above it would clip when converted
                // for the device.
                EXPECT_LE(peak, 1.0f) << path;
            }
    }
}
