/*
 * Keeps a table of sound instances by id and gives each started one a voice in the audio backend.
 * Creating an instance looks its event up in the bank, starting it draws a sound, a pitch variant
 * and a volume, and one mixing routine turns bus, parameters and distance into gain and pan.
 * Setters remix at once, while the per-frame pass advances the backend, follows entities, notices
 * finished voices and frees released instances. Without a device a null backend takes the same
 * calls, so the bookkeeping does not change.
 */
#include "engine/audio/audio_system.h"
#include "engine/audio/sound_cache.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine_modules.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/startup_trace.h"
#include "engine/core/time.h"

namespace fl {

namespace {

// Systems join this set at the end of their constructor and leave it first thing in their
// destructor. Being a function-local static, it is built on first use.
std::set<const AudioSystem*>& LiveAudioSystems() {
    static std::set<const AudioSystem*> alive;
    return alive;
}

// Counts from 1, which leaves 0 free to mean "no instance". The counter is shared by all systems
// in the process, so an id kept from an earlier world does not match an instance in the next.
uint32_t NextInstanceId() {
    static uint32_t next = 1;
    return next++;
}

}  // namespace

// The seed is folded into 1..2147483646, the valid states of minstd_rand: seed 0 becomes 1, and
// 2147483646 wraps round to 1 as well.
AudioSystem::AudioSystem(World& w, const LaunchOptions& options, const std::string& bankFile)
    : world(w), rng(static_cast<std::minstd_rand::result_type>(options.seed % 2147483646u + 1u)) {
    if (options.headless) {
        Log::Info("AUDIO: headless run; sound events are tracked but not heard");
    } else {
        std::string error;
        backend = MixerAudioBackend::Open(error);
        if (!backend) Log::Warning("AUDIO: no audio device (" + error + "); the game runs silent");
    }
    // From here on backend is non-null, which is why the other methods call it unchecked.
    if (!backend) backend = std::make_unique<NullAudioBackend>();
    StartupTrace::Mark("audio: device open");

    // These two exist even when the bank fails to load; the bank's own volumes overwrite them
    // below.
    busVolumes = {{"vca:/amb", 1.0f}, {"vca:/fx", 1.0f}};
    try {
        // Nobody hears the null backend: it needs only the sounds' lengths. A device gets the
        // sounds from a worker thread (or, asked for sooner, one by one when first played).
        bank = EventBank::Load(bankFile, backend->SampleRate(), EventBank::RENDER::LATER);
        if (!backend->IsNull()) bank->RenderInBackground(SoundCache::FileFor(bank->CacheKey()));
        for (auto& [path, volume] : bank->Buses()) busVolumes[path] = volume;
        StartupTrace::Mark("audio: sound bank read");
    } catch (const LoadError& e) {
        // bank stays null or keeps what was loaded; Describe copes with null by finding no event,
        // so the game goes on without sounds.
        Log::Error(std::string("AUDIO: ") + e.what());
    }
    // Created after the bank's buses are merged, so the music starts at the authored volume of its
    // bus.
    music = std::make_unique<MusicPlayer>(!backend->IsNull());
    music->SetBusVolume(BusVolume(MusicPlayer::kBus));
    LiveAudioSystems().insert(this);
}

AudioSystem::~AudioSystem() {
    LiveAudioSystems().erase(this);
    for (auto& [id, inst] : instances)
        if (inst.playing) backend->Stop(inst.voice, false);
}

AudioSystem* AudioSystem::Current() {
    World* w = World::Current();
    return w ? w->GetSystem<AudioSystem>() : nullptr;
}

// Compares addresses without dereferencing, so a caller may ask about a pointer whose system is
// already destroyed.
bool AudioSystem::IsAlive(const AudioSystem* system) { return system && LiveAudioSystems().count(system) > 0; }

// The returned pointer goes into the bank's map and is kept by instances; it holds because this
// system shares ownership of the bank.
const AudioEventDesc* AudioSystem::Describe(const std::string& path) {
    if (path.empty()) return nullptr;
    const AudioEventDesc* d = bank ? bank->Find(path) : nullptr;
    // insert reports true just the first time a path is added, which limits the warning to one per
    // path.
    if (!d && warnedPaths.insert(path).second) Log::Warning("AUDIO: unknown sound event \"" + path + "\"");
    return d;
}

AudioSystem::Instance* AudioSystem::Find(uint32_t id) {
    auto it = instances.find(id);
    return it == instances.end() ? nullptr : &it->second;
}

const AudioSystem::Instance* AudioSystem::Find(uint32_t id) const {
    auto it = instances.find(id);
    return it == instances.end() ? nullptr : &it->second;
}

// The order matters: the position is set first so the first mix is right, and Release comes after
// Start because releasing a silent instance erases it at once.
void AudioSystem::PlayOneShot(const std::string& path, Vec3 position) {
    uint32_t id = CreateInstance(path);
    if (!id) return;
    SetPosition(id, position);
    Start(id);
    Release(id);
}

uint32_t AudioSystem::CreateInstance(const std::string& path) {
    const AudioEventDesc* d = Describe(path);
    if (!d) return 0;
    uint32_t id = NextInstanceId();
    Instance& inst = instances[id];
    inst.desc = d;
    // Copied in so that GetParameter reports the defaults before anything is set.
    for (auto& [name, p] : d->parameters) inst.parameters[name] = p.defaultValue;
    return id;
}

void AudioSystem::Start(uint32_t id) {
    Instance* inst = Find(id);
    if (!inst) return;
    if (inst->playing) backend->Stop(inst->voice, false);  // a restart begins from the top
    const AudioEventDesc& d = *inst->desc;
    // Counted before a voice is asked for, so headless runs and failed plays count too.
    startCounts[d.path]++;
    // Subtracting 1 relies on the bank's rule that an event has at least one sound and each sound
    // at least one variant.
    size_t sound = std::uniform_int_distribution<size_t>(0, d.clips.size() - 1)(rng);
    size_t variant = std::uniform_int_distribution<size_t>(0, d.clips[sound].size() - 1)(rng);
    // Skipping Clip on the null backend avoids rendering samples there; the length passed to Play
    // is enough.
    std::shared_ptr<const SampleBuffer> clip = backend->IsNull() ? nullptr : bank->Clip(d, sound, variant);
    inst->volume = d.volumeMin == d.volumeMax
                       ? d.volumeMin
                       : std::uniform_real_distribution<float>(d.volumeMin, d.volumeMax)(rng);
    // Position and listener are otherwise refreshed in AfterFrame, so a sound started mid-frame
    // would be mixed with last frame's places.
    if (inst->follow && !inst->follow->IsDestroyed()) inst->position = inst->follow->Position();
    UpdateListener();
    float gain = 0, pan = 0;
    Mix(*inst, gain, pan);
    inst->voice = backend->Play(clip, d.lengths[sound][variant], d.loop, gain, pan);
    inst->playing = inst->voice != 0;
}

void AudioSystem::Stop(uint32_t id, bool fadeOut) {
    Instance* inst = Find(id);
    if (!inst) return;
    if (inst->playing) backend->Stop(inst->voice, fadeOut);
    // Cleared even while a fade is asked for: the instance counts as stopped at once, and a
    // released one is erased here without waiting for AfterFrame.
    inst->playing = false;
    if (inst->released) instances.erase(id);
}

// A playing instance is only marked; Stop or AfterFrame erases it later.
void AudioSystem::Release(uint32_t id) {
    Instance* inst = Find(id);
    if (!inst) return;
    inst->released = true;
    if (!inst->playing) instances.erase(id);
}

void AudioSystem::AttachTo(uint32_t id, Entity* entity) {
    Instance* inst = Find(id);
    if (!inst) return;
    inst->follow = entity;
    if (entity) inst->position = entity->Position();
    Refresh(*inst);
}

void AudioSystem::SetPosition(uint32_t id, Vec3 position) {
    Instance* inst = Find(id);
    if (!inst) return;
    // Without this, AfterFrame would overwrite the position with that of the followed entity.
    inst->follow = nullptr;
    inst->position = position;
    Refresh(*inst);
}

Vec3 AudioSystem::Position(uint32_t id) const {
    const Instance* inst = Find(id);
    return inst ? inst->position : Vec3{};
}

bool AudioSystem::IsPlaying(uint32_t id) const {
    const Instance* inst = Find(id);
    return inst && inst->playing;
}

// A name the event does not define is stored and can be read back, but Mix walks the event's own
// parameters and ignores it.
void AudioSystem::SetParameter(uint32_t id, const std::string& name, float value) {
    Instance* inst = Find(id);
    if (!inst) return;
    inst->parameters[name] = value;
    Refresh(*inst);
}

float AudioSystem::GetParameter(uint32_t id, const std::string& name) const {
    const Instance* inst = Find(id);
    if (!inst) return 0;
    auto it = inst->parameters.find(name);
    return it == inst->parameters.end() ? 0.0f : it->second;
}

bool AudioSystem::CheckBus(const std::string& path) {
    if (HasBus(path)) return true;
    if (warnedPaths.insert(path).second) Log::Warning("AUDIO: unknown bus \"" + path + "\"");
    return false;
}

void AudioSystem::SetBusVolume(const std::string& path, float volume) {
    if (!CheckBus(path)) return;
    busVolumes[path] = Clamp01(volume);
    if (path == MusicPlayer::kBus) music->SetBusVolume(busVolumes[path]);
    for (auto& [id, inst] : instances)
        if (inst.desc->bus == path) Refresh(inst);
}

float AudioSystem::BusVolume(const std::string& path) const {
    auto it = busVolumes.find(path);
    return it == busVolumes.end() ? 0.0f : it->second;
}

void AudioSystem::SetListenerPosition(Vec3 position) {
    listenerOverride = position;
    listener = position;
}

void AudioSystem::ClearListenerPosition() {
    listenerOverride.reset();
    UpdateListener();
}

std::optional<Vec3> AudioSystem::ListenerPosition() const { return listener; }

// The camera is looked up anew on each call and no pointer to it is kept, so a replaced or
// destroyed camera needs no notice.
void AudioSystem::UpdateListener() {
    if (listenerOverride) {
        listener = listenerOverride;
        return;
    }
    Entity* camera = world.FindWithTag("MainCamera");
    if (camera)
        listener = camera->Position();
    else
        listener.reset();
}

// Example with bus 0.5, drawn volume 0.8, distances 10..30 and panDistance 15: a sound 9 right and
// 12 up is 15 away, so gain is 0.4 * (1 - 5/20) = 0.3 and pan is 9/15 = 0.6.
void AudioSystem::Mix(const Instance& inst, float& gain, float& pan) const {
    const AudioEventDesc& d = *inst.desc;
    gain = BusVolume(d.bus) * inst.volume;
    for (auto& [name, p] : d.parameters) {
        auto it = inst.parameters.find(name);
        gain *= p.VolumeAt(it == inst.parameters.end() ? p.defaultValue : it->second);
    }
    pan = 0;
    if (!d.spatial || !listener) return;
    // Only x and y count; depth does not make a sound quieter.
    Vec2 offset = inst.position.xy() - listener->xy();
    float distance = offset.Length();
    if (distance >= d.maxDistance)
        gain = 0;
    else if (distance > d.minDistance)
        gain *= 1.0f - (distance - d.minDistance) / (d.maxDistance - d.minDistance);
    pan = Clamp(offset.x / d.panDistance, -1.0f, 1.0f);
}

void AudioSystem::Refresh(Instance& inst) {
    // A silent instance may hold the handle of a voice that has ended, so it is not passed on.
    if (!inst.playing) return;
    float gain = 0, pan = 0;
    Mix(inst, gain, pan);
    backend->SetGainPan(inst.voice, gain, pan);
}

void AudioSystem::AfterFrame() {
    // Sounds run on real time: a paused game still finishes its click.
    backend->Advance(Time::UnscaledDeltaTime());
    music->Update(Time::UnscaledDeltaTime());
    // Must precede the loop, whose Refresh calls mix against the listener.
    UpdateListener();
    for (auto it = instances.begin(); it != instances.end();) {
        Instance& inst = it->second;
        if (inst.follow && !inst.follow->IsDestroyed()) inst.position = inst.follow->Position();
        // Catches voices that ran out by themselves during the Advance above; an unreleased
        // instance stays in the table and can be started again.
        if (inst.playing && !backend->IsPlaying(inst.voice)) inst.playing = false;
        if (!inst.playing && inst.released) {
            it = instances.erase(it);
            continue;
        }
        Refresh(inst);
        ++it;
    }
}

// Dropping the pointer here keeps later frames from reading a destroyed entity.
void AudioSystem::EntityDestroyed(Entity* e) {
    // The sound stays where the entity was last seen.
    for (auto& [id, inst] : instances)
        if (inst.follow == e) inst.follow = nullptr;
}

// Gain and pan are computed afresh by Mix, not read from the backend, so they are the same kind of
// values on a null backend. The map orders the list by id, hence by creation.
std::vector<VoiceState> AudioSystem::Voices() const {
    std::vector<VoiceState> out;
    for (auto& [id, inst] : instances) {
        if (!inst.playing) continue;
        VoiceState v;
        v.instance = id;
        v.event = inst.desc->path;
        v.bus = inst.desc->bus;
        v.position = inst.position;
        v.loop = inst.desc->loop;
        Mix(inst, v.gain, v.pan);
        out.push_back(v);
    }
    return out;
}

}  // namespace fl
