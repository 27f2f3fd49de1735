// Decoration randomisers, the floor scatter with its spot tests, and the effect cues.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <nlohmann/json.hpp>

#include "engine/core/random.h"
#include "engine/core/template.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"
#include "game/dressing/floor_items_set.h"
#include "game/dressing/misc_sprite_randomizer.h"
#include "game/dressing/sprite_randomizer.h"
#include "game/dressing/vfx_destroy_event.h"

using frost::FloorItemsSet;
using frost::SPRITERANDOMTYPE;
using frost::SpriteRandomizer;

namespace {

// Each call makes a new object, and the tests compare sprites by address, so the name serves only
// to tell them apart when debugging.
fl::SpritePtr MakeSprite(const std::string& name) {
    auto s = std::make_shared<fl::Sprite>();
    s->name = name;
    return s;
}

// One randomiser run, complete when the constructor returns. The draws come from the shared
// fl::Random, so a test has to seed it before constructing this.
struct Randomized {
    fl::World world;
    SpriteRandomizer* r = nullptr;
    std::vector<fl::SpriteRenderer*> targets;

    Randomized(int sprites, int targetCount, SPRITERANDOMTYPE type) {
        fl::Entity* e = world.CreateEntity("Patch");
        // Kept inactive until the lists and the type are filled in, so the randomiser does not
        // start on empty lists; the frame at the end lets it run.
        e->SetActive(false);
        r = e->AddComponent<SpriteRandomizer>();
        for (int i = 0; i < sprites; ++i) r->spritesList.push_back(MakeSprite("s" + std::to_string(i)));
        for (int i = 0; i < targetCount; ++i) {
            auto* sr = world.CreateEntity("Plant", e)->AddComponent<fl::SpriteRenderer>();
            targets.push_back(sr);
            r->spritesTargets.push_back(sr);
        }
        r->type = type;
        e->SetActive(true);
        world.Frame(0.02f);
    }
    // Compares by address. A target left without a sprite would add null as an entry of its own.
    std::set<const fl::Sprite*> Distinct() const {
        std::set<const fl::Sprite*> out;
        for (auto* t : targets) out.insert(t->sprite.get());
        return out;
    }
};

}  // namespace

TEST(SpriteRandomizer, ExcludeGivesEveryTargetItsOwnSpriteWhileThereAreEnough) {
    // The rule has to hold for every draw, so twenty seeds are tried rather than one that might
    // happen to fit.
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        fl::Random::Seed(seed);
        Randomized three(3, 3, SPRITERANDOMTYPE::EXCLUDE);
        EXPECT_EQ(three.Distinct().size(), 3u) << "seed " << seed;
        EXPECT_EQ(three.r->type, SPRITERANDOMTYPE::EXCLUDE);
    }
}

TEST(SpriteRandomizer, ExcludeWithTooFewSpritesBecomesInclude) {
    bool repeated = false;
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        fl::Random::Seed(seed);
        Randomized two(2, 3, SPRITERANDOMTYPE::EXCLUDE);
        EXPECT_EQ(two.r->type, SPRITERANDOMTYPE::INCLUDE) << "seed " << seed;
        // Rules out null first: with only two real sprites the set then has at most two entries,
        // so three targets must share.
        for (auto* t : two.targets) EXPECT_NE(t->sprite, nullptr);
        repeated = repeated || two.Distinct().size() < 3;
    }
    EXPECT_TRUE(repeated) << "three targets from two sprites must repeat one";
}

TEST(SpriteRandomizer, SameGivesOneSpriteToAllAndIncludeDrawsEachOnItsOwn) {
    bool includeVaried = false;
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        fl::Random::Seed(seed);
        Randomized same(4, 5, SPRITERANDOMTYPE::SAME);
        EXPECT_EQ(same.Distinct().size(), 1u);
        Randomized include(4, 5, SPRITERANDOMTYPE::INCLUDE);
        // One seed with a mix is enough. With even draws, five targets out of four sprites all
        // agree about once in 256 runs, so asking for variety on each seed would be too strict.
        includeVaried = includeVaried || include.Distinct().size() > 1;
    }
    EXPECT_TRUE(includeVaried);
}

TEST(MiscSpriteRandomizer, PicksASpriteAndMirrorsAboutHalfTheTime) {
    fl::Random::Seed(3);
    fl::World world;
    std::vector<fl::SpritePtr> list = {MakeSprite("a"), MakeSprite("b"), MakeSprite("c")};
    std::map<const fl::Sprite*, int> picks;
    int mirrored = 0;
    for (int i = 0; i < 200; ++i) {
        fl::Entity* e = world.CreateEntity("Tuft");
        e->SetActive(false);
        auto* sr = e->AddComponent<fl::SpriteRenderer>();
        e->AddComponent<frost::MiscSpriteRandomizer>()->spritesList = list;
        e->SetActive(true);
        world.Frame(0.02f);
        ++picks[sr->sprite.get()];
        mirrored += e->Mirrored() ? 1 : 0;
    }
    EXPECT_EQ(picks.size(), 3u);
    // Three distinct keys could still include null, so that is excluded separately.
    EXPECT_EQ(picks.count(nullptr), 0u);
    // A fair flip gives 100 of 200 with a standard deviation of about 7, so both limits lie more
    // than five deviations away.
    EXPECT_GT(mirrored, 60);
    EXPECT_LT(mirrored, 140);
}

TEST(BackgroundRandomizer, GivesTheImageOneOfItsSprites) {
    fl::Random::Seed(5);
    fl::World world;
    std::vector<fl::SpritePtr> list = {MakeSprite("bg0"), MakeSprite("bg1")};
    std::set<const fl::Sprite*> seen;
    for (int i = 0; i < 20; ++i) {
        fl::Entity* e = world.CreateEntity("Background");
        e->SetActive(false);
        auto* image = e->AddComponent<fl::Image>();
        e->AddComponent<frost::BackgroundRandomizer>()->sprites = list;
        e->SetActive(true);
        world.Frame(0.02f);
        seen.insert(image->DrawSprite().get());
    }
    // Comparing whole sets checks both ways: each background turned up at least once in twenty
    // tries, and nothing else did, null included.
    EXPECT_EQ(seen, (std::set<const fl::Sprite*>{list[0].get(), list[1].get()}));
}

namespace {

constexpr int kGround = 3;
constexpr int kSkip = 8;

// A physics world with one item template to scatter. The order of the members matters: physics is
// created from world, so world has to be declared before it.
struct Floor {
    fl::World world;
    fl::PhysicsWorld* physics = world.AddSystem<fl::PhysicsWorld>(world);
    std::shared_ptr<fl::Template> item = fl::Template::FromJson("Tuft", fl::Json::parse(R"({"name": "Tuft"})"));

    // The size is the full extent around the centre, so the top lies at center.y + size.y / 2:
    // centre -0.5 with height 1 puts the ground at y 0.
    fl::Entity* Box(fl::Vec2 center, fl::Vec2 size, int layer) {
        fl::Entity* e = world.CreateEntity("Box");
        e->SetLayer(layer);
        e->SetPosition({center.x, center.y, 0});
        e->AddComponent<fl::BoxCollider>()->SetSize(size);
        return e;
    }
    // Fills in every field while the entity is inactive, then activates it and runs one frame, so
    // the items are already there on return. first is the chance on the row at yMin and last the
    // one at yMax.
    FloorItemsSet* Scatter(float xMin, float xMax, float yMin, float yMax, float first, float last) {
        fl::Entity* e = world.CreateEntity("Scatter");
        e->SetActive(false);
        auto* set = e->AddComponent<FloorItemsSet>();
        set->itemsList = {item};
        set->floorXMin = xMin;
        set->floorXMax = xMax;
        set->floorYMin = yMin;
        set->floorYMax = yMax;
        // A depth other than 0, so an item that ignored the setting would be noticed.
        set->floorZ = 0.5f;
        set->spawnChanceOnFirstLayer = first;
        set->spawnChanceOnLastLayer = last;
        set->spawnOnLayer = fl::LayerMask::Of(kGround);
        set->skipLayer = fl::LayerMask::Of(kSkip);
        e->SetActive(true);
        world.Frame(0.02f);
        return set;
    }
    // The spawned items are found as children of the scatter entity, so nothing else may be
    // parented to it.
    static std::vector<fl::Vec3> Items(FloorItemsSet* set) {
        std::vector<fl::Vec3> out;
        for (fl::Entity* c : set->GetEntity()->Children()) out.push_back(c->Position());
        return out;
    }
};

}  // namespace

TEST(FloorItemsSet, TheChanceRunsFromTheBottomRowToTheTopRow) {
    fl::Random::Seed(11);
    Floor f;
    // Three shelves 40 wide with tops at y 0, 1 and 2, so each row has ground of its own.
    for (int row = 0; row < 3; ++row) f.Box({40.0f * row + 20, row - 0.5f}, {40, 1}, kGround);
    FloorItemsSet* set = f.Scatter(0, 120, 0, 2, 1, 0);
    int perRow[3] = {0, 0, 0};
    for (fl::Vec3 p : Floor::Items(set)) {
        ASSERT_NEAR(p.y, std::round(p.y), 1e-5f);
        // Rounding takes off the float error before y becomes an index; a plain cast would turn
        // 0.99999 into row 0.
        ++perRow[static_cast<int>(std::round(p.y))];
        EXPECT_FLOAT_EQ(p.z, 0.5f);
    }
    EXPECT_GE(perRow[0], 39) << "chance 1: every spot but a rare draw of exactly 1";
    // About 40 spots at a chance of one half give 20 on average with a deviation near 3, so 9 to
    // 31 is a wide band.
    EXPECT_GT(perRow[1], 8);
    EXPECT_LT(perRow[1], 32);
    EXPECT_EQ(perRow[2], 0);
    // 1 lies halfway from 0 to 2, so the result lies halfway from 1 to 0.
    EXPECT_FLOAT_EQ(FloorItemsSet::Remap(1, 0, 2, 1, 0), 0.5f);
}

TEST(FloorItemsSet, ColumnsSitOnCellCentresOfTheWholeWidth) {
    Floor f;
    f.Box({5, -0.5f}, {20, 1}, kGround);
    // 3.7 holds three whole cells. A fourth would have its centre at 3.5, inside the width, but
    // would end at 4, outside it, so it is dropped.
    FloorItemsSet* set = f.Scatter(0, 3.7f, 0, 0, 1, 1);
    std::vector<float> xs;
    for (fl::Vec3 p : Floor::Items(set)) xs.push_back(p.x);
    EXPECT_EQ(xs, (std::vector<float>{0.5f, 1.5f, 2.5f}));
}

TEST(FloorItemsSet, SpotsNeedGroundJustBelowNothingOverThemAndAreNotBuried) {
    struct Case {
        const char* name;
        float groundTop;
        float skipAbove;  // < 0: none
        bool placed;
    };
    // The cases close in on the limits from both sides: the reach down to the ground ends between
    // 0.15 and 0.25, and the clearance needed above ends between 0.4 and 0.6.
    const Case cases[] = {
        {"ground at the spot", 0, -1, true},
        {"ground 0.15 below", -0.15f, -1, true},
        {"ground 0.25 below", -0.25f, -1, false},
        {"spot inside the ground", 0.05f, -1, false},
        {"skip collider 0.4 above", 0, 0.4f, false},
        {"skip collider 0.6 above", 0, 0.6f, true},
    };
    for (const Case& c : cases) {
        Floor f;
        f.Box({0.5f, c.groundTop - 0.5f}, {1, 1}, kGround);
        // Centre and height are chosen so that the lower edge sits exactly at skipAbove.
        if (c.skipAbove >= 0) f.Box({0.5f, c.skipAbove + 0.25f}, {1, 0.5f}, kSkip);
        FloorItemsSet* set = f.Scatter(0, 1, 0, 0, 1, 1);
        // Asks the two probes directly, and the next check looks at what was really spawned, so a
        // failure tells a wrong probe from a wrong use of it.
        EXPECT_EQ(set->IsGroundUnder({0.5f, 0}) && !set->IsNeedToSkip({0.5f, 0.01f}), c.placed) << c.name;
        EXPECT_EQ(Floor::Items(set).size(), c.placed ? 1u : 0u) << c.name;
    }
}

TEST(FloorItemsSet, TheSameSeedScattersTheSameItems) {
    auto run = [](uint64_t seed) {
        // Seeding inside the run makes each scatter independent of the draws before it.
        fl::Random::Seed(seed);
        Floor f;
        f.Box({20, -0.5f}, {40, 1}, kGround);
        std::vector<float> xs;
        for (fl::Vec3 p : Floor::Items(f.Scatter(0, 40, 0, 0, 0.5f, 0.5f))) xs.push_back(p.x);
        return xs;
    };
    EXPECT_EQ(run(42), run(42));
    EXPECT_NE(run(42), run(43));
}

namespace {

class CueCounter : public fl::Component {
    FL_COMPONENT(CueCounter)
public:
    int count = 0;
    int last = 0;
    void Count(int which) {
        ++count;
        last = which;
    }
};
// Registers the method by name; the bound calls below find it through the strings "CueCounter" and
// "Count".
FL_DESCRIBE(CueCounter) { type.Op("Count", &CueCounter::Count); }

}  // namespace

TEST(VFXTrigger, EachCueInvokesItsOwnEvent) {
    fl::World world;
    fl::Entity* fx = world.CreateEntity("Swirl");
    auto* counter = fx->AddComponent<CueCounter>();
    auto* trigger = fx->AddComponent<frost::VFXTrigger>();
    // Each event passes a different number, so counter->last tells which one fired.
    trigger->OnCue.AddCall({fx, "CueCounter", "Count", 1});
    trigger->OnCue1.AddCall({fx, "CueCounter", "Count", 2});
    trigger->OnCue2.AddCall({fx, "CueCounter", "Count", 3});
    // The numbering is shifted: AE_Trigger2 fires OnCue1 and AE_Trigger3 fires OnCue2.
    for (auto [op, which] : {std::pair{"AE_Trigger", 1}, std::pair{"AE_Trigger2", 2}, std::pair{"AE_Trigger3", 3}}) {
        EXPECT_EQ(fl::Registry::SendOp(*fx, op), 1) << op;
        EXPECT_EQ(counter->last, which) << op;
    }
    // Three in total shows that no cue set off a second event as well.
    EXPECT_EQ(counter->count, 3);
}

TEST(VFXDestroyEvent, TheEffectIsGoneAtTheEndOfTheFrame) {
    fl::World world;
    fl::Entity* fx = world.CreateEntity("Puff");
    fx->AddComponent<frost::VFXDestroyEvent>();
    // The reference turns false once the entity is gone; the raw pointer fx must not be used after
    // the frame.
    fl::EntityRef ref = fx;
    EXPECT_EQ(fl::Registry::SendOp(*fx, "AE_DestroyVFX"), 1);
    EXPECT_TRUE(ref) << "destroying waits for the end of the frame";
    world.Frame(0.02f);
    EXPECT_FALSE(ref);
}
