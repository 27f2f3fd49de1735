// The executable's command line: what it refuses and why, what --help shows, and the
// README's synopsis of it.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "app/command_line.h"

using frost::CommandLine;
using frost::ParseCommandLine;

TEST(CommandLine, RefusesWhatItDoesNotUnderstandNamingTheWord) {
    // Each row holds a refused line and the part of the message that must point at the mistake.
    // With an attached value only the flag is named, as in --levle=Forest, and --frames= counts as
    // an empty value, so it fails as a number and not as a missing value.
    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    } cases[] = {
        {{"--levle", "Forest"}, "\"--levle\""},
        {{"--level", "Forest", "Grove"}, "\"Grove\""},
        {{"-x"}, "\"-x\""},
        {{"--level"}, "--level needs a value"},
        {{"--frames", "0"}, "\"0\""},
        {{"--frames", "-5"}, "\"-5\""},
        {{"--frames", "12x"}, "\"12x\""},
        {{"--fixed-dt", "0"}, "--fixed-dt"},
        {{"--device", "tv"}, "\"tv\""},
        {{"--screenshot-frame", "-1"}, "--screenshot-frame"},
        {{"--headless"}, "--headless needs --frames N or --replay FILE"},
        {{"--headless", "--level", "Forest"}, "--headless needs"},
        {{"--fullscreen", "--windowed"}, "cannot both be given"},
        {{"--headless=yes", "--frames", "1"}, "--headless takes no value"},
        {{"--frames=", "--level", "Forest"}, "--frames needs a whole number"},
        {{"--levle=Forest"}, "\"--levle\""},
        {{"--log-level", "loud"}, "--log-level must be error, warning, info or debug"},
    };
    for (const auto& c : cases) {
        CommandLine line = ParseCommandLine(c.args);
        EXPECT_NE(line.error.find(c.mentions), std::string::npos) << c.args[0] << ": " << line.error;
    }
}

TEST(CommandLine, ReadsEveryFlagIntoTheLaunchOptions) {
    CommandLine line = ParseCommandLine({"--headless", "--level", "Grove", "--device", "handheld", "--frames", "90",
                                         "--fixed-dt", "0.02", "--seed", "7", "--record", "out.replay", "--screenshot",
                                         "s.png", "--screenshot-frame", "0", "--trace-hero", "t.txt", "--data-dir", "d", "--content-dir", "c"});
    // Stops here on a refusal, because the options of a refused line would only produce a row of
    // misleading failures.
    ASSERT_EQ(line.error, "");
    const fl::LaunchOptions& o = line.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.level, "Grove");
    EXPECT_EQ(o.device, "handheld");
    EXPECT_EQ(o.frames, 90);
    EXPECT_FLOAT_EQ(o.fixedDt, 0.02f);
    // Kept beside the value, so a step asked for on the command line can be told from the default.
    EXPECT_TRUE(line.fixedDtGiven);
    EXPECT_EQ(o.seed, 7u);
    EXPECT_EQ(o.record, "out.replay");
    EXPECT_EQ(o.screenshot, "s.png");
    // Zero is accepted as the first frame to capture, while --frames 0 is refused above as a run
    // of no length.
    EXPECT_EQ(o.screenshotFrame, 0);
    // Options without a field of their own go into a map under the flag's name without its dashes.
    EXPECT_EQ(o.extra.at("trace-hero"), "t.txt");
    EXPECT_EQ(o.dataDir, "d");
    EXPECT_EQ(o.contentDir, "c");

    EXPECT_EQ(ParseCommandLine({"--headless", "--replay", "r.replay"}).error, "") << "a replay ends a headless run";

    // --flag=value reads as --flag value, and a value may itself hold "=".
    CommandLine attached = ParseCommandLine({"--level=Grove", "--frames=90", "--data-dir=a=b", "--log-level=debug"});
    ASSERT_EQ(attached.error, "");
    EXPECT_EQ(attached.options.level, "Grove");
    EXPECT_EQ(attached.options.frames, 90);
    EXPECT_EQ(attached.options.dataDir, "a=b");
    EXPECT_EQ(attached.options.extra.at("log-level"), "debug");
    EXPECT_EQ(ParseCommandLine({"--print-progress"}).command, "print-progress");
    EXPECT_EQ(ParseCommandLine({"--fullscreen"}).options.extra.at("window"), "fullscreen");
    // Both window flags write the same key. Repeating one is harmless; only the two different ones
    // together are refused.
    EXPECT_EQ(ParseCommandLine({"--windowed", "--windowed"}).options.extra.at("window"), "windowed");
    EXPECT_TRUE(ParseCommandLine({"--help", "--headless"}).help) << "help wins over the checks";
}

TEST(CommandLine, HelpAndTheReadmeSynopsisListTheSameFlags) {
    std::string usage = frost::Usage();
    // The spaces around the flag make the match exact: --screenshot is not satisfied by the entry
    // for --screenshot-frame.
    for (const std::string& flag : frost::FlagNames())
        EXPECT_NE(usage.find("  " + flag + " "), std::string::npos) << flag << " missing from --help";

    std::ifstream in(std::string(FROSTLEAF_SOURCE_DIR) + "/README.md");
    std::stringstream readme;
    readme << in.rdbuf();
    std::string text = readme.str();
    size_t at = text.find("    frostleaf [");
    ASSERT_NE(at, std::string::npos) << "README has a synopsis";
    // The synopsis ends at the first blank line. If there is none, the count is still huge and
    // substr takes the rest of the text.
    std::string synopsis = text.substr(at, text.find("\n\n", at) - at);
    std::set<std::string> inReadme;
    // Captures a flag only right after an opening bracket, so [--level NAME] gives --level. A
    // second flag inside the same bracket would not be collected.
    std::regex flag(R"(\[(--[a-z-]+))");
    for (std::sregex_iterator i(synopsis.begin(), synopsis.end(), flag), end; i != end; ++i) inReadme.insert((*i)[1]);
    std::set<std::string> inHelp;
    for (const std::string& f : frost::FlagNames()) inHelp.insert(f);
    EXPECT_EQ(inReadme, inHelp);
}

// The executable itself: exit codes and what reaches the terminal.
namespace {
// The status stays -1 when the program could not be started or did not exit by itself, for example
// when a signal ended it.
struct Ran {
    int status = -1;
    std::string output;
};
Ran RunFrostleaf(const std::string& args, const std::string& env = "") {
    // The text is run by a shell. env goes in front as it is and so has to end with a space, and
    // 2>&1 adds the error messages to the captured output.
    std::string cmd = env + std::string(FROSTLEAF_BINARY_DIR) + "/frostleaf " + args + " 2>&1";
    Ran r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    // Reads until the program closes its output, before pclose waits for it; a program still
    // writing into a full pipe would otherwise never finish.
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.output.append(buf, n);
    int st = pclose(p);
    // pclose returns a wait status, not the exit code, and WEXITSTATUS means something only after
    // a normal exit.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}
}  // namespace

TEST(Executable, ExitCodesOfRefusedLinesAndMissingDisplay) {
    Ran typo = RunFrostleaf("--levle Forest");
    EXPECT_EQ(typo.status, 2);
    EXPECT_NE(typo.output.find("unknown option \"--levle\""), std::string::npos) << typo.output;
    EXPECT_NE(typo.output.find("Usage: frostleaf"), std::string::npos) << "the usage follows";

    EXPECT_EQ(RunFrostleaf("--headless --level Forest").status, 2);
    EXPECT_EQ(RunFrostleaf("--help").status, 0);

    // A window without any display: one clear error, and a failure, not a run nobody sees.
    Ran noDisplay = RunFrostleaf("--level Forest --frames 5 --data-dir " + std::string(FROSTLEAF_BINARY_DIR) + "/test_app_data",
                                 "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ");
    // env replaces itself with the program, so this is the program's own exit code.
    // SDL_VIDEODRIVER is removed as well, since a dummy driver set there would open a window
    // without any display.
    EXPECT_NE(noDisplay.status, 0);
    size_t first = noDisplay.output.find("frostleaf: cannot open a window");
    EXPECT_NE(first, std::string::npos) << noDisplay.output;
    // Searching on from just behind the first hit shows that no second line with the program's
    // prefix follows.
    EXPECT_EQ(noDisplay.output.find("frostleaf:", first + 1), std::string::npos) << noDisplay.output;
    EXPECT_EQ(noDisplay.output.find("\"frames\""), std::string::npos) << "no summary of a run that did not happen";
}
