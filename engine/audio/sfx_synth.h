// Our own retro sound generator: one oscillator through an envelope, pitch movement and
// filters, in the spirit of sfxr. Every built-in sound of the game is a parameter set of
// this, rendered once at load time. Units are physical: hertz, seconds, octaves.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace fl {

enum class WAVEFORM { SQUARE, SAW, SINE, TRIANGLE, NOISE };

struct SynthParams {
    WAVEFORM wave = WAVEFORM::SQUARE;
    float frequency = 440;      // start pitch, Hz
    float minFrequency = 0;     // the sound ends when a falling slide passes below this
    float slide = 0;            // octaves per second
    float slideAccel = 0;       // octaves per second, per second
    float vibratoDepth = 0;     // semitones
    float vibratoSpeed = 0;     // Hz
    float tremoloDepth = 0;     // 0..1 amplitude swing
    float tremoloSpeed = 0;     // Hz
    float duty = 0.5f;          // square pulse width, 0..1
    float dutySweep = 0;        // per second
    float arpeggio = 1;         // pitch factor applied once, after arpeggioDelay
    float arpeggioDelay = 0;    // s
    float repeat = 0;           // s: restart pitch, slide, duty and arpeggio this often
    float attack = 0.005f;      // s
    float sustain = 0.1f;       // s
    float punch = 0;            // extra level at the start of the sustain, fading over it
    float decay = 0.1f;         // s
    float lowPass = 0;          // cutoff Hz, 0 = off
    float lowPassSweep = 0;     // octaves per second
    float resonance = 0;        // 0..0.95
    float highPass = 0;         // cutoff Hz, 0 = off
    float highPassSweep = 0;    // octaves per second
    float volume = 0.5f;        // 0..1
    float delay = 0;            // s of silence before this layer (layers of one sound)
    uint32_t seed = 1;          // noise

    float Duration() const { return delay + attack + sustain + decay; }
};

// Reads a parameter set; unknown names or wrong kinds fail with a message naming `where`.
SynthParams SynthParamsFromJson(const nlohmann::json& j, const std::string& where);

class SfxSynth {
public:
    // Bumped whenever a parameter set renders other samples than before: the sounds cached
    // on disk are keyed by it (SoundCache).
    static constexpr uint32_t kVersion = 1;

    // Mono samples in -1..1.
    static std::vector<float> Render(const SynthParams& p, int sampleRate);
    // Several layers mixed from the same start.
    static std::vector<float> RenderLayers(const std::vector<SynthParams>& layers, int sampleRate);
    // Plays the samples back `factor` times faster (higher pitch, shorter), like a tape.
    static std::vector<float> Resample(const std::vector<float>& in, float factor);
    // Folds the tail over the head so the sound repeats without a click.
    static void MakeLoop(std::vector<float>& samples, int crossfadeSamples);

    // The sample counts the calls above give, without making a sample.
    static size_t Length(const SynthParams& p, int sampleRate);
    static size_t LayersLength(const std::vector<SynthParams>& layers, int sampleRate);
    static size_t ResampledLength(size_t length, float factor);
    static size_t LoopLength(size_t length, int crossfadeSamples);
};

}  // namespace fl
