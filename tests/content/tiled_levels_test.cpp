// Every shipped Tiled level loads, and Tiled itself renders it.
#include <gtest/gtest.h>

#include <SDL_image.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/tilemap/tiled_map_loader.h"
#include "engine/tilemap/tilemap.h"

// Loads each level map with the engine's own loader, then has an external renderer draw the same
// files and looks for a visible pixel in the images. The loading half needs no extra tool, so it
// runs first and its failures count even when the rendering half is skipped. The environment
// declared here is handed to the renderer process, which is how the Qt setting made in the test
// reaches it.
extern char** environ;

namespace {

std::vector<std::filesystem::path> ShippedLevels() {
    std::vector<std::filesystem::path> out;
    std::filesystem::path dir = fl::Assets::Path("scenes");
    if (std::filesystem::is_directory(dir))
        for (auto& entry : std::filesystem::directory_iterator(dir))
            if (entry.path().extension() == ".tmj") out.push_back(entry.path());
    // Directory iteration has no specified order, so sorting keeps the order of failures stable.
    std::sort(out.begin(), out.end());
    return out;
}

std::string FindTmxRasterizer() {
    for (const char* dir : {"/usr/bin", "/usr/local/bin"}) {
        std::string p = std::string(dir) + "/tmxrasterizer";
        if (std::filesystem::exists(p)) return p;
    }
    return "";
}

// Runs the program without a shell; its exit status, or -1 when it could not start.
int RunProgram(const std::vector<std::string>& args) {
    // The pointers borrow from args, which outlives the call, and the list must end with a null
    // pointer.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // The path is used as given, without a PATH search. Failure is a nonzero return value, not -1
    // with errno.
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    // Waiting reaps the child and also ensures that its image is complete before the caller opens
    // it.
    if (waitpid(pid, &status, 0) < 0) return -1;
    // A child killed by a signal has no exit status and gives -1, so a crash cannot pass for
    // success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool HasVisiblePixel(const std::string& png) {
    SDL_Surface* loaded = IMG_Load(png.c_str());
    if (!loaded) return false;
    // This format puts the bytes in R, G, B, A order on any platform, so alpha is at offset 3: for
    // x = 2 it is byte 11 of the row.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!s) return false;
    bool visible = false;
    for (int y = 0; y < s->h && !visible; ++y) {
        // Pitch is the row length in bytes and may include padding, so it is used instead of width
        // times 4.
        auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w && !visible; ++x) visible = row[x * 4 + 3] > 0;
    }
    SDL_FreeSurface(s);
    return visible;
}

TEST(TiledLevels, EveryShippedLevelLoadsAndTiledRendersIt) {
    auto levels = ShippedLevels();
    ASSERT_FALSE(levels.empty()) << "no .tmj under " << fl::Assets::Path("scenes");
    for (const auto& level : levels) {
        SCOPED_TRACE(level.string());
        fl::World world;
        world.AddSystem<fl::PhysicsWorld>(world, fl::PhysicsSettings{});
        fl::LogCapture log;
        fl::Entity* root = nullptr;
        try {
            root = fl::TiledMapLoader::Load(world, level.string(), level.stem().string());
        } catch (const fl::LoadError& e) {
            // Records the failure and goes on to the next level, so one broken map does not hide
            // others. Root is still null here, so the checks below must be skipped.
            ADD_FAILURE() << e.what();
            continue;
        }
        EXPECT_EQ(log.CountOf(fl::LogLevel::ERROR), 0);
        int tiles = 0;
        for (auto* map : root->GetComponentsInChildren<fl::Tilemap>(true)) tiles += map->TileCount();
        EXPECT_GT(tiles, 0);
    }

    std::string rasterizer = FindTmxRasterizer();
    if (rasterizer.empty()) GTEST_SKIP() << "tmxrasterizer (package tiled) is not installed";
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::filesystem::path outDir = std::filesystem::path(FROSTLEAF_BINARY_DIR) / "tiled_renders";
    std::filesystem::create_directories(outDir);
    for (const auto& level : levels) {
        SCOPED_TRACE(level.string());
        std::string png = (outDir / (level.stem().string() + ".png")).string();
        // Removes the image of an earlier run, so the existence check proves that this run wrote
        // one.
        std::filesystem::remove(png);
        ASSERT_EQ(RunProgram({rasterizer, level.string(), png}), 0);
        ASSERT_TRUE(std::filesystem::exists(png));
        EXPECT_GT(std::filesystem::file_size(png), 0u);
        EXPECT_TRUE(HasVisiblePixel(png)) << png << " is blank";
    }
}

}  // namespace
