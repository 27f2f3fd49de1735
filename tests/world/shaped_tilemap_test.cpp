// Breaking shaped ground: the peel and reshaping of a run, where a blow lands, and what
// stands on the tile or hangs under it.
#include <sstream>

#include "engine/audio/audio_system.h"
#include "engine/core/engine_modules.h"
#include "engine/core/log.h"
#include "tests/world/terrain_world.h"

using namespace terrain_test;

namespace {

// Each token is one cell: h or l for a high or low tile, then its number of layers, then s, l, m
// or r for a lone tile or the left end, middle or right end of a run. A dot is an empty cell, so
// h2l is the left end of a high run two layers deep.
struct ReshapeCase {
    const char* name;
    const char* before;  // cells 3..7 of row 2; the blow lands in cell 5
    const char* after;
};

class ReshapeTest : public ::testing::TestWithParam<ReshapeCase> {};

}  // namespace

TEST_P(ReshapeTest, OneBlowPeelsALayerAndRedrawsTheRun) {
    TerrainWorld t;
    t.Paint(3, 2, GetParam().before);
    t.Start();
    // The third token is the one struck: 3 + 2 = cell 5, whose centre is (5.5, 2.5). A hitter
    // without a body strikes its own point, so nothing shifts the blow to a neighbour.
    ASSERT_TRUE(t.manager->Hit(t.Hitter({5.5f, 2.5f}, false)));
    EXPECT_EQ(t.Row(3, 2, 5), GetParam().after);
}

// A blow takes one layer off the struck tile, then the joints are redrawn against neighbours of
// the same height and position. In TripleJoinsDoubleNeighbours the h3s drops to two layers and now
// matches both sides, so it becomes h2m, its left neighbour turns from h2r to h2m and its right
// one from h2s to h2r. Redrawing stops at the adjacent cells: in FarCellsKeepTheirJoints cells 4
// and 6 become run ends, while 3 and 7 stay as they were.
INSTANTIATE_TEST_SUITE_P(
    Runs, ReshapeTest,
    ::testing::Values(
        ReshapeCase{"ThreeSingleHighRunLosesItsMiddle", ". h1l h1m h1r .", ". h1s . h1s ."},
        ReshapeCase{"FarCellsKeepTheirJoints", "h1l h1m h1m h1m h1r", "h1l h1r . h1l h1r"},
        ReshapeCase{"LoneDoubleBecomesLoneSingle", ". . h2s . .", ". . h1s . ."},
        ReshapeCase{"DoubleBesideSingleAndOtherPosition", ". h1s h2s l1s .", ". h1l h1r l1s ."},
        ReshapeCase{"DoubleBesideSingleRunAndOtherPosition", "h1l h1r h2s l1s .", "h1l h1m h1r l1s ."},
        ReshapeCase{"DoubleAloneEndsAgainstOtherPosition", ". . h2s l3s .", ". . h1r l3s ."},
        ReshapeCase{"TripleAloneStaysLoneAgainstOtherPosition", ". . h3s l3s .", ". . h2s l3s ."},
        ReshapeCase{"TripleMiddleWithMatchesBeyond", "h3l h3m h3m h3m h3r", "h3l h3r h2s h3l h3r"},
        ReshapeCase{"TripleMiddleWithoutMatchesBeyond", ". h3l h3m h3r .", ". h3s h2s h3s ."},
        ReshapeCase{"TripleJoinsDoubleNeighbours", "h2l h2r h3s h2s .", "h2l h2m h2m h2r ."},
        ReshapeCase{"DoubleMiddleOfDoubles", ". h2l h2m h2r .", ". h2s h1s h2s ."},
        ReshapeCase{"LowRunOnlyRedrawsLowNeighbours", "l1s l1l l1m h1r .", "l1s l1r . h1r ."},
        ReshapeCase{"SingleLeavesNeighboursOfOtherHeightsAlone", ". h2r h1m h3l .", ". h2r . h3l ."}),
    [](const ::testing::TestParamInfo<ReshapeCase>& c) { return std::string(c.param.name); });

// A hitter with a body is probed 0.2 ahead along its motion and 0.2 up, then 0.2 behind if the
// first cell is empty. For BothPointsEmpty that gives x = 3.7 and then 3.3, both in the unpainted
// cell 3, so the blow is refused and the tile in cell 5 stays.
TEST(ShapedTilemap, ABlowLandsAheadOfAMovingHitterOrBehindIt) {
    struct Case {
        const char* name;
        fl::Vec2 at;
        bool body;
        fl::Vec2 velocity;
        const char* tiles;  // cells 4..5 of row 2
        bool taken;
        const char* after;
    } cases[] = {
        // (4.9, 2.5) moving right looks at (5.1, 2.7).
        {"AheadOfARightMover", {4.9f, 2.5f}, true, {3, 0}, ". h1s", true, ". ."},
        // (5.1, 2.5) moving left misses (4.9, 2.7) and falls back to (5.3, 2.7).
        {"BehindALeftMover", {5.1f, 2.5f}, true, {-3, 0}, ". h1s", true, ". ."},
        // Without a body the hitter's own point counts, unpushed.
        {"BodilessAtItsOwnPoint", {4.9f, 2.5f}, false, {}, ". h1s", false, ". h1s"},
        {"BodilessBreaksItsOwnCell", {4.9f, 2.5f}, false, {}, "h1s h1s", true, ". h1s"},
        {"BothPointsEmpty", {3.5f, 2.5f}, true, {3, 0}, ". h1s", false, ". h1s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TerrainWorld t;
        t.Paint(4, 2, c.tiles);
        t.Start();
        EXPECT_EQ(t.manager->Hit(t.Hitter(c.at, c.body, c.velocity)), c.taken);
        EXPECT_EQ(t.Row(4, 2, 2), c.after);
    }
}

TEST(ShapedTilemap, WhatStandsOnABreakingHighTileIsHitByEachRayFromAbove) {
    TerrainWorld t;
    t.Paint(5, 2, "h1s");
    Target* slime = t.Thing("Slime", {5.1f, 3.0f}, {5.9f, 3.6f}, kEnemy);
    Target* crate = t.Thing("Crate", {5.1f, 3.0f}, {5.9f, 3.9f}, kItem);
    Target* spike = t.Thing("Spike", {5.3f, 3.05f}, {5.7f, 3.5f}, kHazard);
    t.Start();
    // The point lies just under the tile's top at y = 3, so it still falls in row 2.
    ASSERT_TRUE(t.manager->Hit(t.Hitter({5.5f, 2.9f}, false)));
    // The slime spans x 5.1 to 5.9, so the rays at 5.2, 5.5 and 5.8 all meet it and each deals its
    // own blow. The assertion also guards the indexing below.
    ASSERT_EQ(slime->blows.size(), 3u);
    float xs[] = {5.2f, 5.5f, 5.8f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(slime->blows[i].hitter, "Hit");
        EXPECT_NEAR(slime->blows[i].from.x, xs[i], 1e-5f);
        EXPECT_NEAR(slime->blows[i].from.y, 3.2f, 1e-5f);
    }
    // The crate is as wide as the slime and crosses the same three rays, yet it takes a single
    // blow per break.
    ASSERT_EQ(crate->blows.size(), 1u);
    EXPECT_NEAR(crate->blows[0].from.y, 3.2f, 1e-5f);
    ASSERT_EQ(spike->blows.size(), 1u);
    EXPECT_NEAR(spike->blows[0].from.y, 3.0f, 1e-5f);  // from the tile's top
    // The locators may outlast the call to Hit, but not the next frame.
    t.world.Frame(0.02f);
    EXPECT_EQ(t.world.FindByName("Hit"), nullptr);  // the blow locators are gone
}

TEST(ShapedTilemap, ProbesOfALowTileReachFromTheCellBottomAndHitSpikesBelow) {
    TerrainWorld t;
    t.Paint(5, 2, "l1s");
    // A slime on a low tile stands lower in the cell; a spike hangs under the cell.
    Target* slime = t.Thing("Slime", {5.1f, 2.32f}, {5.9f, 2.9f}, kEnemy);
    // The spike's lower edge is at 1.4, so a blow starting at 1.1 comes from beneath it.
    Target* spike = t.Thing("Spike", {5.3f, 1.4f}, {5.7f, 1.9f}, kHazard);
    // One standing on the low ground's top, half a cell up: the rays reach 0.8 high.
    Target* standing = t.Thing("Standing", {5.1f, 2.52f}, {5.9f, 3.1f}, kEnemy);
    t.Start();
    ASSERT_TRUE(t.manager->Hit(t.Hitter({5.5f, 2.2f}, false)));
    EXPECT_EQ(slime->blows.size(), 3u);
    EXPECT_EQ(standing->blows.size(), 3u);
    ASSERT_EQ(spike->blows.size(), 1u);
    EXPECT_NEAR(spike->blows[0].from.y, 1.1f, 1e-5f);  // c.y - 0.9
}

TEST(ShapedTilemap, TheBreakSoundPlaysEvenOffScreenAndAnEmptyOneIsSilent) {
    for (const char* sound : {"event:/world/break", ""}) {
        SCOPED_TRACE(sound);
        TerrainWorld t;
        fl::LaunchOptions options;
        options.headless = true;
        auto* audio = t.world.AddSystem<fl::AudioSystem>(t.world, options);
        t.manager->destroySFX = sound;
        t.Paint(5, 2, "h2s");
        t.Start();
        ASSERT_TRUE(t.manager->Hit(t.Hitter({5.5f, 2.5f}, false)));
        EXPECT_EQ(t.Row(5, 2, 1), "h1s");
        int plays = 0;
        // Summing over all paths also catches a start logged under an empty name, which a lookup
        // of one event would miss.
        for (auto& [path, n] : audio->StartCounts()) plays += n;
        EXPECT_EQ(plays, *sound ? 1 : 0);
    }
}

TEST(ShapedTilemap, SpawnTileDrawsTheAskedShapeOrEmptiesTheCell) {
    TerrainWorld t;
    t.Paint(5, 3, "h1s");
    t.Start();
    t.manager->SpawnTile({5, 3}, TILEHEIGHT::TRIPLE, TILEPOSITION::HIGH, TILEDIRECTION::SEPARATETILE);
    EXPECT_EQ(t.Row(5, 3, 1), "h3s");
    t.manager->tilesDataList.pop_back();  // the set loses its last shape (low, three layers, right end)
    // The cell still holds the h3s drawn above, so an empty result shows that a shape absent from
    // the set clears the old tile instead of leaving it.
    t.manager->SpawnTile({5, 3}, TILEHEIGHT::TRIPLE, TILEPOSITION::LOW, TILEDIRECTION::RIGHTTILE);
    EXPECT_EQ(t.Row(5, 3, 1), ".");
}

TEST(ShapedTilemap, AnUnregisteredTileAbandonsTheBlowWithAnError) {
    TerrainWorld t;
    auto stranger = std::make_shared<fl::Tile>();
    stranger->name = "stranger";
    t.map->SetTile({5, 2}, stranger);
    t.Start();
    // Capturing starts after the setup, so the single error counted below belongs to the blow.
    fl::LogCapture log;
    EXPECT_FALSE(t.manager->Hit(t.Hitter({5.5f, 2.5f}, false)));
    EXPECT_EQ(t.map->GetTile({5, 2}), stranger);
    EXPECT_EQ(log.CountOf(fl::LogLevel::ERROR), 1);
}
