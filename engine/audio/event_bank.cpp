/*
 * Turns a bank's JSON into event descriptions and a parallel list of recipes, one for each sound
 * of each event, then turns recipes into sample buffers. Parsing works out every variant's length
 * without rendering, so a bank is usable for timing straight away. Samples are made at once, on a
 * worker thread, or singly when a clip is wanted early. The worker shares just the Renders block
 * with the bank; its finished clips move into the events when Rendered is called, so the event
 * table is changed on the caller's side alone.
 */
#include "engine/audio/event_bank.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include "engine/audio/sfx_synth.h"
#include "engine/audio/sound_cache.h"
#include "engine/core/assets.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/core/startup_trace.h"

namespace fl {

// With from 0, to 10 and volumes 0.2..1, a value of 5 gives 0.6 and 20 is clamped to 1. An empty
// range would divide by zero, so it yields volumeTo for any value.
float AudioEventParameter::VolumeAt(float value) const {
    if (to == from) return volumeTo;
    return Lerp(volumeFrom, volumeTo, Clamp01((value - from) / (to - from)));
}

namespace {

// Carries the file name so that each failure names the file, the place and the problem. The typed
// readers return the fallback, or leave the caller's defaults alone, when a field is absent.
struct Reader {
    std::string file;

    [[noreturn]] void Fail(const std::string& where, const std::string& problem) const {
        throw LoadError(file + ": " + where + ": " + problem);
    }
    void Range(const nlohmann::json& e, const char* key, const std::string& where, float& lo, float& hi) const {
        if (!e.contains(key)) return;
        const auto& v = e[key];
        if (v.is_number()) {
            // A single number means a fixed value: 1.2 becomes 1.2..1.2, which later code
            // recognises by equal ends.
            lo = hi = v.get<float>();
        } else if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number()) {
            lo = v[0].get<float>();
            hi = v[1].get<float>();
        } else {
            Fail(where, std::string("field \"") + key + "\" must be a number or [min, max]");
        }
        if (lo > hi) Fail(where, std::string("field \"") + key + "\" has min above max");
    }
    float Number(const nlohmann::json& e, const char* key, const std::string& where, float fallback) const {
        if (!e.contains(key)) return fallback;
        if (!e[key].is_number()) Fail(where, std::string("field \"") + key + "\" must be a number");
        return e[key].get<float>();
    }
    bool Bool(const nlohmann::json& e, const char* key, const std::string& where, bool fallback) const {
        if (!e.contains(key)) return fallback;
        if (!e[key].is_boolean()) Fail(where, std::string("field \"") + key + "\" must be true or false");
        return e[key].get<bool>();
    }
    // A sound is a parameter set or {"layers": [parameter sets]}.
    std::vector<SynthParams> Layers(const nlohmann::json& s, const std::string& where) const {
        // Never returned empty: an empty list is refused and a plain sound gives one layer.
        // FromJson relies on this to tell a named sound not yet read.
        std::vector<SynthParams> layers;
        try {
            if (s.is_object() && s.contains("layers")) {
                if (!s["layers"].is_array() || s["layers"].empty() || s.size() != 1)
                    Fail(where, "\"layers\" must be the only field, a non-empty list");
                for (size_t i = 0; i < s["layers"].size(); ++i)
                    layers.push_back(SynthParamsFromJson(s["layers"][i], "layer " + std::to_string(i)));
            } else {
                layers.push_back(SynthParamsFromJson(s, "parameters"));
            }
        } catch (const LoadError& e) {
            // A message that starts with the file name came from Fail and is already complete.
            // Others come from the parameter parser and still need the file and place put in
            // front.
            if (std::string(e.what()).rfind(file, 0) == 0) throw;
            Fail(where, e.what());
        }
        return layers;
    }
};

}  // namespace

// event and sound locate the slot this fills, events[event].clips[sound]; pitches and lengths run
// parallel, one entry per variant. It holds values and no pointers, so the worker can own a full
// copy.
struct EventBank::Recipe {
    std::string event;
    size_t sound = 0;
    std::string shared;  // name of a sound several events use, rendered once; "" for its own
    std::vector<SynthParams> layers;
    std::vector<float> pitches;  // one per variant
    bool loop = false;
    int crossfade = 0;           // samples
    std::vector<size_t> lengths;  // per variant, as the event says
};

// The block the worker writes its result to. The bank owns it, and its destructor joins the thread
// before the members go, so the worker's raw pointer stays valid for as long as it runs.
struct EventBank::Renders {
    std::thread worker;
    std::mutex lock;
    bool done = false;  // under lock
    std::vector<std::vector<std::shared_ptr<const SampleBuffer>>> made;  // per recipe, once done
    std::atomic<bool> stop{false};  // the bank is going: nobody will hear the rest
    ~Renders() {
        stop = true;  // a game quitting early does not wait for the whole bank
        // Destroying a std::thread that is still joinable would end the program.
        if (worker.joinable()) worker.join();
    }
};

namespace {

using Clips = std::vector<std::shared_ptr<const SampleBuffer>>;

// The variants of every recipe; a shared sound is rendered once for all its events.
// With `stop`, the rendering ends early once it is set (the list is then short).
std::vector<Clips> RenderRecipes(const std::vector<EventBank::Recipe>& recipes, int rate,
                                 const std::atomic<bool>* stop = nullptr) {
    // Local to the call: two separate calls each render a shared sound for themselves.
    std::map<std::string, std::shared_ptr<const SampleBuffer>> shared;
    std::vector<Clips> out;
    out.reserve(recipes.size());
    for (const auto& r : recipes) {
        // Tested between recipes, so a bank being destroyed still waits for the sound in progress,
        // with all its variants.
        if (stop && *stop) break;
        std::shared_ptr<const SampleBuffer> base;
        if (!r.shared.empty()) {
            auto& cached = shared[r.shared];
            if (!cached) cached = std::make_shared<SampleBuffer>(SfxSynth::RenderLayers(r.layers, rate));
            base = cached;
        } else {
            base = std::make_shared<SampleBuffer>(SfxSynth::RenderLayers(r.layers, rate));
        }
        Clips variants;
        for (float pitch : r.pitches) {
            // A copy even at pitch 1, because MakeLoop edits the samples in place and base may
            // belong to several events.
            SampleBuffer samples = pitch == 1.0f ? *base : SfxSynth::Resample(*base, pitch);
            if (r.loop) SfxSynth::MakeLoop(samples, r.crossfade);
            // An unlooped variant at pitch 1 equals base, so it shares that buffer and the copy is
            // dropped.
            variants.push_back(pitch == 1.0f && !r.loop ? base : std::make_shared<const SampleBuffer>(std::move(samples)));
        }
        out.push_back(std::move(variants));
    }
    return out;
}

}  // namespace

// Throws at the first bad field, before a bank is returned. The checks also protect later
// arithmetic: mixing divides by the distance span and by panDistance, and picking a sound needs
// non-empty lists.
std::shared_ptr<EventBank> EventBank::FromJson(const nlohmann::json& j, const std::string& file, int rate,
                                               RENDER render) {
    Reader r{file};
    if (!j.is_object()) r.Fail("bank", "expected a JSON object");
    auto bank = std::make_shared<EventBank>();
    bank->sampleRate = rate;

    if (j.contains("buses")) {
        if (!j["buses"].is_object()) r.Fail("buses", "expected an object of bus path to volume");
        for (auto& [path, v] : j["buses"].items()) {
            if (!v.is_number()) r.Fail("buses / " + path, "volume must be a number");
            bank->buses[path] = Clamp01(v.get<float>());
        }
    }

    // Named sounds, shared by events that refer to them.
    std::map<std::string, nlohmann::json> named;
    if (j.contains("sounds")) {
        if (!j["sounds"].is_object()) r.Fail("sounds", "expected an object of sound name to parameters");
        // Kept as raw JSON until an event refers to it, so the parameters of an unused sound are
        // not checked.
        for (auto& [name, s] : j["sounds"].items()) named[name] = s;
    }
    std::map<std::string, std::vector<SynthParams>> namedLayers;  // read once each

    if (!j.contains("events") || !j["events"].is_object()) r.Fail("events", "missing or not an object");
    for (auto& [path, e] : j["events"].items()) {
        std::string where = "event \"" + path + "\"";
        if (!e.is_object()) r.Fail(where, "expected an object");
        // Unlisted fields are refused, so a misspelt name fails loudly instead of silently leaving
        // a default. A new field must be added here as well as read below.
        static const char* known[] = {"sounds", "bus", "volume", "pitch", "loop", "loopCrossfade", "spatial",
                                      "minDistance", "maxDistance", "panDistance", "parameters"};
        for (auto& item : e.items()) {
            const std::string& key = item.key();
            if (std::find_if(std::begin(known), std::end(known), [&](const char* k) { return key == k; }) ==
                std::end(known))
                r.Fail(where, "unknown field \"" + key + "\"");
        }

        AudioEventDesc d;
        d.path = path;
        if (e.contains("bus")) {
            if (!e["bus"].is_string()) r.Fail(where, "field \"bus\" must be a bus path");
            d.bus = e["bus"].get<std::string>();
        }
        // Applies to the default bus too: an event that leaves "bus" out still needs "vca:/fx"
        // listed under the bank's "buses".
        if (!bank->buses.count(d.bus)) r.Fail(where, "field \"bus\": unknown bus \"" + d.bus + "\"");
        r.Range(e, "volume", where, d.volumeMin, d.volumeMax);
        r.Range(e, "pitch", where, d.pitchMin, d.pitchMax);
        // Range has already ensured min <= max, so testing the low end covers the whole pitch
        // range.
        if (d.pitchMin <= 0) r.Fail(where, "field \"pitch\" must be above 0");
        d.loop = r.Bool(e, "loop", where, false);
        d.spatial = r.Bool(e, "spatial", where, true);
        d.minDistance = r.Number(e, "minDistance", where, d.minDistance);
        d.maxDistance = r.Number(e, "maxDistance", where, d.maxDistance);
        d.panDistance = r.Number(e, "panDistance", where, d.panDistance);
        // Equal distances would make the fade-out span in AudioSystem::Mix zero.
        if (d.maxDistance <= d.minDistance) r.Fail(where, "maxDistance must be above minDistance");
        if (d.panDistance <= 0) r.Fail(where, "field \"panDistance\" must be above 0");
        float crossfade = r.Number(e, "loopCrossfade", where, 0.25f);

        if (e.contains("parameters")) {
            if (!e["parameters"].is_object()) r.Fail(where, "field \"parameters\" must be an object");
            for (auto& [name, pj] : e["parameters"].items()) {
                std::string pw = where + " / parameter \"" + name + "\"";
                if (!pj.is_object()) r.Fail(pw, "expected an object");
                AudioEventParameter p;
                // Range refuses a first value above the second, for the volumes too, so volume
                // cannot fall as the parameter rises.
                r.Range(pj, "range", pw, p.from, p.to);
                r.Range(pj, "volume", pw, p.volumeFrom, p.volumeTo);
                // Read after the range because the fallback is its low end.
                p.defaultValue = r.Number(pj, "default", pw, p.from);
                d.parameters[name] = p;
            }
        }

        if (!e.contains("sounds") || !e["sounds"].is_array() || e["sounds"].empty())
            r.Fail(where, "field \"sounds\" must be a non-empty list");
        for (size_t i = 0; i < e["sounds"].size(); ++i) {
            const auto& s = e["sounds"][i];
            std::string sw = where + " / sounds[" + std::to_string(i) + "]";
            Recipe recipe;
            recipe.event = path;
            recipe.sound = i;
            if (s.is_string()) {
                std::string name = s.get<std::string>();
                auto it = named.find(name);
                if (it == named.end()) r.Fail(sw, "no sound named \"" + name + "\"");
                // A reference into the map, so the first use fills the entry and later events
                // reuse it.
                auto& layers = namedLayers[name];
                if (layers.empty()) layers = r.Layers(it->second, "sound \"" + name + "\"");
                recipe.shared = name;
                recipe.layers = layers;
            } else {
                recipe.layers = r.Layers(s, sw);
            }
            // A fixed pitch needs one variant; a range is sampled at kPitchVariants evenly spaced
            // pitches.
            int count = d.pitchMin == d.pitchMax ? 1 : kPitchVariants;
            recipe.loop = d.loop;
            // Seconds to samples: 0.25 at 44100 Hz gives 11025.
            recipe.crossfade = static_cast<int>(crossfade * rate);
            size_t baseLength = SfxSynth::LayersLength(recipe.layers, rate);
            std::vector<size_t> lengths;
            for (int v = 0; v < count; ++v) {
                // For 0.8..1.2 with five variants the step is 0.1: 0.8, 0.9, 1.0, 1.1, 1.2. The
                // count == 1 case avoids dividing by zero.
                float pitch = count == 1 ? d.pitchMin : d.pitchMin + (d.pitchMax - d.pitchMin) * v / (count - 1);
                recipe.pitches.push_back(pitch);
                // Follows the steps of RenderRecipes, resampling and then looping, so the length
                // is known before any samples exist. Changing one side means changing the other.
                size_t n = SfxSynth::ResampledLength(baseLength, pitch);
                lengths.push_back(d.loop ? SfxSynth::LoopLength(n, recipe.crossfade) : n);
            }
            // Null pointers in the final shape, so clips can be indexed by sound and variant
            // before rendering.
            d.clips.emplace_back(count);
            recipe.lengths = lengths;
            d.lengths.push_back(std::move(lengths));
            bank->recipes.push_back(std::move(recipe));
        }
        bank->events[path] = std::move(d);
    }
    // Made from the parsed JSON and the rate, so whitespace in the file does not matter, while a
    // change to any field feeds into the key.
    bank->cacheKey = SoundCache::Key(j.dump(), rate);
    if (render == RENDER::NOW) bank->RenderNow();
    return bank;
}

// Defined here because unique_ptr needs the complete Renders type to delete it.
EventBank::~EventBank() = default;  // joins a running worker

void EventBank::RenderNow() {
    if (rendered) return;
    if (renders) {  // already under way: wait for it
        // Once joined, the worker has set done, so the Rendered call below takes its clips in.
        if (renders->worker.joinable()) renders->worker.join();
        Rendered();
        return;
    }
    std::vector<Clips> made = RenderRecipes(recipes, sampleRate);
    // RenderRecipes keeps the recipe order, so index i matches in both lists.
    for (size_t i = 0; i < recipes.size(); ++i) events[recipes[i].event].clips[recipes[i].sound] = std::move(made[i]);
    rendered = true;
}

void EventBank::RenderInBackground(const std::string& cacheFile) {
    // Makes repeated calls harmless, as when a cached bank is handed to a second audio system.
    if (rendered || renders) return;
#ifdef __EMSCRIPTEN__
    // The browser build has no threads.
    RenderNow();
    return;
#endif
    renders = std::make_unique<Renders>();
    // A plain pointer will do for the thread, since the Renders destructor waits for it.
    Renders* r = renders.get();
    // The worker reads only its own copy of the recipes and writes only `r`.
    r->worker = std::thread([r, work = recipes, rate = sampleRate, key = cacheKey, cacheFile] {
        std::vector<Clips> made;
        std::vector<std::vector<size_t>> lengths;
        // The sample counts the cache is asked to match, per recipe and variant.
        for (const Recipe& recipe : work) lengths.push_back(recipe.lengths);
        if (!cacheFile.empty() && SoundCache::Read(cacheFile, key, lengths, made)) {
            StartupTrace::Mark("audio: sounds read from the cache (worker)");
        } else {
            // May come back short when stop is set; the size test below keeps such a partial list
            // out of the cache.
            made = RenderRecipes(work, rate, &r->stop);
            StartupTrace::Mark("audio: sounds rendered (worker)");
            // Kept for the next start; a cache that cannot be written only costs that start.
            if (!cacheFile.empty() && made.size() == work.size()) SoundCache::Write(cacheFile, key, made, nullptr);
        }
        // made and done change under one lock, so whoever sees done also sees the full result.
        std::lock_guard<std::mutex> hold(r->lock);
        r->made = std::move(made);
        r->done = true;
    });
}

// Does not wait for rendering to finish: returns false while the worker is busy and moves its
// clips in on the first call after it is done.
bool EventBank::Rendered() {
    if (rendered || !renders) return rendered;
    {
        std::lock_guard<std::mutex> hold(renders->lock);
        // After done the worker no longer touches made, so the moves below need no lock. They
        // replace clips that Clip rendered meanwhile; buffers already handed out live on through
        // their shared pointers.
        if (!renders->done) return false;
    }
    for (size_t i = 0; i < recipes.size(); ++i)
        events[recipes[i].event].clips[recipes[i].sound] = std::move(renders->made[i]);
    renders->made.clear();
    rendered = true;
    return true;
}

std::shared_ptr<EventBank> EventBank::Load(const std::string& relative, int rate, RENDER render) {
    // The rate is part of the key, as in "audio/bank.json@44100", because the samples and lengths
    // depend on it.
    std::string key = relative + "@" + std::to_string(rate);
    if (auto cached = Assets::Cached<EventBank>(key)) {
        // The cached bank may have been loaded with LATER, so its clips may still be due;
        // RenderNow returns at once if they are in place.
        if (render == RENDER::NOW) cached->RenderNow();
        return cached;
    }
    bool absolute = !relative.empty() && relative[0] == '/';
    auto bank = absolute ? FromJson(Assets::ReadJsonFile(relative), relative, rate, render)
                         : FromJson(Assets::ReadJson(relative), Assets::Path(relative), rate, render);
    // Not reached when parsing throws, so a malformed bank is not stored.
    Assets::Store<EventBank>(key, bank);
    return bank;
}

// Tries the slot, then the worker's finished results, then renders on the calling thread. event
// must be this bank's own description, as returned by Find, because the new clips are written to
// the bank's table and read back through event.
std::shared_ptr<const SampleBuffer> EventBank::Clip(const AudioEventDesc& event, size_t sound, size_t variant) {
    if (auto& c = event.clips[sound][variant]) return c;
    if (Rendered()) return event.clips[sound][variant];
    for (const Recipe& r : recipes)
        if (r.event == event.path && r.sound == sound) {
            // Renders all variants of this sound, so another pitch of it needs no further work.
            // The worker is not told and may render it again.
            events[r.event].clips[sound] = std::move(RenderRecipes({r}, sampleRate).front());
            break;
        }
    return event.clips[sound][variant];
}

// Follows recipe order, the same order the worker uses for the cache. Clips not rendered yet
// appear as null pointers.
std::vector<Clips> EventBank::AllClips() const {
    std::vector<Clips> out;
    for (const Recipe& r : recipes) out.push_back(events.at(r.event).clips[r.sound]);
    return out;
}

// The pointer stays valid as long as the bank: map entries do not move, and rendering fills their
// clips in place.
const AudioEventDesc* EventBank::Find(const std::string& path) const {
    auto it = events.find(path);
    return it == events.end() ? nullptr : &it->second;
}

}  // namespace fl
