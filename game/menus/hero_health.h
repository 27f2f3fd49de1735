// The hero's health as the in-level displays read and write it.
#pragma once

namespace fl {
class Entity;
}

namespace frost {

// False when the hero carries no health (then the display shows no hearts).
bool ReadHeroHealth(const fl::Entity* hero, int& current, int& maximum);
void WriteHeroHealth(fl::Entity* hero, int current);

}  // namespace frost
