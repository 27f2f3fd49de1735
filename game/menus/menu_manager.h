// MenuManager: builds every menu once from its templates under the kept "Menus" parent,
// keeps itself, the menus and the stack of opened menus across scene loads, and opens the
// main menu in the menu scene (build index 0) or the in-level display in any other scene.
// A manager placed in a later scene (so every level can start by itself) removes itself.
// One binary plays both kinds of device: on a handheld the manager builds the menus of
// `handheldMenus` where that set names one (the handheld variants of each menu).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/entity.h"
#include "engine/core/registry.h"
#include "engine/core/template.h"

namespace frost {

class Menu;

// The seven menu templates of one kind of device, in the manager's field order.
struct MenuTemplates {
    FL_RECORD(MenuTemplates)
    std::shared_ptr<fl::Template> mainMenuTemplate;
    std::shared_ptr<fl::Template> settingsMenuTemplate;
    std::shared_ptr<fl::Template> levelUnlockMenuTemplate;
    std::shared_ptr<fl::Template> shopMenuTemplate;
    std::shared_ptr<fl::Template> levelsMenuTemplate;
    std::shared_ptr<fl::Template> gameMenuTemplate;
    std::shared_ptr<fl::Template> pauseMenuTemplate;
};

class MenuManager : public fl::Component {
    FL_COMPONENT(MenuManager)
public:
    // The live manager of the running world, or null.
    static MenuManager* Instance();

    std::shared_ptr<fl::Template> mainMenuTemplate;
    std::shared_ptr<fl::Template> settingsMenuTemplate;
    std::shared_ptr<fl::Template> levelUnlockMenuTemplate;
    std::shared_ptr<fl::Template> shopMenuTemplate;
    std::shared_ptr<fl::Template> levelsMenuTemplate;
    std::shared_ptr<fl::Template> gameMenuTemplate;
    std::shared_ptr<fl::Template> pauseMenuTemplate;
    fl::Entity* menuParent = nullptr;  // optional
    MenuTemplates handheldMenus;       // optional: what a handheld builds instead
    // Music tracks (content/music): the main menu and its pages, and the level selection.
    // A level plays the track its map names ("music"); pause lowers it.
    std::string mainMenuMusic;
    std::string levelsMenuMusic;

    // Pushes a menu: every menu on the stack is deactivated, this one activated and shown.
    void OpenMenu(Menu* menuInstance);
    // Pops the top menu; the one below comes back and is shown again.
    void CloseMenu();

    // The opened menus, bottom first (menus that went away are skipped).
    std::vector<Menu*> MenuStack() const;
    Menu* Top() const;
    fl::Entity* MenuParent() const { return parentRef.Get(); }

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnUpdate() override;

private:
    void InitializeMenues();
    // The theme of the screen in front: the nearest main menu, level selection or level
    // below the pages opened over it; held while a level's popup is up, ducked under pause.
    void UpdateMusic();
    const std::string& LevelMusic();

    // What a menu does to the music, found once when it is opened rather than by casts
    // every frame.
    enum class MusicRole : unsigned char { KEEP, DUCK, MAIN, LEVELS, LEVEL };
    static MusicRole RoleOf(Menu* menu);
    struct Entry {
        fl::EntityRef entity;
        Menu* menu = nullptr;
        MusicRole role = MusicRole::KEEP;
        Menu* Get() const { return entity ? menu : nullptr; }
    };
    std::vector<Entry> menuStack;
    fl::EntityRef parentRef;
    fl::EntityRef levelRef;  // the loaded level's properties, looked up once per level
    std::string levelMusic;
};

}  // namespace frost
