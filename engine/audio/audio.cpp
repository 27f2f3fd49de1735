/*
 * Forwards the game's audio calls to an AudioSystem. Instance and bus handles keep a plain pointer
 * to their system with an id or path, and check on use that both still exist; the static calls
 * look up the current system each time. The end of the file adds the audio system to worlds and
 * its figures to the summary.
 */
#include "engine/audio/audio.h"

#include "engine/audio/audio_system.h"
#include "engine/core/engine_modules.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"

namespace fl {

// The order of the tests matters: id 0 marks an empty handle, and IsAlive must pass before the
// pointer is followed, because the system may have gone with its world.
AudioSystem* EventInstance::Live() const {
    return id && AudioSystem::IsAlive(system) && system->HasInstance(id) ? system : nullptr;
}

bool EventInstance::IsValid() const { return Live() != nullptr; }
void EventInstance::Start() {
    if (auto* s = Live()) s->Start(id);
}
void EventInstance::Stop(bool fadeOut) {
    if (auto* s = Live()) s->Stop(id, fadeOut);
}
void EventInstance::Release() {
    if (auto* s = Live()) s->Release(id);
}
void EventInstance::AttachTo(Entity* entity) {
    if (auto* s = Live()) s->AttachTo(id, entity);
}
void EventInstance::SetPosition(Vec3 position) {
    if (auto* s = Live()) s->SetPosition(id, position);
}
Vec3 EventInstance::Position() const {
    auto* s = Live();
    return s ? s->Position(id) : Vec3{};
}
bool EventInstance::IsPlaying() const {
    auto* s = Live();
    return s && s->IsPlaying(id);
}
void EventInstance::SetParameter(const std::string& name, float value) {
    if (auto* s = Live()) s->SetParameter(id, name, value);
}
float EventInstance::GetParameter(const std::string& name) const {
    auto* s = Live();
    return s ? s->GetParameter(id, name) : 0.0f;
}

// As with instances, IsAlive comes before the pointer is used. Nothing is remembered between
// calls, so a bus handle stops working once its system is gone.
bool AudioBus::IsValid() const { return AudioSystem::IsAlive(system) && system->HasBus(path); }
void AudioBus::SetVolume(float volume) {
    if (IsValid()) system->SetBusVolume(path, volume);
}
// 0 can mean a silent bus or a dead handle; IsValid tells them apart.
float AudioBus::Volume() const { return IsValid() ? system->BusVolume(path) : 0.0f; }

void Audio::PlayOneShot(const std::string& eventPath, Vec3 worldPosition) {
    if (auto* s = AudioSystem::Current()) s->PlayOneShot(eventPath, worldPosition);
}

EventInstance Audio::CreateInstance(const std::string& eventPath) {
    auto* s = AudioSystem::Current();
    // Should the system return id 0, Live() treats the handle as empty, so callers can use the
    // result unchecked.
    return s ? EventInstance(s, s->CreateInstance(eventPath)) : EventInstance();
}

AudioBus Audio::GetBus(const std::string& busPath) {
    auto* s = AudioSystem::Current();
    // A path that CheckBus turns down gives an empty handle, not one bound to that path.
    if (!s || !s->CheckBus(busPath)) return AudioBus();
    return AudioBus(s, busPath);
}

void Audio::SetListenerPosition(Vec3 position) {
    if (auto* s = AudioSystem::Current()) s->SetListenerPosition(position);
}

void Music::SetTheme(const std::string& track) {
    if (auto* s = AudioSystem::Current()) s->Music().SetTheme(track);
}
void Music::SetHeld(bool held) {
    if (auto* s = AudioSystem::Current()) s->Music().SetHeld(held);
}
void Music::SetDucked(bool ducked) {
    if (auto* s = AudioSystem::Current()) s->Music().SetDucked(ducked);
}
void Music::PlayJingle(const std::string& track) {
    if (auto* s = AudioSystem::Current()) s->Music().PlayJingle(track);
}
// Returned by value, so the text does not depend on the system living on.
std::string Music::Theme() {
    auto* s = AudioSystem::Current();
    return s ? s->Music().Theme() : std::string();
}

namespace {

ModuleRegistration audioModule("audio", 40, [](World& world, const LaunchOptions& options) {
    world.AddSystem<AudioSystem>(world, options);
});

// The constant exists for its initialiser, which registers the summary during static
// initialisation.
const bool audioSummaryRegistered = [] {
    EngineModules::AddSummary("audio", [](World& w, Json& summary) {
        auto* audio = w.GetSystem<AudioSystem>();
        // A world without an audio system gets no "audio" entry at all, rather than one full of
        // zeros.
        if (!audio) return;
        int started = 0;
        // Adds up the counts of all paths: 3 starts of one event and 2 of another give 5.
        for (auto& [path, n] : audio->StartCounts()) started += n;
        summary["audio"] = {{"backend", audio->UsingNullBackend() ? "null" : "mixer"},
                            {"started", started},
                            {"events", audio->StartCounts()},
                            {"unknown", audio->UnknownPaths()},
                            // The theme of the scene, what is heard now, the latest
                            // starts in order and how often each started.
                            {"music", audio->Music().Theme()},
                            {"musicPlaying", audio->Music().Playing()},
                            {"musicLog", audio->Music().History()},
                            {"musicStarts", audio->Music().Starts()}};
    });
    return true;
}();

}  // namespace

}  // namespace fl
