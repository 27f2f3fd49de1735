// Where voices are actually heard. The mixer backend plays through SDL_mixer; the null
// backend plays nothing but keeps time, so the event logic runs the same without a device.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/event_bank.h"

namespace fl {

using VoiceHandle = uint64_t;  // 0: no voice

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual bool IsNull() const = 0;
    virtual int SampleRate() const = 0;
    // Starts `clip` (`length` samples) at `gain` (0..1) and `pan` (-1 left .. 1 right); 0 when
    // no voice is free. The null backend needs only the length: its clip may be null.
    virtual VoiceHandle Play(const std::shared_ptr<const SampleBuffer>& clip, size_t length, bool loop, float gain,
                             float pan) = 0;
    virtual void SetGainPan(VoiceHandle v, float gain, float pan) = 0;
    virtual void Stop(VoiceHandle v, bool fadeOut) = 0;
    virtual bool IsPlaying(VoiceHandle v) const = 0;
    // Real seconds since the last call (the null backend's clock).
    virtual void Advance(float /*seconds*/) {}
};

class NullAudioBackend : public AudioBackend {
public:
    explicit NullAudioBackend(int sampleRate = 44100) : rate(sampleRate) {}
    bool IsNull() const override { return true; }
    int SampleRate() const override { return rate; }
    VoiceHandle Play(const std::shared_ptr<const SampleBuffer>& clip, size_t length, bool loop, float gain,
                     float pan) override;
    void SetGainPan(VoiceHandle, float, float) override {}
    void Stop(VoiceHandle v, bool /*fadeOut*/) override { voices.erase(v); }
    bool IsPlaying(VoiceHandle v) const override { return voices.count(v) > 0; }
    void Advance(float seconds) override;

private:
    struct Voice {
        float remaining;  // seconds; negative for a loop
    };
    int rate;
    std::map<VoiceHandle, Voice> voices;
};

class MixerAudioBackend : public AudioBackend {
public:
    // Opens the audio device through SDL_mixer; null when it cannot (error says why).
    static std::unique_ptr<MixerAudioBackend> Open(std::string& error);
    ~MixerAudioBackend() override;
    bool IsNull() const override { return false; }
    int SampleRate() const override { return rate; }
    VoiceHandle Play(const std::shared_ptr<const SampleBuffer>& clip, size_t length, bool loop, float gain,
                     float pan) override;
    void SetGainPan(VoiceHandle v, float gain, float pan) override;
    void Stop(VoiceHandle v, bool fadeOut) override;
    bool IsPlaying(VoiceHandle v) const override;

    static constexpr int kChannels = 32;

private:
    MixerAudioBackend() = default;
    struct Chunk;
    Chunk* ChunkFor(const std::shared_ptr<const SampleBuffer>& clip);
    int ChannelOf(VoiceHandle v) const;

    int rate = 44100;
    uint16_t format = 0;
    int channels = 2;
    std::map<const SampleBuffer*, std::unique_ptr<Chunk>> chunks;
};

}  // namespace fl
