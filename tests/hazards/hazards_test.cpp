// Spikes, gusts and tornadoes on real bodies and contacts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/core/engine_modules.h"
#include "engine/core/time.h"
#include "engine/physics/body.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "game/hazards/gust.h"
#include "game/hazards/spike.h"
#include "game/hazards/tornado.h"
#include "tests/combat/combat_rig.h"

using namespace frost;
using namespace combat_rig;

namespace {

// Layer that the hazards themselves sit on. Whom they affect is set apart from it, by the masks
// each test assigns.
constexpr int kHazard = 12;

// Fixture for hazards that stay in place. Tests add the hazard component to an area and set its
// mask, then let real contacts do the rest.
class HazardTest : public CombatTest {
protected:
    // A static trigger area on the hazard layer.
    fl::Entity* Area(const char* name, fl::Vec2 center, fl::Vec2 size) {
        fl::Entity* e = rig.Box(name, center, size, kHazard);
        // As a trigger the box reports contacts without pushing units out, so a unit can stand
        // inside it.
        e->GetComponent<fl::BoxCollider>()->SetTrigger(true);
        return e;
    }
};

TEST_F(HazardTest, DisabledSpikeNeverHurtsAndAStandingUnitIsHurtAgainWhenItsBlinkEnds) {
    rig.Floor();
    Fighter f = Make({0, kStandY});
    f.hurt->knockBackForce = {0, 0};  // it stays in the spikes
    auto* spike = Area("Spikes", {0, 0.2f}, {2, 0.4f})->AddComponent<Spike>();
    spike->CollisionLayer = fl::LayerMask::Of(kPlayer);
    // Disabled before the first frame, so the contact begins while the spike is off. Once enabled
    // it must hurt a unit that is already inside, with no new entry to react to.
    spike->SetEnabled(false);
    rig.Frames(30);
    EXPECT_EQ(f.hurt->CurrentHealth(), 3) << "entered and stayed while disabled";

    spike->SetEnabled(true);
    rig.Frames(1);
    ASSERT_EQ(f.hurt->CurrentHealth(), 2);
    // Copied now, because the second hit overwrites the time.
    const float first = f.hurt->LastHitTime();
    f.Op("AE_StopHurt");  // the hurt clip's end, so the state lets blows in again
    ASSERT_TRUE(FramesUntil([&] { return f.hurt->CurrentHealth() == 1; }, 120));
    // The gap must be at least iTime, as the blink refuses blows until then. Three fixed steps on
    // top allow for the blink ending between steps and the contact being handled in a later one.
    const float again = f.hurt->LastHitTime() - first;
    EXPECT_GE(again, f.hurt->iTime);
    EXPECT_LE(again, f.hurt->iTime + 3 * fl::Time::FixedDeltaTime()) << "right after the blink ended";
}

TEST_F(HazardTest, GustStunsWithoutCostingHealth) {
    rig.Floor();
    Fighter f = Make({0, kStandY});
    // The area covers x 0 to 1, with its middle at 0.5. The unit at x 0 is left of the middle, so
    // it is blown to -1.
    auto* gust = Area("Gust", {0.5f, 1}, {1, 2})->AddComponent<Gust>();
    gust->CollisionLayer = fl::LayerMask::Of(kPlayer);
    ASSERT_TRUE(FramesUntil([&] { return f.hurt->IsStunned(); }, 5));
    EXPECT_EQ(f.hurt->IncomeAttackDirection(), -1) << "blown away from the vent";
    EXPECT_EQ(f.hurt->CurrentHealth(), 3);
    // A stun is kept apart from the hurt state: the unit is stunned yet still counts as idle.
    EXPECT_EQ(f.State(), UNITSTATE::IDLE);
}

// Something that can be stunned and hit, writing down what happened in order.
struct Dummy : fl::Component, IStunnable, IDamagable {
    // Owned by the test. It must be set before the first contact, since both methods write through
    // it unchecked, and must outlive the dummy's last contact.
    std::vector<std::string>* log = nullptr;
    bool Stun(fl::Entity*) override {
        log->push_back("stun");
        return true;
    }
    bool Hit(fl::Entity*) override {
        log->push_back("hit");
        return true;
    }
};

class TornadoTest : public HazardTest {
protected:
    // With the default gravityScale of 0 and speedLinear of 0 the tornado hangs where it is
    // placed, so a test sees only the speeds it sets itself.
    Tornado* MakeTornado(fl::Vec2 at, float gravityScale = 0) {
        fl::Entity* e = rig.world.CreateEntity("Tornado");
        // Kept inactive while it is put together, so that activation at the end finds the body,
        // the collider and the speeds in place.
        e->SetActive(false);
        e->SetLayer(kHazard);
        e->SetPosition({at.x, at.y, 0});
        auto* body = e->AddComponent<fl::Body>();
        body->SetGravityScale(gravityScale);
        body->SetFreezeRotation(true);
        auto* bc = e->AddComponent<fl::BoxCollider>();
        bc->SetSize({0.6f, 0.8f});
        bc->SetTrigger(true);
        auto* t = e->AddComponent<Tornado>();
        t->speedLinear = 0;
        t->speedJump = 4;
        e->SetActive(true);
        return t;
    }
    fl::Vec2 V(Tornado* t) { return t->GetEntity()->GetComponent<fl::Body>()->Velocity(); }
};

TEST_F(TornadoTest, StunsThenHitsAColliderOnBothLayersInOneStep) {
    std::vector<std::string> log;
    fl::Entity* target = rig.Box("Target", {0, 0}, {0.5f, 0.5f}, kEnemy);
    target->AddComponent<Dummy>()->log = &log;
    Tornado* t = MakeTornado({0, 0});
    t->CollisionStunLayer = fl::LayerMask::Of(kEnemy);
    t->CollisionHitLayer = fl::LayerMask::Of(kEnemy);
    ASSERT_TRUE(FramesUntil([&] { return !log.empty(); }, 5));
    // The wait stops at the first frame that logs anything, so an exact match proves that both
    // calls came in that frame, once each and stun first.
    EXPECT_EQ(log, (std::vector<std::string>{"stun", "hit"}));
}

TEST_F(TornadoTest, HopsAlongTheGroundAndBouncesOffUnitsOnlyWhileFalling) {
    rig.Floor();
    Tornado* hopper = MakeTornado({-5, 1}, 1);
    hopper->CollisionLayer = fl::LayerMask::Of(kGround);
    hopper->speedLinear = 2;
    // A fresh tornado travels at speedLinear along its angle: placed unturned, to the right.
    hopper->GetEntity()->SetActive(false);
    // MakeTornado already activated it with speedLinear 0; activating it again makes it take up
    // the new speed of 2.
    hopper->GetEntity()->SetActive(true);
    int hops = 0;
    float lowest = 10;
    for (int i = 0; i < 250; ++i) {
        const float vy = V(hopper).y;
        rig.Frames(1);
        // A hop is a frame that begins falling and ends at exactly speedJump. Exact equality works
        // because the bounce assigns that speed rather than adding to the old one.
        if (vy < 0 && V(hopper).y == hopper->speedJump) ++hops;
        lowest = std::min(lowest, hopper->GetEntity()->Position().y);
    }
    EXPECT_GE(hops, 3);
    EXPECT_GT(lowest, 0.0f) << "never sinks through the ground";
    EXPECT_GT(hopper->GetEntity()->Position().x, -5.0f);

    std::vector<std::string> log;
    // Placed at height 5, away from the hopper and the floor, so this unit is what the second
    // tornado touches.
    fl::Entity* unit = rig.Box("Unit", {5, 5}, {0.5f, 0.5f}, kPlayer);
    unit->AddComponent<Dummy>()->log = &log;
    Tornado* t = MakeTornado({5, 5});
    t->CollisionHitLayer = fl::LayerMask::Of(kPlayer);
    auto* body = t->GetEntity()->GetComponent<fl::Body>();
    // Lets the contact begin first, so the speeds set below are judged during a lasting contact
    // and not on entry.
    rig.Frames(2);
    body->SetVelocity({0, 1});
    rig.Frames(1);
    EXPECT_FLOAT_EQ(V(t).y, 1) << "rising: keeps its speed";
    body->SetVelocity({0, -1});
    rig.Frames(1);
    EXPECT_FLOAT_EQ(V(t).y, 4) << "falling: bounces";
    // More than one entry shows that hits repeat while the contact lasts.
    EXPECT_GE(log.size(), 2u);
}

TEST_F(TornadoTest, WindSoundIndexMustBeInsideTheList) {
    fl::LaunchOptions options;
    options.headless = true;
    auto* audio = rig.world.AddSystem<fl::AudioSystem>(rig.world, options);
    rig.world.CreateEntity("Camera")->AddComponent<fl::Camera>();
    Tornado* t = MakeTornado({0, 0});
    auto sprite = std::make_shared<fl::Sprite>();
    sprite->rect = {0, 0, 16, 16};
    t->GetEntity()->AddComponent<fl::SpriteRenderer>()->SetSprite(sprite);
    t->GetEntity()->AddComponent<UnitSFX>();
    // Two entries make 0 and 1 the valid indexes. Below, 1 is the last valid one, 2 is the first
    // past the end and -1 lies before the start.
    t->windSFX = {"event:/hazards/wind", "event:/hazards/gust"};
    rig.Frames(1);
    auto played = [&] { return static_cast<int>(audio->Voices().size()); };
    t->AE_WindSFX(1);
    EXPECT_EQ(played(), 1);
    t->AE_WindSFX(2);
    t->AE_WindSFX(-1);
    // Still the one voice from index 1: both bad indexes are ignored without a crash.
    EXPECT_EQ(played(), 1);
    t->AE_Destroy();
    // The removal is checked after a frame, not straight after the call.
    rig.Frames(1);
    EXPECT_EQ(rig.world.FindByName("Tornado"), nullptr);
}

}  // namespace
