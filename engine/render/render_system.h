// RenderSystem: draws the world into the virtual screen and shows it in the window, scaled
// by whole numbers with nearest sampling. The screen is 480x270; in the FILL scaling mode
// (VideoSettings) it grows to the window's shape so the picture covers the window, in the
// INTEGER mode it stays 480x270 with black bars (letterbox).
//
// Backends:
//   WINDOW     an SDL window ("Frostleaf", resizable, F11 full screen, VideoSettings)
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
#include "engine/render/camera.h"
#include "engine/render/render_context.h"
#include "engine/render/video_settings.h"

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
        int fullscreen = -1;  // --fullscreen 1, --windowed 0, else the stored setting (-1)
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
    // The window's picture as the player sees it, borders included (RGBA32; the caller frees
    // it). Null without a window.
    SDL_Surface* CaptureWindow();
    // Writes the last drawn picture to a PNG (temp file, then rename): the window as shown
    // when there is one, else the virtual screen.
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
    // F11: full screen on or off, stored with the video settings.
    void ToggleFullscreen();

    // The video settings in use; ApplyVideo takes new ones at once (full screen, window
    // scale, vsync; the scaling mode from the next frame). It does not store them.
    const VideoSettings& Video() const { return video; }
    void ApplyVideo(const VideoSettings& settings);
    // The largest window scale that leaves room on the desktop (what window scale 0 picks).
    int FitWindowScale() const;

    // Where the virtual screen lands in a renderer output of outputW x outputH pixels: the
    // largest whole-number scale that fits, centred; a smaller output shrinks it keeping
    // its shape.
    static SDL_Rect Letterbox(int outputW, int outputH);
    // The virtual screen's size for an output and the rect its picture covers there (which
    // may reach past the output's edges by less than one screen pixel in FILL).
    struct ScreenLayout {
        int width = Camera::kVirtualWidth;
        int height = Camera::kVirtualHeight;
        SDL_Rect picture{0, 0, Camera::kVirtualWidth, Camera::kVirtualHeight};
    };
    static ScreenLayout Layout(int outputW, int outputH, SCALINGMODE mode);
    // A point of a window (mouse, touch) in virtual-screen pixels, through the layout.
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
    bool CreateScreenTextures(int width, int height);
    // The layout of the window's output now (the handheld keeps 480x270).
    ScreenLayout WindowLayout() const;
    void Compose();  // the virtual screen into the window's output
    void DestroyBackend();
    void HandleEvent(const SDL_Event& e);
    void DrawWorld(RenderContext& ctx);
    void DrawTilemap(RenderContext& ctx, const Tilemap& map) const;
    void DrawLights(RenderContext& ctx);
    SDL_Texture* GlowTexture(float inner);
    void PrepareDrawing();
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
    int screenW = Camera::kVirtualWidth, screenH = Camera::kVirtualHeight;
    VideoSettings video;
    SDL_Texture* lightMap = nullptr;
    std::map<int, SDL_Texture*> glows;  // by inner radius step
    std::unique_ptr<TextureCache> textures;
    mutable std::map<const Tile*, std::pair<std::weak_ptr<const Tile>, SpritePtr>> tileSprites;
    bool ownsVideo = false;
    bool prepareScene = true;  // a scene was loaded: its textures go up before its first frame
    bool warmedUp = false;     // sprites and panels have been drawn once
    bool warmedGlow = false;   // so have glows
    bool debugOverlay = false;
    bool screenshotTaken = false;
    bool screenshotFailed = false;
    int framesDrawn = 0;
    int lastDrawCalls = 0;
    static inline RenderSystem* pointerMapperOwner = nullptr;  // whose window maps input pointers
};

}  // namespace fl
