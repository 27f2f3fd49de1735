// Falling blocks of the thicket, the swamp and the desert settle into their level's breakable
// ground: blows under a fallen block leave the block whole and let it down, and once it is more
// than a cell below where it landed it turns into a three-layer tile of that ground.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "engine/core/engine_modules.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/tilemap/tilemap.h"
#include "game/world/destructable_adjustable_tiles_manager.h"
#include "game/world/ground_block.h"

namespace {

struct Case {
    const char* level;
    int x;    // the column its block lands in
    int row;  // the upper of the two rows of breakable ground it lands on
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.level; }

class BlockSettling : public ::testing::TestWithParam<Case> {};

TEST_P(BlockSettling, BlowsUnderAFallenBlockLetItDownIntoTheGround) {
    const Case& c = GetParam();
    fl::LaunchOptions options;
    options.headless = true;
    options.level = c.level;
    fl::Random::Seed(options.seed);
    {
        fl::World world;
        fl::EngineModules::InstallAll(world, options);
        world.Scenes().LoadBuildList();
        ASSERT_TRUE(world.Scenes().LoadSceneNow(c.level));
        fl::Entity* holder = world.FindByName("Destructable");
        ASSERT_NE(holder, nullptr);
        auto* ground = holder->GetComponentInChildren<frost::DestructableAdjustableTilesManager>();
        ASSERT_NE(ground, nullptr);
        auto* map = holder->GetComponentInChildren<fl::Tilemap>();
        ASSERT_NE(map, nullptr);
        // The level's block over that column (a level may have other spawners).
        frost::GroundBlock* block = nullptr;
        for (int i = 0; i < 300 && !block; ++i) {
            world.Frame(options.fixedDt);
            for (frost::GroundBlock* b : world.FindObjectsOfType<frost::GroundBlock>())
                if (std::abs(b->GetEntity()->Position().x - (c.x + 0.5f)) < 1) block = b;
        }
        ASSERT_NE(block, nullptr);
        fl::EntityRef fallen = block->GetEntity();
        for (int i = 0; i < 150; ++i) world.Frame(options.fixedDt);  // landed and at rest
        ASSERT_TRUE(fallen);
        EXPECT_NEAR(fallen->Position().y, c.row + 1.5f, 0.1f);
        const float x = fallen->Position().x;
        EXPECT_NEAR(x, c.x + 0.5f, 0.55f);

        // Blows on the cells under both its edges, the upper row first.
        fl::Entity* hitter = world.CreateEntity("Blow");
        for (int row : {c.row, c.row - 1})
            for (float edge : {x - 0.45f, x + 0.45f})
                for (int blow = 0; blow < 3 && fallen; ++blow) {
                    hitter->SetPosition({std::floor(edge) + 0.5f, row + 0.5f, 0});
                    ground->Hit(hitter);
                    for (int i = 0; i < 40; ++i) world.Frame(options.fixedDt);
                }
        EXPECT_FALSE(fallen) << "the block settled; it is at " << (fallen ? fallen->Position().y : 0.0f) << " "
                             << (map->GetTile({c.x, c.row}) ? "upper " : "") << (map->GetTile({c.x, c.row - 1}) ? "lower" : "");
        fl::TilePtr tile = map->GetTile({static_cast<int>(std::floor(x)), c.row});
        ASSERT_TRUE(tile) << "a tile where the block was";
        fl::TilePtr settled = nullptr;
        for (const auto& shape : ground->tilesDataList)
            if (shape->height == frost::TILEHEIGHT::TRIPLE && shape->position == frost::TILEPOSITION::HIGH &&
                shape->direction == frost::TILEDIRECTION::SEPARATETILE)
                settled = shape->tile;
        EXPECT_EQ(tile, settled) << tile->name << ": a lone three-layer high tile";
        fl::EngineModules::ShutdownAll();
    }
}

INSTANTIATE_TEST_SUITE_P(Lands, BlockSettling, ::testing::Values(Case{"Thicket", 118, 3}, Case{"Bog", 135, 4},
                                                                  Case{"Dunes", 153, 4}),
                         [](const auto& row) { return std::string(row.param.level); });

}  // namespace
