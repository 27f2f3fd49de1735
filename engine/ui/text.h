// Text: a label in our pixel font, placed inside its UIRect by its alignment. Lines
// break at '\n'. An outline or a drop shadow keeps it readable over busy backgrounds.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"

namespace fl {

class RenderContext;

enum class TEXTALIGN { LEFT = 0, CENTER = 1, RIGHT = 2 };
enum class TEXTVALIGN { TOP = 0, MIDDLE = 1, BOTTOM = 2 };

template <>
struct EnumNames<TEXTALIGN> {
    static std::vector<std::pair<const char*, int>> Get() { return {{"LEFT", 0}, {"CENTER", 1}, {"RIGHT", 2}}; }
};
template <>
struct EnumNames<TEXTVALIGN> {
    static std::vector<std::pair<const char*, int>> Get() { return {{"TOP", 0}, {"MIDDLE", 1}, {"BOTTOM", 2}}; }
};

class Text : public Component {
    FL_COMPONENT(Text)
public:
    std::string text;
    Color color{1, 1, 1, 1};
    TEXTALIGN alignment = TEXTALIGN::CENTER;
    TEXTVALIGN verticalAlignment = TEXTVALIGN::MIDDLE;
    int fontScale = 1;       // whole multiples of the 5x9 font
    bool outline = false;
    Color outlineColor{0, 0, 0, 1};
    bool shadow = false;
    Color shadowColor{0, 0, 0, 0.6f};

    const std::string& GetText() const { return text; }
    void SetText(std::string value) { text = std::move(value); }

    // What a button puts on its label for its current look; not authored.
    void SetTint(Color t) { tint = t; }
    Color DrawColor() const { return color * tint; }

    // Top-left of line `index` (of `lineCount`, `lineWidth` pixels wide) inside `rect`.
    Vec2 LinePosition(const Box& rect, int index, int lineCount, int lineWidth) const;

    void Draw(RenderContext& ctx, const Box& rect) const;

private:
    Color tint{1, 1, 1, 1};
};

}  // namespace fl
