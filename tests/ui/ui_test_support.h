// A world with a UIEventSystem, menus built from JSON, and SDL events made by hand.
#pragma once

#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>
#include <nlohmann/json.hpp>

#include "engine/core/registry.h"
#include "engine/core/template.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_event_system.h"
#include "engine/ui/ui_rect.h"

namespace uitest {

// Wired from button clicks: remembers every call.
class ClickLog : public fl::Component {
    FL_COMPONENT(ClickLog)
public:
    std::vector<std::string> calls;
    // Called through the "Hit" operation that ButtonNode wires up, with the button's name as
    // argument, so calls lists the clicked buttons in order.
    void Hit(std::string what) { calls.push_back(what); }
};

// The down flag sets both the event type and the key state, so the two cannot disagree. Fields not
// set here stay zero.
inline SDL_Event Key(SDL_Keycode key, bool down = true, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = key;
    return e;
}

inline SDL_Event PadButton(SDL_GameControllerButton b, bool down = true) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = static_cast<Uint8>(b);
    e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

inline SDL_Event PadAxis(SDL_GameControllerAxis axis, float value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = static_cast<Uint8>(axis);
    e.caxis.value = static_cast<Sint16>(value * 32767.0f);
    return e;
}

// SDL_Event is a union, so motion and button events must be filled through their own member. Any
// type other than SDL_MOUSEMOTION is treated as a left button event.
inline SDL_Event Mouse(Uint32 type, int x, int y, Uint32 window = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.windowID = window;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        e.button.windowID = window;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
    }
    return e;
}

// A button node: a UIRect at a pixel position (top-left) and size, an Image, a label.
inline fl::Json ButtonNode(const std::string& name, float x, float y, float w = 40, float h = 20,
                           const fl::Json& extra = fl::Json::object()) {
    fl::Json button = {{"type", "Button"},
                       {"onClick", fl::Json::array({{{"target", ""}, {"op", "Hit"}, {"arg", name}}})}};
    // Extra keys go into the Button component only and replace keys already there, so passing
    // "onClick" would drop the wiring to the log.
    for (auto it = extra.begin(); it != extra.end(); ++it) button[it.key()] = it.value();
    return {{"name", name},
            {"components",
             fl::Json::array({{{"type", "UIRect"},
                               {"anchorMin", {0, 0}},
                               {"anchorMax", {0, 0}},
                               {"pivot", {0, 0}},
                               {"position", {x, y}},
                               {"size", {w, h}}},
                              {{"type", "Image"}, {"color", "#3f62a0"}},
                              button})},
            {"children", fl::Json::array({{{"name", "Label"},
                                           {"components", fl::Json::array({{{"type", "Text"}, {"text", name}}})}}})}};
}

// Base fixture: call Menu first, then Send events and read the results through Clicks,
// SelectedName, anyClicks and anySelects.
class UiWorld : public ::testing::Test {
protected:
    void SetUp() override {
        ui = world.AddSystem<fl::UIEventSystem>(world);
        // These two events are static and shared by all buttons in the process. The fixture's
        // address is the key that TearDown removes them by.
        fl::Button::OnAnyClick.Add(this, [this](fl::Button& b) { anyClicks.push_back(b.GetEntity()->Name()); });
        fl::Button::OnAnySelect.Add(this, [this](fl::Button& b) { anySelects.push_back(b.GetEntity()->Name()); });
    }
    void TearDown() override {
        // Without the removal, a click in a later test would call a lambda holding a destroyed
        // fixture.
        fl::Button::OnAnyClick.Remove(this);
        fl::Button::OnAnySelect.Remove(this);
    }

    // A canvas whose root carries the ClickLog the buttons call.
    fl::Entity* Menu(const fl::Json& children) {
        fl::Json root = {{"name", "Menu"},
                         {"components", fl::Json::array({{{"type", "Canvas"}}, {{"type", "ClickLog"}}})},
                         {"children", children}};
        // A later call points menu at the new copy and leaves the former one in the world, so a
        // test that wants only one destroys the old one first.
        menu = world.Instantiate(*fl::Template::FromJson("TestMenu", root));
        return menu;
    }
    // Gives null both when the path finds no child and when the child has no Button. A menu must
    // exist.
    fl::Button* ButtonNamed(const std::string& path) const {
        fl::Entity* e = menu->FindChild(path);
        return e ? e->GetComponent<fl::Button>() : nullptr;
    }
    // Returns the live list, so a test can clear it between steps.
    std::vector<std::string>& Clicks() const { return menu->GetComponent<ClickLog>()->calls; }
    std::string SelectedName() const {
        fl::Button* b = ui->Selected();
        return b ? b->GetEntity()->Name() : "(none)";
    }
    // Queues and handles the event at once, without a world frame, so the outcome can be checked
    // on the next line.
    void Send(const SDL_Event& e) {
        ui->Queue(e);
        ui->Input();
    }

    fl::World world;
    // Both pointers refer to objects living in the world above and are null until SetUp and Menu
    // have run.
    fl::UIEventSystem* ui = nullptr;
    fl::Entity* menu = nullptr;
    std::vector<std::string> anyClicks;
    std::vector<std::string> anySelects;
};

}  // namespace uitest
