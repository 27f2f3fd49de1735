/*
 * Draws the world once per Render call into a texture that serves as the virtual screen, then fits
 * that texture to the window; off screen, the texture itself is the result. DrawFrame paints
 * background, sorted sprites and tilemaps, lights and overlay in that order, then Compose places
 * the picture in the output. The constructor picks a window, an off-screen software renderer or
 * nothing, and a failed window falls back to off screen. Textures belong to the SDL renderer, so
 * they are made after it and destroyed before it. The window's virtual screen may grow with the
 * window, and Camera is told each new size.
 */
#include "engine/render/render_system.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/core/app_events.h"
#include "engine/core/engine_modules.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/startup_trace.h"
#include "engine/input/input_system.h"
#include "engine/platform/application.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/debug_overlay.h"
#include "engine/render/follow_camera.h"
#include "engine/render/light_2d.h"
#include "engine/render/renderer.h"
#include "engine/render/window_icon.h"
#include "engine/tilemap/level_properties.h"
#include "engine/tilemap/tilemap.h"

namespace fl {

namespace {
// The base size of the virtual screen. In a window the current size is screenW by screenH, which
// Layout can raise to twice these values in each direction.
constexpr int kW = Camera::kVirtualWidth;
constexpr int kH = Camera::kVirtualHeight;

const char* BackendName(RENDERBACKEND b) {
    switch (b) {
        case RENDERBACKEND::WINDOW: return "window";
        case RENDERBACKEND::OFFSCREEN: return "offscreen";
        default: return "none";
    }
}

ModuleRegistration renderModule("render", 50, [](World& world, const LaunchOptions& options) {
    world.AddSystem<RenderSystem>(world, RenderSystem::SettingsFor(options));
});

// The constructor runs during static initialisation, so the callback is registered without a call
// from anywhere. A world without a render system leaves the summary untouched.
struct SummaryRegistration {
    SummaryRegistration() {
        EngineModules::AddSummary("render", [](World& world, Json& summary) {
            RenderSystem* r = RenderSystem::Of(&world);
            if (!r) return;
            summary["render"] = {{"backend", BackendName(r->Backend())}, {"framesDrawn", r->FramesDrawn()}};
        });
    }
} summaryRegistration;
}  // namespace

Event<RenderContext&> RenderSystem::OnDrawOverlay;

// Headless runs draw nothing unless a screenshot is asked for, which needs an off-screen renderer.
// A run that is not headless gets a window, except under SDL's dummy video driver, where it draws
// off screen.
RenderSystem::Settings RenderSystem::SettingsFor(const LaunchOptions& o) {
    Settings s;
    s.screenshot = o.screenshot;
    s.screenshotFrame = o.screenshotFrame;
    s.frames = o.frames;
    // Three states: 1 for "fullscreen", 0 for any other value, and the field's default when the
    // option is absent. The constructor overrides the stored setting only with 0 or more.
    if (auto it = o.extra.find("window"); it != o.extra.end()) s.fullscreen = it->second == "fullscreen" ? 1 : 0;
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    bool dummy = driver && std::string(driver) == "dummy";
    if (o.headless) s.backend = o.screenshot.empty() ? RENDERBACKEND::NONE : RENDERBACKEND::OFFSCREEN;
    else s.backend = dummy ? RENDERBACKEND::OFFSCREEN : RENDERBACKEND::WINDOW;
    return s;
}

// settings.backend is what was asked for; the backend member is what could be made, and the rest
// of the class goes by the latter.
RenderSystem::RenderSystem(World& w, Settings s) : world(w), settings(std::move(s)) {
    Camera::SetScreenSize(kW, kH);
    if (settings.backend == RENDERBACKEND::WINDOW) {
        video = VideoSettings::Stored();
        if (settings.fullscreen >= 0) video.fullscreen = settings.fullscreen == 1;  // this run only
    }
    if (settings.backend == RENDERBACKEND::WINDOW) CreateWindowBackend();
    // CreateWindowBackend leaves renderer null when it fails, which is what sends a window run
    // here as well.
    if (settings.backend == RENDERBACKEND::OFFSCREEN || (settings.backend == RENDERBACKEND::WINDOW && !renderer)) {
        if (settings.backend == RENDERBACKEND::WINDOW) Log::Warning("RENDER no window; drawing off screen");
        CreateOffscreenBackend();
    }
    // Waits until the choice of renderer is final, because the cache keeps the pointer and its
    // textures work with that renderer alone.
    if (renderer) textures = std::make_unique<TextureCache>(renderer);
    if (window) {
        // Mouse and touch on the on-screen controls land where the letterbox put the screen.
        InputSystem::SetPointerMapper([this](int x, int y, Uint32 id) { return WindowPointToScreen(this, x, y, id); });
        pointerMapperOwner = this;
    }
    AppEvents::OnEvent.Add(this, [this](const SDL_Event& e) { HandleEvent(e); });
    // Only raises a flag: the work needs the renderer's targets and is done by the next DrawFrame
    // before it clears the screen.
    SceneManager::OnSceneLoaded.Add(this, [this](const std::string&, int) { prepareScene = true; });
}

// Handlers go first, since they captured this. The screenshot must come before DestroyBackend,
// which frees the texture it is read from. The camera size is put back because
// CreateScreenTextures may have changed it.
RenderSystem::~RenderSystem() {
    AppEvents::OnEvent.Remove(this);
    SceneManager::OnSceneLoaded.Remove(this);
    // The mapper captured this and must not outlive it; it is cleared just by the system recorded
    // as its owner.
    if (pointerMapperOwner == this) {
        InputSystem::SetPointerMapper({});
        pointerMapperOwner = nullptr;
    }
    FinishScreenshot();
    DestroyBackend();
    Camera::SetScreenSize(kW, kH);
}

// Takes the picture from the last frame drawn if MaybeScreenshot has not done so. Later calls
// return the remembered result, and a run that asked for no screenshot counts as a success.
bool RenderSystem::FinishScreenshot() {
    if (settings.screenshot.empty()) return true;
    if (!screenshotTaken) {
        screenshotTaken = true;
        if (framesDrawn == 0) Log::Error("RENDER no frame was drawn for the screenshot " + settings.screenshot);
        // With no frame drawn the test stops at its left side, so no file is written.
        screenshotFailed = framesDrawn == 0 || !SaveScreenshot(settings.screenshot);
    }
    return !screenshotFailed;
}

RenderSystem* RenderSystem::Of(const World* w) { return w ? w->GetSystem<RenderSystem>() : nullptr; }

// Success is reported through the members: backend becomes WINDOW only at the very end, and each
// early return leaves renderer null.
void RenderSystem::CreateWindowBackend() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        // The window's class (X11) and app id (Wayland) name the desktop entry, so docks
        // group the window under the game's icon; a value set by the user stays.
        SDL_setenv("SDL_VIDEO_X11_WMCLASS", Application::Identifier().c_str(), 0);
        SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", Application::Identifier().c_str(), 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            Log::Error(std::string("RENDER cannot start video: ") + SDL_GetError());
            return;
        }
        // Remembered so that DestroyBackend shuts video down only if it was started here, not when
        // other code had it running already.
        ownsVideo = true;
        StartupTrace::Mark("render: video started");
    }
    // A stored scale of zero or less means choose one that fits the desktop.
    int scale = video.windowScale > 0 ? video.windowScale : FitWindowScale();
    // SDL reads this hint when a texture is created, so it has to be set before the virtual screen
    // and the sheet textures exist.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // nearest: pixel art stays sharp
    Uint32 flags = SDL_WINDOW_RESIZABLE | (video.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    window = SDL_CreateWindow("Frostleaf", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kW * scale, kH * scale, flags);
    if (!window) {
        Log::Error(std::string("RENDER cannot open the window: ") + SDL_GetError());
        return;
    }
    SDL_SetWindowMinimumSize(window, kW, kH);
    WindowIcon::Apply(window);
    StartupTrace::Mark("render: window open");
    Uint32 vsync = video.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    // Both attempts insist on target textures, because the scene and the light map are drawn into
    // textures. The second drops acceleration and vsync, so a slower driver can still serve.
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | vsync | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_TARGETTEXTURE);
    if (!renderer) {
        Log::Error(std::string("RENDER cannot create a renderer: ") + SDL_GetError());
        SDL_DestroyWindow(window);
        window = nullptr;
        return;
    }
    StartupTrace::Mark("render: renderer made");
    // Sized for the window as it really opened, so the first frame need not make the textures
    // again.
    ScreenLayout layout = WindowLayout();
    if (!CreateScreenTextures(layout.width, layout.height)) {
        // Besides freeing what was made, this sets renderer to null, which lets the constructor
        // fall back to off screen.
        DestroyBackend();
        return;
    }
    backend = RENDERBACKEND::WINDOW;
}

// Replaces both textures, whose contents are lost, so it must run before a frame is drawn and not
// in the middle of one. On failure screenW, screenH and Camera keep their old values while a
// texture may be null; both callers then call DestroyBackend.
bool RenderSystem::CreateScreenTextures(int w, int h) {
    if (lightMap) SDL_DestroyTexture(lightMap);
    if (screen) SDL_DestroyTexture(screen);
    screen = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET, w, h);
    lightMap = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!screen || !lightMap) {
        Log::Error(std::string("RENDER cannot create the virtual screen: ") + SDL_GetError());
        return false;
    }
    screenW = w;
    screenH = h;
    // The camera has to know the new size, since a larger virtual screen shows more of the world
    // rather than larger pixels.
    Camera::SetScreenSize(w, h);
    return true;
}

// Uses nine tenths of the usable desktop and rounds down. Were the virtual screen 320 by 180, a
// usable 1920 by 1040 would give 1728 / 320 = 5 and 936 / 180 = 5, so scale 5, subject to the
// maximum.
int RenderSystem::FitWindowScale() const {
    // The largest whole-number scale that leaves room on the desktop.
    SDL_Rect usable;
    int display = window ? std::max(0, SDL_GetWindowDisplayIndex(window)) : 0;
    // A fixed guess when SDL cannot tell the size of the desktop.
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0) return 3;
    return std::clamp(std::min((usable.w * 9 / 10) / kW, (usable.h * 9 / 10) / kH), 1, VideoSettings::kMaxWindowScale);
}

// Changes are found by comparing with the previous settings, so a value equal to the old one
// leaves the window alone. Without a window the settings are just kept.
void RenderSystem::ApplyVideo(const VideoSettings& v) {
    VideoSettings old = video;
    video = v;
    if (!window) return;
    if (v.fullscreen != old.fullscreen &&
        SDL_SetWindowFullscreen(window, v.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        Log::Warning(std::string("RENDER cannot switch full screen: ") + SDL_GetError());
    // A window the player sized by hand keeps its size until the scale itself changes.
    if (!v.fullscreen && v.windowScale != old.windowScale) {
        int scale = v.windowScale > 0 ? v.windowScale : FitWindowScale();
        SDL_SetWindowSize(window, kW * scale, kH * scale);
        SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    if (v.vsync != old.vsync && SDL_RenderSetVSync(renderer, v.vsync ? 1 : 0) != 0)
        Log::Warning(std::string("RENDER cannot switch vsync: ") + SDL_GetError());
}

// The software renderer draws to a surface it does not own, so the surface must outlive it. The
// scene still goes through the screen texture, as in a window, and screenshots are read from
// there.
bool RenderSystem::CreateOffscreenBackend() {
    offscreen = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
    if (offscreen) renderer = SDL_CreateSoftwareRenderer(offscreen);
    if (renderer) {
        screen = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET, kW, kH);
        lightMap = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET, kW, kH);
    }
    if (!renderer || !screen || !lightMap) {
        Log::Error(std::string("RENDER cannot create the off-screen renderer: ") + SDL_GetError());
        DestroyBackend();
        return false;
    }
    backend = RENDERBACKEND::OFFSCREEN;
    return true;
}

// Destroying an SDL renderer also frees its textures, so every texture goes first; the surface and
// window it draws to go after it. The null checks let this clean up a half-made backend, and the
// reset pointers allow a second call.
void RenderSystem::DestroyBackend() {
    textures.reset();
    for (auto& [k, t] : glows) SDL_DestroyTexture(t);
    glows.clear();
    if (lightMap) SDL_DestroyTexture(lightMap);
    if (screen) SDL_DestroyTexture(screen);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (offscreen) SDL_FreeSurface(offscreen);
    if (window) SDL_DestroyWindow(window);
    lightMap = screen = nullptr;
    renderer = nullptr;
    offscreen = nullptr;
    window = nullptr;
    if (ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    ownsVideo = false;
    backend = RENDERBACKEND::NONE;
}

void RenderSystem::HandleEvent(const SDL_Event& e) {
    // Key repeats are skipped, or holding F11 would switch back and forth.
    if (e.type == SDL_KEYDOWN && !e.key.repeat) {
        if (e.key.keysym.sym == SDLK_F11) ToggleFullscreen();
        else if (e.key.keysym.sym == SDLK_F3) SetDebugOverlay(!debugOverlay);
    }
    // Resizes need nothing: every frame fits the virtual screen to the current size.
}

void RenderSystem::ToggleFullscreen() {
    if (!window) return;
    VideoSettings v = video;
    // Asks the window itself, because the setting can differ from its real state after a failed
    // switch.
    v.fullscreen = !(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    // Makes ApplyVideo see a change. If the setting said full screen while the window was not, old
    // and new would both be true and the key would do nothing.
    video.fullscreen = !v.fullscreen;  // what the window is now, whatever was stored
    ApplyVideo(v);
    v.Store();
}

void RenderSystem::SetDebugOverlay(bool on) {
    debugOverlay = on;
    if (PhysicsWorld* p = PhysicsWorld::Of(&world)) p->SetRecordCasts(on);
}

void RenderSystem::EntityDestroyed(Entity* e) {
    // A camera must not follow a freed entity.
    FollowCamera::ForgetTarget(e);
}

// The backend is tested again after DrawFrame, which tears it down when the virtual screen cannot
// be made again at a new size.
void RenderSystem::Render() {
    if (backend == RENDERBACKEND::NONE) return;
    DrawFrame();
    if (backend == RENDERBACKEND::WINDOW) Present();
    MaybeScreenshot();
}

void RenderSystem::MaybeScreenshot() {
    if (settings.screenshot.empty() || screenshotTaken) return;
    // An explicit frame wins, otherwise the last frame of a run of fixed length. framesDrawn has
    // already been raised, so 1 means the first frame. With neither given, at is 0 and
    // FinishScreenshot takes the picture at the end.
    int at = settings.screenshotFrame > 0 ? settings.screenshotFrame : settings.frames;
    if (at > 0 && framesDrawn == at) {
        screenshotFailed = !SaveScreenshot(settings.screenshot);
        screenshotTaken = true;
    }
}

// Returns false when nothing was drawn, and framesDrawn then stays as it was.
bool RenderSystem::DrawFrame() {
    if (!renderer || !screen) return false;
    if (backend == RENDERBACKEND::WINDOW) {
        // Checked before the camera is read, because making new textures also gives Camera its new
        // size.
        ScreenLayout layout = WindowLayout();
        if ((layout.width != screenW || layout.height != screenH) && !CreateScreenTextures(layout.width, layout.height)) {
            DestroyBackend();
            return false;
        }
    }
    if (prepareScene) PrepareDrawing();
    Camera* cam = Camera::Main(&world);
    View view;
    Color background{0, 0, 0, 1};
    if (cam) {
        view.zoom = cam->zoom;
        // The view moves in whole screen pixels, so the pixel art does not swim.
        float s = view.Scale();
        // Rounds to the pixel grid and back: at 16 pixels per unit, 2.53 becomes 40.48, then 40,
        // then 2.5.
        Vec2 c = cam->Center();
        view.center = {std::round(c.x * s) / s, std::round(c.y * s) / s};
        background = cam->backgroundColor;
        // A level's own background colour takes precedence over the camera's.
        if (LevelProperties* level = LevelProperties::Of(&world); level && level->HasBackgroundColor())
            background = level->BackgroundColor();
    }
    SDL_SetRenderTarget(renderer, screen);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, ToByte(background.r), ToByte(background.g), ToByte(background.b), 255);
    SDL_RenderClear(renderer);

    RenderContext ctx(renderer, *textures, view);
    if (cam) {
        DrawWorld(ctx);
        DrawLights(ctx);
    }
    // Raised after DrawLights, so the light map does not darken what handlers draw. It is raised
    // without a camera too, with a default view over black.
    OnDrawOverlay.Raise(ctx);
    if (debugOverlay && cam) DebugOverlay::Draw(ctx, world);
    SDL_SetRenderTarget(renderer, nullptr);
    ++framesDrawn;
    lastDrawCalls = ctx.DrawCalls();
    return true;
}

// Renderers and tilemaps go into one list so that they can interleave by layer, order and depth
// instead of being drawn kind by kind.
void RenderSystem::DrawWorld(RenderContext& ctx) {
    struct Item {
        int rank, order;
        float z;
        int seq;
        const Renderer* renderer;
        const Tilemap* tilemap;
    };
    std::vector<Item> items;
    Box view = ctx.GetView().WorldBox();
    // Breaks full ties, since std::sort is not stable and equal items could otherwise swap between
    // frames and flicker. Renderers are numbered first, so at a tie a tilemap is drawn over them.
    int seq = 0;
    for (Renderer* r : Renderer::Active()) {
        // The active list is shared between worlds, so those of other worlds are filtered out
        // here.
        if (r->GetWorld() != &world || !r->IsActiveAndEnabled() || !r->HasContent()) continue;
        if (!view.Overlaps(r->WorldBounds())) continue;
        items.push_back({SortingLayers::Rank(r->sortingLayer), r->orderInLayer, r->GetEntity()->Position().z, seq++, r, nullptr});
    }
    for (Tilemap* t : world.FindObjectsOfType<Tilemap>()) {
        if (!t->IsActiveAndEnabled() || t->TileCount() == 0) continue;
        // An empty layer name counts as "Default". The reference binds to a temporary string,
        // which C++ keeps alive to the end of this pass.
        const std::string& layer = t->SortingLayer().empty() ? std::string("Default") : t->SortingLayer();
        // Tilemaps are not tested against the view here; DrawTilemap does so chunk by chunk.
        items.push_back({SortingLayers::Rank(layer), t->SortingOrder(), t->GetEntity()->Position().z, seq++, nullptr, t});
    }
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.rank != b.rank) return a.rank < b.rank;
        if (a.order != b.order) return a.order < b.order;
        if (a.z != b.z) return a.z > b.z;  // further back first
        return a.seq < b.seq;
    });
    for (const Item& it : items) {
        if (it.renderer) it.renderer->Draw(ctx);
        else DrawTilemap(ctx, *it.tilemap);
    }
}

// The cache is keyed by the tile's address, which a new tile may reuse after the old one is freed.
// The weak pointer stored beside the sprite shows that the old tile is gone, and the entry is then
// built afresh. A null result means the tile cannot be drawn.
SpritePtr RenderSystem::TileSprite(const std::shared_ptr<const Tile>& tile) const {
    auto it = tileSprites.find(tile.get());
    if (it != tileSprites.end() && !it->second.first.expired()) return it->second.second;
    SpritePtr out;
    // Cells are drawn about their centre so flips turn them in place.
    if (!tile->sprite.empty()) {
        if (SpritePtr named = Sprites::Find(tile->sprite)) {
            // A copy, because moving the pivot on the shared sprite would shift everything else
            // drawn with it.
            auto s = std::make_shared<Sprite>(*named);
            s->pivot = {0.5f, 0.5f};
            out = s;
        }
    }
    // Also reached when the tile names a sprite that was not found, so the image serves as a
    // fallback.
    if (!out && !tile->image.empty()) {
        try {
            auto s = std::make_shared<Sprite>();
            s->name = tile->name;
            s->sheet = Sprites::LoadImage(tile->image);
            s->rect = {tile->imageX, tile->imageY, tile->width, tile->height};
            s->pixelsPerUnit = Camera::kPixelsPerUnit;
            out = s;
        } catch (const LoadError& e) {
            Log::Error(std::string("RENDER tile \"") + tile->name + "\": " + e.what());
        }
    }
    if (!out) Log::Error("RENDER tile \"" + tile->name + "\" has no sprite \"" + tile->sprite + "\" and no image");
    tileSprites[tile.get()] = {tile, out};  // failures are remembered: reported once
    return out;
}

// The view test is made per chunk, and cells in a chunk that passes are drawn without one of their
// own.
void RenderSystem::DrawTilemap(RenderContext& ctx, const Tilemap& map) const {
    const Entity& e = *map.GetEntity();
    Affine2 m = e.WorldMatrix();
    Box view = ctx.GetView().WorldBox();
    Color tint = map.GetColor();
    constexpr int K = Tilemap::kChunkSize;
    for (Vec3Int chunk : map.Chunks()) {
        // If K were 16, a chunk at origin 0 would get a box with centre 8 and half size 9,
        // reaching from -1 to 17.
        Vec3Int o = Tilemap::ChunkOrigin(chunk);
        // One cell of margin for tiles larger than their cell.
        Box local{{o.x + K * 0.5f, o.y + K * 0.5f}, {K * 0.5f + 1, K * 0.5f + 1}};
        if (!view.Overlaps(WorldBoundsOf(e, local))) continue;
        // Top row first, as the map editor draws, so taller tiles overlap the row above.
        for (int j = K - 1; j >= 0; --j) {
            for (int i = 0; i < K; ++i) {
                Vec3Int cell{o.x + i, o.y + j, 0};
                const TileCell* c = map.GetCell(cell);
                if (!c || !c->tile) continue;
                SpritePtr s = TileSprite(c->tile);
                if (!s) continue;
                Vec2 size = s->Size();
                Affine2 place;
                // Puts the tile's lower left corner on the cell's corner, so larger tiles grow
                // right and up. A 1 by 2 tile in cell (3, 4) gets its centre at (3.5, 5) and
                // covers y from 4 to 6.
                place.t = {cell.x + size.x * 0.5f, cell.y + size.y * 0.5f};
                Affine2 flip;
                // Order matters: the diagonal flip is applied first, then horizontal, then
                // vertical. Diagonal maps (x, y) to (-y, -x), and horizontal then gives (y, -x), a
                // clockwise quarter turn; the other way round it would turn counter-clockwise.
                if (c->flips & TileFlip::DIAGONAL) flip = Affine2{0, -1, -1, 0, {}, 0};
                if (c->flips & TileFlip::HORIZONTAL) flip = Affine2{-1, 0, 0, 1, {}, 0} * flip;
                if (c->flips & TileFlip::VERTICAL) flip = Affine2{1, 0, 0, -1, {}, 0} * flip;
                // Read from the right: flip about the tile's centre, move to the cell, then apply
                // the map's own transform.
                ctx.DrawSprite(*s, m * place * flip, tint);
            }
        }
    }
}

// Makes a soft disc whose solid core fills the given share of the radius. The share is rounded to
// eighths, so lights share at most nine textures: 0.3 gives 2.4 + 0.5, cut to step 2, a core of
// 0.25.
SDL_Texture* RenderSystem::GlowTexture(float inner) {
    int step = static_cast<int>(Clamp01(inner) * 8.0f + 0.5f);
    auto it = glows.find(step);
    if (it != glows.end()) return it->second;
    constexpr int N = 64;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, N, N, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Texture* t = nullptr;
    if (s) {
        float in = step / 8.0f;
        for (int y = 0; y < N; ++y) {
            auto* row = reinterpret_cast<uint8_t*>(s->pixels) + y * s->pitch;
            for (int x = 0; x < N; ++x) {
                // Pixel centres on a scale from -1 to 1: column 0 is at -0.984 and column 63 at
                // 0.984, so the disc is symmetric.
                float dx = (x + 0.5f) / (N * 0.5f) - 1.0f, dy = (y + 0.5f) / (N * 0.5f) - 1.0f;
                float d = std::sqrt(dx * dx + dy * dy);
                // The order of the tests keeps the division sound: with in at 1, each d meets one
                // of the first two cases and 1 - in is never divided by.
                float a = d <= in ? 1.0f : d >= 1.0f ? 0.0f : 1.0f - (d - in) / (1.0f - in);
                a = a * a * (3 - 2 * a);  // smooth edge
                // White throughout, with the shape in alpha, so the colour modulation in
                // DrawLights can tint one texture for any light.
                row[x * 4 + 0] = row[x * 4 + 1] = row[x * 4 + 2] = 255;
                row[x * 4 + 3] = ToByte(a);
            }
        }
        t = SDL_CreateTextureFromSurface(renderer, s);
        SDL_FreeSurface(s);
    }
    // A failure is stored as null too, so it is not retried each frame; callers must check for
    // null.
    glows[step] = t;
    return t;
}

// Runs in the frame a scene loads. Every sheet loaded so far becomes a texture and every
// light's glow is made, so a sprite first seen mid-level (an animation frame, the win's
// popup) costs no upload. Each new way of drawing is also tried once on a pixel that the
// frame then clears: drivers compile a shader for each new combination of blend mode,
// target and texture shape (software GL takes milliseconds for each), and one first met
// mid-level, such as the win popup's plain panels, is a hitch the player sees.
void RenderSystem::PrepareDrawing() {
    prepareScene = false;
    // A sheet without pixels is left to be reported when something draws it.
    SpriteSheet::ForEachLive([this](const SpriteSheet& sheet) {
        if (sheet.Surface()) textures->Get(sheet);
    });
    // Any one glow will do for the trial below, as they all share size and format.
    SDL_Texture* glow = nullptr;
    for (Light2D* l : Light2D::Active())
        if (l->GetWorld() == &world && l->lightType != LIGHTTYPE::GLOBAL && l->radius > 0.0f)
            glow = GlowTexture(l->innerRadius / l->radius);
    // The sheet textures and glows above are useful off screen too, but the software renderer has
    // no shaders to compile.
    if (backend != RENDERBACKEND::WINDOW) return;
    const SDL_Rect pixel{0, 0, 1, 1};
    // Has a flag of its own because the first scene may hold no lamps; the trial then waits for a
    // later scene that does.
    if (glow && !warmedGlow) {  // lamps come into view mid-level
        warmedGlow = true;
        SDL_SetTextureBlendMode(glow, SDL_BLENDMODE_ADD);
        // Tried on both targets, as DrawLights draws each glow into the light map and again as a
        // halo on the screen.
        SDL_SetRenderTarget(renderer, lightMap);
        SDL_RenderCopy(renderer, glow, nullptr, &pixel);
        SDL_SetRenderTarget(renderer, screen);
        SDL_RenderCopy(renderer, glow, nullptr, &pixel);
    }
    if (warmedUp) return;
    warmedUp = true;
    SDL_SetRenderTarget(renderer, screen);
    // Sprites of each shape: drivers tell textures with power-of-two sides from the others.
    for (auto [w, h] : {std::pair{2, 2}, {3, 2}, {2, 3}, {3, 3}}) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (!s) continue;
        SDL_FillRect(s, nullptr, 0);
        // Made as TextureCache makes a sheet's texture, so the driver sees the same format.
        if (SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, s)) {
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            SDL_RenderCopy(renderer, t, nullptr, &pixel);
            SDL_DestroyTexture(t);  // SDL draws what is queued with it first
        }
        SDL_FreeSurface(s);
    }
    // Plain panels.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
    SDL_RenderFillRect(renderer, &pixel);
}

// Must run after DrawWorld and with the screen holding the finished scene, since the light map
// multiplies what is already there. Leaves the screen as the render target for the overlay.
void RenderSystem::DrawLights(RenderContext& ctx) {
    const View& view = ctx.GetView();
    Box viewBox = view.WorldBox();
    std::vector<Light2D*> seen;  // point lights that reach into the view
    Color ambient{0, 0, 0, 1};
    bool anyGlobal = false, any = false;
    for (Light2D* l : Light2D::Active()) {
        if (l->GetWorld() != &world || !l->IsActiveAndEnabled()) continue;
        // Set before the range test, so a lamp outside the view still makes the scene a lit one.
        // Otherwise the picture would jump to full brightness whenever the last lamp left the
        // view.
        any = true;
        if (l->lightType == LIGHTTYPE::GLOBAL) {
            anyGlobal = true;
            // Global lights add up. A sum above 1 is cut by ToByte, so ambient light can at most
            // show sprites in their own colours.
            ambient.r += l->color.r * l->intensity;
            ambient.g += l->color.g * l->intensity;
            ambient.b += l->color.b * l->intensity;
        } else if (l->intensity > 0.0f && l->radius > 0.0f &&
                   viewBox.Overlaps(Box{l->GetEntity()->Position().xy(), {l->radius, l->radius}})) {
            seen.push_back(l);
        }
    }
    if (!any) return;  // an unlit scene shows its sprites as they are
    if (!anyGlobal) ambient = defaultAmbient;

    auto drawGlow = [&](Light2D* l, float strength) {
        SDL_Texture* tex = GlowTexture(l->innerRadius / l->radius);
        if (!tex) return;
        Vec2 c = view.ToScreen(l->GetEntity()->Position().xy());
        float r = l->radius * view.Scale();
        SDL_FRect dst{c.x - r, c.y - r, r * 2, r * 2};
        // Brighter than 1 is drawn as several passes, each within the colour range.
        int passes = std::clamp(static_cast<int>(std::ceil(strength)), 1, 4);
        // Strength 2.5 gives 3 passes of 0.833. Strength 6 gives 4 passes, each cut to 1, so
        // anything above 4 looks the same.
        float per = std::min(strength / passes, 1.0f);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_ADD);
        // Set anew for each light, because lights with the same step share the texture and would
        // inherit the last one's tint.
        SDL_SetTextureColorMod(tex, ToByte(l->color.r * per), ToByte(l->color.g * per), ToByte(l->color.b * per));
        SDL_SetTextureAlphaMod(tex, ToByte(l->color.a));
        for (int i = 0; i < passes; ++i) SDL_RenderCopyF(renderer, tex, nullptr, &dst);
    };

    // Light map: ambient everywhere, each light adds its disc; it then multiplies the scene.
    SDL_SetRenderTarget(renderer, lightMap);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, ToByte(ambient.r), ToByte(ambient.g), ToByte(ambient.b), 255);
    SDL_RenderClear(renderer);
    for (Light2D* l : seen) drawGlow(l, l->intensity);
    SDL_SetRenderTarget(renderer, screen);
    // MOD multiplies the colours: a scene value of 0.8 under light of 0.5 becomes 0.4, and full
    // light leaves it unchanged.
    SDL_SetTextureBlendMode(lightMap, SDL_BLENDMODE_MOD);
    SDL_RenderCopy(renderer, lightMap, nullptr, nullptr);
    // A faint halo on top makes lamps read as glowing, not just uncovered.
    for (Light2D* l : seen) drawGlow(l, l->intensity * 0.12f);
}

// Chooses the virtual screen's size and its place in the output. Were the base 320 by 180, an
// output of 1366 by 768 would have scale 4. INTEGER keeps the base size, with bars; otherwise the
// screen becomes 342 by 192, drawn 1368 by 768 at x = -1, so one pixel is lost at each side.
RenderSystem::ScreenLayout RenderSystem::Layout(int ow, int oh, SCALINGMODE mode) {
    ScreenLayout out;
    int scale = std::min(ow / kW, oh / kH);
    if (mode == SCALINGMODE::INTEGER || scale < 1) {
        out.picture = Letterbox(ow, oh);
        return out;
    }
    // Whole screen pixels over the whole output, an even count so the centre falls on a
    // pixel edge; a window far from 16:9 keeps bars beyond twice the screen's extent.
    auto cover = [scale](int output, int base) {
        // Rounds up, so that a partly visible pixel at the edge is drawn instead of leaving a gap.
        int n = (output + scale - 1) / scale;
        n += n & 1;
        return std::min(n, 2 * base);
    };
    out.width = cover(ow, kW);
    out.height = cover(oh, kH);
    int w = out.width * scale, h = out.height * scale;
    // Centred: what reaches past the output is split between both edges.
    out.picture = {(ow - w) / 2, (oh - h) / 2, w, h};
    return out;
}

// Falls back to a default layout while the output size is unknown. Handheld devices use INTEGER
// whatever the setting says.
RenderSystem::ScreenLayout RenderSystem::WindowLayout() const {
    int ow = 0, oh = 0;
    if (renderer) SDL_GetRendererOutputSize(renderer, &ow, &oh);
    if (ow <= 0 || oh <= 0) return {};
    return Layout(ow, oh, Application::IsHandheld() ? SCALINGMODE::INTEGER : video.scaling);
}

// Centres the base screen at the largest whole scale. With a base of 320 by 180, 1366 by 768 gives
// 1280 by 720 at (43, 24); 300 by 200 is too small for scale 1 and gives 300 by 168 at (0, 16).
SDL_Rect RenderSystem::Letterbox(int ow, int oh) {
    int scale = std::min(ow / kW, oh / kH);
    if (scale >= 1) return {(ow - kW * scale) / 2, (oh - kH * scale) / 2, kW * scale, kH * scale};
    // Smaller than the virtual screen: shrink, keeping the shape.
    float f = std::min(ow / float(kW), oh / float(kH));
    int w = static_cast<int>(kW * f), h = static_cast<int>(kH * f);
    return {(ow - w) / 2, (oh - h) / 2, w, h};
}

// Undoes what Compose does to the picture. Returns the point unchanged if no window or size is
// known. Points on the bars come out below zero or beyond the screen's size, so callers must
// expect values outside it.
Vec2 RenderSystem::WindowPointToScreen(const RenderSystem* rs, int x, int y, Uint32 windowId) {
    Vec2 p{static_cast<float>(x), static_cast<float>(y)};
    SDL_Window* window = windowId ? SDL_GetWindowFromID(windowId) : nullptr;
    if (!window && rs) window = rs->Window();
    if (!window) return p;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    if (ww <= 0 || wh <= 0) return p;
    // The letterbox is laid out in renderer output pixels, which differ from window
    // points on high-density displays.
    int ow = ww, oh = wh;
    ScreenLayout layout;
    layout.picture = Letterbox(ow, oh);
    // Only this system's own window has a renderer to ask; any other keeps the plain letterbox,
    // measured in window points.
    if (rs && rs->Window() == window && rs->SdlRenderer()) {
        SDL_GetRendererOutputSize(rs->SdlRenderer(), &ow, &oh);
        if (ow <= 0 || oh <= 0) return p;
        layout = rs->WindowLayout();
    }
    const SDL_Rect& box = layout.picture;
    float px = p.x * ow / ww, py = p.y * oh / wh;
    // With a 1280 by 720 box at (43, 24) and a 320 by 180 screen, output pixel (683, 384) maps to
    // (160, 90), the centre.
    return {(px - box.x) * layout.width / box.w, (py - box.y) * layout.height / box.h};
}

void RenderSystem::Compose() {
    SDL_SetRenderTarget(renderer, nullptr);
    // The whole output, even before the renderer has heard of a resize (a window made full
    // screen at creation, with no window manager to announce it).
    SDL_RenderSetViewport(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    // Paints the bars, which the copy below does not cover.
    SDL_RenderClear(renderer);
    SDL_Rect dst = WindowLayout().picture;
    // Copies the pixels as they are; blending would let alpha left in the screen texture mix the
    // picture with the black behind it.
    SDL_SetTextureBlendMode(screen, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer, screen, nullptr, &dst);
}

void RenderSystem::Present() {
    Compose();
    SDL_RenderPresent(renderer);
}

// Returns the window's picture at output size, bars included, or null on failure. The caller frees
// the surface.
SDL_Surface* RenderSystem::CaptureWindow() {
    if (backend != RENDERBACKEND::WINDOW || !renderer || !screen) return nullptr;
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer, &ow, &oh);
    if (ow <= 0 || oh <= 0) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, ow, oh, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    // Drawn again because SDL does not keep the back buffer's contents after a present, and
    // reading it then could give anything.
    Compose();
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) != 0) {
        Log::Error(std::string("RENDER cannot read the window: ") + SDL_GetError());
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

// Returns the virtual screen at its own size, without scaling or bars, or null on failure. The
// caller frees the surface.
SDL_Surface* RenderSystem::CaptureFrame() {
    if (!renderer || !screen) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, screenW, screenH, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    SDL_SetRenderTarget(renderer, screen);
    int rc = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch);
    // Restored before rc is looked at, so both outcomes leave the default target bound.
    SDL_SetRenderTarget(renderer, nullptr);
    if (rc != 0) {
        Log::Error(std::string("RENDER cannot read the screen: ") + SDL_GetError());
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

bool RenderSystem::SaveScreenshot(const std::string& path) {
    // A window run saves what the player sees; an off-screen run saves the bare virtual screen.
    SDL_Surface* s = backend == RENDERBACKEND::WINDOW ? CaptureWindow() : CaptureFrame();
    if (!s) {
        Log::Error("RENDER no picture to save as " + path);
        return false;
    }
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path target(path);
    // An error here is not checked on its own, because the save below then fails and is reported.
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    // Written under a temporary name and renamed when complete, so a failed save does not leave a
    // broken picture under the final name or spoil an earlier one.
    std::string temp = path + ".tmp";
    bool ok = IMG_SavePNG(s, temp.c_str()) == 0;
    SDL_FreeSurface(s);
    if (ok) {
        fs::rename(temp, target, ec);
        ok = !ec;
    }
    if (!ok) {
        // Reuses ec just to keep remove from throwing; the temporary file may not exist at all.
        fs::remove(temp, ec);
        Log::Error("RENDER cannot write the screenshot " + path);
        return false;
    }
    Log::Info("RENDER screenshot saved to " + path);
    return true;
}

}  // namespace fl
