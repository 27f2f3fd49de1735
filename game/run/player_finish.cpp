/*
 * Turns collected coins into lit lamps, opens the gate's collider at three, and turns a hero's
 * entry into a fade-out followed by the win event. Coin events raise coinsCollected, which is also
 * the index of the next lamp in both fader lists; a checkpoint restart lowers it and puts those
 * lamps back. That needs the unlit looks, so OnStart records them before a coin can light
 * anything.
 */
#include "game/run/player_finish.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/render/light_2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/physics/box_collider.h"
#include "game/dressing/color_fader.h"
#include "game/dressing/ligh_fader.h"
#include "game/menus/levels_menu_mobile.h"
#include "game/run/checkpoint.h"
#include "game/run/coin_item.h"
#include "game/run/hero_fade.h"
#include "game/units/unit_sfx.h"

namespace frost {

fl::Event<> PlayerFinish::OnPlayerFinish;

FL_DESCRIBE(PlayerFinish) {
    type.Field("CollisionLayer", &PlayerFinish::CollisionLayer)
        .Field("finishSFX", &PlayerFinish::finishSFX)
        .Field("finishVFX", &PlayerFinish::finishVFX)
        .Field("spawnPoint", &PlayerFinish::spawnPoint)
        .Field("fadeSpeed", &PlayerFinish::fadeSpeed)
        .Op("OnCoinCollected", &PlayerFinish::OnCoinCollected);
}

// A null list entry still pushes a placeholder, so index i in the saved looks and in the fader
// lists means the same lamp.
void PlayerFinish::OnStart() {
    if (auto* lights = GetEntity()->GetComponent<LighFader>())
        for (fl::Light2D* l : lights->lightsList) darkIntensities.push_back(l ? l->Intensity() : 0.0f);
    if (auto* colors = GetEntity()->GetComponent<ColorFader>())
        for (fl::SpriteRenderer* s : colors->lightsList) darkColors.push_back(s ? s->GetColor() : fl::Color{});
    CoinItem::OnCollectCoin.Add(this, &PlayerFinish::OnCoinCollected);
    Checkpoint::OnCheckpointRestart.Add(this, &PlayerFinish::OnCoinsPutBack);
    if (LevelsMenuMobile::Of(*GetWorld())) {
        // Handheld: coins are currency, so the finish opens at once with every lamp lit.
        CoinItem::OnCollectCoin.Remove(this, &PlayerFinish::OnCoinCollected);
        // Left subscribed, a restart would undo the three calls below: two coins put back would
        // leave 1 and close the gate.
        Checkpoint::OnCheckpointRestart.Remove(this, &PlayerFinish::OnCoinsPutBack);
        for (int i = 0; i < 3; ++i) OnCoinCollected();
    }
}

// The events are static and outlive this component, so its handlers must not stay behind.
void PlayerFinish::OnDisable() {
    CoinItem::OnCollectCoin.Remove(this, &PlayerFinish::OnCoinCollected);
    Checkpoint::OnCheckpointRestart.Remove(this, &PlayerFinish::OnCoinsPutBack);
}

void PlayerFinish::OnCoinsPutBack(int coins, int) {
    if (coins <= 0) return;
    const int before = coinsCollected;
    coinsCollected = std::max(0, coinsCollected - coins);
    // The lamps still counted are set lit at once (their fades may have been running), the
    // others dark again.
    if (auto* lights = GetEntity()->GetComponent<LighFader>()) {
        lights->StopAllRoutines();
        // With 3 in and 2 put back, lamp 0 gets its target and lamps 1 and 2 their saved values;
        // lamps from `before` on are left alone. One without a saved value gets the target.
        for (int i = 0; i < static_cast<int>(lights->lightsList.size()) && i < before; ++i)
            if (fl::Light2D* l = lights->lightsList[i])
                l->SetIntensity(i < coinsCollected || i >= static_cast<int>(darkIntensities.size())
                                    ? lights->intensityTarget
                                    : darkIntensities[i]);
    }
    if (auto* colors = GetEntity()->GetComponent<ColorFader>()) {
        colors->StopAllRoutines();
        for (int i = 0; i < static_cast<int>(colors->lightsList.size()) && i < before; ++i)
            if (fl::SpriteRenderer* s = colors->lightsList[i])
                s->SetColor(i < coinsCollected || i >= static_cast<int>(darkColors.size()) ? colors->colorTarget
                                                                                            : darkColors[i]);
    }
    // Five coins less one leaves four, so the gate stays open.
    if (coinsCollected < 3)
        if (auto* gate = GetEntity()->GetComponent<fl::BoxCollider>()) gate->SetEnabled(false);
}

// The count before the increment picks the lamp: the first coin lights index 0, the third lights
// index 2 and then enables the gate.
void PlayerFinish::OnCoinCollected() {
    // A level with more coins than lamps just has nothing more to light.
    if (auto* lights = GetEntity()->GetComponent<LighFader>())
        if (coinsCollected < static_cast<int>(lights->lightsList.size())) lights->FadeLight(coinsCollected);
    if (auto* colors = GetEntity()->GetComponent<ColorFader>())
        if (coinsCollected < static_cast<int>(colors->lightsList.size())) colors->FadeColor(coinsCollected);
    ++coinsCollected;
    if (coinsCollected >= 3)
        if (auto* gate = GetEntity()->GetComponent<fl::BoxCollider>()) gate->SetEnabled(true);
}

void PlayerFinish::OnTriggerEnter(fl::Collider& other) {
    fl::Entity* who = other.GetEntity();
    if (!CollisionLayer.Contains(who->Layer())) return;
    player = who;
    if (auto* sfx = GetEntity()->GetComponent<UnitSFX>()) sfx->PlaySFX(finishSFX, true);
    if (finishVFX) {
        fl::Vec3 at = spawnPoint ? spawnPoint->Position() : GetEntity()->Position();
        GetWorld()->Instantiate(*finishVFX, at, {});
    }
    StartRoutine(SetAlpha(player));
}

// The reference is taken by value, so the coroutine keeps its own copy across the waits. The win
// is raised once the fade returns, which also happens when the hero vanishes midway.
fl::Routine PlayerFinish::SetAlpha(fl::EntityRef who) {
    co_await fl::WaitSeconds(0.1f);
    co_await FadeHeroAlpha(who, 1.0f, 0.0f, fadeSpeed);
    OnPlayerFinish.Raise();
}

}  // namespace frost
