// The music: the player's themes, crossfades, jingles, holds and ducking on the clock the
// headless runs use; the menus choosing the track of what is on screen; and every shipped
// module rendered through SDL_mixer (its disk driver, as fast as it can) and measured,
// since nobody listens in CI: length, clipping, loudness between themes, the loop seam,
// and the effects and ambience against the music.
#include <gtest/gtest.h>
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/audio/audio.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/event_bank.h"
#include "engine/audio/music_player.h"
#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "game/menus/game_menu_pc.h"
#include "game/menus/levels_menu.h"
#include "game/menus/levels_menu_pc.h"
#include "game/menus/main_menu.h"
#include "game/menus/menu_manager.h"
#include "game/menus/pause_menu.h"
#include "game/menus/settings_menu.h"
#include "menus/menus_test_support.h"
#include "support/run_game.h"
#include "support/temp_dir.h"

using namespace fl;

namespace {

using testsupport::TempDir;

// Runs the player's clock in steps of a frame.
void Clock(MusicPlayer& m, float seconds) {
    for (float t = 0; t < seconds; t += 1.0f / 60) m.Update(1.0f / 60);
}

// A list of two short themes and a jingle; the files need not exist for the clock.
std::string WriteIndex(const TempDir& dir, const std::string& tracks) {
    std::string file = dir / "music.json";
    std::ofstream(file) << R"({"tracks": {)" << tracks << "}}";
    return file;
}

const char* kTracks = R"("a": {"file": "a.xm", "kind": "theme", "seconds": 10},
                         "b": {"file": "b.xm", "kind": "theme", "seconds": 10},
                         "win": {"file": "win.xm", "kind": "jingle", "seconds": 3})";

}  // namespace

TEST(MusicPlayer, ThemesCrossfadeInUnderASecondAndTheSameThemeKeepsPlaying) {
    TempDir dir;
    MusicPlayer m(false, WriteIndex(dir, kTracks));
    m.SetTheme("a");
    EXPECT_EQ(m.Playing(), "a");  // nothing played before: it starts at once
    Clock(m, 5);
    m.SetTheme("a");
    m.SetTheme("b");
    EXPECT_EQ(m.Playing(), "a");  // fading out
    Clock(m, MusicPlayer::kFadeOutSeconds + 0.05f);
    EXPECT_EQ(m.Playing(), "b");
    EXPECT_LE(MusicPlayer::kFadeOutSeconds + MusicPlayer::kFadeInSeconds, 1.0f);
    m.SetTheme("b");
    Clock(m, 30);
    EXPECT_EQ(m.Playing(), "b");  // a theme loops
    EXPECT_EQ(m.History(), (std::vector<std::string>{"theme a", "theme b"}));
    m.SetTheme("");
    Clock(m, 1);
    EXPECT_EQ(m.Playing(), "");
}

TEST(MusicPlayer, AJingleUnderAHeldThemeLeavesSilenceUntilLetGoAndOtherwiseTheThemeReturns) {
    TempDir dir;
    MusicPlayer m(false, WriteIndex(dir, kTracks));
    m.SetTheme("a");
    Clock(m, 1);
    // A level won: the jingle, then the popup holds the theme.
    m.PlayJingle("win");
    m.SetHeld(true);
    Clock(m, 0.5f);
    EXPECT_EQ(m.Playing(), "win");
    Clock(m, 4);
    EXPECT_EQ(m.Playing(), "");
    EXPECT_EQ(m.Theme(), "a");
    m.SetTheme("a");
    Clock(m, 1);
    EXPECT_EQ(m.Playing(), "");
    m.SetHeld(false);  // the popup's choice
    Clock(m, 0.1f);
    EXPECT_EQ(m.Playing(), "a");

    // A purchase: the jingle over the menu, then the theme of the moment comes back.
    m.PlayJingle("win");
    m.SetTheme("b");
    Clock(m, 1);
    EXPECT_EQ(m.Playing(), "win");
    Clock(m, 3);
    EXPECT_EQ(m.Playing(), "b");

    // Choosing before the jingle ends cuts it short.
    m.PlayJingle("win");
    m.SetHeld(true);
    Clock(m, 0.5f);
    m.SetHeld(false);
    Clock(m, MusicPlayer::kJingleCutSeconds + 0.05f);
    EXPECT_EQ(m.Playing(), "b");
    EXPECT_EQ(m.History().back(), "theme b");
}

// Each scene load starts a theme: a long session keeps the latest starts and counts them
// all instead of growing a string for each.
TEST(MusicPlayer, AThousandSceneChangesKeepTheLatestStartsAndCountThemAll) {
    TempDir dir;
    MusicPlayer m(false, WriteIndex(dir, kTracks));
    for (int i = 0; i < 1000; ++i) {
        m.SetTheme(i % 2 ? "b" : "a");
        Clock(m, 1);
    }
    m.PlayJingle("win");
    Clock(m, 1);
    ASSERT_EQ(m.History().size(), MusicPlayer::kHistoryLength);
    EXPECT_EQ(m.History().back(), "jingle win");
    EXPECT_EQ(m.History()[m.History().size() - 2], "theme b");
    EXPECT_EQ(m.History()[m.History().size() - 3], "theme a");
    EXPECT_EQ(m.Starts(), (std::map<std::string, int>{{"theme a", 500}, {"theme b", 500}, {"jingle win", 1}}));
}

TEST(MusicPlayer, DuckingAndTheBusSetTheLevelAndUnknownTracksWarnOnce) {
    TempDir dir;
    MusicPlayer m(false, WriteIndex(dir, kTracks));
    m.SetTheme("a");
    m.SetBusVolume(0.8f);
    m.SetDucked(true);
    Clock(m, MusicPlayer::kDuckSeconds / 2);
    EXPECT_GT(m.Volume(), 0.8f * MusicPlayer::kDuckLevel);  // on its way down
    Clock(m, MusicPlayer::kDuckSeconds);
    EXPECT_NEAR(m.Volume(), 0.8f * MusicPlayer::kDuckLevel, 1e-5);
    m.SetDucked(false);
    Clock(m, MusicPlayer::kDuckSeconds + 0.05f);
    EXPECT_NEAR(m.Volume(), 0.8f, 1e-5);
    EXPECT_EQ(m.Playing(), "a");

    LogCapture log;
    for (int i = 0; i < 3; ++i) m.SetTheme(i % 2 ? "a" : "nope");
    m.PlayJingle("nope");
    EXPECT_EQ(log.CountExact("MUSIC: unknown track \"nope\""), 1);
}

// A list is content: a listed file may not lead out of the music folder, and a bad entry
// names the file and the field.
TEST(MusicPlayer, AMalformedListNamesTheFileAndTheFieldAndPlaysNothing) {
    struct Case {
        const char* tracks;
        const char* field;
    } cases[] = {
        {R"("a": {"file": "../../etc/passwd", "kind": "theme", "seconds": 10})", "tracks.a.file"},
        {R"("a": {"file": "a.xm", "kind": "song", "seconds": 10})", "tracks.a.kind"},
        {R"("a": {"file": "a.xm", "kind": "theme", "seconds": -1})", "tracks.a.seconds"},
        {R"("a": {"kind": "theme", "seconds": 10})", "tracks.a.file"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.tracks);
        TempDir dir;
        std::string file = WriteIndex(dir, c.tracks);
        LogCapture log;
        MusicPlayer m(false, file);
        m.SetTheme("a");
        EXPECT_EQ(m.Playing(), "");
        EXPECT_TRUE(log.ContainsSubstring(file + ": " + c.field)) << (log.Lines().empty() ? "" : log.Lines()[0].text);
    }
}

// Through a real mixer (SDL's disk driver, as fast as it can): the theme streams at the
// bus volume, ducks, gives way to a jingle and comes back when it has played.
TEST(MusicDevice, ThemesAndJinglesStreamThroughTheMixerAtTheBusVolume) {
    TempDir dir;
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIODELAY", "0", 1);
    ::setenv("SDL_DISKAUDIOFILE", (dir / "out.raw").c_str(), 1);
    {
        World world;
        LaunchOptions options;
        auto* audio = world.AddSystem<AudioSystem>(world, options);
        ASSERT_FALSE(audio->UsingNullBackend());
        MusicPlayer& m = audio->Music();
        m.SetTheme("forest");
        EXPECT_EQ(m.Playing(), "forest");
        EXPECT_TRUE(Mix_PlayingMusic());
        EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME);
        Audio::GetBus("vca:/amb").SetVolume(0.5f);
        EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
        m.SetDucked(true);
        for (int i = 0; i < 30; ++i) world.Frame(1.0f / 60);
        EXPECT_EQ(Mix_VolumeMusic(-1), static_cast<int>(std::lround(0.5f * MusicPlayer::kDuckLevel * MIX_MAX_VOLUME)));
        m.SetDucked(false);
        m.PlayJingle("jingle_unlock");
        for (int i = 0; i < 3000 && m.History().size() < 3; ++i) {
            world.Frame(1.0f / 60);
            SDL_Delay(1);
        }
        EXPECT_EQ(m.History(), (std::vector<std::string>{"theme forest", "jingle jingle_unlock", "theme forest"}));
        EXPECT_TRUE(Mix_PlayingMusic());
    }
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::unsetenv("SDL_DISKAUDIODELAY");
}

// ---- the game's screens choose the track ---------------------------------------------

namespace {

const MusicPlayer& GameMusic() { return AudioSystem::Current()->Music(); }

// Frames until `track` is what is heard; false after `seconds`.
bool Reaches(menustest::Game& game, const std::string& track, float seconds = 1.0f) {
    for (int i = 0; i < seconds * 60 && GameMusic().Playing() != track; ++i) game.Frames(1);
    return GameMusic().Playing() == track;
}

}  // namespace

TEST(GameMusic, MenusKeepTheirThemeTheMapAndALevelCrossfadeIntoTheirOwn) {
    menustest::Game game("Menu");
    game.Frames(2);
    EXPECT_EQ(GameMusic().Playing(), "title");
    size_t starts = GameMusic().History().size();
    frost::SettingsMenu::Open();
    game.Frames(30);
    frost::MenuManager::Instance()->CloseMenu();
    game.Frames(30);
    EXPECT_EQ(GameMusic().History().size(), starts);  // the pages over the main menu keep its theme
    frost::LevelsMenu::Open();
    EXPECT_TRUE(Reaches(game, "map"));
    frost::MainMenu::Open();
    EXPECT_TRUE(Reaches(game, "title"));
    frost::LevelsMenu::Open();
    ASSERT_TRUE(Reaches(game, "map"));
    // Into the forest from the map: its map names its track.
    dynamic_cast<frost::LevelsMenuPC*>(frost::LevelsMenu::Instance())->OnPlayPressed();
    EXPECT_TRUE(Reaches(game, "forest"));
    EXPECT_EQ(game.Scene(), "Forest");
}

TEST(GameMusic, PauseDucksTheMusicAloneAndTheEndOfALevelPlaysItsJingleUntilThePopupsChoice) {
    menustest::Game game("Forest");
    auto* menu = dynamic_cast<frost::GameMenuPC*>(frost::GameMenu::Instance());
    for (int i = 0; i < 200 && !menu->ActiveHero(); ++i) game.Frames(1);
    ASSERT_TRUE(Reaches(game, "forest"));
    Audio::GetBus("vca:/amb").SetVolume(0.6f);
    EXPECT_NEAR(GameMusic().Volume(), 0.6f, 1e-5);  // the settings' ambience volume is the music's

    menu->OnPausePressed();
    game.Frames(30);
    EXPECT_NEAR(GameMusic().Volume(), 0.6f * MusicPlayer::kDuckLevel, 1e-5);
    EXPECT_EQ(Audio::GetBus("vca:/fx").Volume(), 1.0f);
    EXPECT_EQ(GameMusic().Playing(), "forest");
    frost::PauseMenu::Instance()->OnBackPressed();
    game.Frames(30);
    EXPECT_NEAR(GameMusic().Volume(), 0.6f, 1e-5);

    struct Case {
        const char* name;
        int mode;
        int fruits;
        const char* jingle;
    } cases[] = {{"story win", 0, 0, "jingle_clear"},
                 {"story fail", 0, 0, "jingle_failed"},
                 {"arcade run over", 1, 0, "jingle_run_over"}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        frost::LevelsMenuPC::Of(*game.world)->SetCurrentMode(c.mode);
        menu->fruitsCollected = c.fruits;
        if (std::string(c.jingle) == "jingle_clear") menu->LevelWin();
        else menu->LevelFail();
        EXPECT_TRUE(Reaches(game, c.jingle, 0.5f));
        game.Frames(6 * 60);
        EXPECT_EQ(GameMusic().Playing(), "");  // the popup holds the theme
        EXPECT_EQ(GameMusic().Theme(), "forest");
        menu->ShowMenu();                       // the popup goes: the level plays on
        EXPECT_TRUE(Reaches(game, "forest"));
    }
}

// What a player's machine runs: the main menu into the forest and its win, headless.
TEST(GameMusic, TheMenuToForestReplayEndsOnTheForestThemeAfterTheClearJingle) {
    TempDir dir;
    std::string out = testsupport::RunGame("--headless --data-dir " + dir.path.string() + " --replay " +
                                           Assets::Path("replays/MenuToForest.replay"));
    Json summary = Json::parse(out, nullptr, false);
    ASSERT_TRUE(summary.is_object()) << out;
    EXPECT_EQ(summary["audio"]["music"], "forest");
    EXPECT_EQ(summary["audio"]["musicLog"],
              Json::array({"theme title", "theme map", "theme forest", "jingle jingle_clear"}));
    EXPECT_EQ(summary["audio"]["musicStarts"],
              (Json{{"theme title", 1}, {"theme map", 1}, {"theme forest", 1}, {"jingle jingle_clear", 1}}));
}

// ---- every shipped module, rendered and measured ------------------------------------------

namespace {

struct Capture {
    std::vector<int16_t> samples;  // stereo, interleaved
    std::atomic<bool> on{false};
    std::atomic<bool> finished{false};
};
Capture* capture = nullptr;

void PostMix(void*, Uint8* stream, int len) {
    // Only buffers the music played into: from its first to the one it ended in.
    if (!capture || !capture->on || Mix_PausedMusic()) return;
    auto* s = reinterpret_cast<int16_t*>(stream);
    capture->samples.insert(capture->samples.end(), s, s + len / 2);
    if (capture->finished) capture->on = false;
}

void MusicFinished() {
    if (capture) capture->finished = true;
}

// The mixer opened on SDL's disk driver, which mixes as fast as it can into a file.
struct DiskMixer {
    TempDir dir;
    bool open = false;
    DiskMixer() {
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIODELAY", "0", 1);
        ::setenv("SDL_DISKAUDIOFILE", (dir / "out.raw").c_str(), 1);
        open = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0;
    }
    ~DiskMixer() {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::unsetenv("SDL_DISKAUDIODELAY");
    }
    // The module played `passes` times through, as heard.
    std::vector<int16_t> Render(const std::string& file, int passes) {
        Mix_Music* music = Mix_LoadMUS(file.c_str());
        if (!music) return {};
        Capture c;
        capture = &c;
        Mix_HookMusicFinished(MusicFinished);
        Mix_SetPostMix(PostMix, nullptr);
        Mix_PauseMusic();
        Mix_PlayMusic(music, passes);
        c.on = true;
        Mix_ResumeMusic();
        for (int i = 0; i < 60000 && c.on; ++i) SDL_Delay(1);
        Mix_SetPostMix(nullptr, nullptr);
        Mix_HookMusicFinished(nullptr);
        Mix_FreeMusic(music);
        capture = nullptr;
        return std::move(c.samples);
    }
};

struct Measure {
    float seconds = 0, peak = 0, rms = 0, largestStep = 0;
};

Measure Measured(const std::vector<int16_t>& s, size_t frames) {
    Measure m;
    m.seconds = frames / 44100.0f;
    double sum = 0;
    for (size_t i = 0; i < frames * 2 && i < s.size(); ++i) {
        float v = s[i] / 32768.0f;
        m.peak = std::max(m.peak, std::fabs(v));
        sum += double(v) * v;
        if (i >= 2) m.largestStep = std::max(m.largestStep, std::fabs(v - s[i - 2] / 32768.0f));
    }
    m.rms = static_cast<float>(std::sqrt(sum / std::max<size_t>(1, frames * 2)));
    return m;
}

float Db(float x) { return 20.0f * std::log10(x); }

}  // namespace

TEST(ShippedMusic, EveryModuleDecodesLastsNeverClipsThemesMatchInLoudnessAndLoopWithoutAClick) {
    MusicPlayer index(false);
    const auto& tracks = index.Tracks();
    for (const char* name : {"title", "map", "forest", "swamp", "desert", "ice_peaks", "jingle_clear",
                             "jingle_failed", "jingle_run_over", "jingle_unlock"})
        EXPECT_TRUE(tracks.count(name)) << name << " is not in " << MusicPlayer::kIndexFile;

    DiskMixer mixer;
    ASSERT_TRUE(mixer.open) << SDL_GetError();
    std::vector<float> themeRms;
    for (auto& [name, track] : tracks) {
        SCOPED_TRACE(name);
        const std::string file = Assets::Path(track.file);
        std::vector<int16_t> once = mixer.Render(file, 1);
        ASSERT_FALSE(once.empty()) << file << ": " << Mix_GetError();
        Measure m = Measured(once, once.size() / 2);
        EXPECT_NEAR(m.seconds, track.seconds, 0.2f);  // the list tells the clock the truth
        EXPECT_LT(m.peak, 0.99f);
        EXPECT_GT(m.rms, 0.02f);
        if (track.jingle) {
            EXPECT_LE(m.seconds, 6.0f);
            continue;
        }
        EXPECT_GE(m.seconds, 60.0f);
        themeRms.push_back(m.rms);

        // Twice through: the second pass starts the way the first did; the step from the
        // last sample of one to the first of the next is no larger than any inside.
        std::vector<int16_t> twice = mixer.Render(file, 2);
        const size_t head = 256;
        ASSERT_GT(twice.size(), once.size() + head);
        size_t seam = 0;
        const size_t expected = static_cast<size_t>(track.seconds * 44100) * 2;
        for (size_t at = expected > 44100 ? expected - 44100 : 2; at + head < twice.size() && at < expected + 44100; at += 2)
            if (std::equal(twice.begin(), twice.begin() + head, twice.begin() + at)) {
                seam = at;
                break;
            }
        ASSERT_GT(seam, 0u) << "the second pass does not start as the first";
        Measure inside = Measured(twice, seam / 2);
        float across = 0;
        for (int ch = 0; ch < 2; ++ch)
            across = std::max(across, std::abs(twice[seam + ch] - twice[seam - 2 + ch]) / 32768.0f);
        EXPECT_LE(across, inside.largestStep) << "the loop clicks";
        RecordProperty(name + "_rms_db", std::to_string(Db(m.rms)));
        std::printf("%-16s %6.2f s  peak %.3f  rms %6.1f dBFS  seam step %.4f (largest inside %.4f)\n", name.c_str(),
                    m.seconds, m.peak, Db(m.rms), across, inside.largestStep);
    }
    ASSERT_FALSE(themeRms.empty());
    auto [quiet, loud] = std::minmax_element(themeRms.begin(), themeRms.end());
    EXPECT_LE(Db(*loud) - Db(*quiet), 3.0f) << "the themes differ in loudness";

    // No effect or ambience is twice as loud as the music: each sound's loudest variant at
    // its loudest drawn volume (what the mixer plays at the centre) against the themes.
    float music = 0;
    for (float r : themeRms) music += r / themeRms.size();
    std::shared_ptr<EventBank> bank = EventBank::Load(AudioSystem::kBankFile, 44100);
    for (auto& [path, e] : bank->Events())
        for (auto& sound : e.clips)
            for (auto& clip : sound) {
                double sum = 0;
                for (float v : *clip) sum += double(v) * v;
                float rms = static_cast<float>(std::sqrt(sum / std::max<size_t>(1, clip->size()))) * e.volumeMax;
                EXPECT_LE(rms, 2.0f * music) << path << " is " << Db(rms) << " dBFS against the music's " << Db(music);
            }
}

// Every track content names is listed, as a theme where a theme plays and a jingle where a
// jingle does; every level of the build names its theme.
TEST(ShippedMusic, EveryTrackTheContentNamesIsListedAndEveryLevelNamesItsTheme) {
    MusicPlayer index(false);
    const auto& tracks = index.Tracks();
    auto kindOf = [&](const std::string& name) -> std::string {
        auto it = tracks.find(name);
        return it == tracks.end() ? "missing" : it->second.jingle ? "jingle" : "theme";
    };
    Json build = Assets::ReadJson("build.json");
    for (const std::string scene : build["scenes"]) {
        if (!Assets::Exists("scenes/" + scene + ".tmj")) continue;  // the menu scene
        Json map = Assets::ReadJson("scenes/" + scene + ".tmj");
        std::string music;
        for (auto& p : map["properties"])
            if (p["name"] == "music") music = p["value"];
        EXPECT_EQ(kindOf(music), "theme") << scene << " names \"" << music << "\"";
    }
    struct Field {
        const char* templ;
        const char* field;
        const char* kind;
    } fields[] = {
        {"MenuManager", "mainMenuMusic", "theme"},     {"MenuManager", "levelsMenuMusic", "theme"},
        {"GameMenu", "winJingle", "jingle"},           {"GameMenu", "failJingle", "jingle"},
        {"GameMenu", "runOverJingle", "jingle"},       {"GameMenuMobile", "winJingle", "jingle"},
        {"GameMenuMobile", "failJingle", "jingle"},    {"LevelUnlockMenu", "unlockJingle", "jingle"},
        {"ShopMenu", "purchaseJingle", "jingle"},      {"ShopMenuMobile", "purchaseJingle", "jingle"},
    };
    for (auto& f : fields) {
        Json t = Assets::ReadJson(std::string("templates/") + f.templ + ".json");
        std::string value;
        for (auto& c : t["components"])
            if (c.contains(f.field)) value = c[f.field];
        EXPECT_EQ(kindOf(value), f.kind) << f.templ << "." << f.field << " names \"" << value << "\"";
    }
}
