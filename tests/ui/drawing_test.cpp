// Layout, the pixel font and what reaches the virtual screen, drawn with a real SDL
// software renderer and read back.
#include <set>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/render/render_context.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/pixel_font.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_panel.h"
#include "ui_test_support.h"

using namespace fl;

namespace {

// Anchors are fractions of the parent with y pointing down, and size is added to the span between
// them, so a negative size leaves a margin: 200 - 20 = 180 wide, from 50 to 230. The pivot is the
// point of the rectangle that lands on anchor plus position. For the bottom-right case that is
// (240 - 4, 120 - 2) = (236, 118), which is also the maximum corner, and subtracting the size
// gives (206, 108).
TEST(UIRectLayout, AnchorsPivotsAndStretch) {
    struct Case {
        const char* what;
        Vec2 anchorMin, anchorMax, pivot, position, size;
        Vec2 min, max;  // expected, inside a parent at (40,20)-(240,120)
    };
    const Case cases[] = {
        {"top-left corner", {0, 0}, {0, 0}, {0, 0}, {5, 6}, {30, 10}, {45, 26}, {75, 36}},
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {30, 10}, {125, 65}, {155, 75}},
        {"bottom-right, pivot bottom-right", {1, 1}, {1, 1}, {1, 1}, {-4, -2}, {30, 10}, {206, 108}, {236, 118}},
        {"fills the parent", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {40, 20}, {240, 120}},
        {"fills with a margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10}, {50, 25}, {230, 115}},
        {"a bottom strip", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 12}, {40, 108}, {240, 120}},
    };
    // Box takes a centre and half extents: (140, 70) with (100, 50) is the parent from (40, 20) to
    // (240, 120).
    Box parent{{140, 70}, {100, 50}};
    for (const Case& c : cases) {
        UIRect r;
        r.anchorMin = c.anchorMin;
        r.anchorMax = c.anchorMax;
        r.pivot = c.pivot;
        r.position = c.position;
        r.size = c.size;
        Box b = r.RectIn(parent);
        EXPECT_FLOAT_EQ(b.Min().x, c.min.x) << c.what;
        EXPECT_FLOAT_EQ(b.Min().y, c.min.y) << c.what;
        EXPECT_FLOAT_EQ(b.Max().x, c.max.x) << c.what;
        EXPECT_FLOAT_EQ(b.Max().y, c.max.y) << c.what;
    }
}

// Turns a glyph into text row by row, so that two strings are equal exactly when all their pixels
// are, and a blank glyph is one without '#'.
std::string GlyphBits(char c) {
    std::string bits;
    for (int y = 0; y < PixelFont::kGlyphHeight; ++y)
        for (int x = 0; x < PixelFont::kGlyphWidth; ++x) bits += PixelFont::Pixel(c, x, y) ? '#' : '.';
    return bits;
}

TEST(PixelFontGlyphs, EveryPrintableCharacterHasItsOwnGlyph) {
    std::map<std::string, char> seen;
    // 33 to 126 are the printable ASCII characters without the space, which must be blank and is
    // checked on its own below.
    for (int c = 33; c <= 126; ++c) {
        std::string bits = GlyphBits(static_cast<char>(c));
        EXPECT_NE(bits.find('#'), std::string::npos) << "'" << char(c) << "' is blank";
        // emplace leaves an existing entry alone, so on a clash the iterator points at the earlier
        // character, which the message then names.
        auto [it, fresh] = seen.emplace(bits, static_cast<char>(c));
        EXPECT_TRUE(fresh) << "'" << char(c) << "' looks exactly like '" << it->second << "'";
    }
    EXPECT_EQ(GlyphBits(' ').find('#'), std::string::npos);
    EXPECT_EQ(GlyphBits('\t'), GlyphBits('?')) << "characters outside the font show as '?'";
    // Capitals stay above the baseline; descenders go below it.
    for (char c : std::string("AEMWZ"))
        for (int y = PixelFont::kCapHeight; y < PixelFont::kGlyphHeight; ++y)
            for (int x = 0; x < PixelFont::kGlyphWidth; ++x) EXPECT_FALSE(PixelFont::Pixel(c, x, y)) << c;
    EXPECT_TRUE(PixelFont::Pixel('g', 1, 8) || PixelFont::Pixel('g', 2, 8));
}

TEST(PixelFontGlyphs, MeasureCountsCharactersNotBytes) {
    // Two glyphs 5 wide with a gap of 1 are 11, and at scale 2 that is 22. Two lines are 9 + 10 =
    // 19 high, so 38: the last line adds only the glyph height, not the full line step.
    EXPECT_EQ(PixelFont::Measure("AB\nC", 2), Vec2(22, 38));
    // Empty text still has the height of one line.
    EXPECT_EQ(PixelFont::Measure("", 1), Vec2(0, 9));
    // The string is five bytes but three letters, since each accented letter takes two bytes in
    // UTF-8.
    EXPECT_EQ(PixelFont::LineWidth("\xC3\xA9t\xC3\xA9"), PixelFont::LineWidth("abc")) << "UTF-8 letters are one '?' each";
}

// A 480x270 software screen with the render system's texture cache.
class Screen : public uitest::UiWorld {
protected:
    void SetUp() override {
        UiWorld::SetUp();
        // RGBA32 puts the bytes in memory as r, g, b, a whatever the machine's byte order, and At
        // relies on that.
        surface = SDL_CreateRGBSurfaceWithFormat(0, 480, 270, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(surface, nullptr);
        renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
        textures = std::make_unique<TextureCache>(renderer);
    }
    // Taken down in reverse order of creation. The textures belong to the renderer, so the cache
    // has to go before it, and the renderer draws into the surface, so the surface goes after it.
    void TearDown() override {
        textures.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
        UiWorld::TearDown();
    }
    // Clears to black first, so a test may draw several times and see only the latest state. The
    // flush is needed because SDL may queue draw commands, and At reads the surface's memory
    // directly.
    void DrawUi() {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        RenderContext ctx(renderer, *textures, View{});
        ui->Draw(ctx);
        SDL_RenderFlush(renderer);
    }
    // Rows are pitch bytes apart, which may be more than width * 4. The coordinates are not
    // checked, so callers must stay within 480 by 270.
    SDL_Color At(int x, int y) const {
        const auto* p = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    // Looks at red only: enough to tell white text from the black background, but a red outline
    // counts as lit too.
    bool Lit(int x, int y) const { return At(x, y).r > 128; }

    // Null from the start because GoogleTest runs TearDown even when an ASSERT has stopped SetUp
    // halfway.
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<TextureCache> textures;
};

// Builds a label with a fixed rectangle, top-left at (100, 50) and 60 by 20, on which the pixel
// positions in the tests depend. Keys in extra are added to the Text component or replace the
// defaults.
Json TextNode(const std::string& align, const Json& extra = Json::object()) {
    Json text = {{"type", "Text"}, {"text", "A"}, {"color", "#ffffff"}, {"alignment", align}};
    for (auto it = extra.begin(); it != extra.end(); ++it) text[it.key()] = it.value();
    return {{"name", "Label"},
            {"components", Json::array({{{"type", "UIRect"}, {"anchorMin", {0, 0}}, {"anchorMax", {0, 0}}, {"pivot", {0, 0}},
                                         {"position", {100, 50}}, {"size", {60, 20}}},
                                        text})}};
}

TEST_F(Screen, TextDrawsTheGlyphWhereItsAlignmentPutsIt) {
    struct Case {
        const char* align;
        int x, y;  // top-left of the glyph: the rect is (100,50) 60x20, the glyph 5 wide, capitals 7 tall
    };
    // The glyph is 5 wide: centred it starts at 100 + 55 / 2 = 127.5, drawn at 128, and
    // right-aligned at 160 - 5 = 155. Vertically the capitals are centred on y = 60, so they start
    // at 60 - 3.5 = 56.5, drawn at 57.
    const Case cases[] = {{"LEFT", 100, 57}, {"CENTER", 128, 57}, {"RIGHT", 155, 57}};
    for (const Case& c : cases) {
        // The menu of the previous case has to go, or its glyph would be drawn along with the new
        // one.
        if (menu) world.DestroyImmediate(menu);
        Menu(Json::array({TextNode(c.align)}));
        DrawUi();
        // The scan goes one pixel past the glyph on each side, so stray pixels around it fail as
        // well as wrong ones inside.
        for (int y = -1; y <= PixelFont::kGlyphHeight; ++y)
            for (int x = -1; x <= PixelFont::kGlyphWidth; ++x)
                EXPECT_EQ(Lit(c.x + x, c.y + y), PixelFont::Pixel('A', x, y)) << c.align << " at " << x << "," << y;
    }
}

TEST_F(Screen, OutlineAndScaleWidenTheGlyph) {
    Menu(Json::array({TextNode("LEFT", {{"fontScale", 2}, {"outline", true}, {"outlineColor", "#ff0000"}})}));
    DrawUi();
    // At scale 2 the capitals are 14 tall: the glyph starts at y = 60 - 7 = 53. 'A' row 3 is full.
    int y = 53 + 3 * 2;
    // Five columns at scale 2 cover x = 100 to 109.
    for (int x = 0; x < 10; ++x) EXPECT_TRUE(Lit(100 + x, y)) << x;
    // The first pixel left of the glyph. The outline is red and the text white, so a green value
    // of 0 tells them apart.
    SDL_Color ring = At(99, y);
    EXPECT_EQ(ring.r, 255);
    EXPECT_EQ(ring.g, 0) << "the pixel left of the stroke is outline, not text";
    EXPECT_EQ(At(98, y).r, 0) << "one pixel of outline";
}

TEST_F(Screen, ButtonLooksReachTheScreen) {
    Menu(Json::array({uitest::ButtonNode("Play", 20, 20, 60, 20)}));
    Button* play = ButtonNamed("Play");
    // Redraws on each call, because a change of state reaches the surface only through a new draw.
    auto body = [&] {
        DrawUi();
        return At(22, 22);  // inside the image, away from the label
    };
    SDL_Color normal = body();
    play->Select();
    SDL_Color selected = body();
    // The button is still selected here, so the pressed look has to win over the selected one. The
    // press is undone before the button is disabled.
    play->SetPressed(true);
    SDL_Color pressed = body();
    play->SetPressed(false);
    play->SetInteractable(false);
    SDL_Color disabled = body();
    // The colours go in as tuples because SDL_Color has no ordering for a set. Four entries remain
    // only if no two looks are alike.
    std::set<std::tuple<int, int, int>> looks;
    for (SDL_Color c : {normal, selected, pressed, disabled}) looks.insert({c.r, c.g, c.b});
    EXPECT_EQ(looks.size(), 4u) << "each state looks different";
    EXPECT_EQ(normal.r, 0x3f);  // the image's own colour under the normal look
    EXPECT_EQ(normal.b, 0xa0);
}

TEST_F(Screen, InactiveEntitiesAndLaterCanvasesDrawInOrder) {
    // Anchored to the whole parent with no extra size, so each fill covers its canvas entirely and
    // any one pixel shows which was drawn last.
    auto fill = [](const std::string& name, const std::string& color) {
        return Json{{"name", name},
                    {"components", Json::array({{{"type", "UIRect"}, {"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"size", {0, 0}}},
                                                {{"type", "Image"}, {"color", color}}})}};
    };
    Json top = {{"name", "Top"}, {"components", Json::array({{{"type", "Canvas"}, {"sortingOrder", 5}}})},
                {"children", Json::array({fill("Red", "#ff0000")})}};
    Json bottom = {{"name", "Bottom"}, {"components", Json::array({{{"type", "Canvas"}, {"sortingOrder", 0}}})},
                   {"children", Json::array({fill("Green", "#00ff00"), fill("Blue", "#0000ff")})}};
    // The higher canvas is created first, so drawing in order of creation would put Bottom over it
    // and fail the first check.
    Entity* t = world.Instantiate(*Template::FromJson("Top", top));
    Entity* b = world.Instantiate(*Template::FromJson("Bottom", bottom));
    DrawUi();
    EXPECT_EQ(At(10, 10).r, 255) << "higher sorting order on top, whatever the creation order";
    t->SetActive(false);
    DrawUi();
    EXPECT_EQ(At(10, 10).b, 255) << "later siblings cover earlier ones";
    b->FindChild("Blue")->SetActive(false);
    DrawUi();
    EXPECT_EQ(At(10, 10).g, 255);
}

TEST_F(Screen, TheSampleMenuTemplateLoadsAndItsPopupTakesAndReturnsTheFocus) {
    // Has to exist before the template is instantiated, or errors logged during loading would be
    // missed.
    LogCapture log;
    menu = world.Instantiate("ui_sample_menu");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(log.CountOf(LogLevel::ERROR), 0);
    EXPECT_EQ(SelectedName(), "Play") << "the menu's first button has the focus";
    ASSERT_NE(ButtonNamed("Panel/Shop"), nullptr);
    EXPECT_FALSE(ButtonNamed("Panel/Shop")->Interactable());

    // From Play the first press reaches Settings and the second passes over Shop to Quit.
    Send(uitest::Key(SDLK_DOWN));
    Send(uitest::Key(SDLK_DOWN));
    EXPECT_EQ(SelectedName(), "Quit") << "the disabled Shop is skipped";
    Send(uitest::Key(SDLK_UP));
    EXPECT_EQ(SelectedName(), "Settings");
    // Return clicks the focused Settings button, which opens the popup. The release is sent too,
    // so the key isn't still held when the popup is used.
    Send(uitest::Key(SDLK_RETURN));
    Send(uitest::Key(SDLK_RETURN, false));
    Entity* popup = menu->FindChild("SettingsPopup");
    EXPECT_TRUE(popup->ActiveSelf());
    EXPECT_EQ(SelectedName(), "Back");
    Send(uitest::Key(SDLK_UP));
    EXPECT_EQ(SelectedName(), "Back") << "a modal popup keeps the focus inside";
    // Space activates the focused button as Return does, and here the key press alone is enough to
    // close the popup.
    Send(uitest::Key(SDLK_SPACE));
    EXPECT_FALSE(popup->ActiveSelf());
    EXPECT_EQ(SelectedName(), "Settings") << "closing hands the focus back";
    DrawUi();  // every sprite it names exists and draws
}

TEST(UiTemplates, AnUnknownSpriteFailsTheLoadNamingTheField) {
    World world;
    LogCapture log;
    Json root = {{"name", "Broken"}, {"components", Json::array({{{"type", "Image"}, {"sprite", "no_such_sprite"}}})}};
    // The template itself parses; it is instantiating it that fails, and the result is null rather
    // than an entity without its image.
    EXPECT_EQ(world.Instantiate(*Template::FromJson("Broken", root)), nullptr);
    EXPECT_TRUE(log.ContainsSubstring("sprite")) << "names the field";
    EXPECT_TRUE(log.ContainsSubstring("no_such_sprite"));
}

}  // namespace
