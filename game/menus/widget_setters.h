// Setters for the widgets a menu looks up by name: a layout that leaves a widget out hides
// or labels nothing instead of crashing.
#pragma once

#include <string>

#include "engine/core/entity.h"
#include "engine/ui/text.h"

namespace frost::widgets {

inline void Show(fl::Entity* e, bool shown) {
    if (e) e->SetActive(shown);
}

inline void SetText(fl::Text* label, const std::string& text) {
    if (label) label->SetText(text);
}

}  // namespace frost::widgets
