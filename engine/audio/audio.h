// What the game calls: one-shot events, event instances, buses. Every call goes to the
// audio system of the running world and does nothing when there is none.
//
//   fl::Audio::PlayOneShot("event:/hero/jump", entity->Position());
//   fl::EventInstance i = fl::Audio::CreateInstance("event:/amb/forest");
//   i.AttachTo(entity); i.Start(); i.Release();   // freed when it has finished
//   fl::Audio::GetBus("vca:/fx").SetVolume(0.5f);
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/math.h"

namespace fl {

class AudioSystem;
class Entity;

// A handle to one instance; stale handles (released and finished, or of a gone world)
// do nothing.
class EventInstance {
public:
    EventInstance() = default;
    EventInstance(AudioSystem* system, uint32_t id) : system(system), id(id) {}

    bool IsValid() const;
    void Start();
    void Stop(bool fadeOut = true);
    void Release();
    void AttachTo(Entity* entity);  // follows the entity until it is destroyed
    void SetPosition(Vec3 position);
    Vec3 Position() const;
    bool IsPlaying() const;
    void SetParameter(const std::string& name, float value);
    float GetParameter(const std::string& name) const;
    uint32_t Id() const { return id; }

private:
    AudioSystem* Live() const;
    AudioSystem* system = nullptr;
    uint32_t id = 0;
};

class AudioBus {
public:
    AudioBus() = default;
    AudioBus(AudioSystem* system, std::string path) : system(system), path(std::move(path)) {}
    bool IsValid() const;
    void SetVolume(float volume);  // 0..1
    float Volume() const;
    const std::string& Path() const { return path; }

private:
    AudioSystem* system = nullptr;
    std::string path;
};

class Audio {
public:
    static void PlayOneShot(const std::string& eventPath, Vec3 worldPosition);
    static EventInstance CreateInstance(const std::string& eventPath);
    static AudioBus GetBus(const std::string& busPath);
    // The camera places the listener each frame; without it the "MainCamera" entity is used.
    static void SetListenerPosition(Vec3 position);
};

// The music of the running world (see MusicPlayer); every call does nothing without one.
//
//   fl::Music::SetTheme("forest");       // each frame, or when the scene changes
//   fl::Music::PlayJingle("jingle_clear");
class Music {
public:
    static void SetTheme(const std::string& track);
    static void SetHeld(bool held);
    static void SetDucked(bool ducked);
    static void PlayJingle(const std::string& track);
    static std::string Theme();
};

}  // namespace fl
