// The hero dropped onto each shipped enemy at a range of offsets across its width: wherever
// his feet come down on its top he stomps it clean, and just beside it (still in reach of
// its spikes) he loses a heart without stomping it. One fall never does both. The tornado
// cannot be stomped: coming down on it always costs a heart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/engine_modules.h"
#include "engine/core/entity.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/body.h"
#include "engine/physics/box_collider.h"
#include "game/combat/unit_hurt.h"
#include "game/enemies/enemy_actions.h"
#include "game/hazards/spike.h"

#include "support/ground_box.h"

namespace {

struct FlatGround {
    fl::LaunchOptions options;
    fl::LogCapture log;
    fl::World world;
    FlatGround() {
        options.headless = true;
        fl::EngineModules::InstallAll(world, options);
        // Flat ground, top at y = 0 from x = -6 to 6.
        testsupport::GroundBox(world, "Ground", {0, -0.5f}, {12, 1});
    }
    ~FlatGround() { fl::EngineModules::ShutdownAll(); }
    void Frame() { world.Frame(options.fixedDt); }
};

// Half width of a collider's solid surface.
float HalfWidth(const fl::BoxCollider& bc) { return bc.Bounds().half.x + bc.EdgeRadius(); }

enum class Where { Centre, Near, Inner, Shoulder, Edge, JustBeyond };

struct LandingCase {
    const char* species;
    float y;          // where the enemy stands (a flyer hovers)
    bool stompable;   // the tornado has no health to stomp
    Where where;
    float drop;       // from how high above its top his feet start: a short hop or a long fall
};

void PrintTo(const LandingCase& c, std::ostream* os) {
    *os << c.species << "/" << static_cast<int>(c.where) << "/" << c.drop;
}

class EnemyLanding : public ::testing::TestWithParam<LandingCase> {};

struct Fall {
    bool stomped = false;
    int hearts = 0;
    float dx = 0;        // the hero's offset from the enemy's middle
    float onTop = 0;     // offsets below this put his feet over its top
    float inSpikes = 0;  // offsets below this are in reach of its spikes
};

// One fall of the hero onto a fresh enemy of the case, his feet `drop` above its top.
// `fraction` places him across its top (1: its edge, 2: just beyond it), `nudge` shifts him.
Fall DropOnto(const LandingCase& c, float fraction, float nudge) {
    FlatGround s;
    fl::EntityRef enemy = s.world.Instantiate(c.species, {0, c.y, 0});
    Fall fall;
    if (!enemy) return fall;
    // Held still: the offset is from where it stands, not from where its walk took it.
    if (auto* ai = enemy->GetComponent<frost::EnemyActions>()) ai->SetEnableAI(false);
    auto* body = enemy->GetComponent<fl::Body>();
    auto* hurt = enemy->GetComponent<frost::UnitHurt>();
    s.Frame();  // first activation: health, launch speed
    body->SetVelocity({0, body->Velocity().y});

    const fl::BoxCollider* own = enemy->GetComponent<fl::BoxCollider>();
    const float top = own->Bounds().Max().y + own->EdgeRadius();
    float spikes = HalfWidth(*own);
    for (const frost::Spike* spike : enemy->GetComponentsInChildren<frost::Spike>())
        spikes = std::max(spikes, HalfWidth(*spike->GetEntity()->GetComponent<fl::BoxCollider>()));

    fl::Entity* hero = s.world.Instantiate("Hero", {0, 0, 0});
    const fl::BoxCollider* heroBox = hero->GetComponent<fl::BoxCollider>();
    const float heroHalf = HalfWidth(*heroBox);
    const float onTop = fall.onTop = heroHalf + HalfWidth(*own);
    fall.inSpikes = heroHalf + spikes;
    // Just beyond is 3 mm clear of its side; the others are fractions of the top's reach, the
    // edge 3 cm inside it.
    const float dx = fall.dx = (fraction > 1 ? onTop + 0.003f : fraction == 1 ? onTop - 0.03f : fraction * onTop) + nudge;
    const float feetBelowOrigin = hero->Position().y - (heroBox->Bounds().Min().y - heroBox->EdgeRadius());
    hero->SetPosition({dx, top + c.drop + feetBelowOrigin, 0});

    for (int frame = 0; frame < 90; ++frame) {
        s.Frame();
        if (enemy) body->SetVelocity({0, body->Velocity().y});
        if (!enemy || (hurt && hurt->CurrentHealth() < hurt->MaxHealth())) fall.stomped = true;
    }
    fall.hearts = hero->GetComponent<frost::UnitHurt>()->HeartsLost();
    return fall;
}

TEST_P(EnemyLanding, FeetOnItsTopStompItCleanAndASideContactCostsAHeartNeverBoth) {
    const LandingCase& c = GetParam();
    const bool expectStomp = c.stompable && c.where != Where::JustBeyond;
    static const float fractions[] = {0, 0.3f, 0.6f, 0.85f, 1, 2};
    const float fraction = fractions[static_cast<int>(c.where)];
    // Three falls a little apart (outwards from the middle, inwards from the edges, and 2 mm
    // apart just beyond, where the spikes reach only a centimetre past some enemies' sides):
    // which side the sweeping feet trigger is on, and in which step the feet meet the enemy,
    // change with the smallest offset.
    const float step = c.where == Where::Centre ? 0.01f : c.where == Where::JustBeyond ? 0.002f : -0.01f;
    for (int n = 0; n < 3; ++n) {
        const Fall fall = DropOnto(c, fraction, n * step);
        SCOPED_TRACE(std::string(c.species) + " from " + std::to_string(c.drop) + " at dx " + std::to_string(fall.dx) +
                     " (top reach " + std::to_string(fall.onTop) + ", spikes reach " + std::to_string(fall.inSpikes) + ")");
        ASSERT_GT(fall.onTop, 0) << "the template instantiates";
        if (c.where == Where::JustBeyond) ASSERT_GT(fall.inSpikes, fall.dx) << "its spikes reach past its sides";
        EXPECT_FALSE(fall.stomped && fall.hearts > 0) << "a stomp that also cost a heart";
        EXPECT_EQ(fall.stomped, expectStomp) << (expectStomp ? "feet on its top did not stomp it" : "stomped from beside it");
        EXPECT_EQ(fall.hearts, expectStomp ? 0 : 1);
    }
}

std::vector<LandingCase> Cases() {
    struct Species {
        const char* name;
        float y;
        bool stompable;
    };
    const Species species[] = {
        {"Slime", 0.05f, true}, {"Snail", 0.05f, true}, {"Frostling", 0.05f, true}, {"Flyer", 1.5f, true},
        {"Tornado", 0.5f, false}};
    std::vector<LandingCase> out;
    for (const Species& sp : species)
        for (float drop : {1.5f, 4.0f})
            for (Where w : {Where::Centre, Where::Near, Where::Inner, Where::Shoulder, Where::Edge, Where::JustBeyond}) {
                // Nothing reaches past the tornado's own sides.
                if (!sp.stompable && w == Where::JustBeyond) continue;
                out.push_back({sp.name, sp.y, sp.stompable, w, drop});
            }
    return out;
}

std::string CaseName(const ::testing::TestParamInfo<LandingCase>& info) {
    static const char* names[] = {"Centre", "Near", "Inner", "Shoulder", "Edge", "JustBeyond"};
    return std::string(info.param.species) + names[static_cast<int>(info.param.where)] +
           (info.param.drop > 2 ? "LongFall" : "Hop");
}

INSTANTIATE_TEST_SUITE_P(Shipped, EnemyLanding, ::testing::ValuesIn(Cases()), CaseName);

}  // namespace
