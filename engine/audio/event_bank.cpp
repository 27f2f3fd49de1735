#include "engine/audio/event_bank.h"

#include <algorithm>

#include "engine/audio/sfx_synth.h"
#include "engine/core/assets.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"

namespace fl {

float AudioEventParameter::VolumeAt(float value) const {
    if (to == from) return volumeTo;
    return Lerp(volumeFrom, volumeTo, Clamp01((value - from) / (to - from)));
}

namespace {

struct Reader {
    std::string file;

    [[noreturn]] void Fail(const std::string& where, const std::string& problem) const {
        throw LoadError(file + ": " + where + ": " + problem);
    }
    void Range(const nlohmann::json& e, const char* key, const std::string& where, float& lo, float& hi) const {
        if (!e.contains(key)) return;
        const auto& v = e[key];
        if (v.is_number()) {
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
    SampleBuffer Render(const nlohmann::json& s, const std::string& where, int rate) const {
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
            if (std::string(e.what()).rfind(file, 0) == 0) throw;
            Fail(where, e.what());
        }
        return SfxSynth::RenderLayers(layers, rate);
    }
};

}  // namespace

std::shared_ptr<EventBank> EventBank::FromJson(const nlohmann::json& j, const std::string& file, int rate) {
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
        for (auto& [name, s] : j["sounds"].items()) named[name] = s;
    }
    std::map<std::string, std::shared_ptr<const SampleBuffer>> rendered;

    if (!j.contains("events") || !j["events"].is_object()) r.Fail("events", "missing or not an object");
    for (auto& [path, e] : j["events"].items()) {
        std::string where = "event \"" + path + "\"";
        if (!e.is_object()) r.Fail(where, "expected an object");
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
        if (!bank->buses.count(d.bus)) r.Fail(where, "field \"bus\": unknown bus \"" + d.bus + "\"");
        r.Range(e, "volume", where, d.volumeMin, d.volumeMax);
        r.Range(e, "pitch", where, d.pitchMin, d.pitchMax);
        if (d.pitchMin <= 0) r.Fail(where, "field \"pitch\" must be above 0");
        d.loop = r.Bool(e, "loop", where, false);
        d.spatial = r.Bool(e, "spatial", where, true);
        d.minDistance = r.Number(e, "minDistance", where, d.minDistance);
        d.maxDistance = r.Number(e, "maxDistance", where, d.maxDistance);
        d.panDistance = r.Number(e, "panDistance", where, d.panDistance);
        if (d.maxDistance <= d.minDistance) r.Fail(where, "maxDistance must be above minDistance");
        if (d.panDistance <= 0) r.Fail(where, "field \"panDistance\" must be above 0");
        float crossfade = r.Number(e, "loopCrossfade", where, 0.25f);

        if (e.contains("parameters")) {
            if (!e["parameters"].is_object()) r.Fail(where, "field \"parameters\" must be an object");
            for (auto& [name, pj] : e["parameters"].items()) {
                std::string pw = where + " / parameter \"" + name + "\"";
                if (!pj.is_object()) r.Fail(pw, "expected an object");
                AudioEventParameter p;
                r.Range(pj, "range", pw, p.from, p.to);
                r.Range(pj, "volume", pw, p.volumeFrom, p.volumeTo);
                p.defaultValue = r.Number(pj, "default", pw, p.from);
                d.parameters[name] = p;
            }
        }

        if (!e.contains("sounds") || !e["sounds"].is_array() || e["sounds"].empty())
            r.Fail(where, "field \"sounds\" must be a non-empty list");
        for (size_t i = 0; i < e["sounds"].size(); ++i) {
            const auto& s = e["sounds"][i];
            std::string sw = where + " / sounds[" + std::to_string(i) + "]";
            std::shared_ptr<const SampleBuffer> base;
            if (s.is_string()) {
                std::string name = s.get<std::string>();
                auto it = named.find(name);
                if (it == named.end()) r.Fail(sw, "no sound named \"" + name + "\"");
                auto& cached = rendered[name];
                if (!cached) cached = std::make_shared<SampleBuffer>(r.Render(it->second, "sound \"" + name + "\"", rate));
                base = cached;
            } else {
                base = std::make_shared<SampleBuffer>(r.Render(s, sw, rate));
            }

            std::vector<std::shared_ptr<const SampleBuffer>> variants;
            int count = d.pitchMin == d.pitchMax ? 1 : kPitchVariants;
            for (int v = 0; v < count; ++v) {
                float pitch = count == 1 ? d.pitchMin : d.pitchMin + (d.pitchMax - d.pitchMin) * v / (count - 1);
                SampleBuffer samples = pitch == 1.0f ? *base : SfxSynth::Resample(*base, pitch);
                if (d.loop) SfxSynth::MakeLoop(samples, static_cast<int>(crossfade * rate));
                variants.push_back(pitch == 1.0f && !d.loop ? base : std::make_shared<const SampleBuffer>(std::move(samples)));
            }
            d.clips.push_back(std::move(variants));
        }
        bank->events[path] = std::move(d);
    }
    return bank;
}

std::shared_ptr<EventBank> EventBank::Load(const std::string& relative, int rate) {
    std::string key = relative + "@" + std::to_string(rate);
    if (auto cached = Assets::Cached<EventBank>(key)) return cached;
    bool absolute = !relative.empty() && relative[0] == '/';
    auto bank = absolute ? FromJson(Assets::ReadJsonFile(relative), relative, rate)
                         : FromJson(Assets::ReadJson(relative), Assets::Path(relative), rate);
    Assets::Store<EventBank>(key, bank);
    return bank;
}

const AudioEventDesc* EventBank::Find(const std::string& path) const {
    auto it = events.find(path);
    return it == events.end() ? nullptr : &it->second;
}

}  // namespace fl
