// Files a run is asked to write: refused before the run when they cannot be made, and a
// write that fails as the run ends fails the run.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/game_run.h"
#include "support/temp_dir.h"

using ::testing::HasSubstr;

namespace {

struct Exit {
    // Stays -1 when the program cannot be started or is ended by a signal, so such a run matches
    // neither exit code 0 nor 2.
    int code = -1;
    std::string out, err;
};

// A file that cannot be opened reads as an empty string.
std::string ReadAll(const std::string& path) {
    std::stringstream s;
    s << std::ifstream(path).rdbuf();
    return s.str();
}

// Runs the game binary with `args`, as a shell would.
Exit RunBinary(const testsupport::TempDir& dir, std::vector<std::string> args) {
    const std::string binary = std::string(FROSTLEAF_BINARY_DIR) + "/frostleaf";
    const std::string out = dir / "stdout.txt", err = dir / "stderr.txt";
    // `args` is a copy, so the program's own name can go in front as argv[0] without touching the
    // caller's list.
    args.insert(args.begin(), binary);
    std::vector<char*> argv;
    // These pointers lead into the strings of `args`, which must not change again before the
    // spawn. The null pointer added after them ends the list.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t io;
    posix_spawn_file_actions_init(&io);
    // Descriptors 1 and 2 of the child go to files. O_TRUNC matters because the cases below share
    // one folder: each run starts with empty output files.
    posix_spawn_file_actions_addopen(&io, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&io, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    Exit result;
    pid_t pid = 0;
    if (::posix_spawn(&pid, binary.c_str(), &io, nullptr, argv.data(), environ) != 0) return result;
    posix_spawn_file_actions_destroy(&io);
    int status = 0;
    // The files are read only after the child has ended, when all its output is in them.
    if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.code = WEXITSTATUS(status);
    result.out = ReadAll(out);
    result.err = ReadAll(err);
    return result;
}

TEST(OutputPaths, AnOutputThatCannotBeMadeStopsTheRunBeforeItStarts) {
    testsupport::TempDir dir;
    const std::string folder = dir / "a-folder";
    std::filesystem::create_directories(folder);
    std::ofstream(dir / "plain-file") << "x";
    // The two flag words to add, and a piece of the message that stderr must hold.
    struct Case {
        std::vector<std::string> flags;
        std::string says;
    } cases[] = {
        {{"--record", "/proc/frostleaf-run.replay"}, "--record /proc/frostleaf-run.replay: cannot write in /proc"},
        {{"--screenshot", "/proc/frostleaf-shot.png"}, "--screenshot /proc/frostleaf-shot.png: cannot write in /proc"},
        {{"--record", folder}, "--record " + folder + ": is a folder, not a file"},
        {{"--trace-hero", dir / "plain-file/trace.txt"}, "plain-file is not a folder"},
        {{"--replay", folder}, folder + ": is a folder, not a replay file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags[0] + " " + c.flags[1]);
        std::vector<std::string> args{"--headless", "--level", "Forest", "--frames", "5", "--data-dir", dir / "data"};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        Exit run = RunBinary(dir, args);
        // 2 means refused before the run; a write that fails at the end gives 1, as the last test
        // here shows.
        EXPECT_EQ(run.code, 2);
        EXPECT_THAT(run.err, HasSubstr(c.says));
        EXPECT_EQ(run.out, "") << "nothing was played";
    }
}

TEST(OutputPaths, OutputsInFoldersStillToBeMadeAreWritten) {
    testsupport::TempDir dir;
    // None of these parent folders exists yet, and `new/runs` is two levels deep.
    const std::string replay = dir / "new/runs/run.replay", shot = dir / "shots/end.png", trace = dir / "t/trace.txt";
    Exit run = RunBinary(dir, {"--headless", "--level", "Forest", "--frames", "20", "--data-dir", dir / "data", "--record",
                         replay, "--screenshot", shot, "--trace-hero", trace});
    EXPECT_EQ(run.code, 0) << run.err;
    // The recording closes with the frame it ended on, here the 20 of `--frames 20`.
    EXPECT_THAT(ReadAll(replay), HasSubstr("end 20"));
    EXPECT_GT(std::filesystem::file_size(shot), 0u);
    EXPECT_TRUE(std::filesystem::exists(trace));
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path))
        EXPECT_THAT(entry.path().string(), ::testing::Not(HasSubstr(".probe"))) << "the check leaves nothing behind";
}

// The folder is taken away while the run plays: the write at the end fails, and so does the run.
TEST(OutputPaths, AWriteThatFailsAtTheEndFailsTheRun) {
    // This test calls RunGame in its own process, because it needs the afterFrame hook to step in
    // during play.
    for (const char* which : {"record", "screenshot"}) {
        SCOPED_TRACE(which);
        testsupport::TempDir dir;
        const std::string out = dir / "out";
        fl::LaunchOptions options;
        options.headless = true;
        options.level = "Forest";
        options.frames = 10;
        options.dataDir = dir / "data";
        (std::string(which) == "record" ? options.record : options.screenshot) = out + "/file";
        frost::RunSettings settings;
        settings.afterFrame = [&](int frames) {
            // Frame 3 of 10 is late enough for the checks at the start to have passed and early
            // enough to come before the final write.
            if (frames != 3) return;
            std::filesystem::remove_all(out);
            // A plain file now holds the folder's name, so `out/file` cannot be opened and the
            // folder cannot simply be made again.
            std::ofstream(out) << "no longer a folder";
        };
        frost::RunResult run = frost::RunGame(options, settings);
        EXPECT_EQ(run.exitCode, 1);
    }
}

}  // namespace
