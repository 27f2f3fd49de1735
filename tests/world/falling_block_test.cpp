// Falling ground blocks: the spawner's timing, landing and settling into the shaped
// tilemap, and a frozen block that neither takes blows nor settles, and breaks when it thaws.
#include <nlohmann/json.hpp>

#include "engine/audio/audio_system.h"
#include "engine/core/assets.h"
#include "engine/core/engine_modules.h"
#include "engine/core/log.h"
#include "engine/core/template.h"
#include "engine/core/time.h"
#include "engine/anim/animator.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "game/combat/block_frost.h"
#include "game/combat/ice_block.h"
#include "game/world/block_spawner.h"
#include "game/world/ground_block.h"
#include "game/units/camera_shake_settings.h"
#include "game/units/unit_sfx.h"
#include "tests/world/terrain_world.h"

using namespace terrain_test;

namespace {

// The box of 0.96 with a radius of 0.02 on both sides comes to one full unit, the size of a tile.
// The groundLayer entry names the layer the block lands on.
std::shared_ptr<fl::Template> BlockTemplate() {
    fl::ProjectSettings::Get();  // the template names its layers: load the project's layer names
    return fl::Template::FromJson("TestBlock", fl::Json::parse(R"({
        "name": "Block", "layer": "Block",
        "components": [
            {"type": "Body", "bodyType": "dynamic", "freezeRotation": true, "gravityScale": 1},
            {"type": "BoxCollider", "size": [0.96, 0.96], "edgeRadius": 0.02},
            {"type": "GroundBlock", "groundLayer": ["Ground"]}
        ]})"));
}

// Real gravity: blocks fall.
struct FallingWorld {
    // The world must stay declared before the physics pointer, whose initializer uses it; members
    // are initialized in declaration order.
    fl::World world;
    fl::PhysicsWorld* physics = world.AddSystem<fl::PhysicsWorld>(world, fl::PhysicsSettings{});
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(0.02f);
    }
};

}  // namespace

// Two waits apply and the later one wins. Smashed at 0.5, the block could be replaced at 1.5 but
// the 3 second minimum holds it back; smashed at 5, the minimum is long past and the extra second
// gives 6.
TEST(BlockSpawner, TheNextBlockComesNoSoonerThanThreeSecondsAndOneSecondAfterAsking) {
    struct Case {
        float smashAt;
        float nextSpawnAt;
    } cases[] = {{0.5f, 3.0f}, {5.0f, 6.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.smashAt);
        FallingWorld w;
        fl::Entity* e = w.world.CreateEntity("Spawner");
        e->SetPosition({0, 10, 0});
        auto* spawner = e->AddComponent<frost::BlockSpawner>();
        spawner->blockItem = BlockTemplate();
        w.Frames(1);
        // The clock is read after the frame that brings the first block, and later times are
        // measured from here, so the clock's own starting value does not matter.
        float start = fl::Time::GameTime();
        fl::EntityRef first = spawner->CurrentBlock();
        ASSERT_TRUE(first);
        while (fl::Time::GameTime() - start < c.smashAt - 1e-4f) w.Frames(1);
        first->GetComponent<frost::GroundBlock>()->Hit(nullptr);
        fl::Entity* next = nullptr;
        // 500 frames are 10 seconds, well past the latest expected spawn at 6.
        for (int i = 0; i < 500 && !next; ++i) {
            w.Frames(1);
            // The spawner may report no block, or still the old one, for a while after the blow;
            // neither counts as the next.
            if (spawner->CurrentBlock() && spawner->CurrentBlock() != first.Get()) next = spawner->CurrentBlock();
        }
        ASSERT_NE(next, nullptr);
        EXPECT_NEAR(fl::Time::GameTime() - start, c.nextSpawnAt, 0.05f);
    }
}

TEST(GroundBlock, ABlockThatSinksAUnitBelowItsLandingSettlesIntoATile) {
    FallingWorld w;
    ShapedGround ground(w.world);
    ground.Paint(4, 3, "h3l h3m h3r");
    ground.ground->SetActive(true);
    // The drop starts in column 5, one unit above the resting height: row 3 has its top at y 4, so
    // a block one unit high rests with its centre at 4.5.
    fl::Entity* block = w.world.Instantiate(*BlockTemplate(), {5.5f, 5.5f, 0});
    fl::EntityRef ref = block;
    auto* gb = block->GetComponent<frost::GroundBlock>();
    w.Frames(60);
    ASSERT_TRUE(gb->GroundTouched());
    EXPECT_NEAR(gb->WorldPosY(), 4.5f, 0.12f);  // the ground test reaches 0.1 below the block
    ground.map->ClearTile({5, 3});  // its support goes
    // The block now falls from about 4.5 to 3.5, the middle of the emptied cell, and turns into a
    // tile there. Its entity goes away in the process, which ends the loop.
    for (int i = 0; i < 200 && ref; ++i) w.Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(ground.Row(4, 3, 3), "h3l h3s h3r");  // a lone three-layer high tile in row 3
}

// The settling itself: a thud once on landing, then, once the block has sunk a full unit
// below where it landed (not before, not much after), its debris, a shake and the morph
// sound as it turns into ground.
TEST(GroundBlock, ASinkingBlockSettlesOneUnitBelowItsLandingWithDebrisShakeAndSound) {
    FallingWorld w;
    fl::LaunchOptions options;
    options.headless = true;
    auto* audio = w.world.AddSystem<fl::AudioSystem>(w.world, options);
    w.world.CreateEntity("Camera")->AddComponent<fl::Camera>();
    ShapedGround ground(w.world);
    ground.Paint(-1, -1, "h3l h3m h3r");
    ground.ground->SetActive(true);
    fl::Entity* block = w.world.Instantiate(*BlockTemplate(), {0.5f, 1.5f, 0});
    auto sprite = std::make_shared<fl::Sprite>();
    sprite->rect = {0, 0, 16, 16};
    block->AddComponent<fl::SpriteRenderer>()->SetSprite(sprite);
    block->AddComponent<frost::UnitSFX>();
    auto* gb = block->GetComponent<frost::GroundBlock>();
    gb->landSFX = "event:/world/block_land";
    gb->morphSFX = "event:/world/block_morph";
    gb->shakeSettings = std::make_shared<frost::CameraShakeSettings>();
    gb->groundSmallPiece = {fl::Template::FromJson("Piece", fl::Json::parse(R"({"name": "Piece"})"))};
    gb->piecesNum = {3, 0, 0};
    auto starts = [&](const std::string& e) {
        auto it = audio->StartCounts().find(e);
        return it == audio->StartCounts().end() ? 0 : it->second;
    };
    fl::EntityRef ref = block;
    w.Frames(60);
    ASSERT_TRUE(gb->GroundTouched());
    EXPECT_EQ(starts("event:/world/block_land"), 1) << "one thud, not one a frame";
    const float landed = gb->WorldPosY();
    ground.map->ClearTile({0, -1});
    fl::LogCapture log;
    float lastY = landed;
    for (int i = 0; i < 200 && ref; ++i) {
        lastY = block->Position().y;
        w.Frames(1);
    }
    ASSERT_FALSE(ref);
    // Its height in the last frame it was still a block: a full unit down, and the settling
    // came on the frame it passed that.
    EXPECT_GE(lastY, landed - 1 - 1e-3f) << "not before a full unit";
    EXPECT_LT(lastY, landed - 1 + 0.15f) << "nor long after";
    EXPECT_EQ(starts("event:/world/block_morph"), 1);
    EXPECT_EQ(log.CountExact("No CameraShake in this scene: camera shake skipped"), 1);
    int pieces = 0;
    for (fl::Entity* e : w.world.Entities(false)) pieces += e->Name() == "Piece";
    EXPECT_EQ(pieces, 3);
    EXPECT_EQ(starts("event:/world/block_land"), 1);
}

// Either edge alone resting on a ledge is a landing.
TEST(GroundBlock, ABlockWithOneEdgeOnALedgeHasLanded) {
    for (float x : {5.4f, 3.6f}) {  // its left edge on the tile, then its right edge
        SCOPED_TRACE(x);
        FallingWorld w;
        ShapedGround ground(w.world);
        ground.Paint(4, 3, "h3s");
        ground.ground->SetActive(true);
        fl::Entity* block = w.world.Instantiate(*BlockTemplate(), {x, 5.5f, 0});
        w.Frames(60);
        EXPECT_TRUE(block->GetComponent<frost::GroundBlock>()->GroundTouched());
    }
}

TEST(GroundBlock, AFrozenBlockRefusesBlowsAndNeitherLandsNorSettles) {
    FallingWorld w;
    ShapedGround ground(w.world);
    ground.Paint(4, 3, "h3s");
    ground.ground->SetActive(true);
    fl::Entity* block = w.world.Instantiate(*BlockTemplate(), {4.5f, 8.5f, 0});
    auto* gb = block->GetComponent<frost::GroundBlock>();
    // One frame runs first, so the block is already live and falling when it is frozen.
    w.Frames(1);
    gb->SetIsActive(false);
    EXPECT_FALSE(gb->Hit(nullptr));
    // 80 frames are 1.6 seconds of falling towards the tile, and the frozen block must still not
    // report a landing.
    w.Frames(80);
    EXPECT_FALSE(gb->GroundTouched());
    // Taking the support away is what makes a live block settle in the test above, so this rules
    // out settling as well.
    ground.map->ClearTile({4, 3});
    w.Frames(60);  // falls far below where it would have landed
    EXPECT_TRUE(block->ActiveInHierarchy());
    // A dot stands for an empty cell: the block passed through without filling it.
    EXPECT_EQ(ground.Row(4, 3, 1), ".");
    gb->SetIsActive(true);
    // The same blow that was refused now succeeds, so the refusal came from the frozen state
    // alone.
    EXPECT_TRUE(gb->Hit(nullptr));
}

TEST(GroundBlock, TheShippedBlockFrozenRefusesBlowsAndBreaksWhenItThaws) {
    FallingWorld w;
    w.world.AddSystem<fl::AnimationSystem>(w.world);  // the frost block's thaw clip plays
    fl::ProjectSettings::Get();  // the template names its layers
    fl::Entity* floor = w.world.CreateEntity("Floor");
    floor->SetLayer(fl::Layers::NameToLayer("Ground"));
    // The floor is one unit high, which puts its top at y 0. A block centred at 0.5 therefore
    // starts at rest on it.
    floor->SetPosition({0, -0.5f, 0});
    floor->AddComponent<fl::BoxCollider>()->SetSize({10, 1});
    fl::Entity* block = w.world.Instantiate("GroundBlock", {0, 0.5f, 0});
    ASSERT_NE(block, nullptr);
    fl::EntityRef ref = block;
    auto* gb = block->GetComponent<frost::GroundBlock>();
    auto* frost = block->GetComponent<frost::BlockFrost>();
    ASSERT_NE(frost, nullptr);
    w.Frames(5);
    fl::Entity* chunk = w.world.CreateEntity("Chunk");
    chunk->SetPosition({0, 1.2f, 0});

    EXPECT_TRUE(frost->Frost(chunk));
    EXPECT_FALSE(gb->IsActive());
    // Frosting adds the ice as the block's only child. The count must hold before the first child
    // is read.
    ASSERT_EQ(block->Children().size(), 1u);
    auto* ice = block->Children()[0]->GetComponent<frost::IceBlock>();
    ASSERT_NE(ice, nullptr);
    // The time is copied now because the ice is gone along with the block when it is needed.
    const float thaw = ice->FreezeTime();
    EXPECT_FALSE(frost->Frost(chunk)) << "an encased block is not frozen again";
    EXPECT_FALSE(gb->Hit(chunk));

    int frames = 0;
    // The count starts right after the freezing with no frame in between, so frames times 0.02 is
    // the time spent frozen. The limit of 600 frames is 12 seconds.
    for (; frames < 600 && ref; ++frames) w.Frames(1);
    EXPECT_FALSE(ref) << "thawed, it breaks";
    EXPECT_GE(frames * 0.02f, thaw) << "not before it thaws";
}
