// Throwing and projectiles on real bodies: launch angles, bullets passing refused targets,
// the snowball's freeze, hit and ice-block rules.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/template.h"
#include "engine/physics/body.h"
#include "engine/physics/box_collider.h"
#include "game/combat/bullet.h"
#include "game/combat/snowball.h"
#include "game/combat/unit_freeze_floor.h"
#include "game/combat/unit_throw.h"
#include "tests/combat/combat_rig.h"

using namespace frost;
using namespace combat_rig;

namespace {

// Walls share the ground layer, so a mask that names kWall takes in the floors too.
constexpr int kWall = kGround;

// A weightless projectile with a small trigger, flying at `speed`.
std::shared_ptr<fl::Template> Projectile(const char* component, const fl::Json& fields, float speed = 10) {
    // A copy, because the caller's fields are const. The type and speed are written last, so they
    // win over keys of the same name in the fields.
    fl::Json c = fields;
    c["type"] = component;
    c["speedLinear"] = speed;
    // In a nlohmann brace list, pairs that each start with a string become an object and anything
    // else becomes an array. That is why each component turns into an object while the list of
    // components and the size stay arrays.
    fl::Json root = {{"name", component},
                     {"layer", kProjectile},
                     {"components",
                      {{{"type", "Body"}, {"bodyType", "dynamic"}, {"gravityScale", 0}},
                       {{"type", "BoxCollider"}, {"size", {0.2, 0.2}}, {"isTrigger", true}},
                       c}}};
    return fl::Template::FromJson(component, root);
}

// A template with nothing but a name, which is enough for a test that counts the spawned entities
// by name.
std::shared_ptr<fl::Template> IceBlock() { return fl::Template::FromJson("IceBlock", {{"name", "IceBlock"}}); }

// Turns layer numbers into the bit mask the templates expect: layers 0 and 2 give 1 | 4 = 5.
uint32_t Bits(std::initializer_list<int> layers) {
    uint32_t b = 0;
    for (int l : layers) b |= 1u << l;
    return b;
}

class ProjectileTest : public CombatTest {
protected:
    fl::Entity* Spawned(const std::string& name) { return rig.world.FindByName(name); }
    int Count(const std::string& name) {
        int n = 0;
        for (fl::Entity* e : rig.world.Entities(false))
            if (e->Name() == name && !e->DestroyPending() && !e->IsDestroyed()) ++n;
        return n;
    }
};

TEST_F(ProjectileTest, ThrowsAlongTheFacingAtTheAngleOnlyOnAPress) {
    rig.Floor();
    Fighter f = Make({0, kStandY});
    auto* thrower = f.e->AddComponent<UnitThrow>();
    // A mask of 0 has no layer bit set, so neither the floor nor the thrower is a target for this
    // bullet.
    thrower->bullet = Projectile("Bullet", {{"CollisionLayer", 0}});
    thrower->bulletSpawnOffset = {0.5f, 0.25f};
    rig.Frames(3);

    struct Case {
        DIRECTION facing;
        float spawnX;
        float vx;
    };
    // Each component of a speed of 10 at 45 degrees, about 7.07. Facing right expects (7.07, 7.07)
    // and facing left (-7.07, 7.07).
    const float s = 10 * std::sqrt(0.5f);
    for (Case c : {Case{DIRECTION::RIGHT, 0.5f, s}, Case{DIRECTION::LEFT, -0.5f, -s}}) {
        SCOPED_TRACE(fl::EnumToString(c.facing));
        f.movement->SetDirection(c.facing);
        rig.Frames(2);
        // Read after the turn has settled. No frame runs between here and the spawn, so the
        // bullet's place can be compared to within 1e-4.
        const fl::Vec3 at = f.e->Position();

        f.Op("OnThrow", 0.0f);  // a release
        EXPECT_EQ(f.State(), UNITSTATE::IDLE);
        f.Op("OnThrow", 1.0f);
        EXPECT_EQ(f.State(), UNITSTATE::ATTACK);
        EXPECT_EQ(f.Trigger(), "Throw");

        // The clip's event is raised by hand. The press only starts the attack, and it is this
        // event that spawns the bullet.
        f.Op("AE_Throw");
        fl::Entity* b = Spawned("Bullet");
        ASSERT_NE(b, nullptr);
        EXPECT_NEAR(b->Position().x, at.x + c.spawnX, 1e-4);
        EXPECT_NEAR(b->Position().y, at.y + 0.25f, 1e-4);
        EXPECT_EQ(b->Mirrored(), c.facing == DIRECTION::LEFT) << "a throw to the left is mirrored";
        rig.Frames(1);
        const fl::Vec2 v = b->GetComponent<fl::Body>()->Velocity();
        EXPECT_NEAR(v.x, c.vx, 1e-3);
        EXPECT_NEAR(v.y, s, 1e-3);
        // The spin is held only to a range, the same positive one for both facings, with a little
        // slack at the ends for rounding.
        const float spin = b->GetComponent<fl::Body>()->AngularVelocity();
        EXPECT_GE(spin, 1.5f - 1e-3f);
        EXPECT_LE(spin, 6.0f + 1e-3f);

        f.Op("OnThrow", 1.0f);  // during the clip
        EXPECT_EQ(f.State(), UNITSTATE::ATTACK);
        f.Op("AE_StopThrow");
        EXPECT_EQ(f.State(), UNITSTATE::IDLE);
        // Removed at once, so that the lookup by name in the next round can't return this round's
        // bullet.
        rig.world.DestroyImmediate(b);
    }
    // Nor does a unit being hurt throw.
    ASSERT_TRUE(f.hurt->Hit(Source(-1)));
    ASSERT_EQ(f.State(), UNITSTATE::HURT);
    f.Op("OnThrow", 1.0f);
    EXPECT_EQ(f.State(), UNITSTATE::HURT);
    // The state alone would not show a throw trigger that had been set by mistake, so the last
    // trigger is checked as well.
    EXPECT_EQ(f.Trigger(), "Hurt");
}

TEST_F(ProjectileTest, FreezeFloorDropsItsBulletUnturnedBesideTheUnit) {
    rig.Floor();
    Fighter f = Make({0, kStandY});
    auto* dropper = f.e->AddComponent<UnitFreezeFloor>();
    dropper->bullet = Projectile("Bullet", {{"CollisionLayer", 0}});
    dropper->bulletSpawnOffset = {0.5f, -0.3f};
    rig.Frames(3);
    f.movement->SetDirection(DIRECTION::LEFT);
    rig.Frames(1);
    const fl::Vec3 at = f.e->Position();
    // The spawn offset follows the facing, so 0.5 becomes -0.5 for a unit looking left, but the
    // flight direction does not: the velocity stays at +10.
    dropper->AE_AddJumpForce();
    fl::Entity* b = Spawned("Bullet");
    ASSERT_NE(b, nullptr);
    EXPECT_NEAR(b->Position().x, at.x - 0.5f, 1e-4);
    EXPECT_NEAR(b->Position().y, at.y - 0.3f, 1e-4);
    rig.Frames(1);
    EXPECT_NEAR(b->GetComponent<fl::Body>()->Velocity().x, 10, 1e-3) << "unturned: to the right";
}

TEST_F(ProjectileTest, BulletFliesThroughARefusingUnitAndBreaksOnTheWallOrOnATakenHit) {
    // Two lanes, each a floor, a unit at x = 2 and a wall at x = 5.
    rig.Floor();
    // Centred at 9.5 and 1 high, so its top is at 10. The second lane is the first one raised by
    // 10, which is why its unit stands at 10 + kStandY.
    rig.Box("Floor2", {0, 9.5f}, {40, 1}, kGround);
    rig.Box("Wall", {5.5f, 1.5f}, {1, 3}, kWall);
    rig.Box("Wall2", {5.5f, 11.5f}, {1, 3}, kWall);
    Fighter guarded = Make({2, kStandY});
    Fighter open = Make({2, 10 + kStandY});
    rig.Frames(3);
    // This first blow takes the guarded unit from 3 to 2 and opens its invulnerability window.
    // Waiting for IDLE makes sure that the window, and not the HURT state, refuses the bullet.
    ASSERT_TRUE(guarded.hurt->Hit(Source(1)));
    guarded.Op("AE_StopHurt");
    ASSERT_TRUE(FramesUntil([&] { return guarded.State() == UNITSTATE::IDLE; }, 30));
    // Taken after the knock-back, so that each bullet starts level with its unit as it stands now.
    const fl::Vec3 g = guarded.e->Position(), o = open.e->Position();

    auto bullet = Projectile("Bullet", {{"CollisionLayer", Bits({kPlayer, kWall})}});
    fl::Entity* through = rig.world.Instantiate(*bullet, {0, g.y, 0});
    fl::Entity* stopped = rig.world.Instantiate(*bullet, {0, o.y, 0});
    fl::EntityRef throughRef = through, stoppedRef = stopped;
    float furthest = 0;
    for (int i = 0; i < 60 && throughRef; ++i) {
        // Read before the frame is stepped, because the reference is empty once the bullet has
        // broken. At 0.2 per frame the wall face at x = 5 is about 25 frames away, well within the
        // 60.
        furthest = throughRef->Position().x;
        rig.Frames(1);
    }
    EXPECT_FALSE(throughRef) << "broken on the wall";
    EXPECT_GT(furthest, 4.0f) << "it flew past the guarded unit";
    // The 2 left here comes from the blow before the flight, so the bullet took nothing.
    EXPECT_EQ(guarded.hurt->CurrentHealth(), 2);
    EXPECT_FALSE(stoppedRef);
    EXPECT_EQ(open.hurt->CurrentHealth(), 2) << "the open unit took the blow";
}

// A freezable thing with a fixed answer.
struct FakeFrost : fl::Component, IFrostable {
    bool answer = true;
    int calls = 0;
    bool Frost(fl::Entity*) override {
        ++calls;
        return answer;
    }
    void Defrost() override {}
};
// The same for blows: every call is counted, refused or not, so a test can tell a target that was
// asked and refused from one that was never asked.
struct FakeTarget : fl::Component, IDamagable {
    bool answer = true;
    int calls = 0;
    bool Hit(fl::Entity*) override {
        ++calls;
        return answer;
    }
};

TEST_F(ProjectileTest, SnowballFreezesElseHitsAndLeavesIceWhereNothingTookTheBlow) {
    // NONE leaves the component off the target, YES adds one that accepts and NO adds one that
    // refuses.
    enum Has { NONE, YES, NO };
    struct Case {
        const char* name;
        int layer;
        Has frost, hit;
        int frosts, hits, iceBlocks;
        bool spent;
    };
    // Freezing is tried first, and a blow follows only if no freeze was taken. In the second row
    // the freeze is refused (1 call), then the blow is taken (1 call), so no ice is left. In the
    // third the blow is refused, so the ball is spent and leaves one block.
    const Case cases[] = {
        {"frozen, not hurt", kEnemy, YES, YES, 1, 0, 0, true},
        {"not freezable now, hurt", kEnemy, NO, YES, 1, 1, 0, true},
        {"refuses the blow", kEnemy, NONE, NO, 0, 1, 1, true},
        {"a wall", kWall, NONE, NONE, 0, 0, 1, true},
        {"frost layer only, refuses to freeze", kProjectile, NO, YES, 1, 0, 0, false},
        {"on neither layer", kPlayer, YES, YES, 0, 0, 0, false},
    };
    // The enemy layer is in both masks, the projectile layer only in the frost mask and the wall
    // only in the hit mask. The player layer is in neither, so that row's ball must pass without a
    // call.
    auto snowball = Projectile("Snowball", {{"CollisionFrostLayer", Bits({kEnemy, kProjectile})},
                                            {"CollisionHitLayer", Bits({kEnemy, kWall})}});
    float y = 0;
    struct Lane {
        fl::EntityRef ball;
        FakeFrost* frost;
        FakeTarget* target;
    };
    std::vector<Lane> lanes;
    for (const Case& c : cases) {
        // Lanes lie 3 apart while the targets are 0.5 high and the balls 0.2, so no ball can touch
        // a neighbour's target.
        y += 3;
        fl::Entity* t = rig.Box(c.name, {2, y}, {0.5f, 0.5f}, c.layer);
        // Zeroed first, so a component the row leaves out stays a null pointer and counts as 0
        // calls below.
        Lane lane{};
        if (c.frost != NONE) (lane.frost = t->AddComponent<FakeFrost>())->answer = c.frost == YES;
        if (c.hit != NONE) (lane.target = t->AddComponent<FakeTarget>())->answer = c.hit == YES;
        fl::Entity* b = rig.world.Instantiate(*snowball, {0, y, 0});
        b->GetComponent<Snowball>()->iceBlock = IceBlock();
        lane.ball = b;
        lanes.push_back(lane);
    }
    rig.Frames(30);  // 6 units at 10 per second: past every target
    // Ice is compared as a total over all lanes: the refused blow and the wall leave one block
    // each, so 2 are wanted.
    int iceSeen = 0;
    for (fl::Entity* e : rig.world.Entities(false))
        if (e->Name() == "IceBlock") ++iceSeen;
    int iceWanted = 0;
    for (size_t i = 0; i < lanes.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const int frosts = lanes[i].frost ? lanes[i].frost->calls : 0;
        // A ball flying on through a refusing target asks again on every step of the overlap.
        if (c.spent)
            EXPECT_EQ(frosts, c.frosts);
        else
            EXPECT_EQ(frosts > 0, c.frosts > 0);
        EXPECT_EQ(lanes[i].target ? lanes[i].target->calls : 0, c.hits);
        EXPECT_EQ(!lanes[i].ball, c.spent);
        iceWanted += c.iceBlocks;
    }
    EXPECT_EQ(iceSeen, iceWanted);
}

}  // namespace
