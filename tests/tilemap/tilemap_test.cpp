// The grid, the tilemap's cells and the collider that follows them.
#include <box2d/box2d.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/tilemap/chunk_shapes.h"
#include "engine/tilemap/tilemap.h"
#include "engine/tilemap/tilemap_collider.h"

namespace {

using fl::Vec3Int;

// Without shapes the tile keeps the collider type it was constructed with, which gives one
// collision box per cell (the "full" tile in the flips test). Passing shapes switches the type to
// SHAPES, so the boxes given here are used instead.
std::shared_ptr<fl::Tile> MakeTile(const std::string& name, std::vector<fl::Box> shapes = {}) {
    auto t = std::make_shared<fl::Tile>();
    t->name = name;
    if (!shapes.empty()) {
        t->colliderType = fl::TILECOLLIDER::SHAPES;
        t->shapes = std::move(shapes);
    }
    return t;
}

// The initialisers run in declaration order and each one uses an earlier member: the physics
// system and the ground entity need world, and map needs ground. Keep that order when adding
// fields. No collider is added here, so a test can lay its cells first and configure the collider
// itself.
struct TileWorld {
    fl::World world;
    fl::PhysicsWorld* physics = world.AddSystem<fl::PhysicsWorld>(world, fl::PhysicsSettings{});
    fl::Entity* ground = world.CreateEntity("Ground");
    fl::Tilemap* map = ground->AddComponent<fl::Tilemap>();
    fl::TilePtr solid = MakeTile("solid");

    // Fills the half-open range from..to-1, so Floor(0, 5) sets cells 0 to 4 and the ground ends
    // at x = 5.
    void Floor(int from, int to, int y = 0) {
        for (int x = from; x < to; ++x) map->SetTile({x, y}, solid);
    }
    // The box is 0.8 wide and high, so the body's centre rests 0.4 above whatever carries it: 1.4
    // on a floor whose top is y = 1. Rotation is frozen so that the centre height alone tells
    // where the underside is.
    fl::Body* Crate(fl::Vec2 at) {
        fl::Entity* e = world.CreateEntity("Crate");
        e->SetPosition({at.x, at.y, 0});
        auto* body = e->AddComponent<fl::Body>();
        body->SetFreezeRotation(true);
        e->AddComponent<fl::BoxCollider>()->SetSize({0.8f, 0.8f});
        return body;
    }
};

// The negative cases tell flooring from truncation: -0.01 must land in cell -1, where a plain cast
// to int would give 0, and -16.5 must give -17. A point exactly on an edge belongs to the cell
// that starts there, so -1 stays -1.
TEST(Grid, WorldPointsFloorToCellsAlsoBelowZero) {
    struct Case {
        fl::Vec3 point;
        Vec3Int cell;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}},       {{0.99f, 0.5f, 3}, {0, 0, 0}},  {{-0.01f, -0.01f, 0}, {-1, -1, 0}},
        {{-1, -1, 0}, {-1, -1, 0}},   {{-1.5f, 2.25f, 0}, {-2, 2, 0}}, {{-16.5f, -17, 0}, {-17, -17, 0}},
    };
    fl::World world;
    fl::Entity* e = world.CreateEntity("Map");
    auto* map = e->AddComponent<fl::Tilemap>();
    for (const Case& c : cases) EXPECT_EQ(map->WorldToCell(c.point), c.cell) << c.point.x << ", " << c.point.y;

    // Through the entity's transform: a map moved by (10, -3).
    e->SetPosition({10, -3, 0});
    // The entity's position comes off first: 9.5 - 10 = -0.5 and -3.5 + 3 = -0.5, and both floor
    // to -1.
    EXPECT_EQ(map->WorldToCell({9.5f, -3.5f, 0}), (Vec3Int{-1, -1, 0}));
    // The way back: the centre of cell -1 is -0.5 in the map's own space, and adding (10, -3)
    // gives (9.5, -3.5).
    EXPECT_EQ(map->CellCenter({-1, -1}).xy(), (fl::Vec2{9.5f, -3.5f}));
    EXPECT_EQ(map->CellToWorld({2, 0}).xy(), (fl::Vec2{12, -3}));
}

TEST(Tilemap, SetGetClearAcrossChunksAndNegativeCells) {
    fl::World world;
    auto* map = world.CreateEntity("Map")->AddComponent<fl::Tilemap>();
    auto a = MakeTile("a"), b = MakeTile("b");
    std::vector<Vec3Int> changed;
    map->AddChangeListener([&](Vec3Int c) { changed.push_back(c); });

    map->SetTile({-1, -1}, a, fl::TileFlip::HORIZONTAL);
    // With chunks of 16 cells, x = 15 is the last column of chunk 0 and x = 16 the first of chunk
    // 1, so these two neighbours must end up in different chunks.
    map->SetTile({15, 0}, b);
    map->SetTile({16, 0}, b);
    map->SetTile({16, 0}, b);  // no change, no notice
    EXPECT_EQ(map->GetTile({-1, -1}), a);
    EXPECT_EQ(map->GetCell({-1, -1})->flips, fl::TileFlip::HORIZONTAL);
    EXPECT_EQ(map->GetTile({-1, 0}), nullptr);
    EXPECT_EQ(map->TileCount(), 3);
    EXPECT_EQ(map->Chunks().size(), 3u);  // (-1, -1), (0, 0), (1, 0)
    EXPECT_EQ(changed.size(), 3u);

    Vec3Int lo, hi;
    // The bounds are inclusive at both ends: the upper corner is the last occupied cell, 16, not
    // one past it. On an empty map the call returns false, as checked after ClearAllTiles.
    ASSERT_TRUE(map->CellBounds(lo, hi));
    EXPECT_EQ(lo, (Vec3Int{-1, -1, 0}));
    EXPECT_EQ(hi, (Vec3Int{16, 0, 0}));

    map->ClearTile({-1, -1});
    EXPECT_FALSE(map->HasTile({-1, -1}));
    EXPECT_EQ(map->Chunks().size(), 2u);  // an emptied chunk goes
    map->ClearAllTiles();
    EXPECT_EQ(map->TileCount(), 0);
    EXPECT_FALSE(map->CellBounds(lo, hi));
}

// A box is a centre and half extents inside a unit cell with y pointing up. A horizontal flip maps
// x to 1 - x, a vertical one y to 1 - y, and the diagonal maps (x, y) to (1 - y, 1 - x) and swaps
// the half extents. The left strip at (0.125, 0.5) therefore becomes a top strip at (0.5, 0.875),
// and a vertical flip after that puts it at 0.125. The diagonal has to be applied first.
TEST(TileShapes, FlipsTurnCollisionBoxesInTheCell) {
    // Lower-left quarter of the cell.
    auto tile = MakeTile("corner", {fl::Box{{0.25f, 0.25f}, {0.25f, 0.25f}}});
    auto tall = MakeTile("strip", {fl::Box{{0.125f, 0.5f}, {0.125f, 0.5f}}});  // left strip
    struct Case {
        fl::TilePtr tile;
        uint8_t flips;
        fl::Vec2 center, half;
    } cases[] = {
        {tile, 0, {0.25f, 0.25f}, {0.25f, 0.25f}},
        {tile, fl::TileFlip::HORIZONTAL, {0.75f, 0.25f}, {0.25f, 0.25f}},
        {tile, fl::TileFlip::VERTICAL, {0.25f, 0.75f}, {0.25f, 0.25f}},
        // Tiled's diagonal flip mirrors about the top-left to bottom-right diagonal.
        {tile, fl::TileFlip::DIAGONAL, {0.75f, 0.75f}, {0.25f, 0.25f}},
        {tall, fl::TileFlip::DIAGONAL, {0.5f, 0.875f}, {0.5f, 0.125f}},
        // Diagonal then horizontal: a quarter turn clockwise on screen.
        {tall, fl::TileFlip::DIAGONAL | fl::TileFlip::HORIZONTAL, {0.5f, 0.875f}, {0.5f, 0.125f}},
        {tall, fl::TileFlip::DIAGONAL | fl::TileFlip::VERTICAL, {0.5f, 0.125f}, {0.5f, 0.125f}},
    };
    for (const Case& c : cases) {
        auto boxes = c.tile->CollisionBoxes(c.flips);
        ASSERT_EQ(boxes.size(), 1u);
        // Exact comparison works because all the values are multiples of 1/8, which floats hold
        // without rounding.
        EXPECT_EQ(boxes[0].center, c.center) << c.tile->name << " flips " << int(c.flips);
        EXPECT_EQ(boxes[0].half, c.half) << c.tile->name << " flips " << int(c.flips);
    }
    EXPECT_EQ(MakeTile("full")->CollisionBoxes().size(), 1u);
    auto none = MakeTile("none");
    none->colliderType = fl::TILECOLLIDER::NONE;
    EXPECT_TRUE(none->CollisionBoxes().empty());
}

TEST(TileShapes, RowsMergeIntoOneBoxAndOutlinesFollowPartialTiles) {
    // Ten cells of a floor and a half-height step on top of the last two.
    std::vector<fl::Box> boxes;
    for (int x = 0; x < 10; ++x) boxes.push_back({{x + 0.5f, 0.5f}, {0.5f, 0.5f}});
    // The step's boxes run from y = 1 to 1.5 and share the floor's top edge, so the outline has to
    // join both into one loop.
    for (int x = 8; x < 10; ++x) boxes.push_back({{x + 0.5f, 1.25f}, {0.5f, 0.25f}});
    // Ten floor cells become one 10 by 1 box and the two step cells one 2 by 0.5 box. Floor and
    // step differ in width, so they can't merge further. The checks below also fix the order of
    // the result, floor first.
    auto merged = fl::MergeBoxes(boxes);
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_EQ(merged[0].Min(), (fl::Vec2{0, 0}));
    EXPECT_EQ(merged[0].Max(), (fl::Vec2{10, 1}));
    EXPECT_EQ(merged[1].Min(), (fl::Vec2{8, 1}));
    EXPECT_EQ(merged[1].Max(), (fl::Vec2{10, 1.5f}));

    auto loops = fl::OutlineBoxes(boxes);
    ASSERT_EQ(loops.size(), 1u);
    std::vector<fl::Vec2> corners = {{0, 0}, {10, 0}, {10, 1.5f}, {8, 1.5f}, {8, 1}, {0, 1}};
    // The count matters as much as the corners: a point left over at a seam between cells, such as
    // (5, 0), would make the loop longer than six.
    EXPECT_EQ(loops[0].size(), corners.size());
    // Each corner is looked up rather than compared by index, so the loop may start anywhere and
    // run either way round.
    for (fl::Vec2 c : corners) EXPECT_NE(std::find(loops[0].begin(), loops[0].end(), c), loops[0].end()) << c.x << ", " << c.y;
}

TEST(TileShapes, AChunkOfWholeCellsGivesTheLoopsOfItsCellBoxes) {
    // Whole cells are traced straight from the chunk; the loops (points and their order)
    // must be those the cells' boxes give.
    auto full = MakeTile("full");
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing. It
        // is called with coordinates local to the chunk, 0 to 15 on both axes.
        bool (*solid)(int x, int y);
    };
    const Case cases[] = {
        {"filled", [](int, int) { return true; }},
        {"a hole", [](int x, int y) { return !(x == 4 && y == 5); }},
        {"ten deep with gaps of empty columns", [](int x, int y) { return y < 10 && (x < 3 || x > 9); }},
        {"corners touching", [](int x, int y) { return (x + y) % 2 == 0 && x < 4 && y < 4; }},
        {"ring round a pocket", [](int x, int y) { return x < 7 && y < 7 && !(x > 1 && x < 5 && y > 1 && y < 5); }},
        {"scattered", [](int x, int y) { return (x * 7 + y * 13) % 5 < 2; }},
        {"a single cell at the top right", [](int x, int y) { return x == 15 && y == 15; }},
    };
    for (const Case& c : cases) {
        fl::Tilemap map;
        // The pattern is laid at an offset of (16, -16), which fills chunk (1, -1). Tracing that
        // ignored the chunk's origin, or mishandled a negative one, would give loops in the wrong
        // place.
        for (int y = 0; y < fl::Tilemap::kChunkSize; ++y)
            for (int x = 0; x < fl::Tilemap::kChunkSize; ++x)
                if (c.solid(x, y)) map.SetTile({x + 16, y - 16, 0}, full);
        Vec3Int chunk = fl::Tilemap::ChunkOf({16, -16, 0});
        auto traced = fl::ChunkShapes(map, chunk, fl::CHUNKSHAPE::OUTLINE).loops;
        EXPECT_EQ(traced, fl::OutlineBoxes(fl::ChunkTileBoxes(map, chunk))) << c.name;
        // Two empty results would compare equal, so this makes sure that there was something to
        // trace.
        EXPECT_FALSE(traced.empty()) << c.name;
    }
}

TEST(TilemapCollider, ABodyRestsOnCellsAndFallsThroughAClearedOne) {
    TileWorld w;
    w.Floor(0, 5);
    w.ground->AddComponent<fl::TilemapCollider>();
    fl::Body* crate = w.Crate({2.5f, 2});
    w.world.PhysicsSteps(60);
    // The floor's top is y = 1 and the crate's half height 0.4. The tolerance leaves room for the
    // small gap or overlap the solver keeps at a contact.
    EXPECT_NEAR(crate->Position().y, 1.4f, 0.03f);

    // The crate spans x = 2.1 to 2.9 and the cleared cell 2 to 3, so it drops through without
    // touching the neighbours.
    w.map->ClearTile({2, 0});
    w.world.PhysicsSteps(60);
    EXPECT_LT(crate->Position().y, 0.0f);

    // Setting it again is solid again for a new crate.
    w.map->SetTile({2, 0}, w.solid);
    fl::Body* second = w.Crate({2.5f, 2});
    w.world.PhysicsSteps(60);
    EXPECT_NEAR(second->Position().y, 1.4f, 0.03f);
}

TEST(TilemapCollider, OneChangedCellOfAThousandRebuildsOnlyItsChunk) {
    TileWorld w;
    w.Floor(0, 1000);
    auto* collider = w.ground->AddComponent<fl::TilemapCollider>();
    // Division rounded up: (1000 + 15) / 16 = 63, where the last chunk is only half filled.
    const int chunks = (1000 + fl::Tilemap::kChunkSize - 1) / fl::Tilemap::kChunkSize;
    EXPECT_EQ(collider->ChunkColliderCount(), chunks);
    w.physics->Sync();
    EXPECT_EQ(collider->ChunkRebuilds(), chunks);
    // The lists hold b2Fixture pointers, so comparing them later tells whether a chunk kept its
    // very fixtures, not merely equal ones.
    auto before = collider->ChunkCollider({0, 0})->Fixtures();
    auto changedBefore = collider->ChunkCollider(fl::Tilemap::ChunkOf({500, 0}))->Fixtures();

    // Changes wait for the next step or query; several in one chunk cost one rebuild.
    w.map->ClearTile({500, 0});
    w.map->ClearTile({501, 0});
    w.map->SetTile({501, 0}, w.solid);
    EXPECT_EQ(collider->ChunkRebuilds(), chunks);
    w.physics->Sync();
    EXPECT_EQ(collider->ChunkRebuilds(), chunks + 1);
    EXPECT_EQ(collider->ChunkCollider({0, 0})->Fixtures(), before);
    EXPECT_NE(collider->ChunkCollider(fl::Tilemap::ChunkOf({500, 0}))->Fixtures(), changedBefore);

    // Queries see the hole at once, and the cells beside it.
    EXPECT_FALSE(w.physics->Raycast({500.5f, 3}, {0, -1}, 5));
    auto hit = w.physics->Raycast({499.5f, 3}, {0, -1}, 5);
    ASSERT_TRUE(hit);
    // The hit names the entity that owns the tilemap, even though the shape belongs to a chunk's
    // collider.
    EXPECT_EQ(hit.entity, w.ground);
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f);

    // A cell in a new chunk adds a chunk collider, and disabling takes every chunk out.
    w.map->SetTile({2000, 0}, w.solid);
    // Cell 2000 is in chunk 125, far past the floor. The new chunk collider is counted straight
    // away, with no Sync in between.
    EXPECT_EQ(collider->ChunkColliderCount(), chunks + 1);
    collider->SetEnabled(false);
    // No Sync is called before this query or the one after re-enabling, so the raycast itself has
    // to take the change into account.
    EXPECT_FALSE(w.physics->Raycast({499.5f, 3}, {0, -1}, 5));
    collider->SetEnabled(true);
    EXPECT_TRUE(w.physics->Raycast({499.5f, 3}, {0, -1}, 5));
}

TEST(TilemapCollider, AHoleOpenedAndFilledInAChunkLeavesItsOuterOutlineAndTheContactsOnIt) {
    TileWorld w;
    for (int y = 0; y < 3; ++y) w.Floor(0, 16, y);  // one chunk, its top at y = 3
    auto* collider = w.ground->AddComponent<fl::TilemapCollider>();
    fl::Body* crate = w.Crate({2.5f, 3.5f});
    w.world.PhysicsSteps(30);
    // Box2D lists a contact as soon as the bounding boxes of two fixtures overlap, so being in the
    // list is not enough and IsTouching has to be asked.
    auto resting = [&] {
        for (b2ContactEdge* ce = crate->Native()->GetContactList(); ce; ce = ce->next)
            if (ce->contact->IsTouching()) return true;
        return false;
    };
    ASSERT_TRUE(resting());
    fl::ShapeCollider* chunk = collider->ChunkCollider({0, 0});
    // A solid block needs one loop and so one fixture. Its pointer is kept to prove that the same
    // fixture survives the edits below.
    ASSERT_EQ(chunk->Fixtures().size(), 1u);
    b2Fixture* outline = chunk->Fixtures().front();

    // The order matters, since the second pass fills the hole that the first one opened.
    for (bool open : {true, false}) {
        SCOPED_TRACE(open ? "opened" : "filled again");
        // Setting a null tile clears the cell. Cell (8, 1) has solid neighbours on all sides, so
        // the hole adds an inner loop and leaves the outer one untouched.
        w.map->SetTile({8, 1}, open ? nullptr : w.solid);
        w.physics->Sync();
        EXPECT_EQ(chunk->Fixtures().size(), open ? 2u : 1u);
        EXPECT_EQ(chunk->Fixtures().front(), outline);
        // No step has run since the Sync. Box2D destroys a fixture's contacts along with it and
        // finds new ones only while stepping, so a recreated outline would show up here as a
        // missing contact.
        EXPECT_TRUE(resting()) << "the crate's contact went with the rebuild";
        // The queries follow: the hole is empty inside, its walls are where the cell was.
        EXPECT_EQ(w.physics->OverlapPoint({8.5f, 1.5f}).empty(), open);
        EXPECT_EQ(w.physics->OverlapPoint({6.5f, 1.5f}).size(), 1u);
        // From the middle of the hole the wall at x = 9 is 0.5 away. With the cell filled the ray
        // starts inside solid ground, which counts as a hit at distance 0.
        auto hit = w.physics->Raycast({8.5f, 1.5f}, {1, 0}, 2);
        ASSERT_TRUE(hit);
        EXPECT_NEAR(hit.distance, open ? 0.5f : 0.0f, 1e-3f);
    }
    w.world.PhysicsSteps(10);
    EXPECT_NEAR(crate->Position().y, 3.4f, 0.03f);
}

// A collider kept in step through many changes answers queries as one built afresh from
// the same cells: no proxy of a gone shape stays behind, none of a new one is missing.
TEST(TilemapCollider, AfterManyChangesQueriesMatchAColliderBuiltAfresh) {
    struct Kind {
        const char* name;
        fl::Json fields;
    };
    for (const Kind& kind : {Kind{"outline", fl::Json::object()}, Kind{"one-way boxes", {{"oneWay", true}}}}) {
        SCOPED_TRACE(kind.name);
        // The fields are applied while the collider is disabled, so that enabling it builds the
        // chunks with the final settings. The kept and the fresh world both go through this, so
        // they differ only in their history.
        auto build = [&](TileWorld& w) {
            auto* c = w.ground->AddComponent<fl::TilemapCollider>();
            c->SetEnabled(false);
            fl::LoadContext ctx;
            fl::Registry::ApplyFields(*c, kind.fields, ctx);
            c->SetEnabled(true);
        };
        TileWorld kept;
        for (int y = 0; y < 6; ++y) kept.Floor(0, 20, y);  // two chunks side by side
        build(kept);
        kept.physics->Sync();
        uint32_t seed = 7;
        for (int round = 0; round < 40; ++round) {
            for (int n = 0; n < 3; ++n) {  // a few cells flip between steps
                // A linear congruential generator with a fixed seed, so a failure repeats exactly.
                // Unsigned overflow wraps by definition. The cell is taken from higher bits
                // because the lowest bits of such a generator repeat after a few draws.
                seed = seed * 1664525u + 1013904223u;
                Vec3Int cell{static_cast<int>(seed >> 8) % 20, static_cast<int>(seed >> 20) % 6, 0};
                // Toggles the cell, so shapes both appear and vanish. The same cell may come up
                // twice in a round and end as it began.
                kept.map->SetTile(cell, kept.map->HasTile(cell) ? nullptr : kept.solid);
            }
            // A new world each round, whose cells are all set before the collider exists, so
            // nothing in it comes from an incremental update.
            TileWorld fresh;
            kept.map->ForEachTile([&](Vec3Int cell, const fl::TileCell&) { fresh.map->SetTile(cell, fresh.solid); });
            build(fresh);
            for (int x = 0; x < 20; ++x) {
                float down[2];
                TileWorld* worlds[2] = {&kept, &fresh};
                for (int i = 0; i < 2; ++i) {
                    // The ray starts above the top row, which ends at y = 6, and reaches down to y
                    // = -2, past the floor of the column.
                    auto hit = worlds[i]->physics->Raycast({x + 0.5f, 8}, {0, -1}, 10);
                    // A miss becomes -1, which no real hit can give because the lowest top of a
                    // cell is y = 1.
                    down[i] = hit ? hit.point.y : -1;
                }
                ASSERT_EQ(down[0], down[1]) << "column " << x << " after round " << round;
                // The ray sees only the topmost surface, so the centre of every cell is probed
                // too. That finds leftovers and gaps buried below it.
                for (int y = 0; y < 6; ++y)
                    ASSERT_EQ(kept.physics->OverlapPoint({x + 0.5f, y + 0.5f}).size(),
                              fresh.physics->OverlapPoint({x + 0.5f, y + 0.5f}).size())
                        << "cell " << x << ", " << y << " after round " << round;
            }
        }
    }
}

TEST(TilemapCollider, ABoxSlidesAcrossCellAndChunkSeamsWithoutCatching) {
    TileWorld w;
    w.Floor(0, 64);  // chunk seams at x = 16, 32, 48
    w.ground->AddComponent<fl::TilemapCollider>();
    fl::Body* crate = w.Crate({1, 1.41f});
    w.world.PhysicsSteps(10);
    // The resting height is measured after settling, so the bump check below doesn't depend on the
    // solver's exact contact gap.
    float restY = crate->Position().y;
    float lowestSpeed = 1e9f, highest = restY, lowest = restY;
    while (crate->Position().x < 60) {
        // The push is renewed before each step, while the vertical speed is kept so that gravity
        // and contacts still act. Catching on a seam then shows as a drop in x speed right after
        // the step.
        crate->SetVelocity({6, crate->Velocity().y});
        w.world.PhysicsSteps(1);
        lowestSpeed = std::min(lowestSpeed, crate->Velocity().x);
        highest = std::max(highest, crate->Position().y);
        lowest = std::min(lowest, crate->Position().y);
        // Ends the test instead of looping for ever when the crate never reaches x = 60, which is
        // still 4 short of the floor's end.
        ASSERT_LT(w.physics->StepCount(), 2000) << "stuck at x = " << crate->Position().x;
    }
    EXPECT_GT(lowestSpeed, 5.0f);
    EXPECT_LT(highest - lowest, 0.02f);
}

TEST(TilemapCollider, PartialTileShapesAndTriggersAreSeenByQueries) {
    TileWorld w;
    auto low = MakeTile("low", {fl::Box{{0.5f, 0.25f}, {0.5f, 0.25f}}});  // lower half
    w.map->SetTile({0, 0}, low);
    // Flipped vertically, the lower half turns into y = 0.5 to 1, so a ray from above stops at 1.0
    // here and at 0.5 in the cell beside it.
    w.map->SetTile({1, 0}, low, fl::TileFlip::VERTICAL);  // upper half
    w.ground->AddComponent<fl::TilemapCollider>();
    auto down = [&](float x) { return w.physics->Raycast({x, 3}, {0, -1}, 5).point.y; };
    EXPECT_NEAR(down(0.5f), 0.5f, 1e-3f);
    EXPECT_NEAR(down(1.5f), 1.0f, 1e-3f);
    // A point inside solid ground counts as inside.
    EXPECT_EQ(w.physics->OverlapPoint({0.5f, 0.2f}).size(), 1u);
    EXPECT_TRUE(w.physics->OverlapPoint({0.5f, 0.8f}).empty());

    fl::Entity* water = w.world.CreateEntity("Water");
    auto* wet = water->AddComponent<fl::Tilemap>();
    for (int x = 10; x < 14; ++x) wet->SetTile({x, 0}, w.solid);
    fl::Json fields = {{"isTrigger", true}};
    auto* trigger = water->AddComponent<fl::TilemapCollider>();
    fl::LoadContext ctx;
    trigger->SetEnabled(false);
    fl::Registry::ApplyFields(*trigger, fields, ctx);
    trigger->SetEnabled(true);
    ASSERT_EQ(trigger->ChunkColliderCount(), 1);
    fl::ShapeCollider* shape = trigger->ChunkCollider({0, 0});
    EXPECT_TRUE(shape->IsTrigger());
    // The four water cells merge into one box.
    EXPECT_EQ(shape->Shapes().boxes.size(), 1u);  // a filled box, not an outline
    // The probe lies well inside the water and touches none of its edges, so a bare outline would
    // have nothing there to overlap. It straddles the seam at x = 12 and still gets a single
    // result.
    EXPECT_EQ(w.physics->OverlapBox({12, 0.5f}, {0.2f, 0.2f}).size(), 1u);
}

}  // namespace
