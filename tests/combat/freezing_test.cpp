// Freezing: units encased in frost blocks, re-freezing and its push, thawing and breaking
// the ice, and loose ice chunks that freeze what they touch.
#include <nlohmann/json.hpp>

#include "engine/anim/animator.h"
#include "engine/audio/audio_system.h"
#include "engine/core/assets.h"
#include "engine/core/engine_modules.h"
#include "engine/core/log.h"
#include "engine/core/template.h"
#include "engine/render/camera.h"
#include "game/combat/ice_block.h"
#include "game/combat/ice_block_basic.h"
#include "game/combat/unit_frost.h"
#include "game/units/camera_shake_settings.h"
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

// The shipped frost block, with its clips: the thaw really comes, so a renewal that did not
// restart the time would show. Frozen for 2 s, the unit thaws at about 2.1 s (the thaw clip
// frees it 0.1 s in); renewed at 0.2 s (before AE_FrostEnd at 0.25 s), at about 2.3 s.
class ShippedFrostBlock : public FreezingTest {
protected:
    void Run(bool renew) {
        rig.world.AddSystem<fl::AnimationSystem>(rig.world);
        fl::ProjectSettings::Get();  // the shipped block names its layer
        Fighter f = Frozen(2);
        frost->frostBlock = fl::AssetLoader<fl::Template>::Load("FrostBlock");
        ASSERT_TRUE(frost->Frost(Source(-2)));
        frost::IceBlock* block = Blocks(f)[0];
        rig.Frames(10);  // 0.2 s
        if (renew) {
            // From the left at the same height: pushed right; from more than 0.95 above: only up.
            EXPECT_TRUE(block->Frost(Source(-1, 0.3f)));
            EXPECT_EQ(f.V().x, 3.0f);
            EXPECT_EQ(f.V().y, 5.0f);
            EXPECT_TRUE(block->Frost(Source(0.5f, 1.3f)));
            EXPECT_EQ(f.V().x, 0.0f);
            EXPECT_EQ(f.V().y, 5.0f);
        }
        rig.Frames(100);  // 2.2 s
        EXPECT_EQ(f.State() == UNITSTATE::FREEZED, renew);
        if (!Blocks(f).empty()) EXPECT_FALSE(Blocks(f)[0]->Frost(Source(-1))) << "AE_FrostEnd has come: no more renewals";
        rig.Frames(25);  // 2.7 s
        EXPECT_NE(f.State(), UNITSTATE::FREEZED) << "every freeze ends";
    }
};

TEST_F(ShippedFrostBlock, LeftAloneItThawsAfterItsTime) { Run(false); }

TEST_F(ShippedFrostBlock, RefreezingRestartsTheTimeAndPushesAwayUntilTheFreezeIsDone) { Run(true); }

TEST_F(FreezingTest, BreakingTheBlockFreesTheUnitAtOnce) {
    Fighter f = Frozen();
    frost->Frost(Source(-2));
    rig.Frames(10);
    frost::IceBlock* block = Blocks(f)[0];
    // Breaking ice shakes the camera, on screen or not (this level has no shake to move).
    block->shakeSettings = std::make_shared<frost::CameraShakeSettings>();
    fl::LogCapture log;
    EXPECT_TRUE(block->Hit(Source(1)));
    EXPECT_EQ(log.CountExact("No CameraShake in this scene: camera shake skipped"), 1);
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

// A loose chunk's two probes: the lower one freezes what it rests on (its fall layers),
// the upper one what walks into it (its own layers), and neither counts the chunk itself.
TEST_F(FreezingTest, ALooseChunksUpperProbeFreezesWhatWalksIntoItOnItsOwnLayers) {
    struct Case {
        const char* what;
        int unitLayer;
        bool frozen;
    };
    const Case cases[] = {{"beside it on the upper probe's layer", kPlayer, true},
                          {"beside it on the fall layer only", kEnemy, false}};
    rig.Floor();
    float x = -8;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        x += 8;
        Fighter f = Make({x, kStandY}, {.layer = c.unitLayer});
        frost = f.e->AddComponent<frost::UnitFrost>();
        frost->frostBlock = FrostBlockTemplate();
        rig.Frames(3);
        // Level with the unit's middle, just touching its side; its own collider sits in
        // the lower probe on a layer the lower probe looks for.
        fl::Entity* chunk = rig.world.CreateEntity("Chunk");
        chunk->SetActive(false);
        chunk->SetLayer(kEnemy);
        chunk->SetPosition({x + 0.65f, 2.0f, 0});
        chunk->AddComponent<fl::BoxCollider>()->SetSize({0.48f, 0.4f});
        auto* basic = chunk->AddComponent<frost::IceBlockBasic>();
        basic->CollisionFallFrostLayer = fl::LayerMask::Of(kEnemy);
        basic->CollisionFrostLayer = fl::LayerMask::Of(kPlayer);
        basic->freezeBlocSize = {0.5f, 0.3f};
        basic->freezeBlocOffsetBottom = {0, -0.3f};
        basic->freezeBlocOffsetTop = {0, -1.45f};  // the upper box reaches down to the unit
        basic->lifeTime = 6;
        fl::EntityRef ref = chunk;
        chunk->SetActive(true);
        rig.Frames(1);
        EXPECT_EQ(f.State() == UNITSTATE::FREEZED, c.frozen);
        rig.Frames(1);
        EXPECT_EQ(!ref, c.frozen) << "used up only by what it froze";
    }
}

// A chunk hit by a snowball is encased: a frost block of its own, its sprite gone under it
// once the freeze has set, and no thaw of its own any more.
TEST_F(FreezingTest, AFrozenChunkIsEncasedAndHidden) {
    rig.Floor();
    fl::Entity* chunk = rig.world.CreateEntity("Chunk");
    chunk->SetActive(false);
    chunk->SetPosition({0, 0.25f, 0});
    auto* sprite = chunk->AddComponent<fl::SpriteRenderer>();
    chunk->AddComponent<fl::BoxCollider>()->SetSize({0.48f, 0.4f});
    auto* basic = chunk->AddComponent<frost::IceBlockBasic>();
    basic->frostBlock = FrostBlockTemplate();
    basic->lifeTime = 1;
    chunk->SetActive(true);
    rig.Frames(1);
    ASSERT_TRUE(basic->Frost(Source(-2)));
    int blocks = 0;
    for (fl::Entity* c : chunk->Children()) blocks += c->GetComponent<frost::IceBlock>() != nullptr;
    EXPECT_EQ(blocks, 1);
    rig.Frames(15);  // 0.3 s
    EXPECT_FALSE(sprite->Enabled());
    EXPECT_TRUE(basic->Frost(Source(-2))) << "already frozen: the snowball is used up";
    rig.Frames(60);  // past its own life time
    EXPECT_TRUE(chunk->ActiveInHierarchy());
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
