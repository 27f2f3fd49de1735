/*
 * Turns synthesis parameter sets into mono float samples, computing pitch, oscillator, filters,
 * envelope and volume in that order for each sample. Layers are rendered separately and summed; a
 * finished buffer can then be resampled to another pitch or folded into a loop. A parallel set of
 * functions predicts the sample count of each of these steps without making audio, so both sides
 * must keep the same arithmetic in the same order. Rendering keeps no state between calls, and the
 * seed makes noise repeatable. The JSON reader enforces ranges that rendering relies on.
 */
#include "engine/audio/sfx_synth.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/registry.h"

namespace fl {

namespace {

constexpr float kPi = 3.14159265358979323846f;

// Topology-preserving state-variable filter: stays stable while its cutoff sweeps.
struct Svf {
    float ic1 = 0, ic2 = 0;
    // ic1 and ic2 carry the state from one sample to the next, so each filter needs its own Svf,
    // run once per sample in order. k is the damping: lower rings more around the cutoff. The
    // cutoff is capped because tan grows without bound towards half the rate; at 44100 Hz the cap
    // is 19845 Hz.
    void Run(float in, float cutoff, float k, int rate, float& low, float& high) {
        float fc = std::clamp(cutoff, 10.0f, rate * 0.45f);
        float g = std::tan(kPi * fc / rate);
        float a1 = 1.0f / (1.0f + g * (g + k));
        float a2 = g * a1;
        float a3 = g * a2;
        float v3 = in - ic2;
        float v1 = a1 * ic1 + a2 * v3;
        float v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        low = v2;
        high = in - k * v1 - v2;
    }
};

// Smooths the jump of a square or saw edge so high notes do not alias into hiss.
float PolyBlep(float t, float dt) {
    // t is the phase and dt the phase step of one sample. Only samples within one step of the wrap
    // are corrected: just after it the result climbs from -1 to 0, just before it from 0 to 1.
    // With dt 0.1, phase 0.05 gives 0.5 + 0.5 - 0.25 - 1 = -0.25.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

struct Noise {
    uint32_t state;
    float Next() {
        // Unsigned overflow wraps, which this generator depends on. The top 24 bits are kept, as
        // the low bits of such a generator repeat quickly; scaled, they span -1 to just under 1.
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
    }
};

float ReadFloat(const nlohmann::json& v, const std::string& where, const std::string& key) {
    if (!v.is_number()) throw LoadError(where + ": field \"" + key + "\" must be a number");
    return v.get<float>();
}

}  // namespace

// Fields absent from the JSON keep their SynthParams defaults, so an empty object is a valid
// sound. Range checks wait until all fields are read, since the duration is a sum of four of them.
SynthParams SynthParamsFromJson(const nlohmann::json& j, const std::string& where) {
    if (!j.is_object()) throw LoadError(where + ": expected an object of synthesis parameters");
    SynthParams p;
    // A new float parameter needs an entry here, or its name is rejected as unknown.
    static const std::map<std::string, float SynthParams::*> floats = {
        {"frequency", &SynthParams::frequency},       {"minFrequency", &SynthParams::minFrequency},
        {"slide", &SynthParams::slide},               {"slideAccel", &SynthParams::slideAccel},
        {"vibratoDepth", &SynthParams::vibratoDepth}, {"vibratoSpeed", &SynthParams::vibratoSpeed},
        {"tremoloDepth", &SynthParams::tremoloDepth}, {"tremoloSpeed", &SynthParams::tremoloSpeed},
        {"duty", &SynthParams::duty},                 {"dutySweep", &SynthParams::dutySweep},
        {"arpeggio", &SynthParams::arpeggio},         {"arpeggioDelay", &SynthParams::arpeggioDelay},
        {"repeat", &SynthParams::repeat},             {"attack", &SynthParams::attack},
        {"sustain", &SynthParams::sustain},           {"punch", &SynthParams::punch},
        {"decay", &SynthParams::decay},               {"lowPass", &SynthParams::lowPass},
        {"lowPassSweep", &SynthParams::lowPassSweep}, {"resonance", &SynthParams::resonance},
        {"highPass", &SynthParams::highPass},         {"highPassSweep", &SynthParams::highPassSweep},
        {"volume", &SynthParams::volume},             {"delay", &SynthParams::delay},
    };
    static const std::map<std::string, WAVEFORM> waves = {
        {"square", WAVEFORM::SQUARE}, {"saw", WAVEFORM::SAW},     {"sine", WAVEFORM::SINE},
        {"triangle", WAVEFORM::TRIANGLE}, {"noise", WAVEFORM::NOISE},
    };
    for (auto& [key, v] : j.items()) {
        if (key == "wave") {
            auto it = v.is_string() ? waves.find(v.get<std::string>()) : waves.end();
            if (it == waves.end())
                throw LoadError(where + ": field \"wave\" must be square, saw, sine, triangle or noise");
            p.wave = it->second;
        } else if (key == "seed") {
            if (!v.is_number_unsigned()) throw LoadError(where + ": field \"seed\" must be a positive integer");
            p.seed = v.get<uint32_t>();
        } else if (auto it = floats.find(key); it != floats.end()) {
            p.*(it->second) = ReadFloat(v, where, key);
        } else {
            throw LoadError(where + ": unknown field \"" + key + "\"");
        }
    }
    if (p.frequency <= 0) throw LoadError(where + ": field \"frequency\" must be above 0");
    if (p.attack < 0 || p.sustain < 0 || p.decay < 0 || p.delay < 0)
        throw LoadError(where + ": envelope times must not be negative");
    // This bounds the buffer Render allocates: 30 s at 44100 Hz is 1323000 samples.
    if (p.Duration() > 30) throw LoadError(where + ": longer than 30 s");
    // Render's damping is 2 - 2 * resonance, so this keeps it between 0.1 and 2; at 0 the filter
    // would ring without dying away.
    p.resonance = std::clamp(p.resonance, 0.0f, 0.95f);
    return p;
}

std::vector<float> SfxSynth::Render(const SynthParams& p, int rate) {
    const float dt = 1.0f / rate;
    const int delaySamples = static_cast<int>(p.delay * rate);
    // Delay and body are cut to whole samples separately, and Length does the same. Half a sample
    // of each gives 0 here, but would give 1 if they were added first.
    const int total = delaySamples + static_cast<int>((p.attack + p.sustain + p.decay) * rate);
    std::vector<float> out(std::max(total, 0), 0.0f);

    // The multiplication spreads neighbouring seeds apart; used directly, seeds 1 and 2 would give
    // almost the same first value.
    Noise noise{p.seed * 2654435761u + 1u};
    Svf lp, hp;
    float phase = 0, noiseValue = noise.Next();
    int noiseSegment = 0;
    float freq = 0, slide = 0, duty = 0, sinceRestart = 0;
    bool arpeggioDone = false;
    // Phase, filters and envelope run on through a restart, so a repeat changes the pitch without
    // a break in the waveform.
    auto restart = [&] {
        freq = p.frequency;
        slide = p.slide;
        duty = p.duty;
        sinceRestart = 0;
        arpeggioDone = false;
    };
    restart();
    float lowCut = p.lowPass, highCut = p.highPass;
    const float k = 2.0f - 2.0f * p.resonance;
    int end = total;

    for (int i = delaySamples; i < total; ++i) {
        float t = (i - delaySamples) * dt;

        if (p.repeat > 0 && sinceRestart >= p.repeat) restart();
        // Tested after the restart, so with a delay of 0 the factor applies from the first sample
        // of each repeat.
        if (!arpeggioDone && p.arpeggio != 1.0f && sinceRestart >= p.arpeggioDelay) {
            freq *= p.arpeggio;
            arpeggioDone = true;
        }
        // The slide is in octaves: at -1, 440 Hz falls to 220 Hz in one second.
        freq *= std::exp2(slide * dt);
        slide += p.slideAccel * dt;
        if (p.minFrequency > 0 && freq < p.minFrequency) {
            end = i;
            break;
        }
        duty = std::clamp(duty + p.dutySweep * dt, 0.05f, 0.95f);
        sinceRestart += dt;

        float f = freq;
        // Vibrato bends only this sample's f, not freq, so it can't trigger the pitch floor. That
        // is why Length may ignore it.
        if (p.vibratoDepth != 0) f *= std::exp2(p.vibratoDepth / 12.0f * std::sin(2 * kPi * p.vibratoSpeed * t));
        // The cap keeps step at 0.45 or less, so the PolyBlep ranges at the two ends of a period
        // cannot overlap.
        f = std::min(f, rate * 0.45f);
        float step = f * dt;

        float s = 0;
        switch (p.wave) {
        case WAVEFORM::SQUARE:
            // The wave rises at phase 0 and falls at phase duty, and each edge gets its own
            // correction. The second shifts the phase so that the falling edge lies at 0: with
            // duty 0.5, phase 0.55 becomes 0.05.
            s = (phase < duty ? 1.0f : -1.0f) + PolyBlep(phase, step) -
                PolyBlep(std::fmod(phase - duty + 1.0f, 1.0f), step);
            break;
        case WAVEFORM::SAW: s = 2.0f * phase - 1.0f - PolyBlep(phase, step); break;
        case WAVEFORM::SINE: s = std::sin(2 * kPi * phase); break;
        case WAVEFORM::TRIANGLE: s = 1.0f - 4.0f * std::fabs(phase - 0.5f); break;
        case WAVEFORM::NOISE: {
            // A new random value 32 times per period: the pitch colours the noise.
            int segment = static_cast<int>(phase * 32);
            if (segment != noiseSegment) {
                noiseSegment = segment;
                noiseValue = noise.Next();
            }
            s = noiseValue;
            break;
        }
        }
        phase += step;
        while (phase >= 1.0f) {
            phase -= 1.0f;
            // No segment is -1, so the first sample after a wrap draws a new value.
            if (p.wave == WAVEFORM::NOISE) noiseSegment = -1;
        }

        float low = 0, high = 0;
        if (p.lowPass > 0) {
            lp.Run(s, lowCut, k, rate, low, high);
            s = low;
            lowCut *= std::exp2(p.lowPassSweep * dt);
        }
        if (p.highPass > 0) {
            // A damping near the square root of 2 gives a flat response without a peak; resonance
            // shapes only the low-pass.
            hp.Run(s, highCut, 1.414f, rate, low, high);
            s = high;
            highCut *= std::exp2(p.highPassSweep * dt);
        }

        float env;
        if (t < p.attack) {
            // An attack of 0 never gets here, as t starts at 0, so there is no division by zero.
            env = t / p.attack;
        } else if (t < p.attack + p.sustain) {
            float u = p.sustain > 0 ? (t - p.attack) / p.sustain : 1.0f;
            // With punch 0.5 the level starts at 1.5 and falls to 1, where the decay takes over
            // without a jump.
            env = 1.0f + p.punch * (1.0f - u);
        } else {
            float u = p.decay > 0 ? (t - p.attack - p.sustain) / p.decay : 1.0f;
            env = std::max(0.0f, 1.0f - u);
            env *= env;  // a curved tail sounds natural; a linear one sounds cut off
        }
        // The swing only lowers the level, starting from full: depth 0.4 moves it between 1 and
        // 0.6.
        if (p.tremoloDepth > 0)
            env *= 1.0f - p.tremoloDepth * 0.5f * (1.0f - std::cos(2 * kPi * p.tremoloSpeed * t));
        out[i] = s * env * p.volume;
    }

    // A sound cut short by its pitch floor fades over 5 ms instead of clicking.
    if (end < total) {
        // The fade is at most the samples actually made, so it never reaches back into the delay.
        // Its last factor is 0.
        int fade = std::min(end - delaySamples, rate / 200);
        for (int n = 0; n < fade; ++n) out[end - fade + n] *= 1.0f - static_cast<float>(n + 1) / fade;
        out.resize(end);
    }
    return out;
}

// The mix grows to the longest layer, and shorter ones add nothing past their end. The limiter
// leaves levels up to 0.9 alone; a sum of 1.0 comes out at about 0.976.
std::vector<float> SfxSynth::RenderLayers(const std::vector<SynthParams>& layers, int rate) {
    std::vector<float> mix;
    for (auto& layer : layers) {
        std::vector<float> part = Render(layer, rate);
        if (part.size() > mix.size()) mix.resize(part.size(), 0.0f);
        for (size_t i = 0; i < part.size(); ++i) mix[i] += part[i];
    }
    // Layers may add up past full scale: a soft limit keeps them from wrapping.
    for (float& s : mix)
        if (std::fabs(s) > 0.9f) s = std::copysign(0.9f + 0.1f * std::tanh((std::fabs(s) - 0.9f) * 10.0f), s);
    return mix;
}

// Output sample i is read at input position i * factor, blending its two neighbours linearly. 1000
// samples become 500 at factor 2 and 2000 at 0.5; a factor of 0 or less returns the input
// unchanged.
std::vector<float> SfxSynth::Resample(const std::vector<float>& in, float factor) {
    if (factor <= 0 || in.empty() || factor == 1.0f) return in;
    size_t n = static_cast<size_t>(in.size() / factor);
    std::vector<float> out(n);
    for (size_t i = 0; i < n; ++i) {
        double x = i * static_cast<double>(factor);
        size_t i0 = static_cast<size_t>(x);
        float frac = static_cast<float>(x - i0);
        float a = in[std::min(i0, in.size() - 1)];
        // Stretching reads past the end: 3 samples at factor 0.5 put output 5 at position 2.5,
        // whose right neighbour does not exist, so the last sample is held.
        float b = in[std::min(i0 + 1, in.size() - 1)];
        out[i] = a + (b - a) * frac;
    }
    return out;
}

// The new first sample is samples[keep], which originally followed the new last one, so the repeat
// joins up; the head then fades back in. 1000 samples with a crossfade of 100 leave 900. Capping
// at half keeps head and tail from overlapping.
void SfxSynth::MakeLoop(std::vector<float>& samples, int crossfade) {
    crossfade = std::min<int>(crossfade, static_cast<int>(samples.size()) / 2);
    if (crossfade <= 0) return;
    size_t keep = samples.size() - crossfade;
    for (int i = 0; i < crossfade; ++i) {
        float w = static_cast<float>(i) / crossfade;
        samples[i] = samples[i] * w + samples[keep + i] * (1.0f - w);
    }
    samples.resize(keep);
}

// The pitch is followed exactly as Render does, since a falling slide may end the sound.
size_t SfxSynth::Length(const SynthParams& p, int rate) {
    const float dt = 1.0f / rate;
    const int delaySamples = static_cast<int>(p.delay * rate);
    const int total = delaySamples + static_cast<int>((p.attack + p.sustain + p.decay) * rate);
    if (total <= 0) return 0;
    // Without a pitch floor nothing can end the sound early, so the loop is skipped.
    if (!(p.minFrequency > 0)) return static_cast<size_t>(total);
    float freq = p.frequency, slide = p.slide, sinceRestart = 0;
    bool arpeggioDone = false;
    for (int i = delaySamples; i < total; ++i) {
        if (p.repeat > 0 && sinceRestart >= p.repeat) {
            freq = p.frequency;
            slide = p.slide;
            sinceRestart = 0;
            arpeggioDone = false;
        }
        if (!arpeggioDone && p.arpeggio != 1.0f && sinceRestart >= p.arpeggioDelay) {
            freq *= p.arpeggio;
            arpeggioDone = true;
        }
        freq *= std::exp2(slide * dt);
        slide += p.slideAccel * dt;
        // Same place in the step order as Render's break, after the slide and before sinceRestart
        // advances; moving either one could shift the cut by a sample.
        if (freq < p.minFrequency) return static_cast<size_t>(i);
        sinceRestart += dt;
    }
    return static_cast<size_t>(total);
}

size_t SfxSynth::LayersLength(const std::vector<SynthParams>& layers, int rate) {
    size_t n = 0;
    for (auto& layer : layers) n = std::max(n, Length(layer, rate));
    return n;
}

// Must round down as Resample does.
size_t SfxSynth::ResampledLength(size_t length, float factor) {
    if (factor <= 0 || length == 0 || factor == 1.0f) return length;
    return static_cast<size_t>(length / factor);
}

// Repeats MakeLoop's cap: 100 samples with a crossfade of 80 leave 50.
size_t SfxSynth::LoopLength(size_t length, int crossfade) {
    crossfade = std::min<int>(crossfade, static_cast<int>(length) / 2);
    return crossfade <= 0 ? length : length - crossfade;
}

}  // namespace fl
