// Freezing: units encased in frost blocks, re-freezing and its push, thawing and breaking
// the ice, and loose ice chunks that freeze what they touch.
#include "engine/audio/audio_system.h"
#include "engine/core/engine_modules.h"
#include "engine/core/template.h"
#include "engine/render/camera.h"
#include "game/combat/ice_block.h"
#include "game/combat/ice_block_basic.h"
#include "game/combat/unit_frost.h"
#include "tests/combat/combat_rig.h"

using namespace combat_rig;
using frost::UNITSTATE;

namespace {

// A frost block with a 3 s thaw and a (2, 4) push, no clips: the tests raise its events.
std::shared_ptr<fl::Template> FrostBlockTemplate() {
    return fl::Template::FromJson("TestFrostBlock", fl::Json::parse(R"({
        "name": "FrostBlock", "layer": 14,
        "components": [
            {"type": "BoxCollider", "size": [1.0, 1.0], "offset": [0, 0.5]},
            {"type": "IceBlock", "freezeTime": 3, "knockBackForce": [2, 4]}
        ]})"));
}

class FreezingTest : public CombatTest {
protected:
    Fighter Frozen(float freezeTime = 0) {
        rig.Floor();
        Fighter f = Make({0, kStandY}, {.layer = kEnemy});
        frost = f.e->AddComponent<frost::UnitFrost>();
        frost->frostBlock = FrostBlockTemplate();
        frost->freezeTime = freezeTime;
        frost->freezeSFX = "event:/combat/freeze";
        rig.Frames(3);
        return f;
    }
    std::vector<frost::IceBlock*> Blocks(const Fighter& f) const {
        std::vector<frost::IceBlock*> out;
        for (fl::Entity* c : f.e->Children())
            if (auto* b = c->GetComponent<frost::IceBlock>()) out.push_back(b);
        return out;
    }
    frost::UnitFrost* frost = nullptr;
};

}  // namespace

TEST_F(FreezingTest, AUnitFrozenTwiceGetsOneBlockAndOneSound) {
    fl::LaunchOptions options;
    options.headless = true;
    auto* audio = rig.world.AddSystem<fl::AudioSystem>(rig.world, options);
    rig.world.CreateEntity("Camera")->AddComponent<fl::Camera>();
    Fighter f = Frozen();
    auto square = std::make_shared<fl::Sprite>();
    square->rect = {0, 0, 16, 16};
    f.sprite->SetSprite(square);  // on screen, so its sounds are heard
    fl::Entity* snowball = Source(-2);
    EXPECT_TRUE(frost->Frost(snowball));
    EXPECT_TRUE(frost->Frost(snowball));  // already frozen: the snowball is still used up
    EXPECT_EQ(f.State(), UNITSTATE::FREEZED);
    ASSERT_EQ(Blocks(f).size(), 1u);
    // At the bottom of the collider (centre 0.55, half height 0.5, radius 0.05).
    EXPECT_NEAR(Blocks(f)[0]->GetEntity()->Position().y, 0.0f, 0.01f);
    EXPECT_FALSE(f.e->GetComponent<fl::Animator>()->Enabled());
    EXPECT_EQ(f.body->GravityScale(), 1.0f);
    int plays = 0;
    for (auto& [path, n] : audio->StartCounts()) plays += path == "event:/combat/freeze" ? n : 0;
    EXPECT_EQ(plays, 1);
}

TEST_F(FreezingTest, WithoutAFreezeTimeTheBlockKeepsItsTemplatesTime) {
    Fighter f = Frozen(0);
    frost->Frost(Source(-2));
    EXPECT_EQ(Blocks(f)[0]->FreezeTime(), 3.0f);  // the template's own
}

TEST_F(FreezingTest, AFreezeTimeOnTheFreezerIsGivenToTheBlock) {
    Fighter f = Frozen(5);
    frost->Frost(Source(-2));
    EXPECT_EQ(Blocks(f)[0]->FreezeTime(), 5.0f);
}

TEST_F(FreezingTest, RefreezingRestartsTheTimeAndPushesAwayUntilTheFreezeIsDone) {
    Fighter f = Frozen();
    frost->Frost(Source(-2));
    frost::IceBlock* block = Blocks(f)[0];
    rig.Frames(100);  // 2 s of the 3
    // From the left at the same height: pushed right.
    EXPECT_TRUE(block->Frost(Source(-1, 0.3f)));
    EXPECT_EQ(f.V().x, 2.0f);
    EXPECT_EQ(f.V().y, 4.0f);
    rig.Frames(100);  // 4 s after freezing, 2 s after the renewal: still frozen
    EXPECT_EQ(f.State(), UNITSTATE::FREEZED);
    // From more than 0.95 above: only the upward push.
    EXPECT_TRUE(block->Frost(Source(0.5f, 1.0f)));
    EXPECT_EQ(f.V().x, 0.0f);
    EXPECT_EQ(f.V().y, 4.0f);
    block->AE_FrostEnd();
    EXPECT_FALSE(block->Frost(Source(-1)));
}

TEST_F(FreezingTest, BreakingTheBlockFreesTheUnitAtOnce) {
    Fighter f = Frozen();
    frost->Frost(Source(-2));
    rig.Frames(10);
    frost::IceBlock* block = Blocks(f)[0];
    EXPECT_TRUE(block->Hit(Source(1)));
    EXPECT_EQ(f.State(), UNITSTATE::IDLE);  // grounded
    EXPECT_TRUE(f.e->GetComponent<fl::Animator>()->Enabled());
    EXPECT_EQ(f.body->GravityScale(), 0.0f);
    EXPECT_TRUE(FramesUntil([&] { return Blocks(f).empty(); }, 5));
}

TEST_F(FreezingTest, BreakingTheBlockInTheAirLeavesTheUnitFalling) {
    Fighter f = Frozen();
    frost->Frost(Source(-2));
    f.e->SetPosition({0, 4, 0});  // knocked high, still encased
    rig.Frames(2);
    EXPECT_TRUE(Blocks(f)[0]->Hit(Source(1, 4)));
    EXPECT_EQ(f.State(), UNITSTATE::FALL);
}

TEST_F(FreezingTest, ALooseChunkOnAFreezableUnitFreezesItInTheFirstFrameAndIsUsedUp) {
    Fighter f = Frozen();
    fl::Entity* chunk = rig.world.CreateEntity("Chunk");
    chunk->SetActive(false);
    chunk->SetPosition({0, 1.3f, 0});  // resting on the unit's head (top 1.1)
    auto* basic = chunk->AddComponent<frost::IceBlockBasic>();
    basic->CollisionFallFrostLayer = fl::LayerMask::Of(kEnemy);
    basic->freezeBlocSize = {0.5f, 0.3f};
    basic->freezeBlocOffsetBottom = {0, -0.3f};
    basic->lifeTime = 6;
    fl::EntityRef ref = chunk;
    chunk->SetActive(true);
    rig.Frames(1);
    EXPECT_EQ(f.State(), UNITSTATE::FREEZED);
    EXPECT_EQ(Blocks(f).size(), 1u);
    rig.Frames(1);
    EXPECT_FALSE(ref);
}

TEST(IceChunk, AChunkThatTouchesNothingThawsAfterItsLifeTime) {
    unit_rig::Rig rig;
    rig.Floor();
    fl::Entity* chunk = rig.world.Instantiate("IceChunk", {0, 0.25f, 0});
    ASSERT_NE(chunk, nullptr);
    fl::EntityRef ref = chunk;
    float life = chunk->GetComponent<frost::IceBlockBasic>()->lifeTime;
    int frames = static_cast<int>(life / 0.02f);
    auto* animator = chunk->GetComponent<fl::Animator>();
    rig.Frames(frames - 5);
    EXPECT_FALSE(animator->IsTriggerSet("Defrost") || animator->IsInState("Defrost"));  // not yet
    rig.Frames(10);
    EXPECT_TRUE(animator->IsTriggerSet("Defrost") || animator->IsInState("Defrost"));  // its thaw clip starts
    // The clip's events throw the ice off and remove the chunk.
    chunk->GetComponent<frost::IceBlockBasic>()->AE_Defrost();
    chunk->GetComponent<frost::IceBlockBasic>()->AE_Destroy();
    rig.Frames(1);
    EXPECT_FALSE(ref);
}
