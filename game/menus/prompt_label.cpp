#include "game/menus/prompt_label.h"

#include "engine/core/entity.h"
#include "engine/platform/application.h"
#include "engine/ui/text.h"
#include "game/input/control_prompts.h"

namespace frost {

FL_DESCRIBE(PromptLabel) { type.Field("prompt", &PromptLabel::prompt); }

void PromptLabel::Refresh() {
    auto* text = GetEntity()->GetComponent<fl::Text>();
    if (!text) return;
    // A finger has no keys to name: on a handheld the hint stays empty.
    std::string shown =
        fl::Application::DeviceType() == fl::DEVICETYPE::HANDHELD ? std::string() : ControlPrompts::Expand(prompt);
    if (shown != text->GetText()) text->SetText(std::move(shown));
}

}  // namespace frost
