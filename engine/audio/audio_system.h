// The audio engine of a world: plays the bank's events as one-shots or as instances,
// places them against the listener (the camera), and mixes them through volume buses.
//
// The listener is the position set with SetListenerPosition, else the entity tagged
// "MainCamera", else nowhere (then nothing is panned or attenuated).
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/event_bank.h"
#include "engine/audio/music_player.h"
#include "engine/core/math.h"
#include "engine/core/world.h"

namespace fl {

struct LaunchOptions;

// What one playing instance sounds like right now (tests read these).
struct VoiceState {
    uint32_t instance = 0;
    std::string event;
    std::string bus;
    Vec3 position;
    float gain = 0;  // everything multiplied: bus, event volume, parameters, distance
    float pan = 0;   // -1 left .. 1 right
    bool loop = false;
};

class AudioSystem : public System {
public:
    static constexpr const char* kBankFile = "audio/bank.json";

    // Opens the device unless headless; falls back to the null backend with one warning.
    AudioSystem(World& world, const LaunchOptions& options, const std::string& bankFile = kBankFile);
    ~AudioSystem() override;

    // The audio system of the running world, or null.
    static AudioSystem* Current();
    static bool IsAlive(const AudioSystem* system);

    bool UsingNullBackend() const { return backend->IsNull(); }
    const EventBank* Bank() const { return bank.get(); }

    // An unknown path is warned about once and plays nothing; an empty one plays nothing.
    void PlayOneShot(const std::string& path, Vec3 position);

    // Instances: 0 for an unknown path. Calls with a stale id do nothing.
    uint32_t CreateInstance(const std::string& path);
    bool HasInstance(uint32_t id) const { return instances.count(id) > 0; }
    void Start(uint32_t id);
    void Stop(uint32_t id, bool fadeOut);
    // Freed as soon as it is not playing (at once when it never started or has finished).
    void Release(uint32_t id);
    void AttachTo(uint32_t id, Entity* entity);
    void SetPosition(uint32_t id, Vec3 position);
    Vec3 Position(uint32_t id) const;
    bool IsPlaying(uint32_t id) const;
    void SetParameter(uint32_t id, const std::string& name, float value);
    float GetParameter(uint32_t id, const std::string& name) const;

    // Buses by path ("vca:/amb", "vca:/fx"); volume 0..1.
    bool HasBus(const std::string& path) const { return busVolumes.count(path) > 0; }
    void SetBusVolume(const std::string& path, float volume);
    float BusVolume(const std::string& path) const;
    // Warns once for an unknown bus path.
    bool CheckBus(const std::string& path);

    // The music, streamed on the ambience bus.
    MusicPlayer& Music() { return *music; }
    const MusicPlayer& Music() const { return *music; }

    void SetListenerPosition(Vec3 position);
    void ClearListenerPosition();
    std::optional<Vec3> ListenerPosition() const;

    std::vector<VoiceState> Voices() const;
    // Instances started so far, by event path (the headless summary reports them).
    const std::map<std::string, int>& StartCounts() const { return startCounts; }
    // Event and bus paths asked for that the bank does not have.
    const std::set<std::string>& UnknownPaths() const { return warnedPaths; }

    // Once per frame, after the frame's moves and destroys.
    void AfterFrame() override;
    void EntityDestroyed(Entity* e) override;

private:
    struct Instance {
        const AudioEventDesc* desc = nullptr;
        Vec3 position;
        Entity* follow = nullptr;
        std::map<std::string, float> parameters;
        float volume = 1;  // drawn from the event's range at each start
        VoiceHandle voice = 0;
        bool playing = false;
        bool released = false;
    };

    Instance* Find(uint32_t id);
    const Instance* Find(uint32_t id) const;
    const AudioEventDesc* Describe(const std::string& path);
    void Mix(const Instance& inst, float& gain, float& pan) const;
    void Refresh(Instance& inst);
    void UpdateListener();

    World& world;
    std::unique_ptr<AudioBackend> backend;
    std::shared_ptr<EventBank> bank;
    std::map<uint32_t, Instance> instances;
    std::map<std::string, float> busVolumes;
    std::set<std::string> warnedPaths;
    std::map<std::string, int> startCounts;
    std::optional<Vec3> listenerOverride;
    std::optional<Vec3> listener;
    std::minstd_rand rng;
    std::unique_ptr<MusicPlayer> music;  // after the backend: stops before the device closes
};

}  // namespace fl
