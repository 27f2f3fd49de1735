// MapLevelBadges: what each lamp of the desktop level map tells at a glance. A closed
// level shows a lock; an open one shows its three marks (no damage, cleared, all fruits),
// bright when earned and dim when not. The chosen level's name floats over its lamp.
// Everything is read from the live progress every frame, so a win or a reset shows at once.
#pragma once

#include <string>
#include <vector>

#include "engine/core/registry.h"

namespace frost {

class LevelsPC;

// The Story marks of level `index`, as the map and its progress line count them.
struct LevelMarks {
    bool open = false;     // playable now: opened and built
    bool cleared = false;  // won at least once
    bool noDamage = false;
    bool allFruits = false;
    int Count() const { return (cleared ? 1 : 0) + (noDamage ? 1 : 0) + (allFruits ? 1 : 0); }
};
LevelMarks MarksOf(const LevelsPC& levels, int index);

class MapLevelBadges : public fl::Component {
    FL_COMPONENT(MapLevelBadges)
public:
    std::vector<fl::Entity*> waypoints;  // one per level, in level order
    // Children of each waypoint, by name.
    std::string lockChild = "Lock";
    std::string damageChild = "Marks/Damage";
    std::string clearedChild = "Marks/Cleared";
    std::string fruitsChild = "Marks/Fruits";
    // Sprites of each mark, earned and not.
    std::string damageOn = "map_mark_heart", damageOff = "map_mark_heart_off";
    std::string clearedOn = "map_mark_clock", clearedOff = "map_mark_clock_off";
    std::string fruitsOn = "map_mark_fruit", fruitsOff = "map_mark_fruit_off";
    float namePlateHeight = 2.2f;  // world units above the waypoint where the name floats

protected:
    void OnUpdate() override;

private:
    void ShowBadges(const LevelsPC& levels);
    void PlaceNamePlate();
};

}  // namespace frost
