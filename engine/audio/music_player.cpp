/*
 * Plays one theme or jingle at a time on a single music stream, fading the old one out before the
 * next starts. SetTheme, SetHeld and PlayJingle decide what should sound and hand it to Switch,
 * which starts it at once on a free stream or leaves it in `next` behind a fade. Update has to run
 * every frame: it moves the duck level, notices when the stream has run dry, and starts what waits
 * or brings the theme back after a jingle.
 */
#include "engine/audio/music_player.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"

namespace fl {

// Where the stream goes: SDL_mixer's one music stream, or a clock for runs nobody hears.
class MusicOutput {
public:
    virtual ~MusicOutput() = default;
    // Called only when nothing is on the stream.
    virtual bool Start(const MusicTrack& track, float fadeIn) = 0;
    virtual void FadeOut(float seconds) = 0;
    // Something is on the stream: playing, or fading out.
    virtual bool Busy() const = 0;
    virtual void SetVolume(float volume) = 0;
    virtual void Advance(float /*seconds*/) {}
};

namespace {

class NullMusicOutput : public MusicOutput {
public:
    bool Start(const MusicTrack& track, float) override {
        // A theme gets an infinite clock: taking frame times off infinity leaves infinity, so it
        // ends only through FadeOut, whose min() brings the clock down to the fade's length.
        remaining = track.jingle ? track.seconds : std::numeric_limits<float>::infinity();
        return true;
    }
    void FadeOut(float seconds) override { remaining = std::min(remaining, seconds); }
    bool Busy() const override { return remaining > 0; }
    void SetVolume(float) override {}
    void Advance(float seconds) override {
        if (remaining > 0) remaining -= seconds;
    }

private:
    float remaining = 0;  // seconds left on the stream
};

class MixerMusicOutput : public MusicOutput {
public:
    ~MixerMusicOutput() override {
        // Freeing a module that fades out would wait for the fade: halt first.
        Mix_HaltMusic();
        for (auto& [file, music] : loaded)
            if (music) Mix_FreeMusic(music);
    }
    bool Start(const MusicTrack& track, float fadeIn) override {
        Mix_Music* music = Load(track.file);
        if (!music) return false;
        int ms = static_cast<int>(std::lround(fadeIn * 1000.0f));
        // SDL_mixer takes -1 as "loop for ever" and 1 as one pass. It would block here until a
        // running fade-out ended, hence the rule that Start needs an idle stream.
        if (Mix_FadeInMusic(music, track.jingle ? 1 : -1, ms) != 0) {
            Log::Warning("MUSIC: cannot play " + track.file + " (" + Mix_GetError() + ")");
            return false;
        }
        return true;
    }
    void FadeOut(float seconds) override {
        int ms = static_cast<int>(std::lround(seconds * 1000.0f));
        // Mix_FadeOutMusic returns 0 when it could not begin a fade; halting then still frees the
        // stream, which a queued track waits for.
        if (ms <= 0 || Mix_FadeOutMusic(ms) == 0) Mix_HaltMusic();
    }
    bool Busy() const override { return Mix_PlayingMusic() != 0; }
    void SetVolume(float volume) override {
        Mix_VolumeMusic(static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    }

private:
    // Modules load when first played and stay loaded: a track comes back without a new read.
    Mix_Music* Load(const std::string& file) {
        auto it = loaded.find(file);
        if (it != loaded.end()) return it->second;
        Mix_Music* music = Mix_LoadMUS(Assets::Path(file).c_str());
        if (!music) Log::Warning("MUSIC: cannot load " + Assets::Path(file) + " (" + Mix_GetError() + ")");
        // A failed load is stored too, as null, so a bad file is tried and warned about once, not
        // at each start.
        loaded[file] = music;
        return music;
    }
    std::map<std::string, Mix_Music*> loaded;
};

}  // namespace

MusicPlayer::MusicPlayer(bool device, std::string indexFile) : device(device), indexFile(std::move(indexFile)) {
    if (device)
        output = std::make_unique<MixerMusicOutput>();
    else
        output = std::make_unique<NullMusicOutput>();
}

// Defined here, where MusicOutput is a complete type: the header only declares it, and unique_ptr
// needs the full type to delete it.
MusicPlayer::~MusicPlayer() = default;

const std::map<std::string, MusicTrack>& MusicPlayer::Tracks() {
    if (indexLoaded) return tracks;
    // Set before the reading, so a missing or broken list is reported once and not read again at
    // the next lookup.
    indexLoaded = true;
    if (!Assets::Exists(indexFile)) {
        Log::Warning("MUSIC: no track list " + Assets::Path(indexFile) + "; the game plays no music");
        return tracks;
    }
    try {
        Json j = Assets::ReadJson(indexFile);
        const std::string where = Assets::Path(indexFile);
        if (!j.is_object() || !j.contains("tracks") || !j["tracks"].is_object())
            throw LoadError(where + ": \"tracks\" must be an object of tracks by name");
        // Keeps the slash: "music/music.json" gives "music/". Without a slash, npos + 1 wraps to 0
        // and the folder is empty.
        const std::string folder = indexFile.substr(0, indexFile.find_last_of('/') + 1);
        for (auto& [name, t] : j["tracks"].items()) {
            const std::string field = where + ": tracks." + name;
            if (!t.is_object() || !t.contains("file") || !t["file"].is_string())
                throw LoadError(field + ".file must be a file name");
            const std::string file = t["file"].get<std::string>();
            // A module sits beside the list; a listed path may not leave the music folder.
            if (file.empty() || file.find('/') != std::string::npos || file.find('\\') != std::string::npos ||
                file == "." || file == "..")
                throw LoadError(field + ".file must name a file in the music folder, not \"" + file + "\"");
            if (!t.contains("kind") || !t["kind"].is_string() ||
                (t["kind"] != "theme" && t["kind"] != "jingle"))
                throw LoadError(field + ".kind must be \"theme\" or \"jingle\"");
            if (!t.contains("seconds") || !t["seconds"].is_number() || !(t["seconds"].get<double>() > 0))
                throw LoadError(field + ".seconds must be a positive number");
            MusicTrack track;
            track.name = name;
            track.file = folder + file;
            track.jingle = t["kind"] == "jingle";
            track.seconds = t["seconds"].get<float>();
            tracks[name] = track;
        }
    } catch (const std::exception& e) {
        // One bad entry drops the whole list, including the tracks already accepted, so the game
        // has either the full list or no music.
        tracks.clear();
        Log::Error(std::string("MUSIC: ") + e.what());
    }
    return tracks;
}

// Null means silence: an empty name asks for it quietly, an unknown one is warned about once. The
// pointer stays good because `tracks` is not changed after its one load.
const MusicTrack* MusicPlayer::Find(const std::string& name) {
    if (name.empty()) return nullptr;
    auto& all = Tracks();
    auto it = all.find(name);
    if (it != all.end()) return &it->second;
    if (warned.insert(name).second) Log::Warning("MUSIC: unknown track \"" + name + "\"");
    return nullptr;
}

void MusicPlayer::SetTheme(const std::string& track) {
    if (track == theme) return;
    theme = track;
    // Held, nothing follows; a jingle is let finish and the theme follows it.
    if (held || JingleOn()) return;
    Switch(theme, kFadeOutSeconds, kFadeInSeconds);
}

void MusicPlayer::SetHeld(bool h) {
    if (h == held) return;
    held = h;
    // Asked before Switch, which changes `pending` and `next` and with them the answer.
    const bool jingleOn = JingleOn();
    if (held) {
        // The empty name queues silence. A PlayJingle right after replaces it during the same
        // fade, and one made just before is seen by JingleOn, so both orders end with the jingle.
        if (!jingleOn) Switch("", kJingleCutSeconds, 0);
    } else {
        // The popup's choice: whatever the jingle had left gives way to the theme.
        Switch(theme, jingleOn ? kJingleCutSeconds : kFadeOutSeconds, kFadeInSeconds);
    }
}

void MusicPlayer::SetDucked(bool d) { ducked = d; }

bool MusicPlayer::JingleOn() {
    // While something waits, that counts and not what is fading: a jingle on its way out with a
    // theme queued is no longer "on".
    const MusicTrack* t = Find(pending ? next : playing);
    return t && t->jingle;
}

void MusicPlayer::PlayJingle(const std::string& track) {
    const MusicTrack* t = Find(track);
    if (!t) return;
    Switch(track, kJingleCutSeconds, 0);
}

void MusicPlayer::SetBusVolume(float volume) {
    busVolume = std::clamp(volume, 0.0f, 1.0f);
    ApplyVolume();
}

float MusicPlayer::Volume() const { return busVolume * duck; }

void MusicPlayer::ApplyVolume() { output->SetVolume(Volume()); }

void MusicPlayer::Switch(const std::string& track, float fadeOut, float fadeIn) {
    if (output->Busy()) {
        // A fade already running is left alone and just its successor changes. Asking for B and
        // then C within A's 0.45 s fade starts C alone, at the time B would have started.
        if (!pending) output->FadeOut(fadeOut);
        pending = true;
        next = track;
        nextFadeIn = fadeIn;
        return;
    }
    StartNow(track, fadeIn);
}

void MusicPlayer::StartNow(const std::string& track, float fadeIn) {
    // Cleared before anything can fail: an unknown or unplayable track then leaves silence, and
    // Update does not try it again on the next frame.
    pending = false;
    playing.clear();
    const MusicTrack* t = Find(track);
    if (!t) return;
    // Set before the start, so the first samples already have the bus and duck level.
    ApplyVolume();
    if (!output->Start(*t, fadeIn)) return;
    playing = track;
    const std::string started = std::string(t->jingle ? "jingle " : "theme ") + track;
    ++starts[started];
    // A session may load scenes for hours: keep the recent starts, count the rest.
    if (history.size() >= kHistoryLength) history.erase(history.begin());
    history.push_back(started);
    Log::Info("MUSIC: " + started);
}

void MusicPlayer::Update(float seconds) {
    output->Advance(seconds);
    const float target = ducked ? kDuckLevel : 1.0f;
    // The full way is 0.65 in 0.25 s: a frame of 1/60 s moves about 0.043, so ducking takes 15
    // frames. The min and max below stop it at the target.
    const float step = (1.0f - kDuckLevel) * seconds / kDuckSeconds;
    const float before = duck;
    duck = duck < target ? std::min(target, duck + step) : std::max(target, duck - step);
    if (duck != before) ApplyVolume();
    if (output->Busy()) return;
    // A queued request goes before the return to the theme, so a jingle cut short by another does
    // not bring the theme in between.
    if (pending) {
        StartNow(next, nextFadeIn);
        return;
    }
    if (playing.empty()) return;
    // The stream ran out: a jingle is over (a theme loops and never does).
    const MusicTrack* ended = Find(playing);
    playing.clear();
    // When held, the stream stays silent until SetHeld(false) starts the theme.
    if (ended && ended->jingle && !held) StartNow(theme, kFadeInSeconds);
}

}  // namespace fl
