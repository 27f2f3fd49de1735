// Platform services: the data folder, the preferences store and its file, the device
// type and opening URLs.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <limits>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include "engine/core/app_events.h"
#include "engine/core/engine_modules.h"
#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/data_file.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/preferences.h"
#include "engine/platform/save_queue.h"
#include "support/hostile_files.h"
#include "support/temp_dir.h"

// Exercises saving, data folders and program launching against real files and child processes. A
// typical preferences test writes through one store and reads through a second one on the same
// path, so the values have to travel through the disk. Environment variables, the launcher and the
// rename hook belong to the whole process, so a test that changes them puts them back for the
// tests that run later. Failures are checked twice, by the returned value and by the messages a
// LogCapture collects while it is alive.
extern char** environ;

namespace fs = std::filesystem;
using namespace fl;

namespace {

using testsupport::TempDir;

// The result of Read is dropped, so a test that must tell a failed read from an empty file calls
// AtomicFile::Read itself.
std::string ReadFile(const std::string& p) {
    std::string s;
    AtomicFile::Read(p, s);
    return s;
}

// The temporary stream closes at the end of the statement, so the bytes are in the file before the
// next line runs. Binary mode keeps them exactly as given.
void WriteFile(const std::string& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// Temp files of writes of `file` left in its folder.
int TempFilesBeside(const std::string& file) {
    int n = 0;
    // Only the file's own folder is scanned, not its subfolders, and the folder must exist or the
    // iterator throws.
    for (auto& e : fs::directory_iterator(fs::path(file).parent_path()))
        if (AtomicFile::IsTempFileOf(file, e.path().filename().string())) ++n;
    return n;
}

}  // namespace

TEST(Preferences, IntsAndFloatsSurviveASaveAndReload) {
    TempDir dir;
    const std::string file = dir / "preferences.json";
    {
        // The inner scope destroys this store before the file is opened again, so nothing below
        // can come from its memory.
        PreferenceStore prefs(file);
        prefs.SetInt("coinsAmount", 1234);
        prefs.SetInt("adsDisabled", 0);
        prefs.SetInt("min", std::numeric_limits<int>::min());
        prefs.SetFloat("fxVol", 0.35f);
        prefs.SetFloat("ambVol", 1.0f);  // a whole float must stay a float
        // This is the smallest normal float. The comparisons after the reload are exact, so the
        // saved text needs enough digits to give back the same float; nine significant digits are
        // enough.
        prefs.SetFloat("tiny", 1.17549435e-38f);
        prefs.SetFloat("ForestSecondsSpend", 75.123456f);
        prefs.SetInt("gone", 7);
        prefs.DeleteKey("gone");
        ASSERT_TRUE(prefs.Save());
    }
    PreferenceStore back(file);
    EXPECT_EQ(back.GetInt("coinsAmount"), 1234);
    // The default of 5 tells a stored 0 from a missing key, which would give 5.
    EXPECT_EQ(back.GetInt("adsDisabled", 5), 0);
    EXPECT_EQ(back.GetInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(back.GetFloat("fxVol"), 0.35f);
    EXPECT_EQ(back.GetFloat("ambVol"), 1.0f);
    EXPECT_EQ(back.GetFloat("tiny"), 1.17549435e-38f);
    EXPECT_EQ(back.GetFloat("ForestSecondsSpend"), 75.123456f);
    EXPECT_TRUE(back.HasKey("ambVol"));
    EXPECT_FALSE(back.HasKey("gone"));
    // The kinds stay apart: a float key read as an int gives the default, and back.
    EXPECT_EQ(back.GetInt("ambVol", -1), -1);
    EXPECT_EQ(back.GetFloat("coinsAmount", -1.0f), -1.0f);
    EXPECT_EQ(back.GetInt("missing", 9), 9);

    // DeleteAll needs a Save as well, because the store opened below sees just what is on disk.
    back.DeleteAll();
    ASSERT_TRUE(back.Save());
    EXPECT_FALSE(PreferenceStore(file).HasKey("coinsAmount"));
    EXPECT_EQ(TempFilesBeside(file), 0);
}

// Two games on one settings folder, each holding the store it loaded: a save keeps what the
// other game changed since (and only what both changed goes to the saving game), so neither
// puts back the other's settings; a key one game deleted stays deleted.
TEST(Preferences, TwoStoresOnOneFileKeepEachOthersChanges) {
    TempDir dir;
    const std::string file = dir / "preferences.json";
    WriteFile(file, R"({"ambVol": 0.5, "fxVol": 0.5, "gameSpeed": 1.0, "old": 3})");
    PreferenceStore a(file), b(file);
    a.SetFloat("fxVol", 0.25f);
    a.DeleteKey("old");
    ASSERT_TRUE(a.Save());
    b.SetFloat("ambVol", 0.75f);
    b.SetFloat("gameSpeed", 0.75f);
    ASSERT_TRUE(b.Save());
    EXPECT_EQ(b.GetFloat("fxVol"), 0.25f) << "the save took in what the other game changed";
    EXPECT_FALSE(b.HasKey("old"));
    a.SetFloat("gameSpeed", 0.5f);  // both changed it: the last writer decides
    ASSERT_TRUE(a.Save());
    PreferenceStore after(file);
    EXPECT_EQ(after.GetFloat("ambVol"), 0.75f);
    EXPECT_EQ(after.GetFloat("fxVol"), 0.25f);
    EXPECT_EQ(after.GetFloat("gameSpeed"), 0.5f);
    EXPECT_FALSE(after.HasKey("old"));
    EXPECT_EQ(a.GetFloat("ambVol"), 0.75f) << "a save leaves the store holding what it wrote";

    // Refresh takes in the other game's changes without writing; nothing new is no change.
    b.SetFloat("fxVol", 0.5f);
    EXPECT_FALSE(a.Refresh()) << "not saved yet, so not seen";
    ASSERT_TRUE(b.Save());
    EXPECT_TRUE(a.Refresh());
    EXPECT_EQ(a.GetFloat("fxVol"), 0.5f);
    EXPECT_FALSE(a.Refresh());
}

// The game's saves go through the save queue, so a win storing mark after mark does not wait
// for the disk. Held back behind a slow write, they still land whole and in order; what is
// queued is never taken for another game's change; another game saves once they are on disk.
TEST(Preferences, QueuedSavesLandWholeInOrderAndAreNotUndoneByTheOlderFile) {
    TempDir dir;
    const std::string file = dir / "preferences.json";
    WriteFile(file, R"({"coinsAmount": 0})");
    std::promise<void> open;
    std::shared_future<void> gate = open.get_future().share();
    SaveQueue::Submit(dir / "slow", [gate](std::string&) {
        gate.wait();
        return true;
    });
    PreferenceStore game(file);
    {
        PreferenceStore::Update update(game);  // as the handheld win holds it
        for (int coins = 1; coins <= 5; ++coins) {
            game.SetInt("coinsAmount", coins);
            ASSERT_TRUE(game.SaveInBackground());
        }
    }
    EXPECT_EQ(ReadFile(file), "{\"coinsAmount\": 0}") << "written by the queue, not by the caller";
    EXPECT_FALSE(game.Refresh());
    game.SetInt("level", 1);
    ASSERT_TRUE(game.SaveInBackground());
    EXPECT_EQ(game.GetInt("coinsAmount"), 5) << "the file's 0 is older than our queued saves";

    open.set_value();
    PreferenceStore other(file);
    other.SetInt("fxVol", 2);
    ASSERT_TRUE(other.Save());  // waits for the lock only until our writes are on disk
    EXPECT_EQ(other.GetInt("coinsAmount"), 5);
    EXPECT_EQ(other.GetInt("level"), 1);
    SaveQueue::Flush();
    PreferenceStore after(file);
    EXPECT_EQ(after.GetInt("coinsAmount"), 5);
    EXPECT_EQ(after.GetInt("level"), 1);
    EXPECT_EQ(after.GetInt("fxVol"), 2);
    EXPECT_EQ(TempFilesBeside(file), 0);
}

TEST(Preferences, ChangesAreNotWrittenBeforeSave) {
    TempDir dir;
    const std::string file = dir / "preferences.json";
    PreferenceStore prefs(file);
    prefs.SetInt("coinsAmount", 3);
    EXPECT_FALSE(fs::exists(file));
    // The second store loads from disk, so it cannot see the value that prefs still holds in
    // memory.
    EXPECT_FALSE(PreferenceStore(file).HasKey("coinsAmount"));
}

TEST(Preferences, SaveInterruptedBeforeTheRenameLeavesTheOldFileWhole) {
    TempDir dir;
    const std::string file = dir / "preferences.json";
    PreferenceStore prefs(file);
    prefs.SetInt("coinsAmount", 10);
    ASSERT_TRUE(prefs.Save());
    const std::string before = ReadFile(file);

    prefs.SetInt("coinsAmount", 99);
    prefs.SetFloat("fxVol", 0.5f);
    std::string tempSeen;
    // The hook runs when the temp file is complete but not yet renamed. Returning false stops the
    // write there, which stands in for a process that dies at that moment.
    AtomicFile::SetBeforeRenameHook([&](const std::string& temp) {
        tempSeen = ReadFile(temp);  // the new bytes are complete before the rename
        return false;
    });
    LogCapture log;
    EXPECT_FALSE(prefs.Save());
    // The hook is cleared before the later Save, which it would stop too. It also refers to
    // tempSeen, a local that must not be used after the test ends.
    AtomicFile::SetBeforeRenameHook({});

    EXPECT_EQ(log.CountOf(LogLevel::WARNING), 1);
    EXPECT_NE(tempSeen.find("99"), std::string::npos);
    EXPECT_EQ(ReadFile(file), before);
    PreferenceStore reread(file);
    EXPECT_EQ(reread.GetInt("coinsAmount"), 10);
    EXPECT_FALSE(reread.HasKey("fxVol"));

    // The next save goes through over the abandoned temp file.
    ASSERT_TRUE(prefs.Save());
    // The failed Save left 99 in memory, so the retry writes it without another SetInt.
    EXPECT_EQ(PreferenceStore(file).GetInt("coinsAmount"), 99);
    EXPECT_EQ(TempFilesBeside(file), 0);
}

TEST(Preferences, CorruptFileIsSetAsideAndTheStoreStartsEmpty) {
    const std::string nested = "{\"coinsAmount\": " + testsupport::DeeplyNestedJson() + "}";
    const std::string cases[] = {"{\"coinsAmount\": 5,", "garbage\x01\x02", "", "[1, 2, 3]", "\"text\"", "12", nested,
                                 "oversized"};
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(testing::Message() << "file: " << bytes.substr(0, 40));
        TempDir dir;
        const std::string file = dir / "preferences.json";
        if (bytes == "oversized") ASSERT_TRUE(testsupport::WriteOversized(file, DataFile::kMaxSettingsBytes + 1));
        else WriteFile(file, bytes);
        const std::string written = ReadFile(file);
        LogCapture log;
        PreferenceStore prefs(file);
        EXPECT_EQ(log.CountOf(LogLevel::WARNING), 1);
        EXPECT_FALSE(prefs.HasKey("coinsAmount"));
        EXPECT_FALSE(fs::exists(file));
        EXPECT_EQ(ReadFile(file + ".corrupt"), written);

        prefs.SetInt("coinsAmount", 1);
        ASSERT_TRUE(prefs.Save());
        EXPECT_EQ(ReadFile(file + ".corrupt"), written);  // the saved copy is not overwritten
        EXPECT_EQ(PreferenceStore(file).GetInt("coinsAmount"), 1);
    }
}

// Two games saving the same file at once: each write is whole, and so is every read.
TEST(AtomicFile, TwoProcessesSavingOneFileNeverTearIt) {
    TempDir dir;
    const std::string file = dir / "progress.sav0";
    constexpr int kWrites = 300;
    // Each writer's bytes are one letter, 64 KiB long: a torn file mixes letters or is short.
    auto content = [](char c) { return std::string(64 * 1024, c); };
    // A whole file is in place before the writers start, so the reader below can require every
    // read to succeed.
    ASSERT_TRUE(AtomicFile::Write(file, content('A')));
    pid_t writers[2];
    for (int w = 0; w < 2; ++w) {
        writers[w] = ::fork();
        ASSERT_GE(writers[w], 0);
        if (writers[w] == 0) {
            // The child works on its own copy of the process and must leave through _exit. A
            // normal return would run the rest of the test there and destroy its TempDir, removing
            // the folder while the others still use it.
            std::string bytes = content(w == 0 ? 'A' : 'B');
            bool ok = true;
            // Write stands before ok in the condition, so it still runs after an earlier failure
            // and each writer makes all 300 writes.
            for (int i = 0; i < kWrites; ++i) ok = AtomicFile::Write(file, bytes) && ok;
            ::_exit(ok ? 0 : 1);
        }
    }
    int reads = 0, torn = 0, running = 2, failedWriters = 0;
    while (running > 0) {
        std::string bytes;
        ASSERT_TRUE(AtomicFile::Read(file, bytes));
        ++reads;
        if (bytes != content('A') && bytes != content('B')) ++torn;
        // WNOHANG makes waitpid return 0 while a child still runs, so reading goes on in the
        // meantime. A reaped entry is set to 0 and skipped from then on, because waitpid with pid
        // 0 would wait for any child of the process group.
        for (pid_t& p : writers)
            if (int status = 0; p > 0 && ::waitpid(p, &status, WNOHANG) == p) {
                // A writer killed by a signal has no exit code, so WIFEXITED is tested before
                // WEXITSTATUS.
                if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failedWriters;
                p = 0;
                --running;
            }
    }
    EXPECT_EQ(failedWriters, 0) << "every write reports success";
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    EXPECT_GT(reads, 1);
    std::string last;
    ASSERT_TRUE(AtomicFile::Read(file, last));
    // Either writer may finish last, so both contents are accepted.
    EXPECT_TRUE(last == content('A') || last == content('B'));
    EXPECT_EQ(TempFilesBeside(file), 0);
}

TEST(AtomicFile, AFailedWriteRemovesItsTempFile) {
    TempDir dir;
    // A folder where the file should be: the rename fails, and the temp file goes too.
    fs::create_directories(dir / "taken/inner");
    std::string error;
    EXPECT_FALSE(AtomicFile::Write(dir / "taken", "bytes", &error));
    EXPECT_NE(error.find("taken"), std::string::npos) << error;
    EXPECT_EQ(TempFilesBeside(dir / "taken"), 0);
}

// A file the game may not read (permissions) is the player's to fix: it is kept whole.
TEST(Preferences, UnreadableFileIsKeptAndNotSavedOver) {
    TempDir dir;
    const std::string file = dir / "preferences.json";
    const std::string bytes = "{\"musicVolume\": 0.5}";
    WriteFile(file, bytes);
    ::chmod(file.c_str(), 0);
    ::chmod(dir.path.c_str(), 0777);
    // True means that Save refused and that the old key was not loaded. The folder is writable for
    // everyone, so file permissions on it would not stop a rename over the file; the refusal has
    // to come from the store.
    auto tryToOverwrite = [&] {
        PreferenceStore prefs(file);
        prefs.SetInt("coinsAmount", 1);
        return !prefs.Save() && !prefs.HasKey("musicVolume");
    };
    if (::geteuid() == 0) {
        // Root reads anything: try as an ordinary user in a child process.
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The group is changed first, because the process loses the right to do so once it has
            // given up root. Exit code 3 keeps a failed switch apart from a failed check, which
            // gives 1.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
            // The log messages arise in the child's memory, so they are captured and judged here,
            // and just the verdict goes back as the exit code.
            LogCapture log;
            bool kept = tryToOverwrite() && log.ContainsSubstring("could not be read");
            ::_exit(kept ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_NE(WEXITSTATUS(status), 3) << "could not become an ordinary user";
        EXPECT_EQ(WEXITSTATUS(status), 0);
    } else {
        LogCapture log;
        EXPECT_TRUE(tryToOverwrite());
        EXPECT_TRUE(log.ContainsSubstring("could not be read"));
    }
    ::chmod(file.c_str(), 0644);
    // The mode was restored just above, since an ordinary user could not read the bytes back
    // otherwise.
    EXPECT_EQ(ReadFile(file), bytes);
    EXPECT_FALSE(fs::exists(file + ".corrupt"));
}

TEST(Preferences, EntryOfAnotherKindIsSkippedAndTheRestKept) {
    TempDir dir;
    const std::string file = dir / "preferences.json";
    WriteFile(file, R"({"coinsAmount": 7, "name": "x", "fxVol": 0.25, "big": 99999999999})");
    LogCapture log;
    PreferenceStore prefs(file);
    EXPECT_EQ(prefs.GetInt("coinsAmount"), 7);
    EXPECT_EQ(prefs.GetFloat("fxVol"), 0.25f);
    EXPECT_FALSE(prefs.HasKey("name"));
    EXPECT_FALSE(prefs.HasKey("big"));
    // One warning is for the string in name, the other for big, since 99999999999 is above the int
    // maximum of 2147483647.
    EXPECT_EQ(log.CountOf(LogLevel::WARNING), 2);
    // One bad entry does not make the whole file corrupt, so it is not set aside.
    EXPECT_TRUE(fs::exists(file));
}

TEST(Preferences, UnwritableFolderIsAWarningNotACrash) {
    TempDir dir;
    // A plain file in the folder's place blocks the save even for root, whom permission bits would
    // not stop.
    WriteFile(dir / "blocker", "a file where a folder should be");
    const std::string file = dir / "blocker/preferences.json";
    LogCapture log;
    PreferenceStore prefs(file);
    prefs.SetInt("coinsAmount", 1);
    EXPECT_FALSE(prefs.Save());
    // The count covers opening and saving together, so constructing a store on this path must not
    // warn by itself.
    EXPECT_EQ(log.CountOf(LogLevel::WARNING), 1);
    EXPECT_TRUE(log.ContainsSubstring("blocker/preferences.json"));
    EXPECT_EQ(prefs.GetInt("coinsAmount"), 1);  // the values stay usable in memory
}

TEST(DataFolder, DefaultFollowsXdgDataHome) {
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    const char* saved = std::getenv("XDG_DATA_HOME");
    // The value is copied, because the setenv calls below may invalidate the pointer from getenv.
    // After that, saved serves just to tell an unset variable from an empty one.
    std::string savedValue = saved ? saved : "";
    struct Case {
        const char* xdg;  // null: unset
        std::string expected;
    } cases[] = {
        {"/srv/data", "/srv/data/frostleaf"},
        {"/srv/data/", "/srv/data/frostleaf"},
        {"relative/dir", home + "/.local/share/frostleaf"},  // relative values are ignored
        {"", home + "/.local/share/frostleaf"},
        {nullptr, home + "/.local/share/frostleaf"},
    };
    for (auto& c : cases) {
        if (c.xdg)
            ::setenv("XDG_DATA_HOME", c.xdg, 1);
        else
            ::unsetenv("XDG_DATA_HOME");
        EXPECT_EQ(DataFolder::DefaultPath(), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
    if (saved)
        ::setenv("XDG_DATA_HOME", savedValue.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

TEST(DataFolder, DataDirOptionIsCreatedAndHoldsThePreferences) {
    TempDir dir;
    LaunchOptions options;
    options.dataDir = dir / "nested/save";
    DataFolder::Configure(options);
    EXPECT_EQ(DataFolder::Path(), dir / "nested/save");
    EXPECT_EQ(Application::PersistentDataPath(), dir / "nested/save");
    EXPECT_TRUE(fs::is_directory(dir / "nested/save"));

    Preferences::SetFloat("fxVol", 0.75f);
    ASSERT_TRUE(Preferences::Save());
    SaveQueue::Flush();  // the game's saves are written by the save queue
    EXPECT_EQ(PreferenceStore(dir / "nested/save/preferences.json").GetFloat("fxVol"), 0.75f);

    // Another folder is another store.
    options.dataDir = dir / "other";
    DataFolder::Configure(options);
    EXPECT_FALSE(Preferences::HasKey("fxVol"));
}

// Sets an environment variable for one scope and puts the old value back.
struct ScopedEnv {
    std::string name, old;
    bool had = false;
    ScopedEnv(const char* n, const std::string& value) : name(n) {
        if (const char* v = std::getenv(n)) old = v, had = true;
        ::setenv(n, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (had) ::setenv(name.c_str(), old.c_str(), 1);
        else ::unsetenv(name.c_str());
    }
};

TEST(DataFolder, SettingsLiveInTheConfigFolderAndMoveThereOnceFromTheOldPlace) {
    TempDir dir;
    ScopedEnv data("XDG_DATA_HOME", dir / "share"), config("XDG_CONFIG_HOME", dir / "config/");
    EXPECT_EQ(DataFolder::DefaultSettingsPath(), dir / "config/frostleaf");
    // An older version kept the settings beside the progress.
    fs::create_directories(dir / "share/frostleaf");
    WriteFile(dir / "share/frostleaf/preferences.json", R"({"coinsAmount": 7})");
    WriteFile(dir / "share/frostleaf/controls.json", "{\"old\": true}");
    WriteFile(dir / "share/frostleaf/progress.sav0", "progress");

    LogCapture log;
    DataFolder::Configure(LaunchOptions{});
    EXPECT_EQ(DataFolder::Path(), dir / "share/frostleaf");
    EXPECT_EQ(DataFolder::SettingsPath(), dir / "config/frostleaf");
    EXPECT_FALSE(fs::exists(dir / "share/frostleaf/preferences.json"));
    EXPECT_FALSE(fs::exists(dir / "share/frostleaf/controls.json"));
    EXPECT_EQ(ReadFile(dir / "config/frostleaf/controls.json"), "{\"old\": true}");
    EXPECT_TRUE(fs::exists(dir / "share/frostleaf/progress.sav0")) << "progress stays with the data";
    EXPECT_EQ(Preferences::GetInt("coinsAmount"), 7) << "the moved preferences are the ones read";
    EXPECT_TRUE(log.ContainsSubstring("moved preferences.json from " + (dir / "share/frostleaf")));
    EXPECT_TRUE(log.ContainsSubstring("moved controls.json"));

    // Once moved, a stale copy left in the old place never overwrites the settings in use.
    WriteFile(dir / "share/frostleaf/controls.json", "{\"stale\": true}");
    log.Clear();
    DataFolder::Configure(LaunchOptions{});
    EXPECT_EQ(ReadFile(dir / "config/frostleaf/controls.json"), "{\"old\": true}");
    EXPECT_FALSE(log.ContainsSubstring("moved"));

    // --data-dir keeps everything in one folder and moves nothing.
    LaunchOptions options;
    options.dataDir = dir / "one";
    DataFolder::Configure(options);
    EXPECT_EQ(DataFolder::SettingsPath(), dir / "one");
    EXPECT_EQ(DataFolder::SettingsFile("preferences.json"), dir / "one/preferences.json");
}

TEST(DataFolder, TheGameHonoursDataDirOnItsCommandLine) {
    TempDir dir;
    const std::string binary = std::string(FROSTLEAF_BINARY_DIR) + "/frostleaf";
    ASSERT_TRUE(fs::exists(binary)) << binary;
    const std::string target = dir / "from-flag";
    std::vector<std::string> args{binary, "--headless", "--frames", "1", "--data-dir", target};
    std::vector<char*> argv;
    // These pointers lead into the strings of args, so args must not change until the spawn is
    // done. The null pointer added after the loop ends the list, as posix_spawn requires.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    // Descriptors 1 and 2 of the game go to /dev/null, which keeps its output out of the test's
    // own.
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawn returns an error number instead of setting errno, so 0 means that the child was
    // started.
    ASSERT_EQ(::posix_spawn(&pid, binary.c_str(), &quiet, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&quiet);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(fs::is_directory(target));
}

TEST(Application, IdentifierDeviceTypeAndQuit) {
    EXPECT_EQ(Application::Identifier(), "org.frostleaf.game");
    struct Case {
        const char* text;
        bool ok;
        DEVICETYPE type;
    } cases[] = {{"desktop", true, DEVICETYPE::DESKTOP},
                 {"handheld", true, DEVICETYPE::HANDHELD},
                 {"Handheld", false, DEVICETYPE::DESKTOP},
                 {"", false, DEVICETYPE::DESKTOP}};
    for (auto& c : cases) {
        DEVICETYPE t = DEVICETYPE::DESKTOP;
        // Matching is case-sensitive: "Handheld" is refused, and t then still holds DESKTOP.
        EXPECT_EQ(Application::ParseDeviceType(c.text, t), c.ok) << c.text;
        EXPECT_EQ(t, c.type) << c.text;
    }
    Application::SetDeviceType(DEVICETYPE::HANDHELD);
    EXPECT_TRUE(Application::IsHandheld());
    Application::SetDeviceType(DEVICETYPE::DESKTOP);

    // The quit request is shared by the process. It is cleared first so that an earlier one cannot
    // satisfy the check, and again at the end so that later tests do not see it.
    AppEvents::ClearQuit();
    Application::Quit();
    EXPECT_TRUE(AppEvents::QuitRequested());
    AppEvents::ClearQuit();
}

TEST(OpenURL, TheUrlIsExactlyOneArgumentOfXdgOpen) {
    std::vector<std::vector<std::string>> launched;
    // This launcher records the arguments and starts nothing. It holds a reference to launched, so
    // it must be replaced before the test returns.
    Application::SetLauncher([&](const std::vector<std::string>& argv, std::string&) {
        launched.push_back(argv);
        return true;
    });
    const std::string urls[] = {
        "market://details?id=" + Application::Identifier(),
        "https://example.org/a b;rm -rf ~ && echo $(id) `id` | cat > x",
        "file:///tmp/it's \"quoted\"\n",
    };
    for (auto& url : urls) EXPECT_TRUE(Application::OpenURL(url));
    ASSERT_EQ(launched.size(), 3u);
    // Comparing whole argument lists shows that spaces, quotes, semicolons and the newline neither
    // split nor alter the URL.
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(launched[i], (std::vector<std::string>{"xdg-open", urls[i]}));

    // An option-like or empty URL never reaches the launcher.
    LogCapture log;
    EXPECT_FALSE(Application::OpenURL("--help"));
    EXPECT_FALSE(Application::OpenURL(""));
    EXPECT_EQ(launched.size(), 3u);
    EXPECT_EQ(log.CountOf(LogLevel::WARNING), 2);

    // A launcher failure is logged, not thrown.
    Application::SetLauncher([](const std::vector<std::string>&, std::string& error) {
        error = "no handler";
        return false;
    });
    // The two earlier warnings are dropped, so the search below looks at this failure alone.
    log.Clear();
    EXPECT_FALSE(Application::OpenURL("https://example.org"));
    EXPECT_TRUE(log.ContainsSubstring("no handler"));
    Application::SetLauncher({});
}

TEST(OpenURL, RealLaunchRunsXdgOpenFromPathWithoutAShell) {
    TempDir dir;
    const std::string out = dir / "args.txt";
    const std::string script = dir / "xdg-open";
    // A stand-in xdg-open that records how many arguments it got, then fails.
    WriteFile(script, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" + out + ".part\"\nmv \"" + out + ".part\" \"" +
                          out + "\"\nexit 3\n");
    // The script needs the execute bit to be started by name. Its folder goes to the front of
    // PATH, ahead of a real xdg-open.
    fs::permissions(script, fs::perms::owner_all);
    const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (dir.path.string() + ":" + savedPath).c_str(), 1);

    // If a shell ever read this URL, the part after the semicolon would run and create the file
    // pwned.
    const std::string url = "https://example.org/?q=a b;touch " + (dir / "pwned");
    LogCapture log;
    EXPECT_TRUE(Application::OpenURL(url));
    ::setenv("PATH", savedPath.c_str(), 1);
    // The launch does not wait for the script, so this polls for up to 500 times 10 ms, about five
    // seconds. The script writes to a .part file and then renames it, so once out exists its text
    // is complete.
    for (int i = 0; i < 500 && !fs::exists(out); ++i) ::usleep(10000);
    ASSERT_TRUE(fs::exists(out));
    EXPECT_EQ(ReadFile(out), "1\n" + url + "\n");
    EXPECT_FALSE(fs::exists(dir / "pwned"));

    // The failed exit is reported once the child is reaped.
    for (int i = 0; i < 500 && log.CountOf(LogLevel::WARNING) == 0; ++i) {
        // The output file appears before the script exits, so one call could come too early, and
        // it is repeated for about five seconds at most.
        Application::ReapLaunched();
        ::usleep(10000);
    }
    EXPECT_TRUE(log.ContainsSubstring("exit status 3"));
}

TEST(OpenURL, MissingProgramIsOnlyLogged) {
    // The empty folder becomes the whole PATH, so the lookup of xdg-open finds nothing.
    TempDir dir;
    const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", dir.path.c_str(), 1);  // no xdg-open anywhere
    LogCapture log;
    bool started = Application::OpenURL("https://example.org");
    ::setenv("PATH", savedPath.c_str(), 1);
    // Here the program cannot start, so OpenURL itself returns false. In the test above it starts
    // and fails later, which OpenURL cannot know when it returns true.
    EXPECT_FALSE(started);
    EXPECT_EQ(log.CountOf(LogLevel::WARNING), 1);
}

// Every later broken file is set aside beside the earlier ones, never over one.
TEST(AtomicFile, EachFileSetAsideKeepsItsOwnName) {
    TempDir dir;
    const std::string file = dir / "progress.dat";
    const std::string names[] = {file + ".corrupt", file + ".corrupt.2", file + ".corrupt.3"};
    for (int i = 0; i < 3; ++i) {
        WriteFile(file, "broken " + std::to_string(i));
        EXPECT_EQ(AtomicFile::SetAside(file), names[i]);
    }
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ReadFile(names[i]), "broken " + std::to_string(i));
    EXPECT_FALSE(fs::exists(file));
}

// What a stored file's reader is told: a file under a path that cannot hold one is missing
// (so it can be written later), a folder is unreadable, and a file is never taken past
// its bound, even one whose size the system does not know beforehand (/proc's).
TEST(DataFile, ReadTellsMissingUnreadableAndTooLargeApart) {
    TempDir dir;
    WriteFile(dir / "plain", "12345678");
    fs::create_directories(dir / "folder");
    const struct {
        std::string path;
        size_t max;
        DATAREAD expected;
    } cases[] = {
        {dir / "absent", 100, DATAREAD::MISSING},
        {dir / "plain/child", 100, DATAREAD::MISSING},
        {dir / "folder", 100, DATAREAD::UNREADABLE},
        {dir / "plain", 8, DATAREAD::OK},
        {dir / "plain", 7, DATAREAD::TOO_LARGE},
        {"/proc/self/status", 16, DATAREAD::TOO_LARGE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + " within " + std::to_string(c.max));
        std::string bytes, error;
        EXPECT_EQ(DataFile::Read(c.path, c.max, bytes, error), c.expected) << error;
        if (c.expected == DATAREAD::OK) EXPECT_EQ(bytes, "12345678");
        else EXPECT_NE(error.find(c.path), std::string::npos) << error;
    }
}

// A save the disk takes only part of (here the file size limit, as a full disk would) is a
// failed save: the old file stays as it was, never a cut-off new one.
TEST(AtomicFile, AWriteTheDiskTakesOnlyPartOfFailsAndKeepsTheOldFile) {
    TempDir dir;
    const std::string file = dir / "progress.dat";
    ASSERT_TRUE(AtomicFile::Write(file, "old"));
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit small = before;
    small.rlim_cur = 4096;
    auto previous = std::signal(SIGXFSZ, SIG_IGN);  // the write is told EFBIG instead
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    const bool written = AtomicFile::Write(file, std::string(10000, 'x'), &error);
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(written);
    EXPECT_NE(error.find("progress.dat"), std::string::npos) << error;
    EXPECT_EQ(ReadFile(file), "old");
    EXPECT_EQ(TempFilesBeside(file), 0);
}
