// Image: a sprite (or, without one, a plain rectangle) filling its UIRect, multiplied by
// a colour. With `slice` > 0 the sprite is drawn as nine pieces: corners of `slice`
// sprite pixels stay unscaled and the edges and middle stretch, so one small frame
// serves panels and buttons of every size.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/render/sprite.h"

namespace fl {

class RenderContext;

// An authored sprite name, looked up among the game's sprites and then the UI's own
// (content/ui/*.px). An unknown name fails the load naming the field.
struct UISpriteRef {
    std::string name;
    SpritePtr sprite;
    explicit operator bool() const { return sprite != nullptr; }
};
void ReadBasic(const Json& j, UISpriteRef& out, LoadContext& ctx, const std::string& f);

class UISprites {
public:
    // Null when neither content/sprites nor content/ui has that name.
    static SpritePtr Find(const std::string& name);
    static void Reset();  // tests: the UI sprite files are read again on the next Find
    // Reads content/ui on a worker while the window opens; Find waits for it. Nothing when
    // the folder is already read.
    static void ReadAhead();
    static void FinishReadAhead();  // waits for a read still running (the run is ending)
};

class Image : public Component {
    FL_COMPONENT(Image)
public:
    UISpriteRef sprite;
    Color color{1, 1, 1, 1};
    int slice = 0;               // nine-slice border in sprite pixels; 0 stretches the whole sprite
    bool raycastTarget = true;   // catches pointer clicks (so a popup panel shields what lies under it)

    bool SetSprite(const std::string& name);  // false (and an error logged) when unknown

    // What a button puts on its graphic for its current look; not authored.
    void SetLook(Color tint, SpritePtr spriteOverride);
    Color DrawColor() const { return color * tint; }
    SpritePtr DrawSprite() const { return spriteOverride ? spriteOverride : sprite.sprite; }

    void Draw(RenderContext& ctx, const Box& rect) const;

private:
    Color tint{1, 1, 1, 1};
    SpritePtr spriteOverride;
};

}  // namespace fl
