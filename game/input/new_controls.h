// The game's action set "NewControls": the "Menu" map for menus and the level map, the
// "CharacterControls" map for the hero. Each wrapper builds its own asset from the embedded
// text, so every menu has its own enabled state.
//
//   NewControls actions;
//   actions.Menu().Pause()->performed.Add(this, &PauseMenu::OnPausePerformed);
//   actions.Enable();
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/input_actions.h"

namespace frost {

using fl::InputAction;
using CallbackContext = fl::InputAction::CallbackContext;

class NewControls {
public:
    // The action set as the input system's asset text; also registered as the asset
    // "NewControls" for the hero's player-input component.
    static const char* const kAssetJson;

    class IMenuActions {
    public:
        virtual ~IMenuActions() = default;
        virtual void OnPause(const CallbackContext& context) = 0;
        virtual void OnBack(const CallbackContext& context) = 0;
        virtual void OnPageChange(const CallbackContext& context) = 0;
        virtual void OnHeroChange(const CallbackContext& context) = 0;
        virtual void OnLevelChange(const CallbackContext& context) = 0;
    };

    class ICharacterControlsActions {
    public:
        virtual ~ICharacterControlsActions() = default;
        virtual void OnMove(const CallbackContext& context) = 0;
        virtual void OnJump(const CallbackContext& context) = 0;
        virtual void OnThrow(const CallbackContext& context) = 0;
        virtual void OnJumpDown(const CallbackContext& context) = 0;
        virtual void OnChangeCharacter(const CallbackContext& context) = 0;
    };

    // A light view of the "Menu" map; holds only the wrapper.
    class MenuActions {
    public:
        explicit MenuActions(NewControls& wrapper) : m_Wrapper(&wrapper) {}
        InputAction* Pause() const { return m_Wrapper->m_Menu_Pause; }
        InputAction* Back() const { return m_Wrapper->m_Menu_Back; }
        InputAction* PageChange() const { return m_Wrapper->m_Menu_PageChange; }
        InputAction* HeroChange() const { return m_Wrapper->m_Menu_HeroChange; }
        InputAction* LevelChange() const { return m_Wrapper->m_Menu_LevelChange; }
        fl::InputActionMap* Get() const { return m_Wrapper->m_Menu; }
        void Enable() const { Get()->Enable(); }
        void Disable() const { Get()->Disable(); }
        bool enabled() const { return Get()->enabled(); }
        void SetCallbacks(IMenuActions* instance) const;

    private:
        NewControls* m_Wrapper;
    };

    // A light view of the "CharacterControls" map; holds only the wrapper.
    class CharacterControlsActions {
    public:
        explicit CharacterControlsActions(NewControls& wrapper) : m_Wrapper(&wrapper) {}
        InputAction* Move() const { return m_Wrapper->m_CharacterControls_Move; }
        InputAction* Jump() const { return m_Wrapper->m_CharacterControls_Jump; }
        InputAction* Throw() const { return m_Wrapper->m_CharacterControls_Throw; }
        InputAction* JumpDown() const { return m_Wrapper->m_CharacterControls_JumpDown; }
        InputAction* ChangeCharacter() const { return m_Wrapper->m_CharacterControls_ChangeCharacter; }
        fl::InputActionMap* Get() const { return m_Wrapper->m_CharacterControls; }
        void Enable() const { Get()->Enable(); }
        void Disable() const { Get()->Disable(); }
        bool enabled() const { return Get()->enabled(); }
        void SetCallbacks(ICharacterControlsActions* instance) const;

    private:
        NewControls* m_Wrapper;
    };

    // Throws (fl::LoadError for bad text, std::invalid_argument for a missing map or
    // action) so a broken action set never gets as far as a menu.
    NewControls();
    explicit NewControls(const std::string& assetJson);  // another text with the same maps
    ~NewControls();
    NewControls(const NewControls&) = delete;
    NewControls& operator=(const NewControls&) = delete;

    MenuActions Menu() { return MenuActions(*this); }
    CharacterControlsActions CharacterControls() { return CharacterControlsActions(*this); }

    void Enable() { asset->Enable(); }
    void Disable() { asset->Disable(); }
    void Dispose();

    // Forwarded to the asset.
    const std::optional<fl::InputBinding>& bindingMask() const { return asset->bindingMask(); }
    void SetBindingMask(std::optional<fl::InputBinding> value) { asset->SetBindingMask(std::move(value)); }
    const std::optional<std::vector<int>>& devices() const { return asset->devices(); }
    void SetDevices(std::optional<std::vector<int>> value) { asset->SetDevices(std::move(value)); }
    const std::vector<std::string>& controlSchemes() const { return asset->controlSchemes(); }
    bool Contains(const InputAction* action) const { return asset->Contains(action); }
    std::vector<InputAction*>::const_iterator begin() const { return asset->allActions().begin(); }
    std::vector<InputAction*>::const_iterator end() const { return asset->allActions().end(); }
    std::vector<fl::InputBinding> bindings() const { return asset->bindings(); }
    InputAction* FindAction(const std::string& actionNameOrId, bool throwIfNotFound = false) const {
        return asset->FindAction(actionNameOrId, throwIfNotFound);
    }
    int FindBinding(const fl::InputBinding& mask, InputAction*& action) const { return asset->FindBinding(mask, action); }

    std::unique_ptr<fl::InputActionAsset> asset;

private:
    fl::InputActionMap* m_Menu = nullptr;
    IMenuActions* m_MenuActionsCallbackInterface = nullptr;
    InputAction* m_Menu_Pause = nullptr;
    InputAction* m_Menu_Back = nullptr;
    InputAction* m_Menu_PageChange = nullptr;
    InputAction* m_Menu_HeroChange = nullptr;
    InputAction* m_Menu_LevelChange = nullptr;

    fl::InputActionMap* m_CharacterControls = nullptr;
    ICharacterControlsActions* m_CharacterControlsActionsCallbackInterface = nullptr;
    InputAction* m_CharacterControls_Move = nullptr;
    InputAction* m_CharacterControls_Jump = nullptr;
    InputAction* m_CharacterControls_Throw = nullptr;
    InputAction* m_CharacterControls_JumpDown = nullptr;
    InputAction* m_CharacterControls_ChangeCharacter = nullptr;
};

}  // namespace frost
