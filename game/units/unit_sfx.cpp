#include "game/units/unit_sfx.h"

#include "engine/audio/audio.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/renderer.h"

namespace frost {

FL_DESCRIBE(UnitSFX) {}

bool UnitSFX::IsVisible() const {
    const fl::Renderer* renderer = GetEntity()->GetComponent<fl::Renderer>();
    return renderer && renderer->IsVisible();
}

void UnitSFX::PlaySFX(const std::string& eventName, bool playOnlyIfVisible) {
    // An empty authored sound means silence.
    if (eventName.empty() || (playOnlyIfVisible && !IsVisible())) return;
    fl::Audio::PlayOneShot(eventName, GetEntity()->Position());
}

void UnitSFX::PlaySFX(const std::string& eventName, const std::vector<std::string>& parameters,
                      const std::vector<float>& values, bool playOnlyIfVisible) {
    if (eventName.empty() || (playOnlyIfVisible && !IsVisible())) return;
    fl::EventInstance instance = fl::Audio::CreateInstance(eventName);
    instance.AttachTo(GetEntity());
    if (values.size() < parameters.size())
        fl::Log::Warning("UnitSFX on " + GetEntity()->Name() + ": " + std::to_string(parameters.size()) +
                         " parameters but " + std::to_string(values.size()) + " values for " + eventName +
                         "; the parameters without a value are left as they are");
    for (size_t i = 0; i < parameters.size() && i < values.size(); ++i)
        instance.SetParameter(parameters[i], values[i]);
    instance.Start();
    instance.Release();  // freed by the audio engine once it has finished
}

}  // namespace frost
