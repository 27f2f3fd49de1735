// Stomp and head-bump triggers on real bodies: when they are live, where they sweep, what
// a taken or refused blow does to the unit's jump, and a stomp onto an enemy's spikes.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/physics/body.h"
#include "engine/physics/box_collider.h"
#include "game/hazards/spike.h"
#include "game/hazards/vertical_hit.h"
#include "game/hazards/vertical_hit_block.h"
#include "tests/combat/combat_rig.h"

using namespace frost;
using namespace combat_rig;

namespace {

using BumpTest = CombatTest;

// A trigger child of `parent` carrying T, on the trigger layer.
template <class T>
T* Trigger(unit_rig::Rig& rig, fl::Entity* parent, fl::Vec2 offset, bool top, int layerMask) {
    fl::Entity* e = rig.world.CreateEntity(top ? "Head" : "Feet", parent);
    e->SetLayer(13);
    auto* bc = e->AddComponent<fl::BoxCollider>();
    bc->SetSize({0.3f, 0.2f});
    bc->SetTrigger(true);
    auto* t = e->AddComponent<T>();
    t->offset = offset;
    t->topTrigger = top;
    t->CollisionLayer = fl::LayerMask(static_cast<uint32_t>(layerMask));
    return t;
}

TEST_F(BumpTest, FeetTriggerIsLiveOnlyBelowMinusOneAndSweepsFromSideToSide) {
    fl::Entity* body = rig.world.CreateEntity("Faller");
    auto* rb = body->AddComponent<fl::Body>();
    rb->SetGravityScale(0);
    auto* feet = Trigger<VerticalHit>(rig, body, {0.2f, -0.5f}, false, 1 << kEnemy);
    fl::BoxCollider* bc = feet->GetEntity()->GetComponent<fl::BoxCollider>();
    rig.Frames(1);

    rb->SetVelocity({0, -1.0f});
    rig.Frames(1);
    EXPECT_FALSE(bc->Enabled()) << "exactly -1 is not a stomp";

    rb->SetVelocity({0, -1.01f});
    rig.Frames(1);
    EXPECT_TRUE(bc->Enabled());
    EXPECT_FLOAT_EQ(feet->GetEntity()->LocalPosition().x, 0.2f);
    EXPECT_FLOAT_EQ(feet->GetEntity()->LocalPosition().y, -0.5f);
    rig.Frames(1);
    EXPECT_FLOAT_EQ(feet->GetEntity()->LocalPosition().x, -0.2f);
    rig.Frames(1);
    EXPECT_FLOAT_EQ(feet->GetEntity()->LocalPosition().x, 0.2f);

    // A disabled trigger component leaves its collider as it was.
    feet->SetEnabled(false);
    rb->SetVelocity({0, 0});
    rig.Frames(2);
    EXPECT_TRUE(bc->Enabled());
}

// When each trigger is live and at what height: a head above 0.01 units per second, the
// bump trigger of a block above 0.1 and at its full height only once the speed rounds to 1
// (below that at the centre), and never as a feet variant.
TEST_F(BumpTest, HeadAndBlockTriggersWakeAtTheirOwnSpeeds) {
    struct Case {
        bool block, top;
        float vy;
        bool live;
        float y;  // local height when live
    };
    const Case cases[] = {
        {false, true, 0.01f, false, 0},   {false, true, 0.02f, true, 0.65f}, {false, true, 3, true, 0.65f},
        {false, true, -3, false, 0},      {true, true, 0.1f, false, 0},      {true, true, 0.3f, true, 0},
        {true, true, 0.6f, true, 0.65f},  {true, true, 4, true, 0.65f},      {true, false, 4, false, 0},
        {true, false, -4, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.block ? "block" : "head") + (c.top ? " top" : " feet") + " at " +
                     std::to_string(c.vy));
        fl::Entity* body = rig.world.CreateEntity("Riser");
        auto* rb = body->AddComponent<fl::Body>();
        rb->SetGravityScale(0);
        fl::Component* t = c.block ? static_cast<fl::Component*>(
                                         Trigger<VerticalHitBlock>(rig, body, {0.1f, 0.65f}, c.top, 1 << kEnemy))
                                   : Trigger<VerticalHit>(rig, body, {0.1f, 0.65f}, c.top, 1 << kEnemy);
        fl::BoxCollider* bc = t->GetEntity()->GetComponent<fl::BoxCollider>();
        rig.Frames(1);
        rb->SetVelocity({0, c.vy});
        rig.Frames(1);
        EXPECT_EQ(bc->Enabled(), c.live);
        if (c.live) {
            EXPECT_FLOAT_EQ(t->GetEntity()->LocalPosition().y, c.y);
        }
        rig.world.Destroy(body);
        rig.Frames(1);
    }
}

TEST_F(BumpTest, StompingAnInvulnerableEnemyStillBouncesAndCostsItNothing) {
    rig.Floor();
    Fighter enemy = Make({0, kStandY}, {.layer = kEnemy});
    rig.Frames(3);
    ASSERT_TRUE(enemy.hurt->Hit(Source(-1)));
    enemy.Op("AE_StopHurt");
    ASSERT_TRUE(FramesUntil([&] { return enemy.State() == UNITSTATE::IDLE; }, 60));
    ASSERT_EQ(enemy.hurt->CurrentHealth(), 2);

    Fighter hero = Make({0, 3.5f});
    Trigger<VerticalHit>(rig, hero.e, {0.15f, -0.55f}, false, 1 << kEnemy);
    float lowest = 10;
    bool bounced = false;
    for (int i = 0; i < 60 && !bounced; ++i) {
        rig.Frames(1);
        lowest = std::min(lowest, hero.e->Position().y);
        bounced = hero.V().y > 0;
    }
    EXPECT_TRUE(bounced);
    EXPECT_GT(lowest, 1.5f) << "it bounced off the enemy's head";
    EXPECT_TRUE(hero.jump->SecondJumpDone()) << "the stomp used up the second jump";
    EXPECT_EQ(enemy.hurt->CurrentHealth(), 2);
}

TEST_F(BumpTest, FeetOnTheGroundStompNothingTheyReachInto) {
    rig.Floor();
    Fighter enemy = Make({0, kStandY}, {.layer = kEnemy});
    // Beside the enemy, with feet that sweep out into it.
    Fighter hero = Make({1.2f, kStandY});
    Trigger<VerticalHit>(rig, hero.e, {0.9f, -0.3f}, false, 1 << kEnemy);
    rig.Frames(30);
    ASSERT_TRUE(hero.state->CurrentGroundedState());
    EXPECT_EQ(enemy.hurt->CurrentHealth(), 3) << "a standing unit's step of gravity is no fall";
    EXPECT_FALSE(hero.jump->SecondJumpDone());
}

TEST_F(BumpTest, RefusedHeadHitKeepsTheJumpButTheBlockTriggerStopsItFirst) {
    rig.Floor();
    unit_rig::Hero plain = rig.MakeHero({-4, kStandY});
    unit_rig::Hero blocky = rig.MakeHero({4, kStandY});
    Trigger<VerticalHit>(rig, plain.e, {0.1f, 0.65f}, true, 1 << kEnemy);
    Trigger<VerticalHitBlock>(rig, blocky.e, {0.1f, 0.65f}, true, 1 << kEnemy);
    for (float x : {-4.0f, 4.0f}) {
        fl::Entity* shell = rig.Box("Shell", {x, 1.9f}, {1, 0.4f}, kEnemy);
        shell->AddComponent<unit_rig::Breakable>()->strength = 0;  // refuses every blow
    }
    rig.Frames(3);
    for (auto* h : {&plain, &blocky}) {
        h->Op("OnJump", 0.0f);
        h->Op("OnJump", 1.0f);
        h->Op("AE_AddJumpForce");  // the take-off frame of the jump clip
    }
    // The two rise alike until the block trigger meets its shell.
    ASSERT_TRUE(FramesUntil([&] { return blocky.State() == UNITSTATE::FALL; }, 12))
        << "the block trigger stops the jump whatever the answer";
    EXPECT_FLOAT_EQ(blocky.V().y, 0);
    EXPECT_EQ(plain.State(), UNITSTATE::JUMP) << "a refused head hit lets the jump go on";
    EXPECT_GT(plain.V().y, 0);
}

// A stomp onto an enemy whose spiky back reaches above its head: in the step the hero's
// feet come down on it, the feet trigger and the spikes (or a head trigger of the enemy)
// both touch. Which contact the step reports first must not decide between a stomp and a
// hurt.
class StompOnSpikes : public CombatTest {
protected:
    struct Scene {
        Fighter hero, enemy;
        VerticalHit* feet = nullptr;
        Spike* spike = nullptr;
        VerticalHit* head = nullptr;  // the enemy's, hitting heroes from below
    };
    Scene Build() {
        rig.Floor();
        Scene s;
        s.enemy = Make({0, kStandY}, {.layer = kEnemy});
        fl::Entity* back = rig.world.CreateEntity("Spikes", s.enemy.e);
        back->SetLayer(12);
        back->SetLocalPosition({0, 0.55f, 0});
        auto* bc = back->AddComponent<fl::BoxCollider>();
        bc->SetSize({0.9f, 0.3f});
        bc->SetTrigger(true);
        s.spike = back->AddComponent<Spike>();
        s.spike->CollisionLayer = fl::LayerMask::Of(kPlayer);
        s.head = Trigger<VerticalHit>(rig, s.enemy.e, {0.15f, 0.6f}, true, 1 << kPlayer);
        // The feet trigger reaches 0.15 below the hero, as the spikes reach above the head.
        s.hero = Make({0.05f, 3.5f});
        s.feet = Trigger<VerticalHit>(rig, s.hero.e, {0.15f, -0.6f}, false, 1 << kEnemy);
        return s;
    }
};

TEST_F(StompOnSpikes, AHeroFallingOntoASpikyBackStompsItUnhurt) {
    Scene s = Build();
    rig.Frames(1);  // health is set at first activation
    ASSERT_TRUE(FramesUntil([&] { return s.enemy.hurt->CurrentHealth() < 3 || s.hero.hurt->CurrentHealth() < 3; }, 120));
    EXPECT_EQ(s.enemy.hurt->CurrentHealth(), 2) << "stomped";
    EXPECT_EQ(s.hero.hurt->CurrentHealth(), 3) << "the spikes gave way to the stomp";
    EXPECT_GT(s.hero.V().y, 0) << "and bounced";
    EXPECT_NE(s.hero.State(), UNITSTATE::HURT);
}

struct StompCase {
    const char* name;
    fl::Vec2 at;  // the hero's centre; the enemy's middle is at y 0.55, the hero's feet 0.55 below its centre
    float vy;
    bool byHead;      // the enemy's head trigger touches the hero, else its spikes do
    bool hurtsFirst;  // the enemy's contact is reported before the hero's feet
    bool heroHurt, enemyHit;
};
void PrintTo(const StompCase& c, std::ostream* os) { *os << c.name; }

class StompContactOrder : public StompOnSpikes, public ::testing::WithParamInterface<StompCase> {};

TEST_P(StompContactOrder, TheStompWinsWhicheverContactComesFirstAndOnlyFromAbove) {
    const StompCase& c = GetParam();
    Scene s = Build();
    rig.Frames(3);
    // The hero where a step left it, its feet trigger as that step set it; then the step's
    // two contacts, in the order of the case.
    s.hero.e->SetPosition({c.at.x, c.at.y, 0});
    s.hero.body->SetVelocity({0, c.vy});
    fl::BoxCollider* feetBox = s.feet->GetEntity()->GetComponent<fl::BoxCollider>();
    feetBox->SetEnabled(c.vy < -1);
    auto hurts = [&] {
        if (c.byHead) s.head->OnTriggerEnter(*s.hero.collider);
        else s.spike->OnTriggerEnter(*s.hero.collider);
    };
    auto stomp = [&] {
        if (feetBox->Enabled() && feetBox->Bounds().Overlaps(s.enemy.collider->Bounds()))
            s.feet->OnTriggerEnter(*s.enemy.collider);
    };
    if (c.hurtsFirst) {
        hurts();
        stomp();
    } else {
        stomp();
        hurts();
    }
    EXPECT_EQ(s.hero.hurt->CurrentHealth(), c.heroHurt ? 2 : 3);
    EXPECT_EQ(s.enemy.hurt->CurrentHealth(), c.enemyHit ? 2 : 3);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StompContactOrder,
    ::testing::Values(StompCase{"FallingOntoItSpikesFirst", {0.05f, 1.72f}, -5, false, true, false, true},
                      StompCase{"FallingOntoItFeetBeforeSpikes", {0.05f, 1.72f}, -5, false, false, false, true},
                      StompCase{"FallingOntoItsRisingHeadHeadFirst", {0.05f, 1.72f}, -5, true, true, false, true},
                      StompCase{"FallingOntoItsRisingHeadFeetFirst", {0.05f, 1.72f}, -5, true, false, false, true},
                      StompCase{"FallingBesideItFeetBelowItsMiddle", {0.75f, 1.0f}, -5, false, true, true, false},
                      StompCase{"RisingIntoItsSpikesFromOverItsBack", {0.05f, 1.72f}, 5, false, true, true, false},
                      StompCase{"RisingIntoItsHeadFromOverIt", {0.05f, 1.72f}, 5, true, true, true, false}),
    [](const ::testing::TestParamInfo<StompCase>& info) { return std::string(info.param.name); });

}  // namespace
