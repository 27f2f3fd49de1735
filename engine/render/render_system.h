// RenderSystem: draws the world into the 480x270 virtual screen and shows it in the
// window, scaled by whole numbers with black bars (letterbox).
//
// Backends:
//   WINDOW     an SDL window ("Frostleaf", resizable, F11 full screen, vsync)
//   OFFSCREEN  a software renderer without a window (headless screenshots, tests)
//   NONE       draws nothing (headless runs)
// Draw order: renderers and tilemaps by sorting layer, order in layer, then depth (larger
// z further back); then the lights; then overlays (UI); then the debug overlay (F3).
#pragma once

#include <SDL.h>

#include <map>
#include <memory>
#include <string>

#include "engine/core/event.h"
#include "engine/core/world.h"
#include "engine/render/render_context.h"

namespace fl {

struct LaunchOptions;
class Tile;
class Tilemap;

enum class RENDERBACKEND { NONE, OFFSCREEN, WINDOW };

class RenderSystem : public System {
public:
    struct Settings {
        RENDERBACKEND backend = RENDERBACKEND::OFFSCREEN;
        std::string screenshot;    // PNG written at screenshotFrame, at frame `frames`, or at exit
        int screenshotFrame = -1;
        int frames = -1;
    };
    // Backend for a run: NONE headless, OFFSCREEN headless with a screenshot or with the
    // dummy video driver, WINDOW otherwise.
    static Settings SettingsFor(const LaunchOptions& options);

    RenderSystem(World& world, Settings settings);
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    static RenderSystem* Of(const World* world);

    void Render() override;
    void EntityDestroyed(Entity* e) override;

    // Draws the world as its main camera sees it into the virtual screen. False without a backend.
    bool DrawFrame();
    // A copy of the virtual screen as last drawn (RGBA32; the caller frees it). Null without a backend.
    SDL_Surface* CaptureFrame();
    // Writes the virtual screen as last drawn to a PNG (temp file, then rename).
    bool SaveScreenshot(const std::string& path);
    // Takes the run's screenshot now if it is still due (the run is ending). False when the
    // run asked for one and it could not be written, now or at its frame.
    bool FinishScreenshot();

    RENDERBACKEND Backend() const { return backend; }
    SDL_Renderer* SdlRenderer() const { return renderer; }
    SDL_Window* Window() const { return window; }
    int FramesDrawn() const { return framesDrawn; }
    int LastDrawCalls() const { return lastDrawCalls; }
    bool DebugOverlay() const { return debugOverlay; }
    void SetDebugOverlay(bool on);
    void ToggleFullscreen();

    // Where the virtual screen lands in a renderer output of outputW x outputH pixels: the
    // largest whole-number scale that fits, centred; a smaller output shrinks it keeping
    // its shape.
    static SDL_Rect Letterbox(int outputW, int outputH);
    // A point of a window (mouse, touch) in virtual-screen pixels, through the letterbox.
    // `rs` may be null; without a window the point is taken as already in screen pixels.
    // A windowed render system also maps the input system's pointers with it.
    static Vec2 WindowPointToScreen(const RenderSystem* rs, int x, int y, Uint32 windowId);

    // Ambient light of lit scenes without a global light.
    Color defaultAmbient{0.35f, 0.35f, 0.45f, 1.0f};

    // Raised after the world and its lights are drawn, target = the virtual screen (UI).
    static Event<RenderContext&> OnDrawOverlay;

private:
    void CreateWindowBackend();
    bool CreateOffscreenBackend();
    void DestroyBackend();
    void HandleEvent(const SDL_Event& e);
    void DrawWorld(RenderContext& ctx);
    void DrawTilemap(RenderContext& ctx, const Tilemap& map) const;
    void DrawLights(RenderContext& ctx);
    SDL_Texture* GlowTexture(float inner);
    SpritePtr TileSprite(const std::shared_ptr<const Tile>& tile) const;
    void Present();
    void MaybeScreenshot();

    World& world;
    Settings settings;
    RENDERBACKEND backend = RENDERBACKEND::NONE;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* offscreen = nullptr;
    SDL_Texture* screen = nullptr;    // the virtual screen
    SDL_Texture* lightMap = nullptr;
    std::map<int, SDL_Texture*> glows;  // by inner radius step
    std::unique_ptr<TextureCache> textures;
    mutable std::map<const Tile*, std::pair<std::weak_ptr<const Tile>, SpritePtr>> tileSprites;
    bool ownsVideo = false;
    bool debugOverlay = false;
    bool screenshotTaken = false;
    bool screenshotFailed = false;
    int framesDrawn = 0;
    int lastDrawCalls = 0;
    static inline RenderSystem* pointerMapperOwner = nullptr;  // whose window maps input pointers
};

}  // namespace fl
