// Levels from Tiled maps: what a map turns into, and how a broken one is reported.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/tilemap/level_properties.h"
#include "engine/tilemap/tiled_map_loader.h"
#include "engine/tilemap/tilemap.h"
#include "engine/tilemap/tilemap_collider.h"

// A component with authored fields, to see overrides land before creation.
class TiledProbe : public fl::Component {
    FL_COMPONENT(TiledProbe)
public:
    float speed = 0;
    std::string label;
    fl::Entity* target = nullptr;
    float speedAtCreate = -1;

protected:
    void OnCreate() override { speedAtCreate = speed; }
};

FL_DESCRIBE(TiledProbe) {
    type.Field("speed", &TiledProbe::speed).Field("label", &TiledProbe::label).Field("target", &TiledProbe::target);
}

namespace {

const std::string kContent = std::string(FROSTLEAF_TEST_FIXTURES) + "/tilemap/content";
const std::string kFixture = kContent + "/scenes/Fixture.tmj";

class TiledMapLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousRoot = fl::Assets::ContentRoot();
        fl::Assets::SetContentRoot(kContent);
        fl::Assets::ClearCache();
    }
    void TearDown() override {
        fl::Assets::SetContentRoot(previousRoot);
        fl::Assets::ClearCache();
    }

    // One folder per test: tests run in parallel and rewrite their files.
    static std::string FixtureDir() {
        return std::string(FROSTLEAF_BINARY_DIR) + "/tilemap_fixtures/" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }

    // The fixture with `edit` applied, written next to the fixture's tileset paths.
    std::string Broken(const std::string& name, const std::function<void(fl::Json&)>& edit) {
        fl::Json j = fl::Assets::ReadJsonFile(kFixture);
        edit(j);
        std::string dir = FixtureDir() + "/scenes";
        std::filesystem::create_directories(dir);
        std::filesystem::copy(kContent + "/tilesets", FixtureDir() + "/tilesets",
                              std::filesystem::copy_options::overwrite_existing | std::filesystem::copy_options::recursive);
        std::string path = dir + "/" + name + ".tmj";
        std::ofstream(path) << j.dump(1);
        return path;
    }

    std::string previousRoot;
    fl::World world;
    fl::PhysicsWorld* physics = world.AddSystem<fl::PhysicsWorld>(world, fl::PhysicsSettings{});
};

TEST_F(TiledMapLoaderTest, FixtureMapBecomesTheExpectedEntities) {
    fl::Entity* root = fl::TiledMapLoader::Load(world, kFixture, "Fixture");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Name(), "Fixture");

    auto* level = fl::LevelProperties::Of(&world);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->GetString("tileLibrary"), "SWAMP");
    EXPECT_EQ(level->GetInt("coins"), 3);

    // Tile layer: name, tag, layer, fields, colour, and cells with their flips and tilesets.
    fl::Entity* ground = root->FindChild("Ground");
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->Tag(), "dirt");
    EXPECT_EQ(ground->Layer(), 6);
    auto* map = ground->GetComponent<fl::Tilemap>();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->SortingOrder(), 7);
    EXPECT_NEAR(map->GetColor().g, 0x80 / 255.0f, 1e-4f);
    EXPECT_NEAR(map->GetColor().a, 0.5f, 1e-4f);
    EXPECT_EQ(map->TileCount(), 4);
    ASSERT_TRUE(map->GetTile({1, 1}));
    EXPECT_EQ(map->GetTile({1, 1})->name, "inline/1");
    EXPECT_EQ(map->GetTile({1, 1})->sprite, "ground_half");
    EXPECT_EQ(map->GetCell({1, 1})->flips, fl::TileFlip::VERTICAL);
    EXPECT_EQ(map->GetTile({0, 0})->name, "inline/0");
    EXPECT_EQ(map->GetCell({0, 0})->flips, 0);
    // The external tileset is the same asset the content loader hands out by name.
    fl::TilePtr spikes = map->GetTile({2, 0});
    ASSERT_TRUE(spikes);
    EXPECT_EQ(spikes, fl::AssetLoader<const fl::Tile>::Load("ext/1"));
    EXPECT_EQ(spikes->type, "Spikes");
    EXPECT_EQ(spikes->IntProperty("height"), 3);
    EXPECT_EQ(spikes->IntProperty("position"), 1);
    EXPECT_EQ(spikes->IntProperty("direction"), 2);
    EXPECT_EQ(map->GetCell({3, 0})->flips, fl::TileFlip::HORIZONTAL);

    // Collision follows the tiles: the half tile flipped up is solid in its upper half, the
    // tile with an emptied collision editor is not solid at all.
    ASSERT_NE(ground->GetComponent<fl::TilemapCollider>(), nullptr);
    auto down = [&](float x) { return physics->Raycast({x, 5}, {0, -1}, 10); };
    EXPECT_NEAR(down(1.5f).point.y, 2.0f, 1e-3f);
    EXPECT_EQ(down(1.5f).entity, ground);
    EXPECT_NEAR(down(0.5f).point.y, 1.0f, 1e-3f);
    EXPECT_FALSE(down(3.5f));

    // A hidden layer is an inactive entity and keeps its cells.
    fl::Entity* decor = root->FindChild("Decor");
    ASSERT_NE(decor, nullptr);
    EXPECT_FALSE(decor->ActiveSelf());
    EXPECT_EQ(decor->GetComponent<fl::Tilemap>()->GetCell({0, 2})->flips, fl::TileFlip::HORIZONTAL | fl::TileFlip::VERTICAL);

    // Objects: templates under their layer under their group, overrides applied before
    // creation, references between objects resolved.
    fl::Entity* bob = root->FindChild("Actors/Enemies/Bob");
    fl::Entity* goal = root->FindChild("Markers/Goal");
    ASSERT_NE(bob, nullptr);
    ASSERT_NE(goal, nullptr);
    EXPECT_EQ(bob->Tag(), "Enemy");
    ASSERT_NE(bob->FindChild("Feet"), nullptr);
    auto* probe = bob->GetComponent<TiledProbe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->speed, 4.5f);
    EXPECT_EQ(probe->speedAtCreate, 4.5f);
    EXPECT_EQ(probe->label, "override");
    EXPECT_EQ(probe->target, goal);
    EXPECT_EQ(bob->Position().xy(), (fl::Vec2{2.5f, 1.5f}));  // the group is offset one cell right
    EXPECT_EQ(goal->Position().xy(), (fl::Vec2{3.5f, 2.5f}));

    fl::Entity* turned = root->FindChild("Actors/Enemies/Turned");
    ASSERT_NE(turned, nullptr);
    EXPECT_EQ(turned->GetComponent<TiledProbe>()->label, "authored");
    EXPECT_NEAR(turned->Position().x, 0.5f, 1e-4f);
    EXPECT_NEAR(turned->Position().y, -0.5f, 1e-4f);
    EXPECT_NEAR(std::remainder(turned->RotationZ() + 90.0f, 360.0f), 0.0f, 1e-3f);  // a quarter turn clockwise
}

TEST_F(TiledMapLoaderTest, InfiniteMapsPlaceChunksBelowTheTopRow) {
    fl::Json j = fl::Assets::ReadJsonFile(kFixture);
    j["infinite"] = true;
    fl::Json& ground = j["layers"][0];
    ground.erase("data");
    // A chunk left of and above the origin, given in base64 like Tiled's compact form.
    ground["chunks"] = {{{"x", -16}, {"y", -16}, {"width", 16}, {"height", 16}, {"data", fl::Json::array()}}};
    std::vector<int> cells(256, 0);
    cells[255] = 1;  // bottom-right cell of the chunk: Tiled (-1, -1)
    for (int v : cells) ground["chunks"][0]["data"].push_back(v);
    j["layers"][1].erase("data");
    j["layers"][1]["chunks"] = fl::Json::array();
    std::string path = Broken("infinite", [&](fl::Json& m) { m = j; });

    fl::Entity* root = fl::TiledMapLoader::Load(world, path, "infinite");
    auto* map = root->FindChild("Ground")->GetComponent<fl::Tilemap>();
    EXPECT_EQ(map->TileCount(), 1);
    // Tiled row -1 is the first row above the origin: cell y = -1 - (-1) = 0.
    EXPECT_TRUE(map->HasTile({-1, 0}));
    // Objects measure from the origin too: Bob's centre is 24 px down, one cell right.
    EXPECT_EQ(root->FindChild("Actors/Enemies/Bob")->Position().xy(), (fl::Vec2{2.5f, -1.5f}));
}

TEST_F(TiledMapLoaderTest, BrokenMapsNameFileLayerObjectAndPropertyAndLeaveNothing) {
    struct Case {
        std::string name;
        std::function<void(fl::Json&)> edit;
        std::vector<std::string> mentions;
    } cases[] = {
        {"bad_gid", [](fl::Json& j) { j["layers"][0]["data"][0] = 99; }, {"layer 'Ground'", "tile id 99"}},
        {"short_data", [](fl::Json& j) { j["layers"][0]["data"].erase(0); }, {"layer 'Ground'", "\"data\"", "expected 12"}},
        {"unknown_field",
         [](fl::Json& j) {
             j["layers"][2]["layers"][0]["objects"][0]["properties"][0]["name"] = "TiledProbe.sped";
         },
         {"layer 'Actors' / layer 'Enemies' / object 'Bob' (id 1)", "property 'TiledProbe.sped'", "sped"}},
        {"wrong_type",
         [](fl::Json& j) {
             j["layers"][2]["layers"][0]["objects"][0]["properties"][0] = {{"name", "TiledProbe.speed"}, {"type", "string"}, {"value", "fast"}};
         },
         {"object 'Bob' (id 1)", "property 'TiledProbe.speed'", "expected a number"}},
        {"unknown_component",
         [](fl::Json& j) { j["layers"][0]["properties"][1]["name"] = "Nothing.value"; },
         {"layer 'Ground'", "property 'Nothing.value'", "unknown component type"}},
        {"missing_template", [](fl::Json& j) { j["layers"][2]["layers"][0]["objects"][0]["type"] = "Nobody"; },
         {"object 'Bob' (id 1)", "template \"Nobody\""}},
        {"missing_tileset", [](fl::Json& j) { j["tilesets"][1]["source"] = "../tilesets/gone.tsj"; },
         {"tileset 1", "field \"source\"", "gone.tsj"}},
        {"xml_tileset", [](fl::Json& j) { j["tilesets"][1]["source"] = "../tilesets/ext.tsx"; },
         {"tileset 1", "JSON tileset"}},
        {"orientation", [](fl::Json& j) { j["orientation"] = "isometric"; }, {"field \"orientation\"", "isometric"}},
        {"bad_colour",
         [](fl::Json& j) { j["properties"][0] = {{"name", "tint"}, {"type", "color"}, {"value", "#12"}}; },
         {"property 'tint'", "colour"}},
        // Fields read with a default still name themselves when of the wrong type.
        {"visible_type", [](fl::Json& j) { j["layers"][1]["visible"] = "no"; }, {"layer 'Decor'", "field \"visible\": expected true or false"}},
        {"name_type", [](fl::Json& j) { j["layers"][2]["layers"][0]["objects"][0]["class"] = 7; },
         {"layer 'Actors' / layer 'Enemies' / object 'Bob' (id 1)", "field \"class\": expected a text"}},
        {"point_type", [](fl::Json& j) { j["layers"][2]["layers"][0]["objects"][0]["point"] = 1; },
         {"object 'Bob' (id 1)", "field \"point\": expected true or false"}},
        {"property_type_type", [](fl::Json& j) { j["properties"][0]["type"] = 3; }, {"map", "field \"type\": expected a text"}},
        // Numbers that do not fit the integer or float they are read into.
        {"huge_width", [](fl::Json& j) { j["width"] = 1e300; }, {"field \"width\": expected a whole number"}},
        {"fraction_gid", [](fl::Json& j) { j["layers"][0]["data"][0] = 1.5; }, {"layer 'Ground'", "field \"data\": expected tile ids"}},
        {"wide_gid", [](fl::Json& j) { j["layers"][0]["data"][0] = 4294967297.0; }, {"layer 'Ground'", "field \"data\": expected tile ids"}},
        {"huge_offset", [](fl::Json& j) { j["layers"][0]["offsetx"] = 1e300; }, {"layer 'Ground'", "field \"offsetx\": expected a number"}},
        {"huge_int_property",
         [](fl::Json& j) { j["properties"][0] = {{"name", "n"}, {"type", "int"}, {"value", 1e20}}; },
         {"property 'n'", "expected a whole number"}},
        {"huge_tile_width", [](fl::Json& j) { j["tilesets"][0]["tilewidth"] = 1e12; }, {"tileset 'inline'", "field \"tilewidth\""}},
    };
    for (const Case& c : cases) {
        std::string path = Broken(c.name, c.edit);
        int before = world.EntityCount();
        try {
            fl::TiledMapLoader::Load(world, path, c.name);
            ADD_FAILURE() << c.name << ": loaded";
        } catch (const fl::LoadError& e) {
            std::string what = e.what();
            EXPECT_NE(what.find(path), std::string::npos) << c.name << ": " << what;
            for (const std::string& m : c.mentions) EXPECT_NE(what.find(m), std::string::npos) << c.name << ": " << what;
        }
        EXPECT_EQ(world.EntityCount(), before) << c.name;
    }

    // Not JSON at all: the scene loader logs the file and reports failure.
    std::string dir = FixtureDir() + "/scenes";
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/garbage.tmj") << "{ \"layers\": [ ";
    fl::LogCapture log;
    EXPECT_FALSE(fl::TiledMapLoader::LoadScene(world, dir + "/garbage.tmj", "garbage"));
    EXPECT_EQ(log.CountOf(fl::LogLevel::ERROR), 1);
    EXPECT_TRUE(log.ContainsSubstring(dir + "/garbage.tmj"));
    EXPECT_EQ(world.EntityCount(), 0);
}

long PeakMemoryKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Small files that ask for huge sizes or deep nesting: each is refused before it is
// built, with an error naming the field, and without the memory it asks for.
TEST_F(TiledMapLoaderTest, HostileMapsAreRefusedWithNamedErrorsAndBoundedMemory) {
    auto nestedGroups = [](int depth) {
        fl::Json layer = {{"name", "leaf"}, {"type", "objectgroup"}, {"objects", fl::Json::array()}};
        for (int i = 0; i < depth; ++i)
            layer = {{"name", "g" + std::to_string(i)}, {"type", "group"}, {"layers", fl::Json::array({layer})}};
        return layer;
    };
    struct Case {
        std::string name;
        std::function<void(fl::Json&)> edit;
        std::string mention;
    } cases[] = {
        // 65536 x 65537 wraps a 32-bit int to 65536 cells: a data list of that length
        // used to pass the check and be read as the whole map.
        {"overflow",
         [](fl::Json& j) {
             j["width"] = 65536;
             j["height"] = 65537;
             j["layers"] = {{{"name", "Ground"}, {"type", "tilelayer"}, {"width", 65536}, {"height", 65537},
                             {"data", std::vector<int>(65536, 1)}}};
         },
         "65536 x 65537 cells"},
        {"overflow_layer",
         [](fl::Json& j) {
             j["layers"][0]["width"] = 65536;
             j["layers"][0]["height"] = 65537;
             j["layers"][0]["data"] = std::vector<int>(65536, 1);
         },
         "layer 'Ground': fields \"width\"/\"height\": 65536 x 65537 cells"},
        {"deep_groups", [&](fl::Json& j) { j["layers"] = fl::Json::array({nestedGroups(40)}); }, "group layers nested deeper than 32"},
        {"huge_tilecount", [](fl::Json& j) { j["tilesets"][0]["tilecount"] = 2000000000; }, "field \"tilecount\": 2000000000 is out of range"},
        {"many_layers",
         [](fl::Json& j) { j["layers"] = fl::Json(std::vector<fl::Json>(5000, {{"name", "x"}, {"type", "objectgroup"}})); },
         "more than 4096 layers"},
        {"far_chunk",
         [](fl::Json& j) {
             j["infinite"] = true;
             j["layers"] = {{{"name", "Ground"}, {"type", "tilelayer"},
                             {"chunks", {{{"x", 2147483000}, {"y", 0}, {"width", 16}, {"height", 1}, {"data", std::vector<int>(16, 1)}}}}}};
         },
         "field \"x\": 2147483000 is out of range"},
    };
    long before = PeakMemoryKb();
    for (const Case& c : cases) {
        std::string path = Broken(c.name, c.edit);
        try {
            fl::TiledMapLoader::Load(world, path, c.name);
            ADD_FAILURE() << c.name << ": loaded";
        } catch (const fl::LoadError& e) {
            std::string what = e.what();
            EXPECT_NE(what.find(path), std::string::npos) << c.name << ": " << what;
            EXPECT_NE(what.find(c.mention), std::string::npos) << c.name << ": " << what;
        }
        EXPECT_EQ(world.EntityCount(), 0) << c.name;
    }

    // Nesting past what the JSON reader takes is refused before it is parsed: 156 KB of
    // groups used to take gigabytes.
    std::string dir = FixtureDir() + "/scenes";
    std::filesystem::create_directories(dir);
    std::string deep;
    for (int i = 0; i < 5000; ++i) deep += "{\"type\":\"group\",\"layers\":[";
    std::ofstream(dir + "/deep_json.tmj") << "{\"width\":1,\"height\":1,\"layers\":[" << deep;
    try {
        fl::TiledMapLoader::Load(world, dir + "/deep_json.tmj", "deep");
        ADD_FAILURE() << "deep JSON loaded";
    } catch (const fl::LoadError& e) {
        EXPECT_NE(std::string(e.what()).find("nested deeper than 200"), std::string::npos) << e.what();
    }
    EXPECT_LT(PeakMemoryKb() - before, 256 * 1024) << "kB of peak memory grew";
}

TEST_F(TiledMapLoaderTest, SceneManagerLoadsTmjScenesByName) {
    world.Scenes().SetBuildList({"Menu", "Fixture"});
    ASSERT_TRUE(world.Scenes().CanLoad("Fixture"));
    EXPECT_TRUE(world.Scenes().LoadSceneNow("Fixture"));
    EXPECT_EQ(world.Scenes().ActiveSceneIndex(), 1);
    EXPECT_NE(world.FindByName("Bob"), nullptr);
}

}  // namespace
