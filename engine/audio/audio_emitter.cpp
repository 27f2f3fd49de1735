/*
 * Creates a new sound instance on each enable with a non-empty path; disabling stops, releases and
 * drops it, so none carries over.
 */
#include "engine/audio/audio_emitter.h"

namespace fl {

FL_DESCRIBE(AudioEmitter) { type.Field("eventPath", &AudioEmitter::eventPath); }

void AudioEmitter::OnEnable() {
    if (eventPath.empty()) return;
    instance = Audio::CreateInstance(eventPath);
    instance.AttachTo(GetEntity());
    instance.Start();
}

void AudioEmitter::OnDisable() {
    instance.Stop(true);
    instance.Release();
    instance = EventInstance();
}

}  // namespace fl
