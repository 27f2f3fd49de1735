// PlayerSpawner: puts the chosen hero into the level at the spawn point, fades it in,
// points the camera at it and announces it; on request swaps it for the next or
// previous hero of the list.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/registry.h"
#include "engine/core/template.h"
#include "game/shared/shared_types.h"

namespace fl {
class FollowCamera;
}

namespace frost {

class PlayerSpawner : public fl::Component {
    FL_COMPONENT(PlayerSpawner)
public:
    static fl::Event<fl::Entity*> OnPlayerSpawn;   // when a spawned hero's fade-in ends
    static fl::Event<fl::Entity*> OnPlayerChange;  // right after a switch replaced the hero

    void SpawnPlayer();
    // The chosen hero at `at`, faded in and announced like at the start; false when the
    // hero's template is missing or broken (logged).
    bool SpawnPlayerAt(fl::Vec3 at);
    void OnChangeCharacter(int num);

    fl::Entity* Hero() const { return hero.Get(); }
    int CurrentHeroNum() const { return currentHeroNum; }
    float LastTimeHeroChange() const { return lastTimeHeroChange; }

    std::vector<std::shared_ptr<fl::Template>> heroTemplates;
    fl::Entity* spawnPoint = nullptr;
    float spawnSpeed = 10.0f;
    float changeTimeWait = 0.25f;
    std::string spawnSFX;
    std::shared_ptr<fl::Template> changeVFX;
    std::string changeSFX;
    StateSet StatesReadyToSwitch{UNITSTATE::IDLE, UNITSTATE::WALK, UNITSTATE::FALL};

protected:
    void OnStart() override;
    void OnDisable() override;

private:
    fl::Routine SetAlpha();
    void ReplaceHero();
    fl::FollowCamera* FindVirtualCamera() const;
    void PlaySFX(const std::string& path);

    float lastTimeHeroChange = 0.0f;
    fl::EntityRef hero;
    fl::FollowCamera* vcam = nullptr;
    int currentHeroNum = 0;
};

}  // namespace frost
