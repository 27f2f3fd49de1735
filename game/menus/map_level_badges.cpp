/*
 * Keeps the lamps on the desktop map in step with the progress. Each frame OnUpdate takes the live
 * progress from LevelsMenuPC, sets each waypoint's lock and marks from it, then places the chosen
 * level's name plate over its lamp. MarksOf turns a level's record into those marks and also feeds
 * the menu's progress line. As this runs every frame, the helpers change an entity only when its
 * state differs.
 */
#include "game/menus/map_level_badges.h"

#include <algorithm>

#include "engine/core/entity.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/ui_rect.h"
#include "game/menus/levels_menu_pc.h"
#include "game/progress/level.h"

namespace frost {

FL_DESCRIBE(MapLevelBadges) {
    type.Field("waypoints", &MapLevelBadges::waypoints)
        .Field("lockChild", &MapLevelBadges::lockChild)
        .Field("damageChild", &MapLevelBadges::damageChild)
        .Field("clearedChild", &MapLevelBadges::clearedChild)
        .Field("fruitsChild", &MapLevelBadges::fruitsChild)
        .Field("damageOn", &MapLevelBadges::damageOn)
        .Field("damageOff", &MapLevelBadges::damageOff)
        .Field("clearedOn", &MapLevelBadges::clearedOn)
        .Field("clearedOff", &MapLevelBadges::clearedOff)
        .Field("fruitsOn", &MapLevelBadges::fruitsOn)
        .Field("fruitsOff", &MapLevelBadges::fruitsOff)
        .Field("namePlateHeight", &MapLevelBadges::namePlateHeight);
}

LevelMarks MarksOf(const LevelsPC& levels, int index) {
    LevelMarks m;
    const auto& list = levels.LevelsList();
    if (index < 0 || index >= static_cast<int>(list.size())) return m;
    const LevelPC& r = list[index];
    fl::World* w = fl::World::Current();
    // With no current world the scene cannot be looked up, so the record's own flag decides alone.
    const bool built = !r.UnderConstructon() && (!w || w->Scenes().CanLoad(r.LevelSceneName()));
    m.open = built && index < levels.OpenedLevels();
    // The last level opens nothing, so a best time is what says it was won.
    const auto& times = r.LevelTimeStoryMode();
    // With 10 levels all opened, indices 0 to 8 are cleared by the count, and index 9 needs a time
    // above 0 from some hero.
    m.cleared = index < levels.OpenedLevels() - 1 || std::any_of(times.begin(), times.end(), [](float t) { return t > 0; });
    m.noDamage = r.NoDamadge();
    // A level with no fruit to collect earns no fruit mark.
    m.allFruits = r.FruitsMax() > 0 && r.FruitsCollected() >= r.FruitsMax();
    return m;
}

namespace {

// Compares the entity's own flag, not whether it is visible, so a hidden parent does not cause a
// write every frame.
void ShowIfChanged(fl::Entity* e, bool shown) {
    if (e && e->ActiveSelf() != shown) e->SetActive(shown);
}

void SetMark(fl::Entity* mark, bool earned, const std::string& on, const std::string& off) {
    if (!mark) return;
    auto* sprite = mark->GetComponent<fl::SpriteRenderer>();
    const std::string& want = earned ? on : off;
    // Sprites are compared by name, so the on and off strings must equal the sprites' names, or
    // the sprite would be set again each frame.
    if (sprite && (!sprite->sprite || sprite->sprite->name != want)) sprite->SetSprite(want);
}

}  // namespace

void MapLevelBadges::OnUpdate() {
    LevelsMenuPC* lm = LevelsMenuPC::Of(*GetWorld());
    if (!lm) return;
    ShowBadges(lm->Levels());
    PlaceNamePlate();
}

void MapLevelBadges::ShowBadges(const LevelsPC& levels) {
    // A waypoint's place in the list is its level's index, so both lists must keep the same order.
    // An empty slot is skipped without shifting the others.
    for (int i = 0; i < static_cast<int>(waypoints.size()); ++i) {
        fl::Entity* wp = waypoints[i];
        if (!wp) continue;
        const LevelMarks m = MarksOf(levels, i);
        ShowIfChanged(wp->FindChild(lockChild), !m.open);
        // A closed level has nothing earned to show; its lock says it all.
        fl::Entity* damage = wp->FindChild(damageChild);
        fl::Entity* cleared = wp->FindChild(clearedChild);
        fl::Entity* fruits = wp->FindChild(fruitsChild);
        for (fl::Entity* e : {damage, cleared, fruits}) ShowIfChanged(e, m.open);
        SetMark(damage, m.noDamage, damageOn, damageOff);
        SetMark(cleared, m.cleared, clearedOn, clearedOff);
        SetMark(fruits, m.allFruits, fruitsOn, fruitsOff);
    }
}

void MapLevelBadges::PlaceNamePlate() {
    LevelsMenuPC* lm = LevelsMenuPC::Of(*GetWorld());
    fl::Entity* plate = lm ? lm->levelNamePlate : nullptr;
    if (!plate) return;
    const int level = lm->CurrentLevel();
    fl::Camera* camera = fl::Camera::Main(GetWorld());
    fl::UIRect* rect = plate->GetComponent<fl::UIRect>();
    // With nothing to anchor to, the plate is hidden rather than left over the previous lamp.
    if (!camera || !rect || level < 0 || level >= static_cast<int>(waypoints.size()) || !waypoints[level]) {
        ShowIfChanged(plate, false);
        return;
    }
    // Anchored by the lamp's place in the camera's view, so it sits over the lamp at any
    // screen size the view is drawn at.
    const fl::Box view = camera->ViewBox();
    const fl::Vec3 p = waypoints[level]->Position();
    const fl::Vec2 size = view.Size();
    // Turns the world position into a fraction of the view, with y flipped because world y grows
    // upwards and the anchor's downwards. For a view from (0, 0) of size 20 by 10, a lamp at (5,
    // 4) and a height of 1 give (0.25, 0.5).
    fl::Vec2 a{(p.x - view.Min().x) / size.x, 1.0f - (p.y + namePlateHeight - view.Min().y) / size.y};
    // Keeps the anchor inside the view's edges, even for a lamp outside it: -0.2 becomes 0.1.
    a.x = std::clamp(a.x, 0.1f, 0.9f);
    a.y = std::clamp(a.y, 0.05f, 0.95f);
    rect->anchorMin = rect->anchorMax = a;
    // Clears the last frame's shift. The rectangle measured next must be the unshifted one, or the
    // shift below would be worked out from the wrong place.
    rect->position = {};
    // Lamps near the left edge sit under the mode's panel: the plate moves right, clear of
    // it, rather than hide the name behind it.
    const fl::Box placed = rect->ScreenRect();
    for (fl::Entity* panel : lm->modeObjects) {
        if (!panel || !panel->ActiveInHierarchy()) continue;
        const fl::Box box = fl::UIRect::RectOf(panel);
        // Puts the plate's left edge 2 past the panel's right edge: a panel ending at 120 and a
        // plate starting at 90 give a shift of 32.
        if (placed.Overlaps(box)) rect->position.x = box.Max().x + 2.0f - placed.Min().x;
    }
    // Shown last, once it is in place, so it does not appear at its old spot.
    ShowIfChanged(plate, true);
}

}  // namespace frost
