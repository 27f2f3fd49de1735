// Spikes, gusts and tornadoes on real bodies and contacts.
#include <gtest/gtest.h>

#include <algorithm>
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

// Drives spikes, gusts and tornadoes through real physics frames and checks whom they act on, what
// they do and when. Spikes and gusts are added to static trigger areas, while a tornado gets a
// body of its own. The hazards sit on layer 12, and the mask set on each one names the layer of
// its victims. The victim is either a full fighter, whose health and state are read back, or a
// Dummy, which writes the calls it gets into a list owned by the test. Effects come from contacts,
// so a test sets everything up, runs frames and then asserts.
constexpr int kHazard = 12;

class HazardTest : public CombatTest {
protected:
    // A static trigger area on the hazard layer.
    fl::Entity* Area(const char* name, fl::Vec2 center, fl::Vec2 size) {
        fl::Entity* e = rig.Box(name, center, size, kHazard);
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
    spike->SetEnabled(false);
    // The fighter stands in the area for all 30 frames, so health still at 3 shows that a disabled
    // spike ignores both the entry and the staying.
    rig.Frames(30);
    EXPECT_EQ(f.hurt->CurrentHealth(), 3) << "entered and stayed while disabled";

    // The fighter is already inside when the spike comes on. The hit must therefore come from an
    // overlap that still holds, not from a new entry, and it must come within one frame.
    spike->SetEnabled(true);
    rig.Frames(1);
    ASSERT_EQ(f.hurt->CurrentHealth(), 2);
    const float first = f.hurt->LastHitTime();
    f.Op("AE_StopHurt");  // the hurt clip's end, so the state lets blows in again
    ASSERT_TRUE(FramesUntil([&] { return f.hurt->CurrentHealth() == 1; }, 120));
    const float again = f.hurt->LastHitTime() - first;
    // The lower bound shows that the blink protects for its full length. The upper bound leaves
    // three physics steps for the next contact to be noticed: with steps of 0.02 s, the second hit
    // comes at most 0.06 s after iTime has passed.
    EXPECT_GE(again, f.hurt->iTime);
    EXPECT_LE(again, f.hurt->iTime + 3 * fl::Time::FixedDeltaTime()) << "right after the blink ended";
}

TEST_F(HazardTest, GustStunsWithoutCostingHealth) {
    rig.Floor();
    Fighter f = Make({0, kStandY});
    auto* gust = Area("Gust", {0.5f, 1}, {1, 2})->AddComponent<Gust>();
    gust->CollisionLayer = fl::LayerMask::Of(kPlayer);
    ASSERT_TRUE(FramesUntil([&] { return f.hurt->IsStunned(); }, 5));
    // The area is centred at x 0.5 and the fighter stands at x 0, so away from the vent is to the
    // left, which is -1.
    EXPECT_EQ(f.hurt->IncomeAttackDirection(), -1) << "blown away from the vent";
    EXPECT_EQ(f.hurt->CurrentHealth(), 3);
    EXPECT_EQ(f.State(), UNITSTATE::IDLE);
}

// Something that can be stunned and hit, writing down what happened in order.
struct Dummy : fl::Component, IStunnable, IDamagable {
    // Both calls write through this pointer, so it has to be set before the first frame that can
    // bring a contact. The list belongs to the test and must outlive the stepping.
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
    // Hangs still at the given point unless the caller asks for gravity or a speed. The masks are
    // left to the caller, who sets them before running frames.
    Tornado* MakeTornado(fl::Vec2 at, float gravityScale = 0) {
        fl::Entity* e = rig.world.CreateEntity("Tornado");
        // Kept inactive until the end so that it starts with its layer, place, body, collider and
        // speeds already set. The launch uses speedLinear, so a value set after activation needs a
        // fresh start, as the hopping test does.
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
        // The upward speed a bounce gives; the hopping test expects exactly this 4 after a fall.
        t->speedJump = 4;
        e->SetActive(true);
        return t;
    }
    fl::Vec2 V(Tornado* t) { return t->GetEntity()->GetComponent<fl::Body>()->Velocity(); }
};

// Who a hazard acts on: a collider on its layer, and only through the collider's own entity
// (a carrier's children are its riders, not the carrier), except a tornado's blow, which
// reaches the unit's parts. Each case is a collider at its own place with the dummy on the
// collider's entity or on a child of it.
TEST_F(TornadoTest, HazardsActOnlyOnTheirLayerAndOnTheEntityTheyTouch) {
    enum Kind { SPIKE, GUST, TORNADO_STUN, TORNADO_HIT };
    struct Case {
        const char* what;
        Kind kind;
        // Off the layer, the target goes on kGround, which none of the masks here include. The
        // disabled flag is read for spikes and gusts only.
        bool onLayer, onChild, disabled;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"spike, own entity", SPIKE, true, false, false, {"hit"}},
        {"spike, other layer", SPIKE, false, false, false, {}},
        {"spike, child only", SPIKE, true, true, false, {}},
        {"gust, own entity", GUST, true, false, false, {"stun"}},
        {"gust, other layer", GUST, false, false, false, {}},
        {"gust, child only", GUST, true, true, false, {}},
        {"gust, disabled", GUST, true, false, true, {}},
        {"tornado stun, child only", TORNADO_STUN, true, true, false, {}},
        {"tornado hit, child", TORNADO_HIT, true, true, false, {"hit"}},
        {"tornado hit, other layer", TORNADO_HIT, false, false, false, {}},
    };
    // Sized once, up front: each dummy keeps a pointer to its own list, and growing the outer
    // vector later would leave those pointers dangling.
    std::vector<std::vector<std::string>> logs(cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        // All cases share one world and are stepped together, so they stand 10 units apart: case 3
        // is at x 30. With areas 1 unit wide, no hazard reaches a neighbour's target.
        const fl::Vec2 at{10.0f * static_cast<float>(i), 20};
        // A body that hangs where it is put: contacts need one moving side.
        fl::Entity* target = rig.world.CreateEntity("Target");
        target->SetActive(false);
        target->SetLayer(c.onLayer ? kEnemy : kGround);
        target->SetPosition({at.x, at.y, 0});
        target->AddComponent<fl::Body>()->SetGravityScale(0);
        target->AddComponent<fl::BoxCollider>()->SetSize({0.5f, 0.5f});
        target->SetActive(true);
        fl::Entity* holder = target;
        // The part carries the dummy but no collider, so the contact is still with the target. A
        // call is logged only if the hazard looks below the entity it touched.
        if (c.onChild) {
            holder = rig.world.CreateEntity("Part");
            holder->SetParent(target, false);
        }
        holder->AddComponent<Dummy>()->log = &logs[i];
        if (c.kind == SPIKE || c.kind == GUST) {
            fl::Entity* area = Area("Hazard", at, {1, 1});
            fl::Component* hazard = nullptr;
            if (c.kind == SPIKE) {
                auto* spike = area->AddComponent<Spike>();
                spike->CollisionLayer = fl::LayerMask::Of(kEnemy);
                hazard = spike;
            } else {
                auto* gust = area->AddComponent<Gust>();
                gust->CollisionLayer = fl::LayerMask::Of(kEnemy);
                hazard = gust;
            }
            hazard->SetEnabled(!c.disabled);
        } else {
            Tornado* t = MakeTornado(at);
            // Only the mask under test is set, so a logged blow can be put down to that one kind.
            if (c.kind == TORNADO_STUN) t->CollisionStunLayer = fl::LayerMask::Of(kEnemy);
            else t->CollisionHitLayer = fl::LayerMask::Of(kEnemy);
        }
    }
    rig.Frames(3);
    for (size_t i = 0; i < cases.size(); ++i) {
        // Contacts repeat every step; what matters is the kind of blow and whether any came.
        std::vector<std::string> seen = logs[i];
        // Merges equal neighbours only: hit, hit, hit becomes a single hit, but stun, hit, stun
        // would stay as it is and fail, so an unexpected kind of blow still shows.
        seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
        EXPECT_EQ(seen, cases[i].expected) << cases[i].what;
    }
}

TEST_F(TornadoTest, StunsThenHitsAColliderOnBothLayersInOneStep) {
    std::vector<std::string> log;
    fl::Entity* target = rig.Box("Target", {0, 0}, {0.5f, 0.5f}, kEnemy);
    target->AddComponent<Dummy>()->log = &log;
    Tornado* t = MakeTornado({0, 0});
    t->CollisionStunLayer = fl::LayerMask::Of(kEnemy);
    t->CollisionHitLayer = fl::LayerMask::Of(kEnemy);
    // Stops at the first frame that logs anything. Running on could add further pairs, and the
    // list is compared whole, without merging repeats.
    ASSERT_TRUE(FramesUntil([&] { return !log.empty(); }, 5));
    EXPECT_EQ(log, (std::vector<std::string>{"stun", "hit"}));
}

TEST_F(TornadoTest, HopsAlongTheGroundAndBouncesOffUnitsOnlyWhileFalling) {
    rig.Floor();
    Tornado* hopper = MakeTornado({-5, 1}, 1);
    hopper->CollisionLayer = fl::LayerMask::Of(kGround);
    hopper->speedLinear = 2;
    // A fresh tornado travels at speedLinear along its angle: placed unturned, to the right.
    hopper->GetEntity()->SetActive(false);
    // MakeTornado had already started it with speed 0; switching it off and on launches it again
    // with speed 2.
    hopper->GetEntity()->SetActive(true);
    int hops = 0;
    float lowest = 10;
    const float started = fl::Time::GameTime();
    for (int i = 0; i < 250; ++i) {
        const float vy = V(hopper).y;
        rig.Frames(1);
        // A hop is a frame that begins with the tornado falling and ends at exactly speedJump.
        // Exact comparison works because the bounce replaces the vertical speed instead of adding
        // to it.
        if (vy < 0 && V(hopper).y == hopper->speedJump) ++hops;
        lowest = std::min(lowest, hopper->GetEntity()->Position().y);
    }
    EXPECT_GE(hops, 3);
    EXPECT_GT(lowest, 0.0f) << "never sinks through the ground";
    // Each hop only lifts it: it keeps travelling at its launch speed.
    const float travelled = hopper->GetEntity()->Position().x + 5;
    // It started at x -5, hence the 5 added above. The distance is held against game time with a
    // tenth of slack: after 5 s at speed 2, 10 units are due and more than 9 are required.
    EXPECT_GT(travelled, 0.9f * hopper->speedLinear * (fl::Time::GameTime() - started));

    std::vector<std::string> log;
    fl::Entity* unit = rig.Box("Unit", {5, 5}, {0.5f, 0.5f}, kPlayer);
    unit->AddComponent<Dummy>()->log = &log;
    Tornado* t = MakeTornado({5, 5});
    t->CollisionHitLayer = fl::LayerMask::Of(kPlayer);
    auto* body = t->GetEntity()->GetComponent<fl::Body>();
    // Lets the overlap begin before the speed is set. This tornado has no gravity, so its vertical
    // speed changes only through the test or a bounce.
    rig.Frames(2);
    body->SetVelocity({0, 1});
    rig.Frames(1);
    EXPECT_FLOAT_EQ(V(t).y, 1) << "rising: keeps its speed";
    body->SetVelocity({0, -1});
    rig.Frames(1);
    EXPECT_FLOAT_EQ(V(t).y, 4) << "falling: bounces";
    // Blows repeat while the two overlap; they are not limited to one per contact.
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
    t->windSFX = {"event:/hazards/wind", "event:/hazards/gust"};
    rig.Frames(1);
    auto played = [&] { return static_cast<int>(audio->Voices().size()); };
    t->AE_WindSFX(1);
    EXPECT_EQ(played(), 1);
    // The list has two entries, so 0 and 1 are valid. 2 is just past the end and -1 just before
    // the start; neither may add a voice to the one already playing.
    t->AE_WindSFX(2);
    t->AE_WindSFX(-1);
    EXPECT_EQ(played(), 1);
    t->AE_Destroy();
    // The entity is looked up only after another frame, which gives the removal time to take
    // effect.
    rig.Frames(1);
    EXPECT_EQ(rig.world.FindByName("Tornado"), nullptr);
}

}  // namespace
