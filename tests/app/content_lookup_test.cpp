// Where the game finds its content: the order of the places and what a miss reports.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/core/assets.h"
#include "support/temp_dir.h"

namespace {

// Sets $FROSTLEAF_CONTENT for one test and puts the old value back.
struct ContentVariable {
    std::string old;
    bool had = false;
    explicit ContentVariable(const std::string& value) {
        if (const char* v = std::getenv("FROSTLEAF_CONTENT")) {
            old = v;
            had = true;
        }
        setenv("FROSTLEAF_CONTENT", value.c_str(), 1);
    }
    ~ContentVariable() {
        if (had) setenv("FROSTLEAF_CONTENT", old.c_str(), 1);
        else unsetenv("FROSTLEAF_CONTENT");
    }
};

TEST(ContentLookup, FlagThenVariableThenTheBuildsSourceTree) {
    testsupport::TempDir temp;
    std::string withContent = temp / "a";
    std::filesystem::create_directories(withContent);
    std::ofstream(withContent + "/build.json") << "{}";
    std::string empty = temp / "b";
    std::filesystem::create_directories(empty);

    {
        ContentVariable env(withContent);
        EXPECT_EQ(fl::Assets::FindContent("").root, withContent);
        EXPECT_EQ(fl::Assets::FindContent(FROSTLEAF_SOURCE_CONTENT).root, FROSTLEAF_SOURCE_CONTENT) << "the flag wins";
    }
    {
        ContentVariable env(empty);
        fl::ContentSearch search = fl::Assets::FindContent("");
        EXPECT_EQ(search.root, FROSTLEAF_SOURCE_CONTENT) << "a build-folder program falls back to the source tree";
        ASSERT_GE(search.tried.size(), 2u);
        EXPECT_EQ(search.tried[0], empty + " ($FROSTLEAF_CONTENT)");
        EXPECT_NE(search.tried[1].find("share/frostleaf/content (beside the executable)"), std::string::npos);
    }
    // A folder asked for by name is the only one tried, and the miss says so.
    std::string error;
    fl::ContentSearch search = fl::Assets::FindContent(empty);
    EXPECT_EQ(search.root, "");
    EXPECT_EQ(search.tried, std::vector<std::string>{empty + " (--content-dir)"});
    std::string before = fl::Assets::ContentRoot();
    EXPECT_FALSE(fl::Assets::UseContent(empty, &error));
    EXPECT_NE(error.find("no game content found"), std::string::npos);
    EXPECT_NE(error.find(empty + " (--content-dir)"), std::string::npos);
    EXPECT_EQ(fl::Assets::ContentRoot(), before) << "a miss leaves the content root alone";
}

}  // namespace
