// The menu stack: what the manager opens in the menu scene and in a level, what survives
// scene loads, and the stack's edge cases on a small world of probe menus.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/template.h"
#include "engine/core/world.h"
#include "game/menus/game_menu.h"
#include "game/menus/levels_menu.h"
#include "game/menus/main_menu.h"
#include "game/menus/menu_manager.h"
#include "game/menus/pause_menu.h"
#include "game/menus/settings_menu.h"
#include "game/menus/shop_menu.h"
#include "menus_test_support.h"

using namespace frost;

namespace frost {

// A menu that counts what the manager does to it.
class ProbeMenu : public SingletonMenu<ProbeMenu> {
    FL_COMPONENT(ProbeMenu)
public:
    // Running totals since the probe was built. Building and first opening it may already count,
    // so tests compare differences and not absolute numbers.
    int shown = 0, enabled = 0, disabled = 0;
    void ShowMenu() override { ++shown; }

protected:
    void OnEnable() override { ++enabled; }
    void OnDisable() override { ++disabled; }
};
// Names Menu as the base in the type description, since the manager handles its menus as Menu.
FL_DESCRIBE(ProbeMenu) { type.Base<Menu>(); }

}  // namespace frost

namespace {

// Lists entity names from the bottom of the stack to the top, so the menu opened last comes last.
// It needs a living manager, which is why some tests assert the instance first.
std::vector<std::string> StackNames() {
    std::vector<std::string> out;
    for (Menu* m : MenuManager::Instance()->MenuStack()) out.push_back(m->GetEntity()->Name());
    return out;
}

TEST(MenuStack, TheMenuSceneOpensOnTheMainMenuWithEveryOtherMenuBuiltAndInactive) {
    // The capture starts before the game is built, so errors logged during startup count as well.
    fl::LogCapture log;
    menustest::Game game("Menu");
    game.Frames(2);
    ASSERT_NE(MenuManager::Instance(), nullptr);
    EXPECT_EQ(StackNames(), std::vector<std::string>{"MainMenu"});
    EXPECT_TRUE(MainMenu::Instance()->GetEntity()->ActiveSelf());
    for (Menu* m : std::initializer_list<Menu*>{LevelsMenu::Instance(), GameMenu::Instance(), PauseMenu::Instance(),
                                                 SettingsMenu::Instance(), ShopMenu::Instance()}) {
        ASSERT_NE(m, nullptr);
        // The menus exist from the start and are merely switched off, so opening one needs no
        // building.
        EXPECT_FALSE(m->GetEntity()->ActiveSelf()) << m->GetEntity()->Name();
        EXPECT_EQ(m->GetEntity()->Parent()->Name(), "Menus");
    }
    EXPECT_EQ(log.CountOf(fl::LogLevel::ERROR), 0);
}

TEST(MenuStack, ALevelStartedByItselfOpensOnTheInLevelDisplay) {
    menustest::Game game("Forest");
    game.Frames(2);
    ASSERT_NE(MenuManager::Instance(), nullptr);
    EXPECT_EQ(StackNames(), std::vector<std::string>{"GameMenu"});
}

TEST(MenuStack, ManagerMenusAndStackSurviveALoadAndTheLevelsOwnManagerRemovesItself) {
    menustest::Game game("Menu");
    game.Frames(1);
    // Both addresses are kept from before the load, so the comparisons afterwards prove that the
    // same objects survived and were not rebuilt.
    MenuManager* manager = MenuManager::Instance();
    fl::Entity* parent = manager->MenuParent();
    LevelsMenu::Open();
    // Counted after the levels menu is opened, so that a later difference can only come from the
    // load.
    const int menus = static_cast<int>(parent->Children().size());
    game.world->Scenes().LoadScene("Forest");
    // LoadScene is followed by frames because the switch is not expected to be finished when the
    // call returns.
    game.Frames(3);
    EXPECT_EQ(game.Scene(), "Forest");
    EXPECT_EQ(MenuManager::Instance(), manager);
    EXPECT_EQ(game.world->FindObjectsOfType<MenuManager>(true).size(), 1u);
    EXPECT_EQ(manager->MenuParent(), parent);
    EXPECT_EQ(static_cast<int>(parent->Children().size()), menus);
    int parents = 0;
    // Counts by name over all entities, since a second parent made by the level's own manager
    // would not be reachable through the surviving one.
    for (fl::Entity* e : game.world->Entities())
        if (e->Name() == "Menus") ++parents;
    EXPECT_EQ(parents, 1);
    // The game menu that a level started by itself would open is absent, so the load added nothing
    // to the stack.
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"MainMenu", "LevelsMenu"}));
}

// A manager on a small world whose only template is a probe menu (every other field empty).
struct ProbeWorld {
    fl::World world;
    MenuManager* manager = nullptr;
    ProbeMenu* probe = nullptr;
    ProbeWorld() {
        // The component is named by its type string, so the template builds a probe in the same
        // way as a real menu.
        auto t = fl::Template::FromJson("Probe", fl::Json::parse(R"({"name": "Probe", "components": [{"type": "ProbeMenu"}]})"));
        fl::Entity* e = world.CreateEntity("Manager");
        e->SetActive(false);  // fields first: the manager builds the menus when it is created
        manager = e->AddComponent<MenuManager>();
        manager->gameMenuTemplate = t;  // no scene loaded: not the menu scene, so this one opens
        e->SetActive(true);
        // Read only after activation, because the probe does not exist until the manager has built
        // its menus.
        probe = ProbeMenu::Instance();
    }
};

TEST(MenuStack, OpeningTheTopMenuAgainCyclesItAndPushesItTwice) {
    ProbeWorld w;
    ASSERT_NE(w.probe, nullptr);
    EXPECT_EQ(w.manager->MenuStack().size(), 1u);
    // Baselines are taken here because opening the probe as the first menu has already changed the
    // counters.
    const int shown = w.probe->shown, enabled = w.probe->enabled, disabled = w.probe->disabled;
    ProbeMenu::Open();
    EXPECT_EQ(w.probe->disabled, disabled + 1);
    EXPECT_EQ(w.probe->enabled, enabled + 1);
    EXPECT_EQ(w.probe->shown, shown + 1);
    EXPECT_EQ(w.manager->MenuStack().size(), 2u);
    // Removes one of the two entries. The entry below is the same probe, so it is shown once more
    // and stays active, which makes two shows in all since the baseline.
    w.manager->CloseMenu();
    EXPECT_EQ(w.probe->shown, shown + 2);
    EXPECT_TRUE(w.probe->GetEntity()->ActiveSelf());
}

TEST(MenuStack, ClosingTheLastMenuLeavesNoneActiveAndAnEmptyStackWarns) {
    fl::LogCapture log;
    ProbeWorld w;
    w.manager->CloseMenu();
    EXPECT_TRUE(w.manager->MenuStack().empty());
    EXPECT_FALSE(w.probe->GetEntity()->ActiveSelf());
    // The stack is already empty here. An exact count of one message shows that the first close,
    // which still had a menu to remove, did not warn.
    w.manager->CloseMenu();
    EXPECT_EQ(log.CountExact("MENUMANAGER CloseMenu ERROR: No menus in stack!"), 1);
    // A null menu is reported and not pushed, so the stack is still empty at the end.
    w.manager->OpenMenu(nullptr);
    EXPECT_EQ(log.CountExact("MENUMANAGER OpenMenu ERROR: invalid menu"), 1);
    EXPECT_TRUE(w.manager->MenuStack().empty());
}

TEST(MenuStack, AnEmptyTemplateFieldLeavesItsMenuUnbuiltAndItsOpenDoesNothing) {
    fl::LogCapture log;
    ProbeWorld w;
    // The fixture fills only the game menu's template, so no main menu was built and the instance
    // stays null.
    EXPECT_EQ(MainMenu::Instance(), nullptr);
    MainMenu::Open();
    EXPECT_EQ(w.manager->MenuStack().size(), 1u);
    // A menu left out on purpose is not a mistake, so neither the build nor the attempt to open it
    // may log a warning or an error.
    EXPECT_EQ(log.CountOf(fl::LogLevel::ERROR) + log.CountOf(fl::LogLevel::WARNING), 0);
}

TEST(MenuStack, ASecondMenuOfTheSameBaseAndASecondManagerRemoveThemselves) {
    ProbeWorld w;
    // The entity gets another name but the same component type, so it competes for the probe's
    // single instance and can still be looked up separately.
    auto t = fl::Template::FromJson("Probe", fl::Json::parse(R"({"name": "Probe2", "components": [{"type": "ProbeMenu"}]})"));
    fl::Entity* second = w.world.Instantiate(*t);
    fl::Entity* other = w.world.CreateEntity("Manager2");
    other->AddComponent<MenuManager>();
    // The extra objects are looked for only after a frame, which gives their removal time to take
    // effect. The pointers to them must not be used from here on.
    w.world.Frame(1.0f / 60);
    EXPECT_EQ(ProbeMenu::Instance(), w.probe);
    EXPECT_EQ(MenuManager::Instance(), w.manager);
    EXPECT_EQ(w.world.FindByName("Probe2", true), nullptr);
    EXPECT_EQ(w.world.FindByName("Manager2", true), nullptr);
    (void)second;
}

}  // namespace
