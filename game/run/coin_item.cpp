#include "game/run/coin_item.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/menus/levels_menu_mobile.h"
#include "game/run/checkpoint.h"
#include "game/units/unit_sfx.h"

namespace frost {

fl::Event<> CoinItem::OnCollectCoin;

FL_DESCRIBE(CoinItem) {
    type.Field("uSFX", &CoinItem::uSFX)
        .Field("collectCoinSFX", &CoinItem::collectCoinSFX)
        .Field("collectCoinVFX", &CoinItem::collectCoinVFX)
        .Field("coinNum", &CoinItem::coinNum);
}

void CoinItem::OnStart() {
    if (!uSFX) uSFX = GetEntity()->GetComponent<UnitSFX>();
    LevelsMenuMobile* lm = LevelsMenuMobile::Of(*GetWorld());
    if (!lm || !lm->IsMobileDevice()) return;
    LevelMobile* level = lm->CurrentLevelRecord();
    if (!level) return;
    // True means the coin is still there to take; pickup sets it to false.
    const auto& flags = level->CoinEnabled();
    // A coin taken in an earlier run stays hidden; a number beyond the flags never shows.
    if (coinNum < 0 || coinNum >= static_cast<int>(flags.size()))
        GetEntity()->SetActive(false);
    else
        GetEntity()->SetActive(flags[coinNum]);
}

void CoinItem::OnTriggerEnter(fl::Collider& other) {
    if (!other.GetEntity()->CompareTag("Player")) return;
    // Two colliders of the hero entering in one step must not count the coin twice.
    if (collected || !GetEntity()->ActiveInHierarchy()) return;
    collected = true;
    LevelsMenuMobile* lm = LevelsMenuMobile::Of(*GetWorld());
    if (lm && lm->IsMobileDevice()) {
        if (LevelMobile* level = lm->CurrentLevelRecord())
            if (coinNum >= 0 && coinNum < static_cast<int>(level->CoinEnabled().size()))
                level->CoinEnabled()[coinNum] = false;
    }
    OnCollectCoin.Raise();
    if (uSFX) uSFX->PlaySFX(collectCoinSFX, true);
    if (collectCoinVFX)
        GetWorld()->Instantiate(*collectCoinVFX, GetEntity()->Position(), {});
    else
        fl::Log::Error("CoinItem " + GetEntity()->Name() + " has no collectCoinVFX");
    // Taken since the last lamp, it is only hidden: dying brings it back (Checkpoint).
    if (!Checkpoint::HoldPickup(*GetWorld(), GetEntity())) GetWorld()->Destroy(GetEntity());
}

void CoinItem::PutBack() {
    collected = false;
    LevelsMenuMobile* lm = LevelsMenuMobile::Of(*GetWorld());
    if (lm && lm->IsMobileDevice())
        if (LevelMobile* level = lm->CurrentLevelRecord())
            if (coinNum >= 0 && coinNum < static_cast<int>(level->CoinEnabled().size()))
                level->CoinEnabled()[coinNum] = true;
    GetEntity()->SetActive(true);
}

}  // namespace frost
