// UnitHurt and PlayerDead on real bodies: refusals, knock-back, blink, death on landing.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/physics/box_collider.h"
#include "game/hazards/spike.h"
#include "game/hazards/vertical_hit.h"
#include "game/units/camera_shake_settings.h"
#include "tests/combat/combat_rig.h"

using namespace frost;
using namespace combat_rig;

namespace {

using UnitHurtTest = CombatTest;

// A refusal must leave no trace: health, hit object, both flags and the state itself are checked
// after every attempt.
TEST_F(UnitHurtTest, StatesThatCannotBeHurtRefuseHitsAndStuns) {
    Fighter f = Standing();
    fl::Entity* source = Source(-1);
    // DEATH last: once there the state no longer changes.
    for (UNITSTATE s : {UNITSTATE::HURT, UNITSTATE::JUMPDOWN, UNITSTATE::FREEZED, UNITSTATE::HIDE, UNITSTATE::DEATH}) {
        SCOPED_TRACE(fl::EnumToString(s));
        f.state->SetCurrentState(s);
        EXPECT_FALSE(f.hurt->Hit(source));
        EXPECT_FALSE(f.hurt->Stun(source));
        EXPECT_EQ(f.hurt->CurrentHealth(), 3);
        EXPECT_EQ(f.hurt->HitObject(), nullptr);
        EXPECT_FALSE(f.hurt->IsHited());
        EXPECT_FALSE(f.hurt->IsStunned());
        EXPECT_EQ(f.State(), s);
    }
}

// The push is 3 sideways, away from the source, and 6 up. A source at -0.5 gives (3, 6) and one at
// 0.5 gives (-3, 6). At equal x there is no side to flee to, and the unit goes left.
TEST_F(UnitHurtTest, KnockBackPushesAwayFromTheSourceAndLevelSourcesPushLeft) {
    Fighter f = Standing();
    struct Case {
        float sourceX;
        int direction;
    };
    for (Case c : {Case{-0.5f, 1}, Case{0.0f, -1}, Case{0.5f, -1}}) {
        SCOPED_TRACE(c.sourceX);
        // The previous push has moved the unit and left it HURT. Without this reset the next
        // source would lie on the wrong side, or the stun would be refused for the state.
        f.e->SetPosition({0, kStandY, 0});
        f.hurt->SetCurrentHealth(3);
        f.state->SetCurrentState(UNITSTATE::IDLE);
        // A stun each time: the invulnerability window would refuse the later hits.
        ASSERT_TRUE(f.hurt->Stun(Source(c.sourceX)));
        EXPECT_EQ(f.hurt->IncomeAttackDirection(), c.direction);
        EXPECT_FLOAT_EQ(f.V().x, 3.0f * c.direction);
        EXPECT_FLOAT_EQ(f.V().y, 6.0f);
        EXPECT_EQ(f.hurt->CurrentHealth(), 3) << "a stun costs no health";
        rig.Frames(1);
    }
}

TEST_F(UnitHurtTest, InvulnerabilityRefusesHitsButNotStunsAndTheBlinkEndsTheHit) {
    Fighter f = Standing();
    // The spikes and the stomp sit on children of the unit: a hit switches them off and the end of
    // the blink switches them back on.
    fl::Entity* spikes = rig.world.CreateEntity("Spikes", f.e);
    auto* spike = spikes->AddComponent<Spike>();
    fl::Entity* feet = rig.world.CreateEntity("Feet", f.e);
    auto* stomp = feet->AddComponent<VerticalHit>();
    // Three separate sources, because the one being processed is refused for that reason alone. A
    // fresh B can be refused only by the window, and C on the right shows the push to the left.
    fl::Entity* a = Source(-1, kStandY, "A");
    fl::Entity* b = Source(-1, kStandY, "B");
    fl::Entity* c = Source(1, kStandY, "C");

    ASSERT_TRUE(f.hurt->Hit(a));
    EXPECT_EQ(f.hurt->CurrentHealth(), 2);
    EXPECT_EQ(f.State(), UNITSTATE::HURT);
    EXPECT_EQ(f.Trigger(), "Hurt");
    EXPECT_EQ(f.Colour(), (fl::Color{1, 1, 1, 0.25f})) << "the blink starts dimmed";
    EXPECT_FALSE(spike->Enabled());
    EXPECT_FALSE(stomp->Enabled());
    EXPECT_FALSE(f.hurt->Hit(a)) << "the source being processed";

    // Once the unit is IDLE its state no longer refuses blows, which leaves the window as the
    // reason for the next refusal.
    f.Op("AE_StopHurt");  // the hurt clip has ended
    ASSERT_TRUE(FramesUntil([&] { return f.State() == UNITSTATE::IDLE; }, 30));
    EXPECT_FALSE(f.hurt->Hit(b)) << "inside the window";
    EXPECT_EQ(f.hurt->CurrentHealth(), 2);
    EXPECT_EQ(f.hurt->HitObject(), nullptr) << "a refusal clears the hit";

    // A stun passes through the window: it pushes and becomes the hit in progress, but health
    // stays at 2.
    ASSERT_TRUE(f.hurt->Stun(c));
    EXPECT_FLOAT_EQ(f.V().x, -3.0f);
    EXPECT_EQ(f.hurt->CurrentHealth(), 2);
    EXPECT_EQ(f.hurt->HitObject(), c);

    // The stun sets a new hit time. The hit object turning null marks the end of the blink, which
    // must not come sooner than 1 s after the stun.
    const float stunnedAt = f.hurt->LastHitTime();
    ASSERT_TRUE(FramesUntil([&] { return f.hurt->HitObject() == nullptr; }, 200));
    EXPECT_GE(fl::Time::GameTime(), stunnedAt + 1.0f);
    EXPECT_EQ(f.Colour(), (fl::Color{1, 1, 1, 1}));
    EXPECT_TRUE(spike->Enabled());
    EXPECT_TRUE(stomp->Enabled());
    EXPECT_FALSE(f.hurt->IsStunned());

    // The same source that was refused while in progress is accepted again now, taking health from
    // 2 to 1.
    EXPECT_TRUE(f.hurt->Hit(a)) << "the window is over";
    EXPECT_EQ(f.hurt->CurrentHealth(), 1);
}

TEST_F(UnitHurtTest, OneHeartKillsAtOnceAndTheUnitLiesDownOnLanding) {
    Fighter f = Standing({.maxHealth = 1});
    ASSERT_TRUE(f.hurt->Hit(Source(-1)));
    EXPECT_EQ(f.hurt->CurrentHealth(), 0);
    EXPECT_EQ(f.Trigger(), "Death");
    EXPECT_EQ(f.State(), UNITSTATE::HURT);
    EXPECT_EQ(f.e->Layer(), kDead);
    EXPECT_EQ(f.Colour(), (fl::Color{1, 1, 1, 1})) << "no blink";

    // The clip's death frame comes while the knock-back still carries the unit.
    ASSERT_TRUE(FramesUntil([&] { return !f.state->CurrentGroundedState(); }, 20));
    f.Op("AE_Death");
    rig.Frames(1);
    EXPECT_EQ(f.State(), UNITSTATE::HURT) << "still in the air";
    // Death needs both the clip's event, already raised, and the landing. Velocity is zero by
    // then, so the body does not slide on.
    ASSERT_TRUE(FramesUntil([&] { return f.State() == UNITSTATE::DEATH; }, 200));
    EXPECT_TRUE(f.state->CurrentGroundedState());
    EXPECT_EQ(f.V(), (fl::Vec2{0, 0}));
    rig.Frames(60);
    EXPECT_EQ(f.Colour(), (fl::Color{1, 1, 1, 1}));
    EXPECT_NE(f.hurt->HitObject(), nullptr) << "the killing blow stays the hit in progress";
    EXPECT_FALSE(f.hurt->Hit(Source(1))) << "the dead refuse blows";
}

TEST_F(UnitHurtTest, KillingHitDuringABlinkLeavesTheColourOfThatPhase) {
    Fighter f = Standing({.maxHealth = 1});
    // Makes the stun's blink outlast the time in which hits are refused, so that a killing blow
    // can land while the unit is still blinking.
    f.hurt->stunMultiplier = 3;
    fl::Entity* spikes = rig.world.CreateEntity("Spikes", f.e);
    auto* spike = spikes->AddComponent<Spike>();
    ASSERT_TRUE(f.hurt->Stun(Source(-1, kStandY, "Gust")));
    const float t0 = f.hurt->LastHitTime();
    // Two conditions at once: far enough past the stun for a hit to be taken, and a dimmed phase
    // of the blink, so the colour left behind can be told from the normal one.
    ASSERT_TRUE(FramesUntil([&] { return fl::Time::GameTime() > t0 + 1.1f && f.Colour().a < 1; }, 200));

    ASSERT_TRUE(f.hurt->Hit(Source(1, kStandY, "Bullet")));
    EXPECT_EQ(f.Trigger(), "Death");
    // Three seconds, long enough for a blink still running to have changed the colour or switched
    // the spikes back on.
    rig.Frames(150);
    EXPECT_EQ(f.Colour(), (fl::Color{1, 1, 1, 0.25f}));
    EXPECT_FALSE(spike->Enabled()) << "no blink ends, so the spikes stay off";
}

TEST_F(UnitHurtTest, PlayerDeadAnnouncesOnceAndDeactivatesTheHero) {
    rig.Floor();
    // Two heroes for two ways to die: one by a blow, the other by its health being set to 0
    // without any blow.
    Fighter announced = Make({-3, kStandY}, {.maxHealth = 1, .playerDead = true});
    Fighter silent = Make({3, kStandY}, {.maxHealth = 2, .playerDead = true});
    rig.Frames(3);
    auto* pd = announced.e->GetComponent<PlayerDead>();

    int raised = 0;
    int key = 0;
    ASSERT_TRUE(announced.hurt->Hit(Source(-4)));
    // The clip's event alone is not the end: the test then waits until the unit counts as dead,
    // and only from there does the dust clip play.
    announced.Op("AE_Death");
    ASSERT_TRUE(FramesUntil([&] { return pd->Dead(); }, 200));
    EXPECT_EQ(announced.State(), UNITSTATE::DEATH);
    EXPECT_EQ(announced.Trigger(), "DeathDust");

    // The event is shared by all heroes and the handler holds references to locals, so it is
    // removed right after the call. Left in place, it would outlive this test and write to dead
    // variables.
    PlayerDead::OnPlayerDead.Add(&key, [&] { ++raised; });
    announced.Op("AE_DeathDustEnd");
    PlayerDead::OnPlayerDead.Remove(&key);
    EXPECT_EQ(raised, 1);
    EXPECT_FALSE(announced.e->ActiveSelf());

    // Health emptied while idle (set from outside) counts as a death too; nobody listens.
    auto* quiet = silent.e->GetComponent<PlayerDead>();
    silent.hurt->SetCurrentHealth(0);
    rig.Frames(1);
    EXPECT_TRUE(quiet->Dead());
    EXPECT_EQ(silent.Trigger(), "DeathDust");
    // Clears the recorded trigger, so that a second DeathDust in the following frames would show
    // up.
    silent.anim->oldTriggerName.clear();
    rig.Frames(5);
    EXPECT_EQ(silent.Trigger(), "") << "later frames do nothing";
    silent.Op("AE_DeathDustEnd");
    EXPECT_FALSE(silent.e->ActiveSelf());
    // Still 1: the handler was removed before the second hero's dust ended, so that end is not
    // counted.
    EXPECT_EQ(raised, 1);
}

// A blow shakes the camera only for a unit on screen: an enemy hurt far away must not
// shake the hero's view. With no shake in the level the request shows as a warning.
TEST_F(UnitHurtTest, ABlowShakesTheCameraOnlyForAUnitOnScreen) {
    rig.Floor();
    rig.world.CreateEntity("Camera")->AddComponent<fl::Camera>();
    auto settings = std::make_shared<CameraShakeSettings>();
    auto sprite = std::make_shared<fl::Sprite>();
    // Gives the sprite an area, so that being on screen depends on where the unit stands. One
    // stands at the origin and the other 200 units away.
    sprite->rect = {0, 0, 16, 16};
    Fighter near = Make({0, kStandY});
    Fighter far = Make({200, kStandY});
    for (Fighter* f : {&near, &far}) {
        f->sprite->SetSprite(sprite);
        f->hurt->shakeSettings = settings;
    }
    rig.Frames(3);
    const std::string skipped = "No CameraShake in this scene: camera shake skipped";
    // Starts after the setup frames and counts on from there. The far unit is hit first, so the
    // count must go from 0 to 1 with the near one.
    fl::LogCapture log;
    ASSERT_TRUE(far.hurt->Hit(Source(199)));
    EXPECT_EQ(log.CountExact(skipped), 0) << "off screen";
    ASSERT_TRUE(near.hurt->Hit(Source(-1)));
    EXPECT_EQ(log.CountExact(skipped), 1) << "on screen";
}

// A flyer shot down is a flyer no more: it falls under its own gravity, without flapping
// or hovering, and lies down only once it has landed.
TEST_F(UnitHurtTest, AFlyerShotDownFallsAndLiesDownOnLanding) {
    rig.Floor();
    Fighter f = Make({0, 3}, {.maxHealth = 1});
    // Makes a flyer out of an ordinary fighter. Its gravity is set to 1 so that it has a pull of
    // its own to fall under once it stops flying.
    f.state->SetFlying(true);
    f.movement->SetGravityScale(1);
    rig.Frames(2);
    ASSERT_TRUE(f.hurt->Hit(Source(-1)));
    EXPECT_FALSE(f.state->Flying()) << "the killing blow grounds it for good";
    // Raised while the unit is still near height 3, so lying down has to wait for the ground. The
    // 300 frames below allow 6 s for the fall.
    f.Op("AE_Death");
    rig.Frames(1);
    EXPECT_EQ(f.State(), UNITSTATE::HURT) << "still in the air";
    ASSERT_TRUE(FramesUntil([&] { return f.State() == UNITSTATE::DEATH; }, 300));
    EXPECT_TRUE(f.state->CurrentGroundedState());
    EXPECT_LT(f.e->Position().y, 1.0f) << "on the floor";
}

}  // namespace
