/*
 * Turns one embedded JSON text into input actions that code can reach by typed accessors. The text
 * is registered under the name "NewControls" during static initialization, and each wrapper also
 * parses a text into an asset that it owns. The constructor looks up both maps and their actions
 * once, and the cached raw pointers serve the Menu() and CharacterControls() views until Dispose.
 * SetCallbacks on a view attaches one listener object to its map's actions and remembers it, so
 * that a later call can detach it before attaching the next.
 */
#include "game/input/new_controls.h"

namespace frost {

// The action set in the input system's asset format: no control schemes, no binding groups,
// so every binding applies to every device. Keys and d-pads steer in whole steps (mode 1),
// the stick by how far it is pushed (mode 2).
const char* const NewControls::kAssetJson = R"json({
    "name": "NewControls",
    "maps": [
        {
            "name": "Menu",
            "actions": [
                {"name": "Pause", "type": "Button", "expectedControlType": "Button", "interactions": "", "initialStateCheck": false},
                {"name": "Back", "type": "Button", "expectedControlType": "Button", "interactions": "", "initialStateCheck": false},
                {"name": "PageChange", "type": "Button", "expectedControlType": "Button", "interactions": "", "initialStateCheck": false},
                {"name": "HeroChange", "type": "Button", "expectedControlType": "Button", "interactions": "", "initialStateCheck": false},
                {"name": "LevelChange", "type": "Button", "expectedControlType": "Button", "interactions": "", "initialStateCheck": false}
            ],
            "bindings": [
                {"name": "", "path": "<Keyboard>/escape", "groups": "", "action": "Pause", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "path": "<Gamepad>/start", "groups": "", "action": "Pause", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "path": "<Keyboard>/escape", "groups": "", "action": "Back", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "path": "<Gamepad>/buttonEast", "groups": "", "action": "Back", "isComposite": false, "isPartOfComposite": false},
                {"name": "1D Axis", "path": "1DAxis", "groups": "", "action": "PageChange", "isComposite": true, "isPartOfComposite": false},
                {"name": "negative", "path": "<Keyboard>/z", "groups": "", "action": "PageChange", "isComposite": false, "isPartOfComposite": true},
                {"name": "positive", "path": "<Keyboard>/c", "groups": "", "action": "PageChange", "isComposite": false, "isPartOfComposite": true},
                {"name": "1D Axis", "path": "1DAxis", "groups": "", "action": "PageChange", "isComposite": true, "isPartOfComposite": false},
                {"name": "negative", "path": "<Gamepad>/leftShoulder", "groups": "", "action": "PageChange", "isComposite": false, "isPartOfComposite": true},
                {"name": "positive", "path": "<Gamepad>/rightShoulder", "groups": "", "action": "PageChange", "isComposite": false, "isPartOfComposite": true},
                {"name": "1D Axis", "path": "1DAxis", "groups": "", "action": "HeroChange", "isComposite": true, "isPartOfComposite": false},
                {"name": "negative", "path": "<Keyboard>/q", "groups": "", "action": "HeroChange", "isComposite": false, "isPartOfComposite": true},
                {"name": "positive", "path": "<Keyboard>/e", "groups": "", "action": "HeroChange", "isComposite": false, "isPartOfComposite": true},
                {"name": "1D Axis", "path": "1DAxis", "groups": "", "action": "HeroChange", "isComposite": true, "isPartOfComposite": false},
                {"name": "negative", "path": "<Keyboard>/s", "groups": "", "action": "HeroChange", "isComposite": false, "isPartOfComposite": true},
                {"name": "positive", "path": "<Keyboard>/w", "groups": "", "action": "HeroChange", "isComposite": false, "isPartOfComposite": true},
                {"name": "1D Axis", "path": "1DAxis", "groups": "", "action": "HeroChange", "isComposite": true, "isPartOfComposite": false},
                {"name": "negative", "path": "<Keyboard>/downArrow", "groups": "", "action": "HeroChange", "isComposite": false, "isPartOfComposite": true},
                {"name": "positive", "path": "<Keyboard>/upArrow", "groups": "", "action": "HeroChange", "isComposite": false, "isPartOfComposite": true},
                {"name": "1D Axis", "path": "1DAxis", "groups": "", "action": "HeroChange", "isComposite": true, "isPartOfComposite": false},
                {"name": "negative", "path": "<Gamepad>/leftTrigger", "groups": "", "action": "HeroChange", "isComposite": false, "isPartOfComposite": true},
                {"name": "positive", "path": "<Gamepad>/rightTrigger", "groups": "", "action": "HeroChange", "isComposite": false, "isPartOfComposite": true},
                {"name": "1D Axis", "path": "1DAxis", "groups": "", "action": "HeroChange", "isComposite": true, "isPartOfComposite": false},
                {"name": "negative", "path": "<Gamepad>/dpad/down", "groups": "", "action": "HeroChange", "isComposite": false, "isPartOfComposite": true},
                {"name": "positive", "path": "<Gamepad>/dpad/up", "groups": "", "action": "HeroChange", "isComposite": false, "isPartOfComposite": true},
                {"name": "1D Axis", "path": "1DAxis", "groups": "", "action": "HeroChange", "isComposite": true, "isPartOfComposite": false},
                {"name": "negative", "path": "<Gamepad>/leftStick/down", "groups": "", "action": "HeroChange", "isComposite": false, "isPartOfComposite": true},
                {"name": "positive", "path": "<Gamepad>/leftStick/up", "groups": "", "action": "HeroChange", "isComposite": false, "isPartOfComposite": true},
                {"name": "1D Axis", "path": "1DAxis", "groups": "", "action": "LevelChange", "isComposite": true, "isPartOfComposite": false},
                {"name": "negative", "path": "<Keyboard>/a", "groups": "", "action": "LevelChange", "isComposite": false, "isPartOfComposite": true},
                {"name": "positive", "path": "<Keyboard>/d", "groups": "", "action": "LevelChange", "isComposite": false, "isPartOfComposite": true},
                {"name": "1D Axis", "path": "1DAxis", "groups": "", "action": "LevelChange", "isComposite": true, "isPartOfComposite": false},
                {"name": "negative", "path": "<Keyboard>/leftArrow", "groups": "", "action": "LevelChange", "isComposite": false, "isPartOfComposite": true},
                {"name": "positive", "path": "<Keyboard>/rightArrow", "groups": "", "action": "LevelChange", "isComposite": false, "isPartOfComposite": true},
                {"name": "1D Axis", "path": "1DAxis", "groups": "", "action": "LevelChange", "isComposite": true, "isPartOfComposite": false},
                {"name": "negative", "path": "<Gamepad>/dpad/left", "groups": "", "action": "LevelChange", "isComposite": false, "isPartOfComposite": true},
                {"name": "positive", "path": "<Gamepad>/dpad/right", "groups": "", "action": "LevelChange", "isComposite": false, "isPartOfComposite": true},
                {"name": "1D Axis", "path": "1DAxis", "groups": "", "action": "LevelChange", "isComposite": true, "isPartOfComposite": false},
                {"name": "negative", "path": "<Gamepad>/leftStick/left", "groups": "", "action": "LevelChange", "isComposite": false, "isPartOfComposite": true},
                {"name": "positive", "path": "<Gamepad>/leftStick/right", "groups": "", "action": "LevelChange", "isComposite": false, "isPartOfComposite": true}
            ]
        },
        {
            "name": "CharacterControls",
            "actions": [
                {"name": "Move", "type": "Value", "expectedControlType": "Vector2", "interactions": "", "initialStateCheck": true},
                {"name": "Jump", "type": "Button", "expectedControlType": "Button", "interactions": "Press(behavior=2)", "initialStateCheck": false},
                {"name": "Throw", "type": "Button", "expectedControlType": "Button", "interactions": "", "initialStateCheck": false},
                {"name": "JumpDown", "type": "Button", "expectedControlType": "Button", "interactions": "", "initialStateCheck": false},
                {"name": "ChangeCharacter", "type": "Button", "expectedControlType": "Button", "interactions": "", "initialStateCheck": false}
            ],
            "bindings": [
                {"name": "WASD", "path": "2DVector(mode=1)", "groups": "", "action": "Move", "isComposite": true, "isPartOfComposite": false},
                {"name": "up", "path": "<Keyboard>/w", "groups": "", "action": "Move", "isComposite": false, "isPartOfComposite": true},
                {"name": "down", "path": "<Keyboard>/s", "groups": "", "action": "Move", "isComposite": false, "isPartOfComposite": true},
                {"name": "left", "path": "<Keyboard>/a", "groups": "", "action": "Move", "isComposite": false, "isPartOfComposite": true},
                {"name": "right", "path": "<Keyboard>/d", "groups": "", "action": "Move", "isComposite": false, "isPartOfComposite": true},
                {"name": "Arrows", "path": "2DVector(mode=1)", "groups": "", "action": "Move", "isComposite": true, "isPartOfComposite": false},
                {"name": "up", "path": "<Keyboard>/upArrow", "groups": "", "action": "Move", "isComposite": false, "isPartOfComposite": true},
                {"name": "down", "path": "<Keyboard>/downArrow", "groups": "", "action": "Move", "isComposite": false, "isPartOfComposite": true},
                {"name": "left", "path": "<Keyboard>/leftArrow", "groups": "", "action": "Move", "isComposite": false, "isPartOfComposite": true},
                {"name": "right", "path": "<Keyboard>/rightArrow", "groups": "", "action": "Move", "isComposite": false, "isPartOfComposite": true},
                {"name": "Dpad", "path": "2DVector(mode=1)", "groups": "", "action": "Move", "isComposite": true, "isPartOfComposite": false},
                {"name": "up", "path": "<Gamepad>/dpad/up", "groups": "", "action": "Move", "isComposite": false, "isPartOfComposite": true},
                {"name": "down", "path": "<Gamepad>/dpad/down", "groups": "", "action": "Move", "isComposite": false, "isPartOfComposite": true},
                {"name": "left", "path": "<Gamepad>/dpad/left", "groups": "", "action": "Move", "isComposite": false, "isPartOfComposite": true},
                {"name": "right", "path": "<Gamepad>/dpad/right", "groups": "", "action": "Move", "isComposite": false, "isPartOfComposite": true},
                {"name": "Left Stick", "path": "2DVector(mode=2)", "groups": "", "action": "Move", "isComposite": true, "isPartOfComposite": false},
                {"name": "up", "path": "<Gamepad>/leftStick/up", "groups": "", "action": "Move", "isComposite": false, "isPartOfComposite": true},
                {"name": "down", "path": "<Gamepad>/leftStick/down", "groups": "", "action": "Move", "isComposite": false, "isPartOfComposite": true},
                {"name": "left", "path": "<Gamepad>/leftStick/left", "groups": "", "action": "Move", "isComposite": false, "isPartOfComposite": true},
                {"name": "right", "path": "<Gamepad>/leftStick/right", "groups": "", "action": "Move", "isComposite": false, "isPartOfComposite": true},
                {"name": "", "path": "<Keyboard>/space", "groups": "", "action": "Jump", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "path": "<Gamepad>/buttonSouth", "groups": "", "action": "Jump", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "path": "<Mouse>/rightButton", "groups": "", "action": "Jump", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "path": "<Keyboard>/ctrl", "groups": "", "action": "Throw", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "path": "<Gamepad>/buttonEast", "groups": "", "action": "Throw", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "path": "<Mouse>/leftButton", "groups": "", "action": "Throw", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "path": "<Keyboard>/downArrow", "groups": "", "action": "JumpDown", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "path": "<Keyboard>/s", "groups": "", "action": "JumpDown", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "path": "<Gamepad>/dpad/down", "groups": "", "action": "JumpDown", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "path": "<Gamepad>/leftStick/down", "groups": "", "action": "JumpDown", "isComposite": false, "isPartOfComposite": false},
                {"name": "1D Axis", "path": "1DAxis", "groups": "", "action": "ChangeCharacter", "isComposite": true, "isPartOfComposite": false},
                {"name": "negative", "path": "<Keyboard>/q", "groups": "", "action": "ChangeCharacter", "isComposite": false, "isPartOfComposite": true},
                {"name": "positive", "path": "<Keyboard>/e", "groups": "", "action": "ChangeCharacter", "isComposite": false, "isPartOfComposite": true},
                {"name": "1D Axis", "path": "1DAxis", "groups": "", "action": "ChangeCharacter", "isComposite": true, "isPartOfComposite": false},
                {"name": "negative", "path": "<Gamepad>/leftTrigger", "groups": "", "action": "ChangeCharacter", "isComposite": false, "isPartOfComposite": true},
                {"name": "positive", "path": "<Gamepad>/rightTrigger", "groups": "", "action": "ChangeCharacter", "isComposite": false, "isPartOfComposite": true}
            ]
        }
    ],
    "controlSchemes": []
}
)json";

namespace {
// The constructor of this file-level object does the registration, so it runs without anyone
// calling it. kAssetJson is a constant pointer to a literal and is therefore set before any
// dynamic initialization, which makes it ready to use here.
struct EmbeddedNewControls {
    // Only the text is handed over. A NewControls wrapper does not go through this registration:
    // it parses kAssetJson itself, so changes to one wrapper's enabled state or listeners do not
    // come from or go to an asset made from the registered text.
    EmbeddedNewControls() { fl::InputActionAsset::RegisterEmbedded("NewControls", NewControls::kAssetJson); }
} embeddedNewControls;
}  // namespace

// Copies the literal into a string and delegates, so both ways of construction share the same
// parsing and lookups.
NewControls::NewControls() : NewControls(std::string(kAssetJson)) {}

// Parses first, then resolves every pointer that the views hand out. A text given here must have
// both maps and all ten action names looked up below; further maps or actions do not disturb these
// lookups. If a lookup throws, ~NewControls does not run, but the asset member is already
// constructed and its unique_ptr frees what was parsed.
NewControls::NewControls(const std::string& assetJson) {
    // The wrapper becomes the sole owner. The map and action pointers below refer to objects
    // inside this asset, so replacing or releasing the public asset member by hand would leave
    // them stale.
    asset = fl::InputActionAsset::FromJson(assetJson, "NewControls");
    // Menu
    m_Menu = asset->FindActionMap("Menu", true);
    // In the embedded text Pause and Back share Escape, so with this map enabled one key press
    // reaches both actions. On a gamepad they are apart: start for Pause, buttonEast for Back.
    m_Menu_Pause = m_Menu->FindAction("Pause", true);
    // Back's gamepad button, buttonEast, is also bound to Throw in the other map. The maps are
    // enabled separately, and with both enabled a single press would drive both actions.
    m_Menu_Back = m_Menu->FindAction("Back", true);
    // A Button action fed by axis pairs rather than single buttons: Z or the left shoulder is the
    // negative part, C or the right shoulder the positive one. One action thus covers both
    // directions.
    m_Menu_PageChange = m_Menu->FindAction("PageChange", true);
    // Has six pairs in the embedded text: Q/E, S/W, the vertical arrows, the triggers, and the
    // vertical directions of the d-pad and left stick. Down is the negative part and up the
    // positive one in each vertical pair.
    m_Menu_HeroChange = m_Menu->FindAction("HeroChange", true);
    // The horizontal counterpart: A/D, the left and right arrows, and the horizontal directions of
    // the d-pad and left stick, with left as the negative part. It shares no control with
    // HeroChange, so moving between levels and between heroes stays separate.
    m_Menu_LevelChange = m_Menu->FindAction("LevelChange", true);
    // CharacterControls
    m_CharacterControls = asset->FindActionMap("CharacterControls", true);
    // The only action of type Value, with a Vector2 control type, and the only one with
    // initialStateCheck set. Its four composites each supply up, down, left and right parts, so a
    // handler gets one vector whichever device steers.
    m_CharacterControls_Move = m_CharacterControls->FindAction("Move", true);
    // The only action whose text names an interaction, Press(behavior=2). Editing that string
    // affects when the phases are raised, and so what OnJump receives.
    m_CharacterControls_Jump = m_CharacterControls->FindAction("Jump", true);
    // Besides Ctrl and the gamepad button it has the left mouse button, as Jump has the right one.
    // These two are the only actions in the set bound to the mouse.
    m_CharacterControls_Throw = m_CharacterControls->FindAction("Throw", true);
    // All four of its controls (down arrow, S, d-pad down, left stick down) are also down parts of
    // Move. One push therefore drives both actions, and a listener on this map must expect OnMove
    // and OnJumpDown together.
    m_CharacterControls_JumpDown = m_CharacterControls->FindAction("JumpDown", true);
    // Uses the same Q/E and trigger pairs as HeroChange in the menu map, with Q and the left
    // trigger as the negative part.
    m_CharacterControls_ChangeCharacter = m_CharacterControls->FindAction("ChangeCharacter", true);
}

// Dispose may already have been called by hand; running it again is harmless, since resetting an
// empty unique_ptr does nothing and the other lines only write null.
NewControls::~NewControls() { Dispose(); }

// Ends the wrapper's use before its destruction. Afterwards Enable, Disable and the forwarding
// methods must not be called, because they dereference asset without a check, and the same holds
// for a view's Enable, Disable and enabled, which go through the map pointer.
void NewControls::Dispose() {
    // The listeners are not detached one by one or told of this; their subscriptions sit on
    // actions that go away with the asset. From here until the assignments below have run, the
    // cached pointers refer to destroyed objects.
    asset.reset();
    // Views keep only a pointer to the wrapper and read these members at each call, so a view made
    // earlier now returns null too. An InputAction pointer that a caller copied out before is not
    // reached by this and must be dropped.
    m_Menu = m_CharacterControls = nullptr;
    m_Menu_Pause = m_Menu_Back = m_Menu_PageChange = m_Menu_HeroChange = m_Menu_LevelChange = nullptr;
    m_CharacterControls_Move = m_CharacterControls_Jump = m_CharacterControls_Throw = nullptr;
    m_CharacterControls_JumpDown = m_CharacterControls_ChangeCharacter = nullptr;
    // Forgetting the listeners also matters for a late SetCallbacks(nullptr): with an old listener
    // still recorded it would go on to unsubscribe through null actions, whereas now it skips both
    // blocks and just stores null.
    m_MenuActionsCallbackInterface = nullptr;
    m_CharacterControlsActionsCallbackInterface = nullptr;
}

namespace {
template <class I>
void Subscribe(InputAction* action, I* instance, void (I::*handler)(const CallbackContext&)) {
    action->started.Add(instance, handler);
    action->performed.Add(instance, handler);
    action->canceled.Add(instance, handler);
}
// Mirrors Subscribe with the same object and handler for each phase. The two must change together:
// a phase added above but not removed here would keep calling the former listener after it was
// replaced.
template <class I>
void Unsubscribe(InputAction* action, I* instance, void (I::*handler)(const CallbackContext&)) {
    action->started.Remove(instance, handler);
    action->performed.Remove(instance, handler);
    action->canceled.Remove(instance, handler);
}
}  // namespace

// Makes the given object the map's single listener, or leaves none for null. The listener is not
// owned: it has to outlive the subscription, so an object that dies before the wrapper must first
// be detached with SetCallbacks(nullptr). Handlers that other objects added straight to an
// action's events are left in place. The method can be const because it changes the wrapper, not
// the view.
void NewControls::MenuActions::SetCallbacks(IMenuActions* instance) const {
    // Null on the first call, so there is nothing to detach. Detaching comes before attaching, so
    // passing the current listener again removes it and adds it back instead of subscribing it
    // twice.
    if (IMenuActions* old = m_Wrapper->m_MenuActionsCallbackInterface) {
        // These lines must pair each action with the same handler as the block below. An action
        // added to the map needs a line in both, or its old listener would stay attached.
        Unsubscribe(Pause(), old, &IMenuActions::OnPause);
        Unsubscribe(Back(), old, &IMenuActions::OnBack);
        Unsubscribe(PageChange(), old, &IMenuActions::OnPageChange);
        Unsubscribe(HeroChange(), old, &IMenuActions::OnHeroChange);
        Unsubscribe(LevelChange(), old, &IMenuActions::OnLevelChange);
    }
    // Stored even when null; otherwise the next call would try to detach a listener that is
    // already gone.
    m_Wrapper->m_MenuActionsCallbackInterface = instance;
    if (instance) {
        // Five actions with three phases each make fifteen subscriptions for one listener. The map
        // is not enabled by this; that is a separate call.
        Subscribe(Pause(), instance, &IMenuActions::OnPause);
        Subscribe(Back(), instance, &IMenuActions::OnBack);
        Subscribe(PageChange(), instance, &IMenuActions::OnPageChange);
        Subscribe(HeroChange(), instance, &IMenuActions::OnHeroChange);
        Subscribe(LevelChange(), instance, &IMenuActions::OnLevelChange);
    }
}

// Works as for the menu map but with its own recorded listener, so the two maps can have different
// listeners and replacing one leaves the other attached. Going from listener A to B removes A's
// fifteen subscriptions, records B and adds fifteen for B; a following null call removes B's and
// adds none.
void NewControls::CharacterControlsActions::SetCallbacks(ICharacterControlsActions* instance) const {
    // The wrapper's record is used, not one in the view, because CharacterControls() returns a
    // fresh view at each call and a listener set through one must be found through the next.
    if (ICharacterControlsActions* old = m_Wrapper->m_CharacterControlsActionsCallbackInterface) {
        Unsubscribe(Move(), old, &ICharacterControlsActions::OnMove);
        Unsubscribe(Jump(), old, &ICharacterControlsActions::OnJump);
        Unsubscribe(Throw(), old, &ICharacterControlsActions::OnThrow);
        Unsubscribe(JumpDown(), old, &ICharacterControlsActions::OnJumpDown);
        Unsubscribe(ChangeCharacter(), old, &ICharacterControlsActions::OnChangeCharacter);
    }
    // Recorded only after the old listener has been detached, since this overwrites the last
    // reference to it.
    m_Wrapper->m_CharacterControlsActionsCallbackInterface = instance;
    if (instance) {
        // The actions are read through the view's accessors, so the wrapper must not have been
        // disposed when a listener is attached: Subscribe would dereference a null action.
        Subscribe(Move(), instance, &ICharacterControlsActions::OnMove);
        Subscribe(Jump(), instance, &ICharacterControlsActions::OnJump);
        Subscribe(Throw(), instance, &ICharacterControlsActions::OnThrow);
        Subscribe(JumpDown(), instance, &ICharacterControlsActions::OnJumpDown);
        Subscribe(ChangeCharacter(), instance, &ICharacterControlsActions::OnChangeCharacter);
    }
}

}  // namespace frost
