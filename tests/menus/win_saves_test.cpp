// What a win writes: the forest won by its shipped replay saves the progress once and the
// ghost once, both off the frame thread, in the order the win asked for them, and both
// files are whole once the run has ended.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/assets.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/save_queue.h"
#include "game/menus/game_menu_pc.h"
#include "game/menus/levels_menu_pc.h"
#include "game/progress/level_json.h"
#include "game/progress/progress_store.h"
#include "game/run/ghost_run.h"
#include "game/run/ghost_track.h"
#include "game/run/player_finish.h"
#include "menus_test_support.h"
#include "support/temp_dir.h"

using namespace frost;

namespace {

// Files renamed into place, by name, in order; "(main)" marks one written on this thread.
struct WriteLog {
    std::mutex m;
    std::vector<std::string> files;
    std::thread::id main = std::this_thread::get_id();

    WriteLog() {
        fl::AtomicFile::SetBeforeRenameHook([this](const std::string& temp) {
            std::lock_guard<std::mutex> hold(m);
            std::string name = temp.substr(temp.find_last_of('/') + 1);
            name = name.substr(0, name.find('.', name.find('.') + 1));  // "<file>.<pid>.<n>.tmp"
            files.push_back(name + (std::this_thread::get_id() == main ? " (main)" : ""));
            return true;
        });
    }
    ~WriteLog() { fl::AtomicFile::SetBeforeRenameHook({}); }
    std::vector<std::string> Take() {
        std::lock_guard<std::mutex> hold(m);
        return std::move(files);
    }
};

}  // namespace

TEST(WinSaves, OneWritePerFileOffTheFrameInOrderAndWholeAfterTheRun) {
    testsupport::TempDir data;  // outlives the run, to read what it left
    WriteLog writes;
    const std::string progressFile = data / "progress.sav0", ghostFile = data / "ghosts/Forest-0.ghost";
    float wonTime = 0;
    int ghostFrames = 0;
    {
        menustest::Game game("Forest", fl::Assets::Path("replays/Forest.replay"),
                             [&](fl::LaunchOptions& o) { o.dataDir = data.path.string(); });
        bool won = false;
        int key = 0;
        PlayerFinish::OnPlayerFinish.Add(&key, [&] { won = true; });
        for (int i = 0; i < 3000 && !won; ++i) game.Frames(1);
        PlayerFinish::OnPlayerFinish.Remove(&key);
        ASSERT_TRUE(won);
        game.Frames(1);
        fl::SaveQueue::Flush();
        // The level's start made the first progress file (a reset, at once); the win wrote
        // one of each, off the frame thread.
        EXPECT_EQ(writes.Take(), (std::vector<std::string>{"progress.sav0 (main)", "progress.sav0", "Forest-0.ghost"}));

        wonTime = LevelsMenuPC::Of(*game.world)->Levels().LevelsList()[0].LevelTimeStoryMode()[0];
        ghostFrames = game.world->FindObjectOfType<GhostRun>()->FramesRecorded();
        // A save asked for just before the quit.
        auto* lm = LevelsMenuPC::Of(*game.world);
        lm->Levels().SetTimeRecordArcadeMode(123);
        lm->SaveProgress();
    }
    // The run has ended: the quit waited for that save, and every file is whole.
    EXPECT_EQ(writes.Take(), std::vector<std::string>{"progress.sav0"});
    std::string text, error;
    ASSERT_EQ(ReadProgressText(progressFile, text, error), PROGRESSREAD::OK) << error;
    LevelsPC saved;
    OverwriteFromJsonText(text, saved, progressFile);
    EXPECT_GT(wonTime, 0.0f);
    EXPECT_EQ(saved.LevelsList().at(0).LevelTimeStoryMode().at(0), wonTime);
    EXPECT_EQ(saved.TimeRecordArcadeMode(), 123.0f) << "the last save asked for is the one on disk";
    std::string ghost;
    ASSERT_TRUE(fl::AtomicFile::Read(ghostFile, ghost));
    EXPECT_EQ(static_cast<int>(GhostTrack::Parse(ghost, ghostFile).frames.size()), ghostFrames);
}
