// Menu: the base of every screen of the game (main menu, level selection, settings, shop,
// pause, the in-level display). The MenuManager keeps the opened menus on a stack; only
// the top one is active and hears its input actions.
//
// SingletonMenu<T> is the layer between Menu and the seven menu bases (MainMenu,
// LevelsMenu, GameMenu, ...): the one live menu of base T is registered with its world as
// the service T, reachable through T::Instance() and brought up by T::Open(). T is always
// the base, never a variant, so LevelsMenu::Instance() is whichever variant was built.
#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "game/input/new_controls.h"

namespace fl {
class Button;
}

namespace frost {

class Menu : public fl::Component {
    FL_COMPONENT(Menu)
public:
    std::string buttonPressSFX;
    std::string buttonSelectSFX;
    fl::Button* selectedButton = nullptr;  // optional: the button several menus focus when shown

    // True when the engine reports a handheld device.
    bool IsMobileDevice() const;
    void ButtonClickSFX();
    void ButtonSelectSFX();
    // A one-shot at the menu's position; an empty path plays nothing.
    void ButtonSFX(const std::string& sfx);

    // Default: click sound, then the manager closes the top menu.
    virtual void OnBackPressed();
    // Every concrete menu refreshes itself here each time it is brought to the top.
    virtual void ShowMenu() = 0;

protected:
    // Gives the focus to `selectedButton` when it is set, active and enabled.
    void SelectSelectedButton();
    static void SelectIfUsable(fl::Button* button);
};

// The manager's OpenMenu for the given menu, when a manager exists (menu_manager.cpp).
void OpenThroughManager(Menu* menu);

template <class T>
class SingletonMenu : public Menu {
public:
    // The live menu of base type T in the running world, or null.
    static T* Instance() {
        fl::World* w = fl::World::Current();
        return w ? w->Service<T>() : nullptr;
    }
    // Opens the live menu through the manager; without either nothing happens.
    static void Open() {
        if (T* menu = Instance()) OpenThroughManager(menu);
    }

    // The menu's own action set (created disabled with the menu).
    std::unique_ptr<NewControls> actions;

protected:
    void OnCreate() override {
        if (Instance()) {  // a second menu of this base removes itself
            GetWorld()->Destroy(GetEntity());
            return;
        }
        fl::World* world = GetWorld();
        world->Provide<T>(static_cast<T*>(this));
        actions = std::make_unique<NewControls>();
        actions->Disable();
    }
    void OnDestroy() override {
        fl::World* world = GetWorld();
        world->Withdraw<T>(static_cast<T*>(this));
    }

    // For the menus that react to input: only the active (top) menu hears its actions.
    void EnableActions() {
        if (actions) actions->Enable();
    }
    void DisableActions() {
        if (actions) actions->Disable();
    }
};

// Rounds an action's value to the nearest integer, halves to even (a 1D axis gives -1 or +1).
int ActionStep(float value);

}  // namespace frost
