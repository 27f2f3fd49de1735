/*
 * Tests what the renderer decides and draws: which sprites are in view, where a follow camera
 * aims, how pixel art and atlases are read, and which pixels end up on the screen. Scene builds a
 * world with one black-backed camera and hands out sprites and follow cameras; Drawn puts an
 * offscreen render system on top, so a test changes components, draws a frame and samples the
 * captured surface with PixelOf. The camera tests step the world frame by frame instead and
 * compare centres. The sprite index and the content root are shared by the whole process, so tests
 * that repoint them put them back.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/follow_camera.h"
#include "engine/render/light_2d.h"
#include "engine/render/pixel_art.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tilemap/tilemap.h"
#include "support/temp_dir.h"

using namespace fl;

namespace {

// For a world that needs the render system present while the test looks at no pixels.
RenderSystem::Settings NoneSettings() {
    RenderSystem::Settings s;
    s.backend = RENDERBACKEND::NONE;
    return s;
}

// Frames drawn with this backend are read back through CaptureFrame, which is what the pixel tests
// sample.
RenderSystem::Settings OffscreenSettings() {
    RenderSystem::Settings s;
    s.backend = RENDERBACKEND::OFFSCREEN;
    return s;
}


// 2x2 pixel sprites: one plain colour, and one with a red left and a blue right column.
SpritePtr Art(const std::string& name, const std::string& rows, const std::string& pivot = "0.5 0.5") {
    // At ppu 16 a 2x2 sprite is 2/16 = 1/8 world unit, and at zoom 1 it covers 2x2 screen pixels
    // until the entity is scaled.
    std::string text = "ppu 16\npalette\n w #ffffff\n r #ff0000\n b #0000ff\n g #00ff00\n";
    text += "sprite " + name + "\npivot " + pivot + "\n" + rows + "end\n";
    // Using at() makes an empty parse result throw here instead of giving back an invalid sprite
    // pointer.
    return PixelArt::Parse(text, name + ".px").at(0);
}

struct Rgb {
    int r, g, b;
};

// Expects four bytes per pixel with red, green and blue first, and coordinates inside the surface,
// as nothing is checked. Rows are stepped by pitch because a surface may pad them beyond width x
// 4.
Rgb PixelOf(SDL_Surface* s, int x, int y) {
    const auto* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
    return {p[0], p[1], p[2]};
}

// A world with its camera ready. The pointers refer to objects made by the world and are never
// deleted here, so they must not be used once the Scene is gone.
struct Scene {
    World world;
    Entity* cameraEntity = nullptr;
    Camera* camera = nullptr;

    Scene() {
        cameraEntity = world.CreateEntity("Main Camera");
        cameraEntity->SetTag("MainCamera");
        camera = cameraEntity->AddComponent<Camera>();
        // Black makes each uncovered pixel read 0 in all channels, which the drawing tests take as
        // background.
        camera->backgroundColor = {0, 0, 0, 1};
    }
    // Sprites are placed at depth 0, so two at the same spot differ only in what the test sets on
    // them afterwards. The renderer is returned, and its entity is reached through GetEntity.
    SpriteRenderer* Sprite(const std::string& name, SpritePtr sprite, Vec2 at) {
        Entity* e = world.CreateEntity(name);
        e->SetPosition({at.x, at.y, 0});
        auto* r = e->AddComponent<SpriteRenderer>();
        r->sprite = std::move(sprite);
        return r;
    }
    // Without damping the camera reaches its aim in one frame, so centres can be compared exactly.
    // The noise is left as it is: a test that wants an exact centre sets amplitudeGain to 0
    // itself.
    FollowCamera* Vcam() {
        Entity* v = world.CreateEntity("Virtual Camera", cameraEntity);
        auto* vc = v->AddComponent<FollowCamera>();
        vc->framing.damping = {0, 0};
        return vc;
    }
};

TEST(Visibility, ARendererIsVisibleWhenItsBoxMeetsAnActiveCameraView) {
    // The view at zoom 1 is 30 x 16.875 units about the camera; the sprite is 1/8 unit.
    struct Case {
        const char* what;
        Vec2 at;
        float zoom;
        bool visible;
    } cases[] = {
        {"centre", {0, 0}, 1, true},
        {"inside the right edge", {14.9f, 0}, 1, true},
        {"past the right edge", {15.5f, 0}, 1, false},
        {"past the top", {0, 8.6f}, 1, false},
        {"far left", {-40, 0}, 1, false},
        {"seen once zoomed out", {20, 0}, 0.5f, true},
        {"lost when zoomed in", {10, 0}, 2, false},
    };
    for (const Case& c : cases) {
        // A new scene for each case keeps the zoom and the sprite of the previous one out of the
        // result.
        Scene s;
        s.camera->zoom = c.zoom;
        SpriteRenderer* r = s.Sprite("Thing", Art("dot", "ww\nww\n"), c.at);
        EXPECT_EQ(r->IsVisible(), c.visible) << c.what;
    }
}

TEST(Visibility, NeedsAnEnabledRendererWithASpriteAndAnActiveCamera) {
    Scene s;
    SpriteRenderer* r = s.Sprite("Thing", Art("dot", "ww\nww\n"), {0, 0});
    // The starting point must be visible, or the false results below would prove nothing. Each
    // condition is broken alone and restored before the next.
    ASSERT_TRUE(r->IsVisible());
    r->SetEnabled(false);
    EXPECT_FALSE(r->IsVisible());
    r->SetEnabled(true);
    r->sprite = nullptr;
    EXPECT_FALSE(r->IsVisible());
    r->sprite = Art("dot", "ww\nww\n");
    // Stays inactive to the end: the last check needs this world without a camera while the other
    // world has an active one looking at the same place.
    s.cameraEntity->SetActive(false);
    EXPECT_FALSE(r->IsVisible());
    // A camera of another world does not count.
    Scene other;
    EXPECT_FALSE(r->IsVisible());
}

TEST(FollowCameraTest, ZeroNoiseAmplitudeLeavesTheCameraStill) {
    Scene s;
    Entity* target = s.world.CreateEntity("Hero");
    target->SetPosition({3, 2, 0});
    FollowCamera* v = s.Vcam();
    v->SetFollow(target);
    v->noise.amplitudeGain = 0;
    // A high frequency shows that the amplitude gain alone is enough to silence the noise.
    v->noise.frequencyGain = 5;
    for (int i = 0; i < 60; ++i) {
        s.world.Frame(1.0f / 60);
        ASSERT_EQ(s.camera->Center(), Vec2(3, 2)) << "frame " << i;
    }
    // With a gain it shakes, smoothly: small steps, never far from the aim.
    v->noise.amplitudeGain = 2;
    v->noise.frequencyGain = 1;
    float moved = 0;
    Vec2 last = s.camera->Center();
    for (int i = 0; i < 120; ++i) {
        s.world.Frame(1.0f / 60);
        Vec2 c = s.camera->Center();
        EXPECT_LE((c - last).Length(), 0.2f) << "frame " << i;
        // The shake may reach the gain, 2, times the length of the amplitude vector; the extra 1%
        // is for rounding.
        EXPECT_LE((c - Vec2(3, 2)).Length(), 2 * v->noise.amplitude.Length() * 1.01f);
        moved = std::max(moved, (c - Vec2(3, 2)).Length());
        last = c;
    }
    // A camera that never moved would pass both upper limits above, so this demands some real
    // movement.
    EXPECT_GT(moved, 0.05f);
}

TEST(FollowCameraTest, FramingOffsetAndDistanceMoveAndScaleTheView) {
    Scene s;
    Entity* target = s.world.CreateEntity("Hero");
    target->SetPosition({10, 4, 0});
    FollowCamera* v = s.Vcam();
    v->noise.amplitudeGain = 0;
    v->SetFollow(target);
    s.world.Frame(1.0f / 60);
    EXPECT_EQ(s.camera->Center(), Vec2(10, 4));

    // The offset is added to the target: (10, 4) + (2, -1) = (12, 3). Distance 20 gives zoom 0.5,
    // so the half width of 15 at zoom 1 becomes 15 / 0.5 = 30.
    v->Framing().trackedObjectOffset = {2, -1, 0};
    v->Framing().cameraDistance = 20;
    s.world.Frame(1.0f / 60);
    EXPECT_EQ(s.camera->Center(), Vec2(12, 3));
    EXPECT_FLOAT_EQ(s.camera->zoom, 0.5f);
    EXPECT_FLOAT_EQ(s.camera->ViewBox().half.x, 30.0f);
}

TEST(FollowCameraTest, DampingLagsBehindAndBoundsHoldTheViewInsideTheLevel) {
    Scene s;
    Entity* target = s.world.CreateEntity("Hero");
    FollowCamera* v = s.Vcam();
    v->noise.amplitudeGain = 0;
    v->SetFollow(target);
    v->framing.damping = {0.5f, 0.5f};
    s.world.Frame(1.0f / 60);  // first frame snaps onto the target
    target->SetPosition({4, 0, 0});
    s.world.Frame(1.0f / 60);
    float x = s.camera->Center().x;
    // One frame after the target jumps 4 units the camera must have started to move, yet covered
    // less than a quarter of the way.
    EXPECT_GT(x, 0.0f);
    EXPECT_LT(x, 1.0f);
    // One second in all, after which at most 0.05 of the 4 units may be left.
    for (int i = 0; i < 60; ++i) s.world.Frame(1.0f / 60);
    EXPECT_NEAR(s.camera->Center().x, 4.0f, 0.05f);

    // Level 0..40 x 0..20: the 30 x 16.875 view cannot show past its edges.
    v->SetBounds({0, 0}, {40, 20});
    // With damping off, the held position is reached in a single frame and can be compared
    // directly.
    v->framing.damping = {0, 0};
    target->SetPosition({1, 1, 0});
    s.world.Frame(1.0f / 60);
    // A target at (1, 1) would show space outside the level, so the centre stops half a view from
    // the corner: 30 / 2 = 15 and 16.875 / 2 = 8.4375. At the far corner the same rule gives 40 -
    // 15 = 25 and 20 - 8.4375.
    EXPECT_FLOAT_EQ(s.camera->Center().x, 15.0f);
    EXPECT_FLOAT_EQ(s.camera->Center().y, 8.4375f);
    target->SetPosition({39, 19, 0});
    s.world.Frame(1.0f / 60);
    EXPECT_FLOAT_EQ(s.camera->Center().x, 25.0f);
    EXPECT_FLOAT_EQ(s.camera->Center().y, 20 - 8.4375f);
}

TEST(FollowCameraTest, ADestroyedTargetIsForgotten) {
    Scene s;
    s.world.AddSystem<RenderSystem>(s.world, NoneSettings());
    Entity* target = s.world.CreateEntity("Hero");
    target->SetPosition({5, 5, 0});
    FollowCamera* v = s.Vcam();
    v->SetFollow(target);
    v->noise.amplitudeGain = 0;
    s.world.Frame(1.0f / 60);
    s.world.Destroy(target);
    // Follow is asked only after a frame has run, so the test does not require Destroy itself to
    // clear the target.
    s.world.Frame(1.0f / 60);
    EXPECT_EQ(v->Follow(), nullptr);
    s.world.Frame(1.0f / 60);  // rests where it last aimed
    EXPECT_EQ(s.camera->Center(), Vec2(5, 5));
}

// The pivot ahead of the first sprite serves as the default, which sprite a takes and sprite b
// replaces with its own. Row 0 is the top row, so (1, 0) is the y of "kyk" and (0, 1) the
// transparent dot below it. The colour #ffcc0080 reads as 204/255 = 0.8 green and 128/255 alpha.
TEST(PixelArt, ReadsPaletteRowsAndPivot) {
    auto sprites = PixelArt::Parse(
        "# two sprites\nppu 8\npivot 0.5 0\npalette\n . transparent\n k #102030\n y #ffcc0080\n"
        "sprite a\n kyk\n .k.\nend\nsprite b\npivot 0 1\n k\nend\n",
        "art.px");
    ASSERT_EQ(sprites.size(), 2u);
    const Sprite& a = *sprites[0];
    EXPECT_EQ(a.name, "a");
    EXPECT_EQ(a.rect.w, 3);
    EXPECT_EQ(a.rect.h, 2);
    EXPECT_EQ(a.pixelsPerUnit, 8);
    EXPECT_EQ(a.pivot, Vec2(0.5f, 0));
    Color y = a.PixelAt(1, 0);
    EXPECT_NEAR(y.r, 1.0f, 1e-3);
    EXPECT_NEAR(y.g, 0.8f, 1e-3);
    EXPECT_NEAR(y.a, 128 / 255.0f, 1e-3);
    EXPECT_EQ(a.PixelAt(0, 1).a, 0.0f);
    EXPECT_EQ(sprites[1]->pivot, Vec2(0, 1));
    // Bounds in units about the pivot: 3/8 wide, standing on it.
    Box b = a.LocalBounds();
    EXPECT_FLOAT_EQ(b.Min().x, -3 / 16.0f);
    EXPECT_FLOAT_EQ(b.Min().y, 0);
    EXPECT_FLOAT_EQ(b.Max().y, 2 / 8.0f);
}

TEST(PixelArt, ErrorsNameTheFileAndLine) {
    struct Case {
        const char* text;
        const char* expect;
    } cases[] = {
        {"palette\n k #000000\nsprite a\n kx\nend\n", "bad.px:4: unknown palette character 'x'"},
        {"palette\n k #000000\nsprite a\n kk\n k\nend\n", "bad.px:5: row is 1 pixels wide, expected 2"},
        {"palette\n k #000000\nsprite a\n kk\n", "bad.px:3: sprite \"a\" has no \"end\""},
        {"palette\n k red\n", "bad.px:2: palette colour \"red\" is not #rrggbb or #rrggbbaa"},
        {"sprite a\nend\n", "bad.px:2: sprite \"a\" has no rows"},
        {"kk\n", "bad.px:1: unexpected \"kk\" outside a sprite"},
    };
    for (const Case& c : cases) {
        try {
            PixelArt::Parse(c.text, "bad.px");
            // Without this a text that parses without an error would pass unnoticed.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const LoadError& e) {
            EXPECT_EQ(std::string(e.what()), c.expect);
        }
    }
}

TEST(Sprites, BuiltInArtIsFoundByNameAndAtlasErrorsNameTheField) {
    // The streamed message is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(Sprites::LoadErrors().empty()) << Sprites::LoadErrors().front();
    EXPECT_FALSE(Sprites::Names().empty());
    // A missing name is an ordinary answer for Find, a null pointer, but an error for the asset
    // loader, which throws.
    EXPECT_EQ(Sprites::Find("no such sprite"), nullptr);
    EXPECT_THROW(AssetLoader<const Sprite>::Load("no such sprite"), LoadError);

    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / "frostleaf_atlas_test";
    fs::create_directories(dir);
    // At 8x4 the image holds exactly two 4x4 sprites side by side; its pixel contents play no
    // part.
    SDL_Surface* img = SDL_CreateRGBSurfaceWithFormat(0, 8, 4, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_EQ(IMG_SavePNG(img, (dir / "sheet.png").c_str()), 0);
    SDL_FreeSurface(img);
    // Replaces atlas.json on each call and returns its path. The image is named without a folder
    // and is found beside the atlas.
    auto write = [&](const std::string& text) {
        FILE* f = std::fopen((dir / "atlas.json").c_str(), "w");
        std::fputs(text.c_str(), f);
        std::fclose(f);
        return (dir / "atlas.json").string();
    };
    auto good = Sprites::LoadAtlas(write(
        R"({"image": "sheet.png", "sprites": [{"name": "l", "rect": [0, 0, 4, 4], "pivot": [0.5, 0]}, {"name": "r", "rect": [4, 0, 4, 4]}]})"));
    ASSERT_EQ(good.size(), 2u);
    // Sprites cut from one image share a single sheet instead of each loading a copy.
    EXPECT_EQ(good[0]->sheet, good[1]->sheet);
    EXPECT_EQ(good[1]->rect.x, 4);
    try {
        // Starting at x 4 with width 8 the rect ends at 12, past the image width of 8.
        Sprites::LoadAtlas(write(R"({"image": "sheet.png", "sprites": [{"name": "big", "rect": [4, 0, 8, 4]}]})"));
        ADD_FAILURE();
    } catch (const LoadError& e) {
        EXPECT_NE(std::string(e.what()).find("atlas.json: sprites[0].rect: outside the 8x4 image"), std::string::npos) << e.what();
    }
    fs::remove_all(dir);
}

// The index read ahead on a worker is the index a first lookup reads: the same sprites, and
// each broken file's error naming the file and its line or field.
TEST(Sprites, ReadAheadOnAWorkerFindsWhatALookupWouldAndNamesBrokenFiles) {
    testsupport::TempDir content;
    ASSERT_FALSE(content.path.empty());
    std::filesystem::create_directories(content / "sprites");
    auto write = [&](const std::string& name, const std::string& text) {
        FILE* f = std::fopen((content / ("sprites/" + name)).c_str(), "w");
        std::fputs(text.c_str(), f);
        std::fclose(f);
    };
    write("good.px", "palette\n k #000000\nsprite dot\n k\nend\n");
    write("bad.px", "palette\n k #000000\nsprite a\n kx\nend\n");
    write("atlas.json", R"({"image": "sheet.png", "sprites": []})");  // no such image
    write("fields.json", R"({"image": 3})");
    // The content root belongs to the whole process, so it is kept here and set back at the end.
    const std::string previousRoot = Assets::ContentRoot();
    for (bool readAhead : {false, true}) {
        SCOPED_TRACE(readAhead ? "read ahead" : "read on first lookup");
        Assets::SetContentRoot(content.path.string());
        // Drops the index so that each round reads the folder afresh; otherwise the second round
        // would see the first one's result.
        Sprites::Reset();
        // The lookup follows at once, with no wait in between, so Find must give the right answer
        // even if the worker is still reading.
        if (readAhead) Sprites::ReadAhead();
        ASSERT_NE(Sprites::Find("dot"), nullptr);
        // The broken files add no names and the good one is still found, so one bad file does not
        // spoil the rest.
        EXPECT_EQ(Sprites::Names(), std::vector<std::string>{"dot"});
        std::vector<std::string> errors = Sprites::LoadErrors();
        // Three of the four files are broken, and their errors come in file name order:
        // atlas.json, bad.px, fields.json.
        ASSERT_EQ(errors.size(), 3u);
        EXPECT_NE(errors[0].find("sprites/sheet.png: cannot read image"), std::string::npos) << errors[0];
        EXPECT_NE(errors[1].find("bad.px:4: unknown palette character 'x'"), std::string::npos) << errors[1];
        EXPECT_NE(errors[2].find("fields.json: image: expected the image file name"), std::string::npos) << errors[2];
        Sprites::FinishReadAhead();  // nothing left to wait for
    }
    Assets::SetContentRoot(previousRoot);
    // Forgets the temporary folder's sprites, so later tests index the restored root.
    Sprites::Reset();
}

// Renderers upload every live sheet when a scene loads: a freed one must not be among them.
TEST(Sprites, OnlyLiveSheetsAreListed) {
    // Compares addresses only and never reads through the pointer, so it may be asked about a
    // sheet that has been freed.
    auto listed = [](const SpriteSheet* sheet) {
        bool found = false;
        SpriteSheet::ForEachLive([&](const SpriteSheet& s) { found = found || &s == sheet; });
        return found;
    };
    auto sheet = std::make_shared<SpriteSheet>("(test)", SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_RGBA32));
    const SpriteSheet* raw = sheet.get();
    EXPECT_TRUE(listed(raw));
    sheet.reset();
    EXPECT_FALSE(listed(raw));
}

// ---- drawing ------------------------------------------------------------------------------

struct Drawn {
    Scene scene;
    RenderSystem* render;
    // The scene is declared before this pointer, so its world and camera exist when the system is
    // added.
    Drawn() { render = scene.world.AddSystem<RenderSystem>(scene.world, OffscreenSettings()); }
    // The caller frees the returned surface. The check is an EXPECT because gtest's ASSERT macros
    // return without a value and cannot be used in a function that returns one.
    SDL_Surface* Draw() {
        EXPECT_TRUE(render->DrawFrame());
        return render->CaptureFrame();
    }
};

// The screen centre (240, 135) is world (0, 0); one world unit is 16 pixels.
TEST(Drawing, SpritesLandOnTheirPixelsMultipliedByTheirColour) {
    Drawn d;
    // 2x2 pixels at ppu 16 with a centre pivot, scaled 8x: a 16x16 pixel square.
    SpriteRenderer* r = d.scene.Sprite("Block", Art("white", "ww\nww\n"), {1, 0});
    // World x 1 is screen x 240 + 16 = 256, and 2 pixels x 8 = 16, so the square covers x 248 up
    // to but not including 264.
    r->GetEntity()->SetLocalScale({8, 8, 1});
    r->color = {1, 0.5f, 0, 1};
    SDL_Surface* s = d.Draw();
    ASSERT_NE(s, nullptr);
    Rgb in = PixelOf(s, 256, 135);
    EXPECT_EQ(in.r, 255);
    // Half of 255 is 127.5, so rounding either way is accepted.
    EXPECT_NEAR(in.g, 128, 1);
    EXPECT_EQ(in.b, 0);
    Rgb left = PixelOf(s, 247, 135), right = PixelOf(s, 264, 135);  // just outside [248, 264)
    EXPECT_EQ(left.r + left.g + left.b, 0);
    EXPECT_EQ(right.r + right.g + right.b, 0);
    SDL_FreeSurface(s);

    r->color.a = 0.5f;  // half faded over black
    s = d.Draw();
    EXPECT_NEAR(PixelOf(s, 256, 135).r, 128, 2);
    SDL_FreeSurface(s);
}

// Both sprites cover the same pixels, so the colour at the centre tells which is in front. The
// second case puts the sprite made first on top by its order alone; the last two show that the
// layer outweighs the order, 0 against 9 and 3 against -3.
TEST(Drawing, SortingLayerThenOrderDecidesWhatIsOnTop) {
    struct Case {
        const char* front;
        std::string layerA, layerB;
        int orderA, orderB;
    } cases[] = {
        {"b", "Default", "Default", 0, 1},
        {"a", "Default", "Default", 5, 1},
        {"a", "Foreground", "Default", 0, 9},
        {"b", "Background", "Default", 3, -3},
    };
    for (const Case& c : cases) {
        Drawn d;
        SpriteRenderer* a = d.scene.Sprite("A", Art("red", "rr\nrr\n"), {0, 0});
        SpriteRenderer* b = d.scene.Sprite("B", Art("blue", "bb\nbb\n"), {0, 0});
        a->GetEntity()->SetLocalScale({8, 8, 1});
        b->GetEntity()->SetLocalScale({8, 8, 1});
        a->sortingLayer = c.layerA;
        b->sortingLayer = c.layerB;
        a->orderInLayer = c.orderA;
        b->orderInLayer = c.orderB;
        SDL_Surface* s = d.Draw();
        Rgb p = PixelOf(s, 240, 135);
        EXPECT_EQ(std::string(p.r > 0 ? "a" : "b"), c.front) << c.layerA << " " << c.orderA << " / " << c.layerB << " " << c.orderB;
        SDL_FreeSurface(s);
    }
}

// Unmirrored, red covers x 240 to 248 and blue 248 to 256, giving "--rb". Mirrored about the
// pivot, red covers 232 to 240 and blue 224 to 232, giving "br--". A turn and a flip together
// cancel out.
TEST(Drawing, AHalfTurnAboutYAndFlipXMirrorTheSpriteAboutItsPivot) {
    // Red left half, blue right half, pivot on the left edge at screen x 240; 8 px per half.
    struct Case {
        bool turned, flipX;
        const char* strip;  // colour at screen x 228, 236, 244, 252: r, b or - (background)
    } cases[] = {
        {false, false, "--rb"},
        {true, false, "br--"},
        {false, true, "br--"},
        {true, true, "--rb"},
    };
    for (const Case& c : cases) {
        Drawn d;
        SpriteRenderer* r = d.scene.Sprite("Hero", Art("lr", "rb\nrb\n", "0 0.5"), {0, 0});
        r->GetEntity()->SetLocalScale({8, 8, 1});
        r->flipX = c.flipX;
        if (c.turned) r->GetEntity()->SetEuler({0, 180, 0});
        SDL_Surface* s = d.Draw();
        std::string strip;
        for (int x : {228, 236, 244, 252}) {
            Rgb p = PixelOf(s, x, 135);
            strip += p.r == 255 ? 'r' : p.b == 255 ? 'b' : '-';
        }
        EXPECT_EQ(strip, c.strip) << "turned " << c.turned << " flipX " << c.flipX;
        // Visibility uses the same mirrored box.
        Box b = r->WorldBounds();
        // The sprite is 16 pixels, one unit, wide, so its centre lies half a unit to the side of
        // the pivot on which it is drawn.
        EXPECT_FLOAT_EQ(b.center.x, strip[0] == '-' ? 0.5f : -0.5f);
        SDL_FreeSurface(s);
    }
}

TEST(Drawing, LightsDarkenTheSceneAndBrightenTheirDisc) {
    Drawn d;
    SpriteRenderer* wall = d.scene.Sprite("Wall", Art("white", "ww\nww\n"), {0, 0});
    // 2/16 x 400 = 50 units each way, more than the 30 x 16.875 view.
    wall->GetEntity()->SetLocalScale({400, 400, 1});  // covers the screen
    // Drawn before any light exists: a scene without lights shows its full colours.
    SDL_Surface* unlit = d.Draw();
    EXPECT_EQ(PixelOf(unlit, 240, 135).r, 255);
    SDL_FreeSurface(unlit);

    Entity* lamp = d.scene.world.CreateEntity("Lamp");
    lamp->SetPosition({-5, 0, 0});
    auto* light = lamp->AddComponent<Light2D>();
    light->radius = 3;
    light->color = {1, 0.8f, 0.4f, 1};
    light->intensity = 1;
    Entity* global = d.scene.world.CreateEntity("Ambient");
    auto* ambient = global->AddComponent<Light2D>();
    ambient->lightType = LIGHTTYPE::GLOBAL;
    ambient->intensity = 0.2f;

    SDL_Surface* lit = d.Draw();
    // The lamp at x -5 is 80 pixels left of the centre and its radius of 3 units is 48 pixels. The
    // second sample is 180 pixels from it, so only the ambient light reaches there: 0.2 x 255 =
    // 51.
    Rgb atLamp = PixelOf(lit, 240 - 80, 135), far = PixelOf(lit, 240 + 100, 135);
    EXPECT_NEAR(far.r, 51, 3);  // ambient 0.2 of white
    EXPECT_GT(atLamp.r, 200);
    EXPECT_GT(atLamp.r, atLamp.b);  // warm light
    SDL_FreeSurface(lit);

    // Faders change the intensity: a dimmed lamp lights less.
    light->SetIntensity(0.3f);
    SDL_Surface* dim = d.Draw();
    EXPECT_LT(PixelOf(dim, 240 - 80, 135).r, atLamp.r);
    SDL_FreeSurface(dim);
}

TEST(Drawing, TilemapCellsAreDrawnAtTheirCells) {
    Drawn d;
    auto tile = std::make_shared<Tile>();
    tile->name = "test/1";
    tile->sprite = "test_tile_green";
    // The tile names its sprite by text, so the art is added under that same name. At 16x16 pixels
    // and ppu 16 it fills exactly one cell.
    Sprites::Add(Art("test_tile_green", "gggggggggggggggg\n" + [] {
        std::string rows;
        for (int i = 0; i < 15; ++i) rows += "gggggggggggggggg\n";
        return rows;
    }()));
    Entity* grid = d.scene.world.CreateEntity("Ground");
    auto* map = grid->AddComponent<Tilemap>();
    map->SetTile({2, -1, 0}, tile);
    SDL_Surface* s = d.Draw();
    // Cell (2, -1) covers x 2..3, y -1..0: screen x 272..288, y 135..151.
    EXPECT_EQ(PixelOf(s, 280, 143).g, 255);
    // These samples are 4 pixels left of the cell and 5 above it, so a tile one cell off would be
    // caught.
    EXPECT_EQ(PixelOf(s, 268, 143).g, 0);
    EXPECT_EQ(PixelOf(s, 280, 130).g, 0);
    SDL_FreeSurface(s);
}

TEST(Screenshot, WritesAPngOfTheVirtualScreen) {
    namespace fs = std::filesystem;
    fs::path path = fs::temp_directory_path() / "frostleaf_render_test" / "shot.png";
    // Removes what an earlier run may have left, as the test expects no picture until the third
    // frame.
    fs::remove_all(path.parent_path());
    {
        Scene scene;
        // Values go in by position, the 3 being the frame on which the picture is written: absent
        // after two frames, present after the third.
        RenderSystem::Settings settings{RENDERBACKEND::OFFSCREEN, path.string(), 3, -1};
        scene.world.AddSystem<RenderSystem>(scene.world, settings);
        scene.Sprite("Block", Art("white", "ww\nww\n"), {0, 0})->GetEntity()->SetLocalScale({8, 8, 1});
        scene.world.Frame(1.0f / 60);
        scene.world.Frame(1.0f / 60);
        EXPECT_FALSE(fs::exists(path));
        scene.world.Frame(1.0f / 60);
        EXPECT_TRUE(fs::exists(path));
    }
    SDL_Surface* png = IMG_Load(path.c_str());
    ASSERT_NE(png, nullptr) << IMG_GetError();
    EXPECT_EQ(png->w, 480);
    EXPECT_EQ(png->h, 270);
    // The loaded file may have another pixel layout, and PixelOf needs four bytes in RGBA order.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_RGBA32, 0);
    EXPECT_EQ(PixelOf(rgba, 240, 135).r, 255);
    EXPECT_EQ(PixelOf(rgba, 10, 10).r, 0);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(png);
    // The finished picture must leave no temporary file beside it.
    EXPECT_FALSE(fs::exists(path.string() + ".tmp"));
    fs::remove_all(path.parent_path());
}

}  // namespace
