// Our text format for built-in pixel art (content/sprites/*.px):
//
//   # comment
//   ppu 16                    pixels per world unit for the sprites that follow
//   pivot 0.5 0               default pivot (fraction of the sprite from its bottom-left)
//   palette
//     . transparent
//     k #1a1c2c               one character, a colour #rrggbb or #rrggbbaa
//   sprite coin_0             a sprite; its rows follow, top row first
//     pivot 0.5 0.5           optional, this sprite only
//     ..kkkk..
//     .kyyyyk.
//   end
//
// A row is a line without spaces; every row of a sprite has the same width. Lines with a
// space are directives. The palette may be extended anywhere between sprites.
#pragma once

#include <string>
#include <vector>

#include "engine/render/sprite.h"

namespace fl {

class PixelArt {
public:
    // Parses a whole file's text. Throws LoadError "<file>:<line>: problem".
    static std::vector<SpritePtr> Parse(const std::string& text, const std::string& file);
    static std::vector<SpritePtr> LoadFile(const std::string& path);
};

}  // namespace fl
