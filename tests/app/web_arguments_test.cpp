// The page address of the browser build: which parameters become flags, and that a link
// can never name a file of its own choosing.
#include <gtest/gtest.h>

#include "app/command_line.h"
#include "app/web_arguments.h"

using frost::WebArgumentsFromQuery;
using Args = std::vector<std::string>;

TEST(WebArguments, TakesTheKnownParametersAndLeavesOutTheRest) {
    struct Case {
        const char* query;
        Args args;
        Args ignored;
    } cases[] = {
        {"", {}, {}},
        {"?", {}, {}},
        {"?device=handheld&replay=MenuToForest",
         {"--device", "handheld", "--replay", "/content/replays/MenuToForest.replay"},
         {}},
        {"level=Forest&&seed=7&frames=600", {"--level", "Forest", "--seed", "7", "--frames", "600"}, {}},
        {"?print-progress", {"--print-progress"}, {}},
        // Decoded before they are judged: %2F is a slash, so still no path.
        {"?replay=..%2F..%2Fhome%2Fweb_user%2Fx", {}, {"replay=..%2F..%2Fhome%2Fweb_user%2Fx"}},
        {"?level=Fo%72est", {"--level", "Forest"}, {}},
        {"?replay=a/b&device=tv&seed=-1&frames=1e9&level=", {},
         {"replay=a/b", "device=tv", "seed=-1", "frames=1e9", "level="}},
        // Flags that write files are not parameters at all.
        {"?record=/home/web_user/.local/share/frostleaf/progress.sav0&screenshot=x.png&data-dir=/tmp",
         {},
         {"record=/home/web_user/.local/share/frostleaf/progress.sav0", "screenshot=x.png", "data-dir=/tmp"}},
        // A value cannot smuggle a second flag in: it stays one word.
        {"?level=--record", {}, {"level=--record"}},
        {"?level=%2D-frames+1", {}, {"level=%2D-frames+1"}},
        {"?seed=%4", {}, {"seed=%4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        frost::WebArguments web = WebArgumentsFromQuery(c.query);
        EXPECT_EQ(web.args, c.args);
        EXPECT_EQ(web.ignored, c.ignored);
    }
}

TEST(WebArguments, WhatTheyGiveTheCommandLineAccepts) {
    frost::CommandLine line = frost::ParseCommandLine(
        WebArgumentsFromQuery("?device=handheld&level=Forest&replay=Forest&seed=3&frames=10").args);
    EXPECT_EQ(line.error, "");
    EXPECT_EQ(line.options.level, "Forest");
    EXPECT_EQ(line.options.replay, "/content/replays/Forest.replay");
    EXPECT_EQ(line.options.seed, 3u);
    EXPECT_EQ(line.options.frames, 10);
}
