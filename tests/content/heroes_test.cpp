// Every hero the spawner offers loads cleanly, carries its own number (the menus index
// best times and hearts by it) and has every pose the first hero has.
#include <gtest/gtest.h>

#include <set>
#include <nlohmann/json.hpp>

#include "engine/core/assets.h"
#include "engine/core/engine_modules.h"
#include "engine/core/log.h"
#include "engine/core/template.h"
#include "engine/core/world.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "game/run/player_settings.h"

namespace {

std::vector<std::string> SpawnerHeroes() {
    std::vector<std::string> names;
    const fl::Json spawner = fl::Assets::ReadJson("templates/PlayerSpawner.json");
    for (const auto& c : spawner["components"])
        if (c["type"] == "PlayerSpawner")
            for (const auto& n : c["heroTemplates"]) names.push_back(n.get<std::string>());
    return names;
}

TEST(Heroes, ThreeHeroesEachWithItsNumberLookAndEveryPose) {
    std::vector<std::string> heroes = SpawnerHeroes();
    ASSERT_EQ(heroes.size(), 3u);

    std::vector<std::string> basePoses;
    for (const std::string& name : fl::Sprites::Names())
        if (name.rfind("hero_", 0) == 0) basePoses.push_back(name.substr(5));
    ASSERT_FALSE(basePoses.empty());

    fl::LaunchOptions options;
    options.headless = true;
    fl::LogCapture log;
    fl::World world;
    fl::EngineModules::InstallAll(world, options);
    std::set<std::string> looks;
    for (size_t i = 0; i < heroes.size(); ++i) {
        SCOPED_TRACE(heroes[i]);
        fl::Entity* hero = world.Instantiate(heroes[i], {0, 0, 0});
        ASSERT_NE(hero, nullptr);
        EXPECT_EQ(hero->Tag(), "Player");
        auto* settings = hero->GetComponent<frost::PlayerSettings>();
        ASSERT_NE(settings, nullptr);
        EXPECT_EQ(settings->CharacterNum(), static_cast<int>(i));
        auto* sprite = hero->GetComponent<fl::SpriteRenderer>();
        ASSERT_NE(sprite, nullptr);
        ASSERT_NE(sprite->sprite, nullptr);
        looks.insert(sprite->sprite->name);

        // The other heroes are made from the first one's drawings by a tool: a pose drawn
        // for the first hero and not carried over means the tool was not run again.
        std::string prefix = sprite->sprite->name.substr(0, sprite->sprite->name.find('_') + 1);
        for (const std::string& pose : basePoses)
            EXPECT_NE(fl::Sprites::Find(prefix + pose), nullptr)
                << prefix + pose << " is missing: run tools/make_hero_variants.py";
    }
    EXPECT_EQ(looks.size(), heroes.size()) << "each hero looks like itself";
    EXPECT_EQ(log.CountOf(fl::LogLevel::ERROR), 0);
    fl::EngineModules::ShutdownAll();
}

}  // namespace
