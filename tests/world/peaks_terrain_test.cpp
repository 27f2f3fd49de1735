// The peaks' own terrain on real physics: snow ledges that give way under a hero standing on
// them, and icicles that fall when a hero passes under, strike the snow they land on and
// settle into the ground.
#include <gtest/gtest.h>

#include "engine/core/template.h"
#include "engine/physics/body.h"
#include "game/world/crumbling_tiles.h"
#include "game/world/icicle_drop.h"
#include "tests/units/unit_rig.h"
#include "tests/world/terrain_world.h"

using namespace unit_rig;

namespace {

class PeaksTerrain : public RigTest {
protected:
    // Snow ledges in row -1 (their top at y = 0) from cell x0 on.
    terrain_test::ShapedGround& Ledges(int x0, const std::string& row, float delay = 0.5f) {
        ground.Paint(x0, -1, row);
        crumbling = ground.ground->AddComponent<frost::CrumblingTiles>();
        crumbling->delay = delay;
        ground.ground->SetActive(true);
        return ground;
    }
    terrain_test::ShapedGround ground{rig.world};
    frost::CrumblingTiles* crumbling = nullptr;
};

}  // namespace

TEST_F(PeaksTerrain, ALedgeLosesALayerForEachDelayTheHeroStandsOnItThenDropsIt) {
    Ledges(-2, "h1l h1m h2m h1m h1r");
    Hero h = rig.MakeHero({0.5f, kStandY});
    rig.Frames(20);  // 0.4 s: not yet
    EXPECT_EQ(ground.Row(-2, -1, 5), "h1l h1m h2m h1m h1r");
    EXPECT_TRUE(crumbling->Standing());
    rig.Frames(10);  // past 0.5 s: the two-layer middle is peeled to one layer
    EXPECT_EQ(ground.Row(-2, -1, 5), "h1l h1m h1m h1m h1r");
    rig.Frames(26);  // another 0.5 s on it: gone, and its neighbours end the runs
    EXPECT_EQ(ground.Row(-2, -1, 5), "h1l h1r . h1l h1r");
    rig.Frames(20);
    EXPECT_LT(h.e->Position().y, -0.5f) << "the hero falls through the hole";
}

TEST_F(PeaksTerrain, AHeroWalkingAcrossOrStandingOnOtherGroundBreaksNothing) {
    rig.Box("Rock", {4.5f, -0.5f}, {3, 1}, unit_test::kGround, "stone");
    Ledges(-2, "h1l h1m h1m h1r");
    Hero h = rig.MakeHero({-1.5f, kStandY});
    // Walking, each ledge is underfoot for well under the delay.
    h.Op("OnMove", fl::Vec2{1, 0});
    rig.Frames(60);
    h.Op("OnMove", fl::Vec2{0, 0});
    EXPECT_GT(h.e->Position().x, 3.5f);
    EXPECT_EQ(ground.Row(-2, -1, 4), "h1l h1m h1m h1r");
    rig.Frames(60);  // standing on the rock
    EXPECT_FALSE(crumbling->Standing());
    EXPECT_EQ(ground.Row(-2, -1, 4), "h1l h1m h1m h1r");
}

TEST_F(PeaksTerrain, AnIcicleFallsWhenTheHeroPassesUnderStrikesTheSnowAndSettlesIntoIt) {
    Ledges(0, "h1l h1m h1m h1r", 100.0f);  // the hero's weight does not count here
    // As in the peaks' levels, what stands on a breaking ledge includes the Block layer the
    // icicles are on: the icicle's own strike must not smash it.
    ground.manager->miscLayer = fl::LayerMask::Of(terrain_test::kItem) | fl::Layers::Mask({"Block"});
    fl::EntityRef icicle = rig.world.Instantiate("Icicle", {1.5f, 4.5f, 0});
    auto* drop = icicle->GetComponent<frost::IcicleDrop>();
    Hero h = rig.MakeHero({-4.5f, kStandY});
    rig.Frames(30);
    EXPECT_FALSE(drop->Dropped()) << "nobody under it";
    EXPECT_FLOAT_EQ(icicle->Position().y, 4.5f);
    h.e->SetPosition({1.5f, kStandY, 0});  // under it
    rig.Frames(3);
    EXPECT_TRUE(drop->Dropped());
    h.e->SetPosition({-4.5f, kStandY, 0});  // and away before it comes down
    rig.Frames(10);
    EXPECT_FLOAT_EQ(icicle->Position().y, 4.5f) << "it cracks first and falls a moment later";
    for (int i = 0; i < 150 && icicle; ++i) rig.Frames(1);
    EXPECT_FALSE(icicle) << "it broke through the ledge it landed on and settled";
    EXPECT_EQ(ground.Row(0, -1, 4), "h1s h3s h1l h1r") << "a full snow block where the ledge broke";
}
