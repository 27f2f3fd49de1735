/*
 * Runs the stack of opened menus and picks the music from it. OnCreate registers the manager, then
 * builds the menu instances, all inactive, and opens the one that fits the active scene. OpenMenu
 * and CloseMenu then push and pop entries, keeping the top menu active and calling its ShowMenu.
 * Each entry pairs an entity reference with a menu pointer, so a destroyed menu reads as null
 * instead of dangling. Each frame UpdateMusic walks the same stack from the top down to choose the
 * theme.
 */
#include "game/menus/menu_manager.h"

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/platform/application.h"
#include "engine/tilemap/level_properties.h"
#include "game/menus/game_menu.h"
#include "game/menus/levels_menu.h"
#include "game/menus/main_menu.h"
#include "game/menus/menu.h"
#include "game/menus/pause_menu.h"

namespace frost {

FL_DESCRIBE_RECORD(MenuTemplates) {
    type.Field("mainMenuTemplate", &MenuTemplates::mainMenuTemplate)
        .Field("settingsMenuTemplate", &MenuTemplates::settingsMenuTemplate)
        .Field("levelUnlockMenuTemplate", &MenuTemplates::levelUnlockMenuTemplate)
        .Field("shopMenuTemplate", &MenuTemplates::shopMenuTemplate)
        .Field("levelsMenuTemplate", &MenuTemplates::levelsMenuTemplate)
        .Field("gameMenuTemplate", &MenuTemplates::gameMenuTemplate)
        .Field("pauseMenuTemplate", &MenuTemplates::pauseMenuTemplate);
}

FL_DESCRIBE(MenuManager) {
    type.Field("mainMenuTemplate", &MenuManager::mainMenuTemplate)
        .Field("settingsMenuTemplate", &MenuManager::settingsMenuTemplate)
        .Field("levelUnlockMenuTemplate", &MenuManager::levelUnlockMenuTemplate)
        .Field("shopMenuTemplate", &MenuManager::shopMenuTemplate)
        .Field("levelsMenuTemplate", &MenuManager::levelsMenuTemplate)
        .Field("gameMenuTemplate", &MenuManager::gameMenuTemplate)
        .Field("pauseMenuTemplate", &MenuManager::pauseMenuTemplate)
        .Field("menuParent", &MenuManager::menuParent)
        .Field("handheldMenus", &MenuManager::handheldMenus)
        .Field("mainMenuMusic", &MenuManager::mainMenuMusic)
        .Field("levelsMenuMusic", &MenuManager::levelsMenuMusic)
        .Op("CloseMenu", &MenuManager::CloseMenu);
}

void OpenThroughManager(Menu* menu) {
    if (MenuManager* manager = MenuManager::Instance()) manager->OpenMenu(menu);
}

MenuManager* MenuManager::Instance() {
    fl::World* w = fl::World::Current();
    return w ? w->Service<MenuManager>() : nullptr;
}

void MenuManager::OnCreate() {
    if (Instance()) {  // the manager of an earlier scene already runs the menus
        // Returning here keeps a second set of menus from being built and leaves the registered
        // manager in place.
        GetWorld()->Destroy(GetEntity());
        return;
    }
    GetWorld()->Provide<MenuManager>(this);
    // Kept entities are roots: a manager authored inside a level's prop leaves it first.
    GetEntity()->SetParent(nullptr, true);
    // Runs after Provide because it may open a menu, and code reached from that menu's ShowMenu
    // can then already find the manager through Instance().
    InitializeMenues();
    GetWorld()->KeepOnLoad(GetEntity());
}

void MenuManager::OnDestroy() { GetWorld()->Withdraw<MenuManager>(this); }

void MenuManager::OnUpdate() { UpdateMusic(); }

// Caches the track for as long as the level's entity lives. Once that entity is gone, or has lost
// its properties, the next call looks the level up again. With no properties found the reference
// stays null, so the lookup repeats on each call and the track is empty. The result refers to a
// member, so the caller may keep its address while it picks a theme.
const std::string& MenuManager::LevelMusic() {
    fl::Entity* level = levelRef.Get();
    if (!level || !level->GetComponent<fl::LevelProperties>()) {
        fl::LevelProperties* props = fl::LevelProperties::Of(GetWorld());
        levelRef = props ? props->GetEntity() : nullptr;
        levelMusic = props ? props->GetString("music") : "";
    }
    return levelMusic;
}

// The casts test base types, so a variant derived from LevelsMenu, for example, gets the same role
// as its base. OpenMenu stores the result in the stack entry.
MenuManager::MusicRole MenuManager::RoleOf(Menu* m) {
    if (dynamic_cast<PauseMenu*>(m)) return MusicRole::DUCK;
    if (dynamic_cast<MainMenu*>(m)) return MusicRole::MAIN;
    if (dynamic_cast<LevelsMenu*>(m)) return MusicRole::LEVELS;
    if (dynamic_cast<GameMenu*>(m)) return MusicRole::LEVEL;
    // Settings, shop and the unlock popup keep the music of the screen below them.
    return MusicRole::KEEP;
}

// Goes from the top entry down until one names a theme. With main menu and settings stacked,
// settings is KEEP and is passed over, then MAIN sets the main menu track. With the in-level
// display under pause, DUCK is noted first and LEVEL then supplies the track, so the level's music
// plays lowered. An empty stack gives the empty theme, neither held nor ducked.
void MenuManager::UpdateMusic() {
    static const std::string none;
    const std::string* theme = &none;
    bool held = false, ducked = false;
    for (auto it = menuStack.rbegin(); it != menuStack.rend(); ++it) {
        Menu* m = it->Get();
        if (!m) continue;
        const MusicRole role = it->role;
        if (role == MusicRole::DUCK) {
            ducked = true;
        } else if (role == MusicRole::MAIN) {
            theme = &mainMenuMusic;
            break;
        } else if (role == MusicRole::LEVELS) {
            theme = &levelsMenuMusic;
            break;
        } else if (role == MusicRole::LEVEL) {
            theme = &LevelMusic();
            // The static cast is sound because RoleOf gives LEVEL only to a menu that passed the
            // dynamic cast to GameMenu.
            held = static_cast<GameMenu*>(m)->PopupOpened();
            break;
        }
    }
    fl::Music::SetTheme(*theme);
    fl::Music::SetHeld(held);
    fl::Music::SetDucked(ducked);
}

void MenuManager::InitializeMenues() {
    fl::World& world = *GetWorld();
    fl::Entity* parent = menuParent;
    if (!parent) parent = world.CreateEntity("Menus");
    parent->SetParent(nullptr, true);
    world.KeepOnLoad(parent);
    parentRef = parent;

    const int sceneIndex = world.Scenes().ActiveSceneIndex();
    // Both arrays must keep the same order: the handheld loop swaps entries by index, and the
    // opening tests below rely on slot 0 being the main menu and slot 5 the in-level display.
    const std::shared_ptr<fl::Template>* fields[] = {&mainMenuTemplate, &settingsMenuTemplate, &levelUnlockMenuTemplate,
                                                     &shopMenuTemplate, &levelsMenuTemplate,   &gameMenuTemplate,
                                                     &pauseMenuTemplate};
    const std::shared_ptr<fl::Template>* handheld[] = {
        &handheldMenus.mainMenuTemplate, &handheldMenus.settingsMenuTemplate, &handheldMenus.levelUnlockMenuTemplate,
        &handheldMenus.shopMenuTemplate, &handheldMenus.levelsMenuTemplate,   &handheldMenus.gameMenuTemplate,
        &handheldMenus.pauseMenuTemplate};
    // Replacement goes slot by slot, so a handheld set that names only a shop still uses the
    // common templates for the other six.
    if (fl::Application::IsHandheld())
        for (int i = 0; i < 7; ++i)
            if (*handheld[i]) fields[i] = handheld[i];
    for (int i = 0; i < 7; ++i) {
        const auto* field = fields[i];
        if (!*field) continue;
        fl::Entity* instance = world.Instantiate(**field, {}, {}, parent);
        if (!instance) continue;  // the template's own error is in the log
        Menu* menu = instance->GetComponent<Menu>();
        if (!menu) {
            fl::Log::Error("MENUMANAGER InitializeMenues ERROR: template " + (*field)->Name() + " has no menu");
            continue;
        }
        // Built menus wait inactive until OpenMenu activates them. In scene 0 only slot 0 is
        // opened, in scene 3 only slot 5.
        instance->SetActive(false);
        if (i == 0 && sceneIndex == 0) OpenMenu(menu);  // the main menu
        if (i == 5 && sceneIndex != 0) OpenMenu(menu);  // the in-level display
    }
}

void MenuManager::OpenMenu(Menu* menuInstance) {
    if (!menuInstance) {
        fl::Log::Info("MENUMANAGER OpenMenu ERROR: invalid menu");
        return;
    }
    for (const Entry& e : menuStack)
        if (Menu* m = e.Get()) m->GetEntity()->SetActive(false);
    // Activation comes before ShowMenu, since a menu being shown may move the focus to one of its
    // buttons, which must be active for that. The push comes last, so code called from ShowMenu
    // still sees the previous menu as Top().
    menuInstance->GetEntity()->SetActive(true);
    menuInstance->ShowMenu();
    menuStack.push_back({menuInstance->GetEntity(), menuInstance, RoleOf(menuInstance)});
}

void MenuManager::CloseMenu() {
    if (menuStack.empty()) {
        fl::Log::Warning("MENUMANAGER CloseMenu ERROR: No menus in stack!");
        return;
    }
    // The entry is copied before the pop because the reference from back() ends with it. The old
    // top is deactivated before the next menu is activated, so the two are not active together.
    Entry top = menuStack.back();
    menuStack.pop_back();
    if (Menu* m = top.Get()) m->GetEntity()->SetActive(false);
    if (menuStack.empty()) return;
    if (Menu* next = menuStack.back().Get()) {
        next->GetEntity()->SetActive(true);
        next->ShowMenu();
    }
}

std::vector<Menu*> MenuManager::MenuStack() const {
    std::vector<Menu*> out;
    for (const Entry& e : menuStack)
        if (Menu* m = e.Get()) out.push_back(m);
    return out;
}

// Also null when the top menu's entity is gone, even if live menus lie below it; MenuStack skips
// such entries instead.
Menu* MenuManager::Top() const { return menuStack.empty() ? nullptr : menuStack.back().Get(); }

}  // namespace frost
