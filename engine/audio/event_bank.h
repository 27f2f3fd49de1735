// The sound event bank: event paths ("event:/hero/jump") mapped to rendered sounds, a bus,
// volume and pitch ranges, looping and distance settings. Loaded from a JSON file whose
// sounds are synthesis parameter sets, rendered once: at load, later on a worker thread
// (windowed runs, so the first frame does not wait; the worker reads them from the sound
// cache when an earlier run left them there, SoundCache), or never (runs nobody hears,
// which need only each sound's length).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace fl {

using SampleBuffer = std::vector<float>;  // mono, -1..1, at the bank's sample rate

// A named parameter of an event scales its volume: value `from`..`to` maps linearly to
// volume factor `volumeFrom`..`volumeTo` (clamped at the ends).
struct AudioEventParameter {
    float from = 0, to = 1;
    float volumeFrom = 1, volumeTo = 1;
    float defaultValue = 0;
    float VolumeAt(float value) const;
};

struct AudioEventDesc {
    std::string path;
    std::string bus = "vca:/fx";
    // clips[sound][variant]: each sound of the event pre-rendered across its pitch range;
    // null until rendered. lengths[sound][variant]: its sample count, known at load.
    std::vector<std::vector<std::shared_ptr<const SampleBuffer>>> clips;
    std::vector<std::vector<size_t>> lengths;
    float volumeMin = 1, volumeMax = 1;
    float pitchMin = 1, pitchMax = 1;
    bool loop = false;
    bool spatial = true;       // false: heard the same anywhere (menus, ambience)
    float minDistance = 10;    // full volume up to here (world units)
    float maxDistance = 30;    // silent from here on
    float panDistance = 15;    // fully to one side at this horizontal offset
    std::map<std::string, AudioEventParameter> parameters;
};

class EventBank {
public:
    static constexpr int kPitchVariants = 5;

    enum class RENDER { NOW, LATER };
    // Parses a bank, and renders it unless LATER. Throws LoadError naming the file and the
    // field for a malformed bank; one bad event fails the whole file so authors see it at once.
    static std::shared_ptr<EventBank> FromJson(const nlohmann::json& j, const std::string& file, int sampleRate,
                                               RENDER render = RENDER::NOW);
    // content/<relative> (or an absolute path), cached per sample rate.
    static std::shared_ptr<EventBank> Load(const std::string& relative, int sampleRate, RENDER render = RENDER::NOW);
    ~EventBank();

    // Starts rendering the sounds not rendered yet on a worker thread (once): read from
    // `cacheFile` when it holds them, else rendered and written there ("" for no cache).
    void RenderInBackground(const std::string& cacheFile = "");
    // The key of this bank's sounds in the sound cache.
    uint64_t CacheKey() const { return cacheKey; }
    // The samples of every sound, [sound of every event][variant], once Rendered().
    std::vector<std::vector<std::shared_ptr<const SampleBuffer>>> AllClips() const;
    // True once every clip is in place. Call from the main thread: finished work from the
    // worker is taken into the events here.
    bool Rendered();
    // A clip of an event, rendered here if the worker has not got to it yet.
    std::shared_ptr<const SampleBuffer> Clip(const AudioEventDesc& event, size_t sound, size_t variant);

    const AudioEventDesc* Find(const std::string& path) const;
    const std::map<std::string, AudioEventDesc>& Events() const { return events; }
    // Bus paths and their starting volumes.
    const std::map<std::string, float>& Buses() const { return buses; }
    int SampleRate() const { return sampleRate; }

    struct Recipe;  // how one sound of one event is made

private:
    struct Renders;  // the worker and what it made
    void RenderNow();

    std::vector<Recipe> recipes;
    std::unique_ptr<Renders> renders;
    bool rendered = false;
    uint64_t cacheKey = 0;
    std::map<std::string, AudioEventDesc> events;
    std::map<std::string, float> buses;
    int sampleRate = 44100;
};

}  // namespace fl
