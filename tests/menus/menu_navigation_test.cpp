// Arrows and the d-pad walk the game's own pages row by row: up and down reach the next row
// or column of buttons, never one behind it, on the desktop and the handheld pages alike.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/ui_event_system.h"
#include "engine/ui/ui_rect.h"
#include "game/menus/main_menu.h"
#include "game/menus/menu_manager.h"
#include "game/menus/pause_menu.h"
#include "game/menus/settings_menu.h"
#include "game/menus/shop_menu.h"
#include "game/menus/game_menu_pc.h"
#include "game/menus/levels_menu.h"
#include "menus_test_support.h"

using namespace frost;

namespace {

// Checks where keyboard and d-pad focus goes on the real menu pages, on the desktop and the
// handheld. Each page is a table of moves, and Walk asks the UI event system for the neighbour of
// each starting button without moving the focus, so the rows of a table do not depend on one
// another. Walk then tries up and down from every navigation candidate and fails if a move jumps
// over a button in the target's column. The page must already be open and laid out, so the tests
// run frames after opening or changing one.
constexpr fl::Vec2 kUp{0, -1};
// Screen y grows downwards, so down is positive, as is the dy that Walk uses for it.
constexpr fl::Vec2 kDown{0, 1};
constexpr fl::Vec2 kLeft{-1, 0};
constexpr fl::Vec2 kRight{1, 0};

struct Move {
    const char* from;  // under the page's menu root
    fl::Vec2 direction;
    const char* to;    // "" when the focus stays
};

struct Page {
    std::string name;
    std::string menu;  // the root's entity name
    std::vector<Move> moves;
};

// Builds the path from the entity upwards, putting each parent in front, and stops before the
// root: Fullscreen, then Video/Fullscreen, then Box/Video/Fullscreen. A null entity or the root
// itself gives an empty string.
std::string Under(const fl::Entity* root, const fl::Entity* e) {
    std::string path;
    for (; e && e != root; e = e->Parent()) path = path.empty() ? e->Name() : e->Name() + "/" + path;
    return path;
}

// Every move of the table, and on the whole page: no up or down move passes over a button
// that stands in the target's column on the way there.
void Walk(menustest::Game& game, const Page& page) {
    SCOPED_TRACE(page.name);
    auto* ui = fl::UIEventSystem::Of(game.world);
    fl::Entity* root = game.Find(page.menu);
    ASSERT_NE(root, nullptr);
    for (const Move& m : page.moves) {
        fl::Entity* from = root->FindChild(m.from);
        ASSERT_NE(from, nullptr) << m.from;
        fl::Button* to = ui->FindNeighbour(*from->GetComponent<fl::Button>(), m.direction);
        // No neighbour becomes an empty string, which is how the table writes that the focus
        // stays.
        EXPECT_EQ(to ? Under(root, to->GetEntity()) : "", m.to)
            << "from " << m.from << " towards " << m.direction.x << "," << m.direction.y;
    }
    const std::vector<fl::Button*> buttons = ui->NavigationCandidates();
    for (fl::Button* b : buttons)
        for (float dy : {-1.0f, 1.0f}) {
            fl::Button* to = ui->FindNeighbour(*b, {0, dy});
            // With no target in this direction there is nothing that could be passed over.
            if (!to) continue;
            const fl::Box a = fl::UIRect::RectOf(b->GetEntity()), t = fl::UIRect::RectOf(to->GetEntity());
            for (fl::Button* c : buttons) {
                if (c == b || c == to) continue;
                const fl::Box r = fl::UIRect::RectOf(c->GetEntity());
                // Multiplying by dy lets one test serve both directions. Going down from a button
                // centred at y 100 with half height 20 to one at 200, a button at 150 lies
                // between, since 50 exceeds 20 and the target is still 50 further on. One at 110
                // does not, since 10 is within the starting button's own row.
                const bool between = (r.center.y - a.center.y) * dy > a.half.y && (t.center.y - r.center.y) * dy > 0;
                // The two buttons share a column when their widths overlap. With half widths of 40
                // each, centres 80 apart only touch and do not count.
                const bool inColumn = std::fabs(r.center.x - t.center.x) < r.half.x + t.half.x;
                EXPECT_FALSE(between && inColumn)
                    << Under(root, b->GetEntity()) << (dy < 0 ? " up" : " down") << " reaches "
                    << Under(root, to->GetEntity()) << " past " << Under(root, c->GetEntity());
            }
        }
}

TEST(MenuNavigation, DesktopPagesWalkRowByRow) {
    menustest::Game game("Menu");
    game.Frames(2);
    // Nothing lies above Play, and the focus does not wrap round to the bottom of the panel.
    Walk(game, {"main menu", "MainMenu",
                {{"Panel/Play", kDown, "Panel/Settings"}, {"Panel/Quit", kUp, "Panel/Shop"}, {"Panel/Play", kUp, ""}}});

    SettingsMenu::Open();
    game.Frames(2);
    // The cast to the desktop class gives access to ChangePage, which the loop below uses.
    auto* settings = dynamic_cast<SettingsMenuPC*>(SettingsMenu::Instance());
    // The entries must stand in the order in which ChangePage(1) turns the pages, because the loop
    // never checks which page is showing. The first string of an entry only labels failures.
    const Page pages[] = {
        {"sound", "SettingsMenu",
         {{"Box/Sound/FxDown", kUp, "Box/Sound/AmbDown"}, {"Box/Sound/FxUp", kDown, "Box/PageNext"},
          {"Box/PagePrev", kRight, "Box/Back"}}},
        {"progress", "SettingsMenu", {{"Box/Back", kUp, "Box/Progress/Reset"}}},
        {"controls", "SettingsMenu",
         {{"Box/Back", kUp, "Box/Controls/Rows/Row8/Pad"},  // the last row of the first column, not the one above
          {"Box/PagePrev", kUp, "Box/Controls/Rows/Row8/Key"},
          {"Box/PageNext", kUp, "Box/Controls/Rows/Row16/Key"},
          {"Box/Controls/Rows/Row8/Pad", kDown, "Box/Back"},
          {"Box/Controls/Rows/Row7/Pad", kDown, "Box/Controls/Rows/Row8/Pad"},
          {"Box/Controls/Rows/Row0/Key", kUp, "Box/Controls/Reset"},
          {"Box/Controls/Reset", kDown, "Box/Controls/Rows/Row9/Pad"},
          {"Box/Controls/Rows/Row3/Pad", kRight, "Box/Controls/Rows/Row12/Key"}}},
        {"assist", "SettingsMenu",
         {{"Box/Back", kUp, "Box/Assist/Checkpoints"},
          {"Box/Assist/SpeedDown", kDown, "Box/Assist/Shake"},
          {"Box/Assist/Shake", kUp, "Box/Assist/SpeedDown"},
          {"Box/Assist/Checkpoints", kDown, "Box/PageNext"}}},
        {"video", "SettingsMenu",
         {{"Box/Video/Fullscreen", kDown, "Box/Video/ScaleDown"},
          {"Box/Video/ScaleUp", kDown, "Box/Video/Scaling"},
          {"Box/Back", kUp, "Box/Video/Vsync"}}},
    };
    for (const Page& page : pages) {
        Walk(game, page);
        settings->ChangePage(1);
        // Gives the new page a frame before its button boxes are read.
        game.Frames(1);
    }
    // Settings is closed first, so the shop opens over the main menu and not on top of another
    // page.
    MenuManager::Instance()->CloseMenu();
    ShopMenu::Open();
    game.Frames(2);
    Walk(game, {"shop", "ShopMenu", {{"Box/Coins100", kDown, "Box/Back"}, {"Box/NoAds", kUp, ""}}});
}

TEST(MenuNavigation, PauseAndHandheldPagesWalkRowByRow) {
    {
        // The inner block destroys this game before the handheld one is built, because the
        // destructor shuts down the shared modules.
        menustest::Game game("Forest");
        auto* menu = dynamic_cast<GameMenuPC*>(GameMenu::Instance());
        // Waits up to 200 frames, a little over three seconds, for a hero to become active before
        // pausing.
        for (int i = 0; i < 200 && !menu->ActiveHero(); ++i) game.Frames(1);
        menu->OnPausePressed();
        game.Frames(2);
        Walk(game, {"pause", "PauseMenu", {{"Box/Resume", kDown, "Box/Restart"}, {"Box/MainMenu", kUp, "Box/Settings"}}});
    }
    // The device is set through the options because the Game constructor first sets the device
    // type to desktop. The callback runs before the modules are installed, so they see the changed
    // option.
    menustest::Game game("Menu", "", [](fl::LaunchOptions& o) { o.device = "handheld"; });
    game.Frames(2);
    Walk(game, {"handheld main menu", "MainMenuMobile",
                {{"Panel/Shop", kDown, "Panel/Rate"}, {"Panel/Quit", kUp, "Panel/Rate"}}});
    SettingsMenu::Open();
    game.Frames(2);
    Walk(game, {"handheld settings", "SettingsMenuMobile",
                {{"Box/Stick", kUp, "Box/EffectsDown"},
                 {"Box/EffectsUp", kDown, "Box/Stick"},
                 {"Box/Back", kUp, "Box/Checkpoints"}}});
    MenuManager::Instance()->CloseMenu();
    LevelsMenu::Open();
    game.Frames(2);
    Walk(game, {"handheld levels", "LevelsMenuMobile",
                {{"LevelButtons/Level0", kDown, "LevelButtons/Level3"},
                 {"PrevPage", kRight, "LevelButtons/Level3"},
                 {"PrevPage", kUp, "LevelButtons/Level0"},
                 {"Back", kUp, "PrevPage"}}});
}

}  // namespace
