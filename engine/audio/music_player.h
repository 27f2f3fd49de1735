// The game's music: tracker modules (content/music/, listed in music.json) streamed by
// SDL_mixer's music API. A theme loops until another is asked for; changing themes fades
// the old one out and the new one in (SDL_mixer streams one module at a time, so the two
// fades follow each other, under a second in all). A jingle stops the theme and plays once;
// while the theme is held (a win or fail popup is up) nothing follows it, otherwise the
// theme comes back. Ducking lowers the music alone, for a paused game.
//
// The music plays on the ambience bus: its volume is the bus volume times the duck level.
// Without a device the same state runs on a clock (a jingle lasts its listed length), so
// headless runs and tests see what a player would hear. Nothing is read or loaded until a
// track is first asked for.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace fl {

class MusicOutput;

struct MusicTrack {
    std::string name;
    std::string file;     // content-relative path of the module
    bool jingle = false;  // plays once; a theme loops
    float seconds = 0;    // one pass
};

class MusicPlayer {
public:
    static constexpr const char* kIndexFile = "music/music.json";
    static constexpr const char* kBus = "vca:/amb";
    static constexpr float kFadeOutSeconds = 0.45f;    // old theme out ...
    static constexpr float kFadeInSeconds = 0.5f;      // ... new theme in: under a second
    static constexpr float kJingleCutSeconds = 0.12f;  // a theme gives way to a jingle quickly
    static constexpr float kDuckLevel = 0.35f;         // about -9 dB while paused
    static constexpr float kDuckSeconds = 0.25f;       // how long the duck takes either way

    // `device`: SDL_mixer's audio is open and the modules are heard.
    MusicPlayer(bool device, std::string indexFile = kIndexFile);
    ~MusicPlayer();

    // The theme of what is on screen ("" for silence). Asking again for the same one keeps
    // it playing where it is.
    void SetTheme(const std::string& track);
    // Held: the theme stays off (a jingle may still play). Let go, the theme starts again.
    void SetHeld(bool held);
    void SetDucked(bool ducked);
    // Stops the theme and plays the jingle once.
    void PlayJingle(const std::string& track);
    void SetBusVolume(float volume);

    // Once per frame with real seconds: fades, ducking, jingles ending, queued starts.
    void Update(float seconds);

    const std::string& Theme() const { return theme; }
    // What is on the stream now (the theme, a jingle, or "" for silence).
    const std::string& Playing() const { return playing; }
    bool Held() const { return held; }
    bool Ducked() const { return ducked; }
    // The music's own level now: bus x duck (0..1).
    float Volume() const;
    // The themes and jingles started last, oldest first ("theme forest", "jingle clear"):
    // the whole story of a short run, the latest kHistoryLength of a long session.
    static constexpr size_t kHistoryLength = 64;
    const std::vector<std::string>& History() const { return history; }
    // How often each of them started in the whole session.
    const std::map<std::string, int>& Starts() const { return starts; }
    // The listed tracks (loads the list when not loaded yet).
    const std::map<std::string, MusicTrack>& Tracks();
    bool UsingDevice() const { return device; }

private:
    const MusicTrack* Find(const std::string& name);
    void Switch(const std::string& track, float fadeOut, float fadeIn);
    void StartNow(const std::string& track, float fadeIn);
    void ApplyVolume();
    // A jingle plays or waits for the stream.
    bool JingleOn();

    bool device;
    std::string indexFile;
    bool indexLoaded = false;
    std::map<std::string, MusicTrack> tracks;
    std::set<std::string> warned;
    std::unique_ptr<MusicOutput> output;

    std::string theme;
    std::string playing;         // on the stream (fading out included)
    bool pending = false;        // something waits for the stream to be free
    std::string next;            // ... this ("" = stay silent)
    float nextFadeIn = 0;
    bool held = false;
    bool ducked = false;
    float duck = 1.0f;           // current duck factor, moving toward the target
    float busVolume = 1.0f;
    std::vector<std::string> history;
    std::map<std::string, int> starts;
};

}  // namespace fl
