/*
 * Moves the hero figure over the map to follow the level and hero selected in LevelsMenuPC.
 * OnUpdate takes over the selection and switches lamps and figures; OnPhysicsStep does the
 * walking, with currentWaypointIndex as the waypoint being approached and nextWaypointIndex as the
 * goal. OnStart skips the walk by placing the figure at the selected level at once.
 */
#include "game/menus/move_on_map.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "game/dressing/ligh_fader.h"
#include "game/menus/levels_menu_pc.h"

namespace frost {

FL_DESCRIBE(MoveOnMap) {
    type.Field("hero", &MoveOnMap::hero)
        .Field("waypoints", &MoveOnMap::waypoints)
        .Field("currentWaypointIndex", &MoveOnMap::currentWaypointIndex)
        .Field("lightMin", &MoveOnMap::lightMin)
        .Field("lightMax", &MoveOnMap::lightMax)
        .Field("speed", &MoveOnMap::speed);
}

FL_DESCRIBE(LevelsMenuPCAdjustCamera) {}

// An index outside the list or an empty slot is ignored, so callers can pass the menu's level
// unchecked.
void MoveOnMap::Light(int index, float intensity) {
    if (index < 0 || index >= static_cast<int>(waypoints.size()) || !waypoints[index]) return;
    if (auto* fader = waypoints[index]->GetComponent<LighFader>()) {
        fader->SetIntensity(intensity);
        fader->FadeLight(0);
    }
}

void MoveOnMap::OnStart() {
    for (int i = 0; i < static_cast<int>(waypoints.size()); ++i) Light(i, lightMin);
    // The map opens on the selection the menus kept (a return from a level): stand there.
    if (LevelsMenuPC* lm = LevelsMenuPC::Of(*GetWorld())) {
        // With 5 waypoints, level 7 becomes index 4. With none, the inner max keeps the upper
        // bound at 0, as clamp needs bounds in order, and the size test below then fails.
        int at = std::clamp(lm->CurrentLevel(), 0, std::max(0, static_cast<int>(waypoints.size()) - 1));
        if (hero && at < static_cast<int>(waypoints.size()) && waypoints[at]) {
            currentWaypointIndex = nextWaypointIndex = at;
            hero->SetPosition(waypoints[at]->Position());
        }
        Light(nextWaypointIndex, lightMax);
    }
    if (hero)
        for (int i = 0; i < static_cast<int>(hero->Children().size()); ++i) hero->Children()[i]->SetActive(i == currentHero);
}

void MoveOnMap::OnUpdate() {
    LevelsMenuPC* lm = LevelsMenuPC::Of(*GetWorld());
    if (!lm) return;
    if (nextWaypointIndex != lm->CurrentLevel()) {
        Light(nextWaypointIndex, lightMin);
        nextWaypointIndex = lm->CurrentLevel();
        Light(nextWaypointIndex, lightMax);
    }
    if (currentHero != lm->CurrentHero() && hero) {
        const auto& figures = hero->Children();
        if (currentHero >= 0 && currentHero < static_cast<int>(figures.size())) figures[currentHero]->SetActive(false);
        currentHero = lm->CurrentHero();
        if (currentHero >= 0 && currentHero < static_cast<int>(figures.size())) figures[currentHero]->SetActive(true);
    }
}

void MoveOnMap::OnPhysicsStep() {
    const int count = static_cast<int>(waypoints.size());
    if (!hero || count == 0) return;
    currentWaypointIndex = std::clamp(currentWaypointIndex, 0, count - 1);
    fl::Entity* target = waypoints[currentWaypointIndex];
    if (!target) return;
    fl::Vec3 p = hero->Position();
    fl::Vec3 w = target->Position();
    fl::Vec3 d = w - p;
    // Arrival is judged in x and y only. The index moves by one per arrival, so going from 1 to 3
    // passes through 2.
    if (fl::Vec2{d.x, d.y}.Length() < 0.1f) {
        const int goal = std::clamp(nextWaypointIndex, 0, count - 1);
        if (currentWaypointIndex < goal) ++currentWaypointIndex;
        else if (currentWaypointIndex > goal) --currentWaypointIndex;
        target = waypoints[currentWaypointIndex];
        if (!target) return;
        w = target->Position();
        d = w - p;
    }
    // A share of the remaining distance: speed 2 and a step of 0.02 s cover 4 percent of it. The
    // figure slows down near the waypoint, so arrival needs a radius instead of an exact match;
    // the limit of 1 prevents overshoot.
    float t = std::clamp(fl::Time::DeltaTime() * speed, 0.0f, 1.0f);
    hero->SetPosition(p + d * t);
}

}  // namespace frost
