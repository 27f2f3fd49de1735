/*
 * Plays sample buffers as voices, either through SDL_mixer or on a silent backend that only counts
 * down their remaining time. Play hands out a voice handle, and the other calls use it to find the
 * voice; a handle that is no longer known is ignored. The mixer backend converts each buffer to
 * the device format once, keeps the result, and records in a shared table which voice holds which
 * channel.
 */
#include "engine/audio/audio_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace fl {

namespace {

// Voice handles are unique across backends; the mixer's channels are one process-wide
// set, so which voice (and which backend) holds each channel is shared too.
VoiceHandle NextHandle() {
    static VoiceHandle next = 1;
    return next++;
}

// A sound that ends by itself leaves its entry in place until the channel is used again, so an
// entry alone does not prove that the voice is still heard; IsPlaying asks the mixer as well.
struct ChannelUse {
    VoiceHandle voice = 0;
    const MixerAudioBackend* owner = nullptr;
};

std::vector<ChannelUse>& ChannelTable() {
    static std::vector<ChannelUse> table(MixerAudioBackend::kChannels);
    return table;
}

// Gain 0.5 becomes volume 64 of 128. Pan -1..1 maps to an angle of 0..90 degrees: at 0 both sides
// reach 255, at -1 the right side is 0, and at 0.5 the left drops to 138 while the right is capped
// at 255. Out-of-range input is clamped.
void ApplyGainPan(int channel, float gain, float pan) {
    Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    // Equal-power law, scaled so the centre keeps full level on both sides.
    float theta = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * 0.25f * 3.14159265f;
    auto level = [](float v) { return static_cast<Uint8>(std::lround(std::min(1.0f, v * 1.41421356f) * 255.0f)); };
    Mix_SetPanning(channel, level(std::cos(theta)), level(std::sin(theta)));
}

}  // namespace

// ---- null -----------------------------------------------------------------------------

VoiceHandle NullAudioBackend::Play(const std::shared_ptr<const SampleBuffer>&, size_t length, bool loop, float,
                                   float) {
    VoiceHandle v = NextHandle();
    // A negative time marks a loop, which Advance never ends. Otherwise it is seconds: 22050
    // samples at a rate of 44100 last 0.5.
    voices[v] = Voice{loop ? -1.0f : static_cast<float>(length) / rate};
    return v;
}

void NullAudioBackend::Advance(float seconds) {
    for (auto it = voices.begin(); it != voices.end();) {
        if (it->second.remaining >= 0) {
            it->second.remaining -= seconds;
            // A voice that runs out is erased in the same step, so its time, now perhaps below
            // zero, cannot be taken for a loop's next time. erase returns the following element,
            // hence no ++it.
            if (it->second.remaining <= 0) {
                it = voices.erase(it);
                continue;
            }
        }
        ++it;
    }
}

// ---- SDL_mixer ------------------------------------------------------------------------

struct MixerAudioBackend::Chunk {
    std::vector<Uint8> bytes;
    Mix_Chunk* chunk = nullptr;
    // Runs before `bytes` is destroyed, so the mixer lets go of the samples while they still
    // exist.
    ~Chunk() {
        if (chunk) Mix_FreeChunk(chunk);  // a quick-loaded chunk leaves `bytes` to us
    }
};

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        error = Mix_GetError();
        // Undoes the successful init above, as no backend object exists yet whose destructor would
        // do it.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<MixerAudioBackend> b(new MixerAudioBackend());
    int freq = 0, chans = 0;
    Uint16 fmt = 0;
    // The device may not have the format asked for, so the actual one is read back; ChunkFor
    // converts to it.
    Mix_QuerySpec(&freq, &fmt, &chans);
    b->rate = freq;
    b->format = fmt;
    b->channels = chans;
    Mix_AllocateChannels(kChannels);
    return b;
}

MixerAudioBackend::~MixerAudioBackend() {
    auto& table = ChannelTable();
    // Only this backend's channels are halted, since the table is shared. The chunks go next,
    // while the mixer is still open.
    for (int ch = 0; ch < kChannels; ++ch)
        if (table[ch].owner == this) {
            Mix_HaltChannel(ch);
            table[ch] = {};
        }
    chunks.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

MixerAudioBackend::Chunk* MixerAudioBackend::ChunkFor(const std::shared_ptr<const SampleBuffer>& clip) {
    // The slot stays empty when a step below fails, so the next call for this buffer tries again.
    auto& slot = chunks[clip.get()];
    if (slot) return slot.get();
    auto c = std::make_unique<Chunk>();
    SDL_AudioCVT cvt;
    // Input is mono float. Both rates are `rate`, so nothing is resampled: a clip made for another
    // rate would play at the wrong pitch.
    if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, 1, rate, format, static_cast<Uint8>(channels), rate) < 0) return nullptr;
    cvt.len = static_cast<int>(clip->size() * sizeof(float));
    // SDL converts in place and may need len_mult times the input size on the way. For 16-bit
    // stereo, 1000 samples are 4000 bytes before and after.
    c->bytes.resize(static_cast<size_t>(cvt.len) * cvt.len_mult);
    std::copy_n(reinterpret_cast<const Uint8*>(clip->data()), cvt.len, c->bytes.data());
    cvt.buf = c->bytes.data();
    if (SDL_ConvertAudio(&cvt) != 0) return nullptr;
    c->bytes.resize(cvt.len_cvt);
    // The mixer keeps this pointer instead of copying, so `bytes` must not be resized from here
    // on.
    c->chunk = Mix_QuickLoad_RAW(c->bytes.data(), static_cast<Uint32>(c->bytes.size()));
    if (!c->chunk) return nullptr;
    slot = std::move(c);
    return slot.get();
}

int MixerAudioBackend::ChannelOf(VoiceHandle v) const {
    if (v == 0) return -1;
    auto& table = ChannelTable();
    for (int ch = 0; ch < kChannels; ++ch)
        if (table[ch].voice == v && table[ch].owner == this) return ch;
    return -1;
}

VoiceHandle MixerAudioBackend::Play(const std::shared_ptr<const SampleBuffer>& clip, size_t, bool loop, float gain,
                                    float pan) {
    if (!clip || clip->empty()) return 0;
    Chunk* c = ChunkFor(clip);
    if (!c) return 0;
    auto& table = ChannelTable();
    for (int ch = 0; ch < kChannels; ++ch) {
        if (Mix_Playing(ch)) continue;
        // Level and pan are set before the channel starts, so no buffer is mixed at the old ones.
        ApplyGainPan(ch, gain, pan);
        if (Mix_PlayChannel(ch, c->chunk, loop ? -1 : 0) < 0) return 0;
        // Overwriting the entry retires the voice that last used this channel: ChannelOf no longer
        // finds its handle.
        VoiceHandle v = NextHandle();
        table[ch] = {v, this};
        return v;
    }
    return 0;  // every channel busy: the sound is dropped
}

void MixerAudioBackend::SetGainPan(VoiceHandle v, float gain, float pan) {
    int ch = ChannelOf(v);
    if (ch >= 0) ApplyGainPan(ch, gain, pan);
}

void MixerAudioBackend::Stop(VoiceHandle v, bool fadeOut) {
    int ch = ChannelOf(v);
    if (ch < 0) return;
    if (fadeOut)
        Mix_FadeOutChannel(ch, 120);
    else
        Mix_HaltChannel(ch);
    // The voice is forgotten at once, even during the 120 ms fade: IsPlaying turns false and
    // SetGainPan no longer reaches it. Play still skips the channel until the mixer reports it
    // finished.
    ChannelTable()[ch] = {};
}

bool MixerAudioBackend::IsPlaying(VoiceHandle v) const {
    int ch = ChannelOf(v);
    return ch >= 0 && Mix_Playing(ch);
}

}  // namespace fl
