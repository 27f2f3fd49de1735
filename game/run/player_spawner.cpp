/*
 * Creates the hero from the template at currentHeroNum, gives it to the camera and fades it in
 * before announcing it, then swaps it on request. SpawnPlayerAt has to come first: it sets hero
 * and vcam, which switching works on, and without a hero OnChangeCharacter gives up at its state
 * test. The chosen number is shared with LevelsMenu, read before a spawn and written back on a
 * switch.
 */
#include "game/run/player_spawner.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/render/follow_camera.h"
#include "engine/render/sprite_renderer.h"
#include "game/menus/game_menu_pc.h"
#include "game/menus/levels_menu.h"
#include "game/run/hero_fade.h"
#include "game/units/unit_sfx.h"
#include "game/units/unit_state.h"

namespace frost {

fl::Event<fl::Entity*> PlayerSpawner::OnPlayerSpawn;
fl::Event<fl::Entity*> PlayerSpawner::OnPlayerChange;

FL_DESCRIBE(PlayerSpawner) {
    type.Field("heroTemplates", &PlayerSpawner::heroTemplates)
        .Field("spawnPoint", &PlayerSpawner::spawnPoint)
        .Field("spawnSpeed", &PlayerSpawner::spawnSpeed)
        .Field("changeTimeWait", &PlayerSpawner::changeTimeWait)
        .Field("spawnSFX", &PlayerSpawner::spawnSFX)
        .Field("changeVFX", &PlayerSpawner::changeVFX)
        .Field("changeSFX", &PlayerSpawner::changeSFX)
        .Field("StatesReadyToSwitch", &PlayerSpawner::StatesReadyToSwitch)
        .Op("SpawnPlayer", &PlayerSpawner::SpawnPlayer)
        .Op("OnChangeCharacter", &PlayerSpawner::OnChangeCharacter);
}

fl::FollowCamera* PlayerSpawner::FindVirtualCamera() const {
    fl::Entity* cam = GetWorld()->FindWithTag("MainCamera");
    return cam ? cam->GetComponentInChildren<fl::FollowCamera>() : nullptr;
}

void PlayerSpawner::PlaySFX(const std::string& path) {
    if (auto* sfx = GetEntity()->GetComponent<UnitSFX>()) sfx->PlaySFX(path, true);
}

void PlayerSpawner::OnStart() {
    GameMenuPC::OnPlayerChange.Add(this, &PlayerSpawner::OnChangeCharacter);
    // Until a hero exists the camera rests on the spawner.
    if (fl::FollowCamera* cam = FindVirtualCamera()) cam->SetFollow(GetEntity());
    if (LevelsMenu* lm = GetWorld()->Service<LevelsMenu>()) currentHeroNum = lm->CurrentHero();
}

void PlayerSpawner::OnDisable() { GameMenuPC::OnPlayerChange.Remove(this, &PlayerSpawner::OnChangeCharacter); }

void PlayerSpawner::SpawnPlayer() { SpawnPlayerAt(spawnPoint ? spawnPoint->Position() : GetEntity()->Position()); }

bool PlayerSpawner::SpawnPlayerAt(fl::Vec3 at) {
    // Read again, since the choice may have changed after OnStart; without the service the current
    // number stays.
    if (LevelsMenu* lm = GetWorld()->Service<LevelsMenu>()) currentHeroNum = lm->CurrentHero();
    if (currentHeroNum < 0 || currentHeroNum >= static_cast<int>(heroTemplates.size()) ||
        !heroTemplates[currentHeroNum]) {
        fl::Log::Error("PlayerSpawner SpawnPlayer Error: no hero template " + std::to_string(currentHeroNum) + " on " +
                       GetEntity()->Name());
        return false;
    }
    hero = GetWorld()->Instantiate(*heroTemplates[currentHeroNum], at, {});
    if (!hero) return false;  // the template's own error is in the log
    vcam = FindVirtualCamera();
    if (vcam) vcam->SetFollow(hero.Get());
    PlaySFX(spawnSFX);
    // The fade runs on after the return, so true means the hero exists, not that OnPlayerSpawn was
    // raised.
    StartRoutine(SetAlpha());
    return true;
}

fl::Routine PlayerSpawner::SetAlpha() {
    // Matches the alpha the fade starts from; a different value here would show as a jump.
    if (fl::Entity* e = hero.Get())
        if (auto* sr = e->GetComponentInChildren<fl::SpriteRenderer>(true)) sr->SetColor({1, 1, 1, 0.25f});
    co_await FadeHeroAlpha(hero, 0.25f, 1.0f, spawnSpeed);
    // The hero is read anew: a switch during the fade removes the old one, which ends the fade,
    // and listeners then get the replacement.
    OnPlayerSpawn.Raise(hero.Get());
}

void PlayerSpawner::OnChangeCharacter(int num) {
    if (fl::Time::GameTime() - lastTimeHeroChange < changeTimeWait) return;
    // Stamped before the state test: a refused request still restarts the wait.
    lastTimeHeroChange = fl::Time::GameTime();
    fl::Entity* current = hero.Get();
    UnitState* state = current ? current->GetComponent<UnitState>() : nullptr;
    if (!state || !IsIn(StatesReadyToSwitch, state->CurrentState())) return;
    const int n = static_cast<int>(heroTemplates.size());
    // An empty list would make the remainder below divide by zero.
    if (n == 0) return;
    // C++ remainders keep the sign, hence the added n: with n 3, going back from 0 gives -1, then
    // 2; going on from 2 gives 3, then 0.
    currentHeroNum = ((currentHeroNum + num) % n + n) % n;
    if (LevelsMenu* lm = GetWorld()->Service<LevelsMenu>()) lm->SetCurrentHero(currentHeroNum);
    ReplaceHero();
}

// Needs a live hero, which the caller's state test ensures. The new hero is created before the old
// is destroyed, so a failed creation leaves the old one in play, and both exits restore the time
// scale.
void PlayerSpawner::ReplaceHero() {
    fl::Entity* old = hero.Get();
    fl::Vec3 at = old->Position();
    fl::Time::SetTimeScale(0.01f);
    PlaySFX(changeSFX);
    if (changeVFX) GetWorld()->Instantiate(*changeVFX, at, {});
    fl::Entity* fresh = GetWorld()->Instantiate(*heroTemplates[currentHeroNum], at + fl::Vec3{0, 0.1f, 0}, {});
    if (!fresh) {  // a broken template: keep the hero we have
        fl::Time::SetTimeScale(1.0f);
        return;
    }
    GetWorld()->Destroy(old);
    // Set before the event, so a listener asking Hero() gets the new one.
    hero = fresh;
    OnPlayerChange.Raise(fresh);
    if (vcam) vcam->SetFollow(fresh);
    fl::Time::SetTimeScale(1.0f);
}

}  // namespace frost
