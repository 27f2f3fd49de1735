/*
 * Makes the last lamp touched the place where a dead hero comes back, and keeps the pickups taken
 * since so they can be returned. Light numbers the lamp from the shared litCount, and Current
 * picks the highest number among the world's lamps. Coins and fruits call HoldPickup when taken,
 * which hides them in the current lamp's held list. Lighting the next lamp destroys what that list
 * holds, while BringBack puts it back into the level.
 */
#include "game/run/checkpoint.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/platform/application.h"
#include "engine/render/light_2d.h"
#include "engine/render/sprite_renderer.h"
#include "game/menus/levels_menu_pc.h"
#include "game/run/coin_item.h"
#include "game/run/fruit_item.h"
#include "game/run/player_spawner.h"
#include "game/units/assist_options.h"
#include "game/units/unit_sfx.h"

namespace frost {

fl::Event<> Checkpoint::OnCheckpointLit;
fl::Event<int, int> Checkpoint::OnCheckpointRestart;

FL_DESCRIBE(Checkpoint) {
    type.Field("lamp", &Checkpoint::lamp)
        .Field("unlitSprite", &Checkpoint::unlitSprite)
        .Field("litSprite", &Checkpoint::litSprite)
        .Field("glow", &Checkpoint::glow)
        .Field("glowIntensity", &Checkpoint::glowIntensity)
        .Field("lightSFX", &Checkpoint::lightSFX)
        .Field("lightVFX", &Checkpoint::lightVFX)
        .Field("respawnPoint", &Checkpoint::respawnPoint)
        .Field("uSFX", &Checkpoint::uSFX);
}

namespace {
int litCount = 0;  // orders the lamps lit, so the last one lit is the one that counts
}

void Checkpoint::OnStart() {
    if (!uSFX) uSFX = GetEntity()->GetComponent<UnitSFX>();
    if (lamp && !unlitSprite.empty()) lamp->SetSprite(unlitSprite);
    if (glow) glow->SetIntensity(0);
}

void Checkpoint::OnTriggerEnter(fl::Collider& other) {
    // A lamp lights once, so walking back over an older one does not move the restart point back.
    if (Lit() || !other.GetEntity()->CompareTag("Player")) return;
    Light();
}

void Checkpoint::Light() {
    // What the lamp lit before this one held is taken for good now: a restart comes here.
    if (Checkpoint* before = Current(*GetWorld()))
        for (fl::EntityRef& ref : before->held)
            if (fl::Entity* e = ref.Get()) GetWorld()->Destroy(e);
    if (Checkpoint* before = Current(*GetWorld())) before->held.clear();
    // Numbered only after the lookups above, or Current would return this lamp and the old lamp's
    // pickups would stay held. The first lamp gets 1, which makes Lit() true; a second gets 2 and
    // wins.
    litOrder = ++litCount;
    if (lamp && !litSprite.empty()) lamp->SetSprite(litSprite);
    if (glow) glow->SetIntensity(glowIntensity);
    if (uSFX) uSFX->PlaySFX(lightSFX, true);
    if (lightVFX) GetWorld()->Instantiate(*lightVFX, glow ? glow->GetEntity()->Position() : GetEntity()->Position(), {});
    OnCheckpointLit.Raise();
}

// Asked when a pickup is taken and again at death. A coin taken while this is false is destroyed,
// so turning the assist on later cannot return it.
bool Checkpoint::RestartsHero(const fl::World& world) {
    if (!AssistOptions::Checkpoints()) return false;
    if (fl::Application::IsHandheld()) return true;
    LevelsMenuPC* lm = LevelsMenuPC::Of(world);
    return !lm || lm->CurrentMode() == 0;  // a level started by itself plays as Story
}

Checkpoint* Checkpoint::Current(const fl::World& world) {
    Checkpoint* best = nullptr;
    for (Checkpoint* c : world.FindObjectsOfType<Checkpoint>(true))
        if (c->Lit() && (!best || c->litOrder > best->litOrder)) best = c;
    return best;
}

bool Checkpoint::HoldPickup(fl::World& world, fl::Entity* pickup) {
    if (!pickup || !RestartsHero(world)) return false;
    Checkpoint* at = Current(world);
    if (!at) return false;
    pickup->SetActive(false);
    at->held.emplace_back(pickup);
    return true;
}

// Adds to the caller's counts, so they must start at zero. Entities gone since are skipped and not
// counted, and the emptied list can hold the same pickups again when they are retaken.
void Checkpoint::PutBackPickups(int& coins, int& fruits) {
    for (fl::EntityRef& ref : held) {
        fl::Entity* e = ref.Get();
        if (!e) continue;
        if (auto* coin = e->GetComponent<CoinItem>()) {
            coin->PutBack();
            ++coins;
        } else if (auto* fruit = e->GetComponent<FruitItem>()) {
            fruit->PutBack();
            ++fruits;
        }
    }
    held.clear();
}

bool Checkpoint::BringBack(fl::World& world) {
    if (!RestartsHero(world)) return false;
    Checkpoint* at = Current(world);
    if (!at) return false;
    fl::Entity* respawn = world.FindWithTag("Respawn");
    auto* spawner = respawn ? respawn->GetComponent<PlayerSpawner>() : nullptr;
    if (!spawner) {
        fl::Log::Error("Checkpoint " + at->GetEntity()->Name() + ": no player spawner (tag \"Respawn\") to bring the hero back");
        return false;
    }
    const fl::Vec3 where = at->respawnPoint ? at->respawnPoint->Position() : at->GetEntity()->Position();
    if (!spawner->SpawnPlayerAt(where)) return false;  // the spawner logged why; the death fails the level
    // Pickups go back only once the spawn has succeeded; a refused spawn leaves them hidden in
    // held.
    int coins = 0, fruits = 0;
    at->PutBackPickups(coins, fruits);
    at->broughtBack = spawner->Hero();
    OnCheckpointRestart.Raise(coins, fruits);
    return true;
}

bool Checkpoint::BroughtBack(const fl::World& world, fl::Entity* hero) {
    // A lamp that brought nobody back has an empty reference, which would match a null hero.
    if (!hero) return false;
    for (Checkpoint* c : world.FindObjectsOfType<Checkpoint>(true))
        if (c->broughtBack.Get() == hero) return true;
    return false;
}

}  // namespace frost
