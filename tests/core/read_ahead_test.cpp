// Content JSON parsed on a worker at start-up: the loads that follow get what reading the file
// themselves would give, errors and later changes included.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/core/assets.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

void Write(const std::string& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr) << path;
    std::fputs(text.c_str(), f);
    std::fclose(f);
}

std::string LoadErrorOf(const std::string& relative) {
    try {
        fl::Assets::ReadJson(relative);
    } catch (const fl::LoadError& e) {
        return e.what();
    }
    return "(loaded)";
}

}  // namespace

TEST(ReadAheadJson, LoadsGetTheFileAsOnDiskWithTheSameErrors) {
    testsupport::TempDir root;
    ASSERT_FALSE(root.path.empty());
    fs::create_directories(root / "templates");
    fs::create_directories(root / "other");
    Write(root / "templates/same.json", R"({"v": 1})");
    Write(root / "templates/changed.json", R"({"v": 1})");
    Write(root / "templates/bad.json", R"({"v": })");
    Write(root / "other/elsewhere.json", R"({"v": 3})");
    const std::string previousRoot = fl::Assets::ContentRoot();
    fl::Assets::SetContentRoot(root.path.string());

    fl::Assets::ReadAheadJson({"templates"});
    const std::string aheadError = LoadErrorOf("templates/bad.json");  // waits for the worker
    Write(root / "templates/changed.json", R"({"v": 22})");  // changed since the worker read it
    // Same size and time as when it was read: the copy parsed ahead is the file.
    const auto written = fs::last_write_time(root / "templates/same.json");
    Write(root / "templates/same.json", R"({"v": 7})");
    fs::last_write_time(root / "templates/same.json", written);

    EXPECT_EQ(fl::Assets::ReadJson("templates/same.json")["v"], 1);
    EXPECT_EQ(fl::Assets::ReadJson("templates/changed.json")["v"], 22);
    EXPECT_EQ(fl::Assets::ReadJson("other/elsewhere.json")["v"], 3);
    // Taken once: the next load reads the file.
    EXPECT_EQ(fl::Assets::ReadJson("templates/same.json")["v"], 7);
    fl::Assets::FinishReadAhead();

    const std::string diskError = LoadErrorOf("templates/bad.json");
    EXPECT_NE(diskError.find("bad.json"), std::string::npos) << diskError;
    EXPECT_EQ(aheadError, diskError);
    fl::Assets::SetContentRoot(previousRoot);
}
