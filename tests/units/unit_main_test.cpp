/*
 * Checks how UnitMain collects the components of its entity into one hub, switches off the body's
 * gravity and logs what it can't find. Complete units come from UnitWorld, partial ones from
 * BuildUnit and one from a JSON template. The set-up runs on activation, so a LogCapture has to
 * exist before the unit is built, and most results can be read without running a frame.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/assets.h"
#include "engine/core/template.h"
#include "tests/units/unit_world.h"

using namespace unit_test;
using namespace frost;

namespace {

// Builds an inactive entity, lets `add` attach components, then activates it so every
// creation hook runs before any enable, as for an instantiated template.
template <class F>
fl::Entity* BuildUnit(fl::World& world, F add) {
    // The name ends up in the log messages, so the expected texts below depend on it.
    fl::Entity* e = world.CreateEntity("Slug");
    e->SetActive(false);
    // `add` may also fill in public fields here, before the set-up reads them.
    add(*e);
    e->SetActive(true);
    return e;
}

}  // namespace

TEST(UnitMain, FindsEverySiblingAndSwitchesOffGravity) {
    UnitWorld w;
    fl::LogCapture log;
    auto u = w.MakeUnit({0, 0});
    EXPECT_EQ(u.main->rb, u.body);
    EXPECT_EQ(u.main->bc, u.collider);
    EXPECT_EQ(u.main->uState, u.state);
    EXPECT_EQ(u.main->uCollisions, u.probes);
    EXPECT_EQ(u.main->uMovement, u.movement);
    EXPECT_EQ(u.main->uAnimator, u.e->GetComponent<UnitAnimator>());
    EXPECT_EQ(u.main->uSFX, u.e->GetComponent<UnitSFX>());
    EXPECT_EQ(u.main->uVFX, u.e->GetComponent<UnitVFX>());
    // This unit has no such component, and the log check below shows that its absence is not
    // reported.
    EXPECT_EQ(u.main->uHurt, nullptr);
    EXPECT_EQ(u.body->GravityScale(), 0.0f);
    // Errors and warnings about missing components share these words, so one search covers both.
    EXPECT_FALSE(log.ContainsSubstring("found on"));
}

TEST(UnitMain, HubIsCompleteBeforeAnySiblingStarts) {
    // A sibling listed before the hub reads it at its own first activation.
    UnitWorld w;
    auto u = w.MakeUnit({0, 0});
    // Wiped after the build, so the pointer can only be right again if the frame fills it in.
    u.probes->uMain = nullptr;
    w.world.Frame(0.02f);
    EXPECT_EQ(u.probes->uMain, u.main);
}

TEST(UnitMain, MissingSiblingsAreWarnedInOrder) {
    UnitWorld w;
    fl::LogCapture log;
    UnitMain* hub = nullptr;
    BuildUnit(w.world, [&](fl::Entity& e) {
        e.AddComponent<fl::Body>();
        e.AddComponent<fl::BoxCollider>();
        hub = e.AddComponent<UnitMain>();
    });
    std::vector<std::string> warnings;
    for (const fl::LogLine& l : log.Lines())
        if (l.level == fl::LogLevel::WARNING) warnings.push_back(l.text);
    // Comparing whole lists fixes the order and the number of warnings as well as their texts.
    EXPECT_EQ(warnings, (std::vector<std::string>{
                            "No UnitAnimator component found on Slug",
                            "No UnitSFX component found on Slug",
                            "No UnitVFX component found on Slug",
                            "No UnitState component found on Slug",
                            "No UnitCollisions component found on Slug",
                            "No UnitMovement component found on Slug",
                        }));
    // Body and collider are the parts whose absence counts as an error, and both are present here.
    EXPECT_EQ(log.CountOf(fl::LogLevel::ERROR), 0);
    EXPECT_EQ(hub->uState, nullptr);
}

TEST(UnitMain, MissingBodyEndsTheSetUp) {
    UnitWorld w;
    fl::LogCapture log;
    UnitMain* hub = nullptr;
    BuildUnit(w.world, [&](fl::Entity& e) {
        e.AddComponent<fl::BoxCollider>();
        // Present on purpose: the hub's uState can then stay null only because the set-up stopped
        // early.
        e.AddComponent<UnitState>();
        hub = e.AddComponent<UnitMain>();
    });
    EXPECT_TRUE(log.Contains("No Rigidbody component found on Slug"));
    EXPECT_EQ(log.CountOf(fl::LogLevel::ERROR), 1);
    EXPECT_EQ(log.CountOf(fl::LogLevel::WARNING), 0);  // nothing further was looked up
    // The collider is on the entity too, but the body is looked up first and its absence ends the
    // set-up.
    EXPECT_EQ(hub->bc, nullptr);
    EXPECT_EQ(hub->uState, nullptr);
}

TEST(UnitMain, MissingColliderIsReportedAndTheRestGoesOn) {
    UnitWorld w;
    fl::LogCapture log;
    UnitMain* hub = nullptr;
    fl::Body* body = nullptr;
    UnitState* state = nullptr;
    BuildUnit(w.world, [&](fl::Entity& e) {
        body = e.AddComponent<fl::Body>();
        state = e.AddComponent<UnitState>();
        hub = e.AddComponent<UnitMain>();
    });
    EXPECT_TRUE(log.Contains("No Capsule Collider found on Slug"));
    EXPECT_EQ(log.CountOf(fl::LogLevel::ERROR), 1);
    // Unlike a missing body, a missing collider lets the look-ups continue, and gravity is still
    // switched off.
    EXPECT_EQ(hub->uState, state);
    EXPECT_EQ(body->GravityScale(), 0.0f);
}

TEST(UnitMain, PresetReferencesAreKept) {
    UnitWorld w;
    UnitState* other = nullptr;
    UnitMain* hub = nullptr;
    BuildUnit(w.world, [&](fl::Entity& e) {
        e.AddComponent<fl::Body>();
        e.AddComponent<fl::BoxCollider>();
        // The entity has a UnitState of its own, so a look-up that ignored the preset would find
        // this one and fail the test.
        e.AddComponent<UnitState>();
        hub = e.AddComponent<UnitMain>();
        other = w.world.CreateEntity("Elsewhere")->AddComponent<UnitState>();
        // Has to be assigned while the entity is inactive, as activation runs the set-up.
        hub->uState = other;
    });
    EXPECT_EQ(hub->uState, other);
}

TEST(UnitMain, AUnitTemplateBuildsACompleteHub) {
    // Loaded before the template is built because its JSON names layers such as "Ground" by text.
    fl::ProjectSettings::Set(fl::Assets::ReadJson("project.json"));  // the shipped layer names
    UnitWorld w;
    fl::LogCapture log;
    // UnitAnimator is left out, which gives the warning expected below.
    auto t = fl::Template::FromJson("Frog", fl::Json::parse(R"({
        "name": "Frog", "layer": "Enemy",
        "components": [
            {"type": "Body"},
            {"type": "BoxCollider", "size": [0.8, 0.6]},
            {"type": "UnitSFX"}, {"type": "UnitVFX"},
            {"type": "UnitState", "flying": true, "currentState": "SLEEP"},
            {"type": "UnitCollisions", "CollisionLayer": ["Ground"], "PlatformLayer": ["Platform"],
             "bounce": 0.25, "slopeLimit": 45},
            {"type": "UnitMovement", "currentDirection": "LEFT"},
            {"type": "UnitMain"}
        ]})"));
    fl::Entity* frog = w.world.Instantiate(*t, {1, 2, 0});
    ASSERT_NE(frog, nullptr);
    auto* hub = frog->GetComponent<UnitMain>();
    // ASSERT rather than EXPECT, as the lines below dereference these pointers.
    ASSERT_NE(hub, nullptr);
    EXPECT_NE(hub->rb, nullptr);
    EXPECT_NE(hub->bc, nullptr);
    EXPECT_NE(hub->uSFX, nullptr);
    ASSERT_NE(hub->uState, nullptr);
    ASSERT_NE(hub->uCollisions, nullptr);
    ASSERT_NE(hub->uMovement, nullptr);
    EXPECT_TRUE(log.Contains("No UnitAnimator component found on Frog"));

    EXPECT_TRUE(hub->uState->Flying());
    EXPECT_EQ(hub->uState->CurrentState(), UNITSTATE::SLEEP);
    // Ties the tests' layer constant to the shipped settings: the layer named "Ground" there must
    // have the number kGround.
    EXPECT_EQ(hub->uCollisions->CollisionLayer, fl::LayerMask::Of(kGround));
    EXPECT_EQ(hub->uCollisions->PlatformLayer, fl::LayerMask::Of(kPlatform));
    EXPECT_FLOAT_EQ(hub->uCollisions->bounce, 0.25f);
    EXPECT_FLOAT_EQ(hub->uCollisions->slopeLimit, 45);
    EXPECT_EQ(hub->uMovement->CurrentDirection(), DIRECTION::LEFT);
    // The default layer is read only after a frame, once the first activation is over.
    w.world.Frame(0.02f);
    EXPECT_EQ(hub->uState->DefaultLayer(), fl::Layers::NameToLayer("Enemy"));
}
