// Dressing never moves the game: the grove's replay, played once as shipped and once with
// its decoration drawn from another seed (other floor items, other sprites), runs the hero
// through the same positions and states in every frame, while the dressing itself differs.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/engine_modules.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "game/dressing/floor_items_set.h"
#include "game/run/player_finish.h"
#include "game/units/unit_state.h"
#include "support/temp_dir.h"

namespace {

struct SeededRun {
    std::vector<std::string> hero;   // "x y state" per frame
    std::vector<std::string> items;  // "name x y" of every scattered floor item
    int finishes = 0;
    int errors = 0;
};

SeededRun Play(const char* level, std::optional<uint64_t> decorationSeed) {
    testsupport::TempDir data;
    fl::LaunchOptions options;
    options.headless = true;
    options.level = level;
    options.dataDir = data.path.string();
    options.replay = fl::Assets::Path(std::string("replays/") + level + ".replay");
    fl::Random::Seed(options.seed);

    SeededRun run;
    int key = 0;
    frost::PlayerFinish::OnPlayerFinish.Add(&key, [&]() { ++run.finishes; });
    {
        fl::LogCapture log;
        fl::World world;
        fl::EngineModules::InstallAll(world, options);
        world.Scenes().LoadBuildList();
        EXPECT_TRUE(world.Scenes().LoadSceneNow(level));
        // The scatter happens at first activation, in the first frame: re-dress here.
        if (decorationSeed) fl::Random::Decoration().Seed(*decorationSeed);
        for (int frame = 0; frame < 2400 && run.finishes == 0; ++frame) {
            world.Frame(options.fixedDt);
            if (frame == 0)
                for (frost::FloorItemsSet* set : world.FindObjectsOfType<frost::FloorItemsSet>())
                    for (fl::Entity* item : set->GetEntity()->Children()) {
                        std::ostringstream s;
                        s << item->Name() << ' ' << item->Position().x << ' ' << item->Position().y;
                        run.items.push_back(s.str());
                    }
            std::ostringstream s;
            if (fl::Entity* hero = world.FindWithTag("Player")) {
                auto* state = hero->GetComponent<frost::UnitState>();
                s << hero->Position().x << ' ' << hero->Position().y << ' '
                  << (state ? fl::EnumToString(state->CurrentState()) : "-");
            }
            run.hero.push_back(s.str());
        }
        run.errors = log.CountOf(fl::LogLevel::ERROR);
        fl::EngineModules::ShutdownAll();
    }
    frost::PlayerFinish::OnPlayerFinish.Remove(&key);
    return run;
}

TEST(DecorationSeed, ReDressingTheGroveKeepsItsReplayFrameForFrame) {
    const SeededRun shipped = Play("Grove", std::nullopt);
    const SeededRun redressed = Play("Grove", 987654321u);
    ASSERT_FALSE(shipped.items.empty()) << "the grove scatters floor items";
    EXPECT_NE(shipped.items, redressed.items) << "another decoration seed dresses the grove differently";
    EXPECT_EQ(shipped.finishes, 1);
    EXPECT_EQ(shipped.errors, 0);
    ASSERT_EQ(shipped.hero.size(), redressed.hero.size()) << "both runs end in the same frame";
    for (size_t i = 0; i < shipped.hero.size(); ++i)
        ASSERT_EQ(shipped.hero[i], redressed.hero[i]) << "the runs part in frame " << i;
}

}  // namespace
