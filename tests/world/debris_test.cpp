// Debris pieces, plain breakable tiles and objects, and the head bump on solid ground.
#include <cmath>
#include <filesystem>
#include <map>
#include <set>

#include "engine/audio/audio_system.h"
#include "engine/core/assets.h"
#include "engine/core/engine_modules.h"
#include "engine/core/log.h"
#include "engine/core/template.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "game/units/camera_shake_settings.h"
#include "game/world/debris.h"
#include "game/world/destructable_misc.h"
#include "game/world/destructable_tiles_manager.h"
#include "game/world/ground_block.h"
#include "game/world/ground_projectile.h"
#include "game/world/ground_tiles_manager.h"
#include "tests/units/unit_rig.h"
#include "tests/world/terrain_world.h"

using namespace terrain_test;

namespace {

// Checks that broken ground and objects throw the right debris, and that the pieces fly, fade and
// vanish as they should. Tests of a single piece use a template made in code without gravity, so
// the launch velocity can be read unchanged, while the shipped templates run under the game's own
// gravity. Tests of what is thrown use still markers instead, whose names, heights and angles are
// collected after a hit. Sounds and camera shakes are observed through play counts and log lines.
// The order in a test is to set up the manager, run a frame or start the world, then hit and
// count.
std::shared_ptr<fl::Template> Piece(float speed) {
    return fl::Template::FromJson("TestPiece", fl::Json::parse(R"({
        "name": "Piece", "layer": 15,
        "components": [
            {"type": "Body", "bodyType": "dynamic", "gravityScale": 0},
            {"type": "SpriteRenderer"},
            {"type": "GroundProjectile", "speedLinear": )" + std::to_string(speed) + R"(, "speedAngular": 90, "fadeOutSpeed": 5}
        ]})"));
}

// A path that was never played has no entry in the map, which counts as 0.
int Plays(const fl::AudioSystem* audio, const std::string& path) {
    auto it = audio->StartCounts().find(path);
    return it == audio->StartCounts().end() ? 0 : it->second;
}

// Headless mode still counts started sounds, and those counts are what Plays reads. The world owns
// the system; callers just keep the pointer for as long as the world lives.
fl::AudioSystem* HeadlessAudio(fl::World& world) {
    fl::LaunchOptions options;
    options.headless = true;
    return world.AddSystem<fl::AudioSystem>(world, options);
}

}  // namespace

TEST(GroundProjectile, FliesAlongItsTurnAndFadesOnlyOnceFalling) {
    struct Case {
        float angle;
        int sx;  // expected sign of the launch velocity's x (0: straight up)
    } cases[] = {{90, 0}, {30, 1}, {119, -1}};
    // The launch direction is the entity's own turn: 30 gives a positive x, 119 a negative one
    // since it is past 90, and 90 gives an x of almost 0, hence the tolerance.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        StillWorld w;
        fl::Entity* e = w.world.Instantiate(*Piece(4), {0, 0, 0}, {0, 0, c.angle});
        w.world.Frame(0.02f);
        auto* body = e->GetComponent<fl::Body>();
        fl::Vec2 v = body->Velocity();
        float speed = std::hypot(v.x, v.y);
        // The speed is drawn from 0.75 to 1.25 times speedLinear, so 4 gives 3 to 5.
        EXPECT_GE(speed, 3.0f - 1e-4f);
        EXPECT_LE(speed, 5.0f + 1e-4f);
        EXPECT_NEAR(std::atan2(v.y, v.x) / fl::kDegToRad, c.angle, 0.5f);
        if (c.sx == 0) EXPECT_NEAR(v.x, 0, 1e-4f);
        else EXPECT_EQ(v.x > 0 ? 1 : -1, c.sx);
        // Without gravity the piece keeps rising, so a second frame must leave its alpha at
        // exactly 1.
        w.world.Frame(0.02f);
        EXPECT_EQ(e->GetComponent<fl::SpriteRenderer>()->GetColor().a, 1.0f);  // rising: full opacity
    }
}

TEST(GroundProjectile, APieceAlreadyFallingFadesAtOnceAndIsGone) {
    StillWorld w;
    // At -60 degrees the launch already points down, so the fade has to start in the first frame.
    fl::Entity* e = w.world.Instantiate(*Piece(4), {0, 0, 0}, {0, 0, -60});
    fl::EntityRef piece = e;
    w.world.Frame(0.02f);
    EXPECT_LT(e->GetComponent<fl::SpriteRenderer>()->GetColor().a, 1.0f);
    float last = 1;  // the alpha it was last drawn with
    // The reference is tested before each read, because the piece destroys itself during a frame.
    // The alpha is taken before that frame, so the last value kept is the one it had just before
    // it vanished.
    for (int i = 0; i < 200 && piece; ++i) {
        last = piece->GetComponent<fl::SpriteRenderer>()->GetColor().a;
        w.world.Frame(0.02f);
    }
    EXPECT_FALSE(piece);
    EXPECT_LE(last, 0.1f) << "a piece is gone only once it has faded almost away";
}

// The shipped pieces, in a world with the game's own gravity.
struct GameWorld {
    // Must stay declared before physics: members are initialised in order of declaration, and the
    // physics initialiser uses the world.
    fl::World world;
    fl::PhysicsWorld* physics = world.AddSystem<fl::PhysicsWorld>(world);  // project.json's physics
    int Alive() const { return static_cast<int>(world.FindObjectsOfType<frost::GroundProjectile>().size()); }
    void Seconds(float s) {
        // Adding 0.5 rounds to the nearest frame count, so a quotient such as 249.999 still gives
        // 250 frames for 5 s.
        for (int i = 0; i < static_cast<int>(s / 0.02f + 0.5f); ++i) world.Frame(0.02f);
    }
};

TEST(GroundProjectile, EveryShippedPieceRisesFallsAndIsGoneWithinFiveSeconds) {
    std::vector<std::string> names;
    for (const auto& f : std::filesystem::directory_iterator(fl::Assets::Path("templates"))) {
        std::string stem = f.path().stem().string();
        if (stem.rfind("Debris_", 0) == 0) names.push_back(stem);
    }
    // Guards against passing on an empty list, for example if the folder or the name prefix
    // changed.
    ASSERT_GE(names.size(), 12u);
    for (const std::string& name : names) {
        // 30 and 119 are the ends of the range in which breaks throw their pieces, and 90 is
        // straight up.
        for (float angle : {30.0f, 90.0f, 119.0f}) {
            SCOPED_TRACE(name + " at " + std::to_string(angle));
            GameWorld w;
            fl::EntityRef piece = w.world.Instantiate(name, {0, 0, 0}, {0, 0, angle});
            ASSERT_TRUE(piece);
            float top = 0;
            bool fell = false;
            for (int i = 0; i < 250 && piece; ++i) {
                w.world.Frame(0.02f);
                // The piece may have gone during this frame, so it is checked again before its
                // position and body are read.
                if (!piece) break;
                top = std::max(top, piece->Position().y);
                fell = fell || piece->GetComponent<fl::Body>()->Velocity().y < 0;
            }
            EXPECT_FALSE(piece) << "still alive 5 s after its throw";
            EXPECT_GT(top, 0.02f) << "thrown upwards";
            EXPECT_TRUE(fell);
        }
    }
}

// Breaks of the shipped breakables: 5 s later no piece is left.
TEST(Debris, FiveSecondsAfterABreakNoPieceIsAlive) {
    struct Case {
        const char* what;
        int library;  // the ground block's library; -1 for a plain breakable
    } cases[] = {{"Crate", -1}, {"Pot", -1}, {"GroundBlock", 0}, {"GroundBlock", 1}, {"GroundBlock", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " " + std::to_string(c.library));
        GameWorld w;
        fl::Entity* thing = w.world.Instantiate(c.what, {0, 2, 0});
        ASSERT_NE(thing, nullptr);
        // Picks the library before the first frame. Crates and pots have no GroundBlock and skip
        // this.
        if (auto* block = thing->GetComponent<frost::GroundBlock>()) block->SetSprite(c.library);
        w.world.Frame(0.02f);
        // Reaches both kinds of breakable through one interface. For a crate GetComponent gives
        // null, the cast of null stays null, and the next line falls back to DestructableMisc.
        auto* target = dynamic_cast<frost::IDamagable*>(thing->GetComponent<frost::GroundBlock>());
        if (!target) target = thing->GetComponent<frost::DestructableMisc>();
        ASSERT_NE(target, nullptr);
        ASSERT_TRUE(target->Hit(thing));
        // Counted right after the hit, so the 0 below means that pieces were thrown and have gone,
        // not that none were thrown.
        EXPECT_GE(w.Alive(), 5);
        w.Seconds(5);
        EXPECT_EQ(w.Alive(), 0);
    }
}

TEST(DestructableTilesManager, EveryBlowThrowsDebrisAndSoundsEvenOnAnEmptyCell) {
    StillWorld w;
    fl::AudioSystem* audio = HeadlessAudio(w.world);
    w.world.CreateEntity("Camera")->AddComponent<fl::Camera>();
    fl::Entity* ground = w.world.CreateEntity("Bricks");
    auto* map = ground->AddComponent<fl::Tilemap>();
    ground->AddComponent<frost::UnitSFX>();
    auto* bricks = ground->AddComponent<frost::DestructableTilesManager>();
    bricks->destroySFX = "event:/world/break";
    bricks->groundSmallPiece = {Piece(4)};
    bricks->groundMediumPiece = {Piece(3)};
    // Counts are in the order small, medium, large. The 3 large ones have no template to draw
    // from, so a blow throws 2 + 1 = 3 pieces.
    bricks->piecesNum = {2, 1, 3};  // no large pieces: their list is empty
    auto brick = std::make_shared<fl::Tile>();
    map->SetTile({1, 1}, brick);
    map->SetTile({2, 1}, brick);  // keeps the map on screen after the first break
    w.world.Frame(0.02f);

    fl::Entity* hitter = w.world.CreateEntity("Snowball");
    // (1.5, 1.5) is the middle of cell (1, 1), so that is the tile the blow lands on.
    hitter->SetPosition({1.5f, 1.5f, 0});
    EXPECT_TRUE(bricks->Hit(hitter));
    EXPECT_FALSE(map->HasTile({1, 1}));
    EXPECT_EQ(w.world.FindObjectsOfType<frost::GroundProjectile>().size(), 3u);
    EXPECT_TRUE(bricks->Hit(hitter));  // the cell is empty now
    // No frame runs between the two blows, so the first three pieces are still there and the total
    // is 6.
    EXPECT_EQ(w.world.FindObjectsOfType<frost::GroundProjectile>().size(), 6u);
    EXPECT_EQ(Plays(audio, "event:/world/break"), 2);
}

TEST(DestructableMisc, BurstsIntoItsDebrisAndIsGone) {
    StillWorld w;
    fl::Entity* crate = w.world.CreateEntity("Crate");
    crate->SetPosition({3, 2, 0});
    auto* misc = crate->AddComponent<frost::DestructableMisc>();
    misc->groundSmallPiece = {Piece(4)};
    misc->groundHugePiece = {Piece(2)};
    // 3 small, no medium and 1 huge make the 4 pieces expected below.
    misc->piecesNum = {3, 0, 1};
    fl::EntityRef ref = crate;
    w.world.Frame(0.02f);
    // A blow without a hitter is accepted and breaks the crate like any other.
    EXPECT_TRUE(misc->Hit(nullptr));
    auto pieces = w.world.FindObjectsOfType<frost::GroundProjectile>();
    ASSERT_EQ(pieces.size(), 4u);
    // Read before another frame runs, so the piece is still exactly where the crate stood.
    EXPECT_EQ(pieces[0]->GetEntity()->Position().xy(), (fl::Vec2{3, 2}));
    w.world.Frame(0.02f);
    EXPECT_FALSE(ref);
}

// The head-bump rule, contact by contact: only a contact above the hero's centre and within
// 0.45 of its centre line, normal included, counts.
TEST(GroundTilesManager, OnlyAHeadBumpFromBelowShakesAndSounds) {
    // The normal's x is added to the contact's x before the 0.45 limit is applied: 0.3 + 0.2 = 0.5
    // is out, while 0.5 - 0.1 = 0.4 is in. The landing contact at y -0.05 is below the centre at
    // 0, and the last case repeats the first with another tag.
    struct Case {
        const char* name;
        fl::Vec2 point;
        fl::Vec2 normal;
        const char* tag;
        bool bump;
    } cases[] = {
        {"HeadOnCentre", {0.1f, 1.1f}, {0, -1}, "Player", true},
        {"HeadNearTheEdge", {0.44f, 1.1f}, {0, -1}, "Player", true},
        {"NormalPushesItOut", {0.3f, 1.1f}, {0.2f, -0.98f}, "Player", false},
        {"NormalPullsItIn", {0.5f, 1.1f}, {-0.1f, -0.99f}, "Player", true},
        {"FeetLanding", {0.1f, -0.05f}, {0, 1}, "Player", false},
        {"NotTheHero", {0.1f, 1.1f}, {0, -1}, "Enemy", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StillWorld w;
        fl::AudioSystem* audio = HeadlessAudio(w.world);
        w.world.CreateEntity("Camera")->AddComponent<fl::Camera>();
        fl::Entity* ground = w.world.CreateEntity("Ceiling");
        ground->AddComponent<fl::Tilemap>()->SetTile({0, 1}, std::make_shared<fl::Tile>());
        ground->AddComponent<frost::UnitSFX>();
        auto* manager = ground->AddComponent<frost::GroundTilesManager>();
        manager->touchSFX = "event:/world/bump";
        fl::Entity* hero = w.world.CreateEntity("Hero");
        hero->SetTag(c.tag);
        hero->SetPosition({0, -0.5f, 0});  // pivot at the feet, centre at 0 as in the hero template
        auto* box = hero->AddComponent<fl::BoxCollider>();
        box->SetSize({0.6f, 1.0f});
        // The offset of 0.5 cancels the pivot at -0.5, so the box is centred on the origin and the
        // contact points in the table are also distances from the hero's centre.
        box->SetOffset({0, 0.5f});
        w.world.Frame(0.02f);

        fl::Collision collision;
        collision.entity = hero;
        collision.collider = box;
        collision.contacts.push_back({c.point, c.normal, 0});
        // Called by hand with a single contact, so physics adds none of its own and the play count
        // is down to this contact alone.
        manager->OnCollisionBegin(collision);
        EXPECT_EQ(Plays(audio, "event:/world/bump"), c.bump ? 1 : 0);
    }
}

// A jumping hero's head probe breaks the tile it bumps and never the floor under its feet.
TEST(HeadProbe, BreaksTheShapedTileAboveAndNeverTheFloor) {
    unit_rig::Rig rig;
    ShapedGround shaped(rig.world);
    // The floor row fills y -1 to 0 and the ceiling row starts at y 2. Both cover the cells x -3
    // to 2, so the hero at x 0.2 stands on the one and under the other.
    shaped.Paint(-3, -1, "h3l h3m h3m h3m h3m h3r");
    shaped.Paint(-3, 2, "h3l h3m h3m h3m h3m h3r");
    shaped.ground->SetActive(true);
    unit_rig::Hero hero = rig.MakeHero({0.2f, unit_rig::kStandY}, {.headProbe = true, .author = [](unit_rig::Hero& h) {
                                           h.headProbe->offset = {0.3f, 0.6f};
                                       }});
    rig.Frames(5);
    EXPECT_EQ(shaped.Row(-3, -1, 6), "h3l h3m h3m h3m h3m h3r");  // standing: the probe is far above the floor
    hero.Op("OnJump", 1.0f);
    hero.Op("AE_AddJumpForce");
    // Stops at the first change of the ceiling, or after 1.2 s if nothing is hit.
    for (int i = 0; i < 60 && shaped.Row(-3, 2, 6) == "h3l h3m h3m h3m h3m h3r"; ++i) rig.Frames(1);
    std::string ceiling = shaped.Row(-3, 2, 6);
    // The hero's head spans cells -1 and 0, so either the third or the fourth tile may be struck.
    // The struck tile drops from three layers to two and stands alone as h2s, while its neighbours
    // turn into the end pieces h3r and h3l.
    EXPECT_TRUE(ceiling == "h3l h3m h3r h2s h3l h3r" || ceiling == "h3l h3r h2s h3l h3m h3r") << ceiling;
    hero.Op("OnJump", 0.0f);
    // Leaves time to come down, so the floor is also checked after a landing, when the hero has
    // moved towards it.
    rig.Frames(80);
    EXPECT_EQ(shaped.Row(-3, -1, 6), "h3l h3m h3m h3m h3m h3r");
    EXPECT_EQ(shaped.Row(-3, 2, 6), ceiling);  // one bump per jump
}

namespace {

// A still piece of debris named for its size and look: it stays where it was thrown.
std::shared_ptr<fl::Template> Marker(const std::string& name) {
    // With just a name it has no body and no GroundProjectile, so its place and turn are still
    // those of the throw when ThrownPieces reads them.
    return fl::Template::FromJson(name, fl::Json{{"name", name}});
}

struct Thrown {
    int count = 0;
    std::set<float> heights;
    // Start values outside any angle, so the first piece replaces both.
    float minAngle = 1000, maxAngle = -1000;
};

std::map<std::string, Thrown> ThrownPieces(fl::World& world) {
    std::map<std::string, Thrown> out;
    for (fl::Entity* e : world.Entities(false)) {
        // Markers are recognised by their name prefix; other entities in the world are skipped.
        if (e->Name().rfind("Piece", 0) != 0) continue;
        Thrown& t = out[e->Name()];
        ++t.count;
        // Rounded to hundredths so that float noise does not split one height into two entries. A
        // set of one then means the pieces share a height.
        t.heights.insert(std::round(e->Position().y * 100) / 100);
        t.minAngle = std::min(t.minAngle, e->RotationZ());
        t.maxAngle = std::max(t.maxAngle, e->RotationZ());
    }
    return out;
}

}  // namespace

// A broken shaped tile throws the debris of its layer count, from its height: one layer
// at the point of impact, two half a unit higher, three a unit higher, and every break
// shakes the camera.
TEST(ShapedTileDebris, EachLayerCountThrowsItsOwnPiecesFromItsOwnHeight) {
    struct Case {
        const char* shape;
        std::map<std::string, int> pieces;
        float above;
    } cases[] = {{"h1s", {{"PieceSmall", 1}}, 0},
                 {"h2s", {{"PieceSmall", 2}, {"PieceMedium", 3}}, 0.5f},
                 {"h3s", {{"PieceSmall", 4}, {"PieceMedium", 5}, {"PieceHuge", 6}}, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        TerrainWorld t;
        t.manager->groundSmallPiece = {Marker("PieceSmall")};
        t.manager->groundMediumPiece = {Marker("PieceMedium")};
        t.manager->groundHugePiece = {Marker("PieceHuge")};
        t.manager->piecesNumForSmallGround = {1, 7, 7};  // y and z are not read
        // The shape h2s must throw 2 small and 3 medium pieces. If the 7 were read, seven huge
        // ones would turn up in the counts.
        t.manager->piecesNumForMediumGround = {2, 3, 7};
        t.manager->piecesNumForHugeGround = {4, 5, 6};
        t.manager->shakeSettings = std::make_shared<frost::CameraShakeSettings>();
        t.Paint(5, 2, c.shape);
        t.Start();
        // Opened after the start, so the log holds just what the hit causes. With no CameraShake
        // in the scene, the skipped message is the sign that a shake was asked for.
        fl::LogCapture log;
        ASSERT_TRUE(t.manager->Hit(t.Hitter({5.5f, 2.3f}, false)));
        EXPECT_EQ(log.CountExact("No CameraShake in this scene: camera shake skipped"), 1);
        auto thrown = ThrownPieces(t.world);
        std::map<std::string, int> counts;
        for (auto& [name, th] : thrown) {
            counts[name] = th.count;
            // The hitter is at y 2.3, so h2s throws from 2.8 and h3s from 3.3. The expected height
            // is rounded in the same way as the collected ones, or the sets could differ.
            EXPECT_EQ(th.heights, (std::set<float>{std::round((2.3f + c.above) * 100) / 100})) << name;
            EXPECT_GE(th.minAngle, 30);
            EXPECT_LE(th.maxAngle, 119);
        }
        // Whole maps are compared, so a piece of a size that does not belong to the shape fails
        // the test too.
        EXPECT_EQ(counts, c.pieces);
    }
}

// A ground block throws the pieces of its own library, each size its own count.
TEST(BlockDebris, ABlockThrowsItsLibrarysPiecesOfEachSize) {
    GameWorld w;
    fl::Entity* thing = w.world.Instantiate("GroundBlock", {0, 2, 0});
    ASSERT_NE(thing, nullptr);
    auto* block = thing->GetComponent<frost::GroundBlock>();
    // Each list is indexed by library: 0 is the forest piece and 1 the swamp piece, so
    // SetSprite(1) must give swamp pieces in every size.
    block->groundSmallPiece = {Marker("PieceSmallForest"), Marker("PieceSmallSwamp")};
    block->groundMediumPiece = {Marker("PieceMediumForest"), Marker("PieceMediumSwamp")};
    block->groundHugePiece = {Marker("PieceHugeForest"), Marker("PieceHugeSwamp")};
    // Different counts per size, so mixed-up sizes would show.
    block->piecesNum = {2, 3, 4};
    block->SetSprite(1);
    w.world.Frame(0.02f);
    ASSERT_TRUE(block->Hit(thing));
    std::map<std::string, int> counts;
    float lo = 1000, hi = -1000;
    for (auto& [name, th] : ThrownPieces(w.world)) {
        counts[name] = th.count;
        lo = std::min(lo, th.minAngle);
        hi = std::max(hi, th.maxAngle);
    }
    EXPECT_EQ(counts, (std::map<std::string, int>{{"PieceSmallSwamp", 2}, {"PieceMediumSwamp", 3}, {"PieceHugeSwamp", 4}}));
    EXPECT_GE(lo, 30);
    EXPECT_LE(hi, 119);
}

// Debris is thrown up and to either side, each piece at its own speed and spin: over many
// throws the angles reach both sides and the speeds and spin directions spread.
TEST(GroundProjectile, ThrownPiecesSpreadOverTheirRanges) {
    GameWorld w;
    // This piece has no gravity, so the velocity after one frame is still that of the throw.
    const frost::PieceList pieces{Piece(4)};
    bool left = false, right = false, clockwise = false, anticlockwise = false;
    float slowest = 100, fastest = 0;
    for (int i = 0; i < 60; ++i) {
        fl::Entity* e = frost::ThrowPiece(w.world, pieces, {0, 0, 0});
        ASSERT_NE(e, nullptr);
        w.world.Frame(0.02f);
        const fl::Vec2 v = e->GetComponent<fl::Body>()->Velocity();
        left = left || v.x < 0;
        right = right || v.x > 0;
        // Dividing by the template's speed of 4 leaves the drawn factor, which must lie between
        // 0.75 and 1.25.
        const float speed = v.Length() / 4;
        slowest = std::min(slowest, speed);
        fastest = std::max(fastest, speed);
        const float spin = e->GetComponent<fl::Body>()->AngularVelocity();
        clockwise = clockwise || spin < 0;
        anticlockwise = anticlockwise || spin > 0;
        w.world.DestroyImmediate(e);
    }
    // Throws above 90 degrees go left and those below go right. With angles from 30 to 119 about a
    // third go left if they are drawn evenly, so 60 throws are ample to see both.
    EXPECT_TRUE(left && right);
    EXPECT_TRUE(clockwise && anticlockwise);
    EXPECT_GE(slowest, 0.75f - 0.01f);
    // The lowest and highest fifths of the range must both be reached. With an even draw, 60
    // throws miss one of them with a chance of 0.8 to the power of 60, about one in 650,000.
    EXPECT_LT(slowest, 0.85f);
    EXPECT_GT(fastest, 1.15f);
    EXPECT_LE(fastest, 1.25f + 0.01f);
}
