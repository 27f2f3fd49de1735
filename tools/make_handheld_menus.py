#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the handheld menu templates (content/templates/*Mobile.json, LevelButton.json,
LevelUnlockMenu.json, ShopMenuMobile.json) from one layout description, so the handheld
screens share their look with the desktop ones (MenuButton, ui_panel) and stay consistent.

    tools/make_handheld_menus.py          # rewrites the templates in place
"""
import copy
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
TEMPLATES = os.path.join(ROOT, "content", "templates")

GOLD = "#f2c84b"
INK = "#0d1428"
PALE = "#e8f4ff"
SKY = "#a9c6e8"
BACKDROP = "#182646"  # the menu below a screen is hidden (only the top menu is active)
CLICK = "event:/ui/click"
MOVE = "event:/ui/move"


def rect(x, y, w, h, anchor=(0, 0), pivot=(0, 0)):
    return {"type": "UIRect", "anchorMin": list(anchor), "anchorMax": list(anchor), "pivot": list(pivot),
            "position": [x, y], "size": [w, h]}


def fill():
    return {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0, 0], "position": [0, 0],
            "size": [0, 0]}


def text(value, scale=1, color=PALE, align="CENTER", outline=True):
    t = {"type": "Text", "text": value, "fontScale": scale, "color": color, "alignment": align}
    if outline:
        t.update({"outline": True, "outlineColor": INK})
    return t


def image(sprite=None, color=None, slice_=0, catch=False):
    c = {"type": "Image", "raycastTarget": catch}
    if sprite:
        c["sprite"] = sprite
    if color:
        c["color"] = color
    if slice_:
        c["slice"] = slice_
    return c


def node(name, components, children=None, active=True):
    n = {"name": name, "components": components}
    if children:
        n["children"] = children
    if not active:
        n["active"] = False
    return n


def label(name, x, y, w, h, value, scale=1, color=PALE, align="CENTER"):
    return node(name, [rect(x, y, w, h), text(value, scale, color, align)])


def icon(name, sprite, x, y, w, h, active=True):
    return node(name, [rect(x, y, w, h), image(sprite)], active=active)


def call(component, op, arg=None, target=""):
    c = {"target": target, "component": component, "op": op}
    if arg is not None:
        c["arg"] = arg
    return c


def button(name, x, y, w, h, caption, component, op, arg=None, scale=2, extra=None):
    comps = [rect(x, y, w, h), {"type": "Button", "onClick": [call(component, op, arg)],
                                "onSelect": [call(component, "ButtonSelectSFX")]}]
    if extra:
        comps += extra
    return {"template": "MenuButton", "name": name, "components": comps,
            "children": [{"name": "Label", "components": [{"type": "Text", "text": caption, "fontScale": scale}]}]}


def panel(name, x, y, w, h, children, anchor=(0.5, 0.5)):
    return node(name, [rect(x, y, w, h, anchor, (0.5, 0.5)), image("ui_panel", slice_=4, catch=True)], children)


def dim(name, children, active=True, modal=True, first=None):
    comps = [fill(), image(color=[0.03, 0.05, 0.1, 0.7], catch=True)]
    if modal:
        comps.append({"type": "UIPanel", "modal": True, "firstSelected": first})
    return node(name, comps, children, active)


def write(name, data):
    path = os.path.join(TEMPLATES, name + ".json")
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


# ---- main menu: the desktop one with the handheld component, a rate button and touch hints ----

def main_menu():
    with open(os.path.join(TEMPLATES, "MainMenu.json")) as f:
        t = json.load(f)
    t["name"] = "MainMenuMobile"
    text_ = json.dumps(t).replace("MainMenuPC", "MainMenuMobile")
    t = json.loads(text_)
    t["components"].append({"type": "AdsInitializer", "_androidGameId": "5520061", "_iOSGameId": "5520060",
                            "_testMode": True})
    for child in t["children"]:
        if child["name"] == "Panel":
            # One more button (rate the game): the panel grows and quit moves down.
            child.setdefault("components", []).append({"type": "UIRect", "position": [0, 76], "size": [156, 168]})
            quit_ = next(c for c in child["children"] if c["name"] == "Quit")
            quit_["components"].append({"type": "UIRect", "position": [0, 132]})
            rate = {"template": "MenuButton", "name": "Rate", "components": [
                {"type": "UIRect", "position": [0, 102]},
                {"type": "Button", "onClick": [call("MainMenuMobile", "OnCommentsPress")],
                 "onSelect": [call("MainMenuMobile", "ButtonSelectSFX")]}],
                "children": [{"name": "Label", "components": [{"type": "Text", "text": "RATE US"}]}]}
            child["children"].insert(child["children"].index(quit_), rate)
        if child["name"] == "Hint":
            # A finger needs no key names: the desktop's key prompt goes.
            child["components"] = [c for c in child["components"] if c["type"] != "PromptLabel"]
            for c in child["components"]:
                if c["type"] == "Text":
                    c["text"] = "TAP A BUTTON TO CHOOSE"
    return t


# ---- level pages -------------------------------------------------------------------------

def level_button():
    marks = []
    for i in range(3):
        marks.append(icon("Star%dBack" % (i + 1), "ui_mark_empty", 22 + i * 22, 42, 9, 9))
        marks.append(icon("Star%d" % (i + 1), "ui_mark", 22 + i * 22, 42, 9, 9))
    return {
        "name": "LevelButton",
        "components": [
            rect(0, 0, 90, 58),
            {"type": "Image", "sprite": "ui_level_button", "slice": 4},
            {"type": "Button", "interactable": True,
             "normalLook": {"color": "#ffffff"},
             "selectedLook": {"color": "#fff4c2"},
             "pressedLook": {"color": "#c8b070"},
             "disabledLook": {"color": [0.55, 0.58, 0.66, 0.85]}},
            {"type": "LevelSelectButton", "levelNum": "Name", "backgroundImg": "Background", "lockImg": "Lock",
             "hammerImg": "Hammer", "star1ImgBack": "Star1Back", "star2ImgBack": "Star2Back",
             "star3ImgBack": "Star3Back", "star1Img": "Star1", "star2Img": "Star2", "star3Img": "Star3"},
        ],
        "children": [node("Name", [rect(0, 5, 90, 12), text("LEVEL", 1, "#1c2a4d", outline=False)])] + marks + [
            node("Background", [rect(2, 2, 86, 54), image("ui_level_dark")], active=False),
            icon("Lock", "ui_lock", 40, 19, 10, 13, active=False),
            icon("Hammer", "ui_hammer", 39, 19, 11, 11, active=False),
        ],
    }


def levels_menu():
    buttons = []
    for i in range(6):
        col, row = i % 3, i // 3
        b = {"template": "LevelButton", "name": "Level%d" % i, "components": [
            rect(80 + col * 110, 58 + row * 74, 90, 58),
            {"type": "Button", "onClick": [call("LevelsMenuMobile", "OnLevelPressed", i)],
             "onSelect": [call("LevelsMenuMobile", "ButtonSelectSFX")]}]}
        buttons.append(b)
    popup = dim("UnderConstructionPopup", [
        panel("Box", 0, 0, 220, 96, [
            label("Heading", 0, 12, 220, 14, "COMING SOON", 2, GOLD),
            label("Body", 0, 36, 220, 10, "THIS LEVEL IS STILL BEING BUILT"),
            button("Ok", 60, 58, 100, 22, "OK", "LevelsMenuMobile", "OnUnderConstructionPopupClose"),
        ])], active=False, first="UnderConstructionPopup/Box/Ok")
    return {
        "name": "LevelsMenuMobile",
        "components": [
            {"type": "Canvas", "sortingOrder": 5},
            fill(),
            image(color=BACKDROP, catch=True),
            {"type": "LevelsMenuMobile", "buttonPressSFX": CLICK, "buttonSelectSFX": MOVE,
             "levelsPack": [{"levelsPackName": "FROST VALLEY", "levels": "LevelsMobile"},
                            {"levelsPackName": "ICE PEAKS", "levels": "LevelsMobilePeaks"}],
             "levelButtons": "LevelButtons", "levelUderConstructionPopup": "UnderConstructionPopup",
             "levelPackName": "PackName"},
            {"type": "BannerAds"},
        ],
        "children": [
            node("Ground", [rect(0, 230, 480, 40), image(color="#223a66")]),
            node("Snowline", [rect(0, 228, 480, 3), image(color="#dcecff")]),
            button("PrevPack", 110, 12, 30, 22, "<", "LevelsMenuMobile", "OnChangePack", -1),
            node("PackName", [rect(145, 12, 190, 22), text("PACK", 2, GOLD)]),
            button("NextPack", 340, 12, 30, 22, ">", "LevelsMenuMobile", "OnChangePack", 1),
            node("LevelButtons", [rect(0, 0, 480, 270)], buttons),
            button("PrevPage", 22, 110, 36, 36, "<", "LevelsMenuMobile", "OnChangePage", -1),
            button("NextPage", 422, 110, 36, 36, ">", "LevelsMenuMobile", "OnChangePage", 1),
            button("Back", 8, 240, 64, 22, "BACK", "LevelsMenuMobile", "OnBackPressed", scale=1),
            button("Rate", 408, 240, 64, 22, "RATE", "LevelsMenuMobile", "OnCommentsPress", scale=1),
            popup,
        ],
    }


def unlock_menu():
    return {
        "name": "LevelUnlockMenu",
        "components": [
            {"type": "Canvas", "sortingOrder": 8},
            fill(),
            image(color=BACKDROP, catch=True),
            {"type": "LevelUnlockMenu", "unlockJingle": "jingle_unlock", "buttonPressSFX": CLICK, "buttonSelectSFX": MOVE,
             "selectedButton": "Box/Open", "levelNameLabel": "Box/LevelName", "levelPriceLabel": "Box/Price",
             "coinsAmountLabel": "Box/Coins"},
        ],
        "children": [panel("Box", 0, -10, 230, 150, [
            label("Heading", 0, 10, 230, 14, "OPEN LEVEL", 2, GOLD),
            label("LevelName", 0, 32, 230, 14, "LEVEL", 2),
            label("PriceCaption", 20, 58, 110, 10, "COST", 1, SKY, "LEFT"),
            icon("PriceIcon", "ui_coin", 140, 59, 8, 8),
            label("Price", 152, 58, 60, 10, "0", 1, GOLD, "LEFT"),
            label("CoinsCaption", 20, 74, 110, 10, "YOUR COINS", 1, SKY, "LEFT"),
            icon("CoinsIcon", "ui_coin", 140, 75, 8, 8),
            label("Coins", 152, 74, 60, 10, "0", 1, GOLD, "LEFT"),
            button("Open", 12, 110, 100, 26, "OPEN", "LevelUnlockMenu", "OnUnlockPopupAccept"),
            button("Back", 118, 110, 100, 26, "BACK", "LevelUnlockMenu", "OnBackPressed"),
        ])],
    }


# ---- in-level display ------------------------------------------------------------------------

def touch(parent, name, control, x, y, w, h, glyph=None, active=True, stick=False):
    comps = [rect(x, y, w, h), image("ui_touch_round")]
    if stick:
        comps.append({"type": "OnScreenStick", "controlPath": control})
        comps.append({"type": "OnScreenControlView", "knob": parent + "/" + name + "/Knob"})
        children = [node("Knob", [rect(w / 2, h / 2, 26, 26, (0, 0), (0.5, 0.5)), image("ui_stick_knob")])]
    else:
        comps.append({"type": "OnScreenButton", "controlPath": control})
        comps.append({"type": "OnScreenControlView"})
        children = [node("Glyph", [rect(0, 0, 12, 12, (0.5, 0.5), (0.5, 0.5)), image(glyph)])]
    return node(name, comps, children, active)


def mark_row(name, y, icon_sprite, mark_name, amount_name):
    return [icon(name + "Icon", icon_sprite, 60, y, 9, 9),
            label(amount_name, 76, y, 70, 10, "0/0", 1, PALE, "LEFT"),
            icon(mark_name + "Slot", "ui_mark_empty", 150, y, 9, 9),
            icon(mark_name, "ui_mark", 150, y, 9, 9, active=False)]


SPARK_COLOURS = ["#f2c84b", "#fff4c2", "#9fe0ff", "#e8503a", "#58b040", "#ffb0a8"]


def sparks(count):
    return [node("Spark%d" % i, [rect(0, 0, [5, 4, 3][i % 3], [5, 4, 3][i % 3], (0.5, 0.5), (0.5, 0.5)),
                                 image(color=SPARK_COLOURS[i % len(SPARK_COLOURS)])], active=False)
            for i in range(count)]


def game_menu():
    hud = [
        # A backing under the row, so it reads over bright sky and dark walls alike.
        node("Backing", [rect(3, 3, 226, 20), image("ui_panel", color=[1, 1, 1, 0.8], slice_=4)]),
        icon("Heart1", "ui_heart", 8, 8, 9, 9),
        icon("Heart2", "ui_heart", 20, 8, 9, 9),
        icon("Heart3", "ui_heart", 32, 8, 9, 9),
        icon("CoinIcon", "ui_coin", 52, 9, 8, 8),
        label("Coins", 63, 8, 40, 10, "0", 1, GOLD, "LEFT"),
        icon("FruitIcon", "ui_fruit", 104, 8, 9, 9),
        label("Fruits", 116, 8, 50, 10, "0/0", 1, PALE, "LEFT"),
        icon("ClockIcon", "ui_clock", 172, 8, 9, 9),
        label("Time", 184, 8, 40, 10, "0", 1, PALE, "LEFT"),
    ]
    # Pause imitates the pad's start button, which the Pause action hears: no menu button
    # in the way of the pad's and keyboard's own menu navigation while playing.
    pause = touch("", "Pause", "<Gamepad>/start", 448, 6, 26, 26, "ui_pause")
    stick = node("StickControls", [fill()], [
        # In the corner, below the ground line the levels start on: the stick never stands
        # over the hero's start spot or the ground it walks on.
        touch("StickControls", "Stick", "<Gamepad>/leftStick", 8, 210, 56, 56, stick=True),
        touch("StickControls", "Jump", "<Gamepad>/buttonSouth", 420, 206, 50, 50, "ui_arrow_up"),
        touch("StickControls", "Throw", "<Keyboard>/leftCtrl", 370, 214, 40, 40, "ui_snowball_icon"),
    ])
    buttons = node("ButtonControls", [fill()], [
        touch("ButtonControls", "Left", "<Gamepad>/dpad/left", 10, 214, 44, 44, "ui_arrow_left"),
        touch("ButtonControls", "Right", "<Gamepad>/dpad/right", 62, 214, 44, 44, "ui_arrow_right"),
        touch("ButtonControls", "Down", "<Gamepad>/dpad/down", 114, 222, 36, 36, "ui_arrow_down", active=False),
        touch("ButtonControls", "Jump", "<Gamepad>/buttonSouth", 420, 206, 50, 50, "ui_arrow_up"),
        touch("ButtonControls", "Throw", "<Keyboard>/leftCtrl", 370, 214, 40, 40, "ui_snowball_icon"),
    ])
    # LEVEL CLEAR counts up like the desktop's: the hero's pose, sparks from the shrine, the
    # coins earned, then each result with its mark stamped as it comes in; a tap skips.
    spark_count = 24
    win = dim("WinPopup", [panel("Box", 0, -20, 210, 150, [
        label("Heading", 0, 10, 210, 14, "LEVEL CLEAR", 2, GOLD),
        icon("Pose", "hero_jump_0", 16, 42, 32, 32),
        icon("CoinIcon", "ui_coin", 60, 33, 8, 8),
        label("CoinsEarned", 76, 32, 70, 10, "+0", 1, GOLD, "LEFT"),
        *mark_row("Heart", 47, "ui_heart", "HeartMark", "HeartAmount"),
        *mark_row("Time", 62, "ui_clock", "TimeMark", "TimeAmount"),
        *mark_row("Fruit", 77, "ui_fruit", "FruitMark", "FruitAmount"),
        node("SkipHint", [rect(0, 94, 210, 10), text("TAP TO SKIP", 1, SKY)], active=False),
        # Shown at the end of the count when a lamp brought the hero back: no time or no-damage mark.
        node("CheckpointNote", [rect(0, 94, 210, 10), text("CHECKPOINT USED: NO RECORD", 1, SKY)], active=False),
        button("Next", 8, 110, 62, 24, "NEXT", "GameMenuMobile", "OnNextPressed", scale=1),
        button("Retry", 74, 110, 62, 24, "RETRY", "GameMenuMobile", "OnRestartPressed", scale=1),
        button("Levels", 140, 110, 62, 24, "LEVELS", "GameMenuMobile", "OnLevelMenuPressed", scale=1),
    ]), *sparks(spark_count)], active=False, first="WinPopup/Box/Next")
    win["components"].append({
        "type": "WinCelebration",
        "rows": ["WinPopup/Box/CoinsEarned", "WinPopup/Box/HeartAmount", "WinPopup/Box/TimeAmount",
                 "WinPopup/Box/FruitAmount"],
        "marks": [None, "WinPopup/Box/HeartMark", "WinPopup/Box/TimeMark", "WinPopup/Box/FruitMark"],
        "badges": ["WinPopup/Box/CheckpointNote"],
        "heroFigure": "WinPopup/Box/Pose", "skipHint": "WinPopup/Box/SkipHint",
        "sparks": ["WinPopup/Spark%d" % i for i in range(spark_count)],
        "burstSeconds": 1.6, "sparkSpeed": 170, "tickSFX": MOVE, "stampSFX": "event:/items/coin"})
    fail = dim("FailPopup", [panel("Box", 0, -20, 210, 100, [
        label("Heading", 0, 12, 210, 14, "OUCH!", 2, GOLD),
        label("Body", 0, 36, 210, 10, "THE COINS OF THIS TRY GO BACK"),
        button("Retry", 12, 62, 90, 24, "RETRY", "GameMenuMobile", "OnRestartPressed", scale=1),
        button("Levels", 108, 62, 90, 24, "LEVELS", "GameMenuMobile", "OnLevelMenuPressed", scale=1),
    ])], active=False, first="FailPopup/Box/Retry")
    return {
        "name": "GameMenuMobile",
        "components": [
            {"type": "Canvas", "sortingOrder": 4},
            fill(),
            {"type": "GameMenuMobile", "winJingle": "jingle_clear", "failJingle": "jingle_failed",
             "runOverJingle": "jingle_run_over", "buttonPressSFX": CLICK, "buttonSelectSFX": MOVE,
             "coinsAmount": "Hud/Coins", "fruitsAmount": "Hud/Fruits", "time": "Hud/Time",
             "heart1": "Hud/Heart1", "heart2": "Hud/Heart2", "heart3": "Hud/Heart3",
             "stickControls": "StickControls", "buttonControls": "ButtonControls",
             "buttonDown": "ButtonControls/Down", "winPopup": "WinPopup",
             "heartAmount": "WinPopup/Box/HeartAmount", "timeAmount": "WinPopup/Box/TimeAmount",
             "fruitAmount": "WinPopup/Box/FruitAmount", "heartImg": "WinPopup/Box/HeartMark",
             "timeImg": "WinPopup/Box/TimeMark", "fruitImg": "WinPopup/Box/FruitMark",
             "coinsEarned": "WinPopup/Box/CoinsEarned", "failPopup": "FailPopup",
             "checkpointNote": "WinPopup/Box/CheckpointNote"},
            {"type": "BasicAds"},
        ],
        "children": [node("Hud", [fill()], hud), pause, stick, buttons, win, fail],
    }


# ---- settings and shop ---------------------------------------------------------------------------

def switch(name, x, y, op):
    return {"template": "MenuButton", "name": name, "components": [
        rect(x, y, 100, 22),
        {"type": "Button", "onClick": [call("SettingsMenuMobile", op)],
         "onSelect": [call("SettingsMenuMobile", "ButtonSelectSFX")]}],
        "children": [{"name": "Label", "components": [{"type": "Text", "text": ""}]},
                     icon("Off", "ui_switch_off", 37, 7, 26, 8),
                     icon("On", "ui_switch_on", 37, 7, 26, 8, active=False)]}


def settings_menu():
    def volume_row(y, caption, value_name, op):
        return [label(caption.title() + "Caption", 16, y + 5, 80, 10, caption, 1, SKY, "LEFT"),
                button(caption.title() + "Down", 100, y, 26, 22, "-", "SettingsMenuMobile", op, -0.1),
                label(value_name, 130, y + 5, 40, 10, "100", 1, GOLD),
                button(caption.title() + "Up", 174, y, 26, 22, "+", "SettingsMenuMobile", op, 0.1)]
    return {
        "name": "SettingsMenuMobile",
        "components": [
            {"type": "Canvas", "sortingOrder": 6},
            fill(),
            image(color=BACKDROP, catch=True),
            {"type": "SettingsMenuMobile", "buttonPressSFX": CLICK, "buttonSelectSFX": MOVE,
             "selectedButton": "Box/Back", "soundValue": "Box/Music", "fxValue": "Box/Effects",
             "stickSwImage": "Box/Stick/On", "checkpointsSwImage": "Box/Checkpoints/On"},
        ],
        "children": [panel("Box", 0, 0, 220, 196, [
            label("Title", 0, 10, 220, 14, "SETTINGS", 2, GOLD),
            *volume_row(36, "MUSIC", "Music", "OnChangeAmbVolume"),
            *volume_row(64, "EFFECTS", "Effects", "OnChangeFXVolume"),
            label("StickCaption", 16, 99, 80, 10, "STICK", 1, SKY, "LEFT"),
            switch("Stick", 100, 94, "OnStickEnable"),
            label("StickHint", 0, 120, 220, 10, "ON: STICK   OFF: BUTTONS", 1, SKY),
            label("CheckpointsCaption", 16, 143, 80, 10, "CHECKPOINTS", 1, SKY, "LEFT"),
            switch("Checkpoints", 100, 138, "OnCheckpointsEnable"),
            button("Back", 60, 166, 100, 22, "BACK", "SettingsMenuMobile", "OnBackPressed"),
        ])],
    }


def shop_menu():
    with open(os.path.join(TEMPLATES, "ShopMenu.json")) as f:
        t = json.load(f)
    t["name"] = "ShopMenuMobile"
    for c in t["components"]:
        if c["type"] == "Image":
            c["color"] = BACKDROP
    box = next(c for c in t["children"] if c["name"] == "Box")
    for c in box["components"]:
        if c["type"] == "UIRect":
            c["size"] = [240, 226]
            # Centred in the screen above the 30-pixel ad banner, so the banner covers none of it.
            c["position"] = [0, -15]
    back = next(c for c in box["children"] if c.get("name") == "Back")
    for c in back["components"]:
        if c["type"] == "UIRect":
            c["position"] = [70, 192]
    watch = button("WatchAd", 50, 162, 140, 22, "WATCH AN AD", "ShopMenu", "OnShopItem", 9, scale=1)
    # The rewarded ad is the button's own: it takes the click while an ad is loaded.
    watch["components"][1] = {"type": "Button", "onSelect": [call("ShopMenu", "ButtonSelectSFX")]}
    watch["components"] += [{"type": "BasicNoSkipAds", "_showAdButton": "Box/WatchAd"},
                            {"type": "UIOnShow", "onShow": [call("BasicNoSkipAds", "LoadAd", target="Box/WatchAd")]}]
    box["children"].insert(box["children"].index(back), watch)
    return t


def main():
    write("MainMenuMobile", main_menu())
    write("LevelButton", level_button())
    write("LevelsMenuMobile", levels_menu())
    write("LevelUnlockMenu", unlock_menu())
    write("GameMenuMobile", game_menu())
    write("SettingsMenuMobile", settings_menu())
    write("ShopMenuMobile", shop_menu())


if __name__ == "__main__":
    main()
