// Checkpoint: a lamp the hero lights by touching it. It lights whatever the settings (a
// look, a sound, a short glow). With the checkpoints assist on (a Story level on the
// desktop, any level on a handheld) a hero who dies after lighting it comes back at the
// last lamp lit with full hearts: the coins and fruits taken before that lamp are kept, the
// ones taken since go back into the level, and the clock goes on. Nothing else is reset:
// enemies, broken ground and fallen blocks stay as the death left them. Arcade and Descent
// pay for a failure in fruits, so there the lamps only light.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/registry.h"
#include "engine/core/template.h"

namespace fl {
class Light2D;
class SpriteRenderer;
class World;
}  // namespace fl

namespace frost {

class UnitSFX;

class Checkpoint : public fl::Component {
    FL_COMPONENT(Checkpoint)
public:
    // Raised when a lamp is lit for the first time.
    static fl::Event<> OnCheckpointLit;
    // Raised when a dead hero is brought back at a lamp, before the new hero is spawned,
    // with how many coins and fruits taken since the lamp went back into the level.
    static fl::Event<int, int> OnCheckpointRestart;

    fl::SpriteRenderer* lamp = nullptr;
    std::string unlitSprite;
    std::string litSprite;
    fl::Light2D* glow = nullptr;  // off until lit
    float glowIntensity = 1.2f;
    std::string lightSFX;
    std::shared_ptr<fl::Template> lightVFX;  // optional
    fl::Entity* respawnPoint = nullptr;      // where the hero comes back (the lamp itself without one)
    UnitSFX* uSFX = nullptr;

    bool Lit() const { return litOrder > 0; }
    void OnTriggerEnter(fl::Collider& other) override;

    // Whether this run brings a dead hero back at a lamp (the assist, and the mode).
    static bool RestartsHero(const fl::World& world);
    // The lamp a hero would come back at: the last one lit, or null.
    static Checkpoint* Current(const fl::World& world);
    // A pickup that was taken asks here before it removes itself: true when the current
    // lamp keeps it (hidden) so that a restart can put it back.
    static bool HoldPickup(fl::World& world, fl::Entity* pickup);
    // At the end of the hero's death: true when the hero comes back at a lamp, so the
    // death fails nothing.
    static bool BringBack(fl::World& world);
    // Whether `hero` is one brought back at a lamp (the displays keep the attempt going).
    static bool BroughtBack(const fl::World& world, fl::Entity* hero);

protected:
    void OnStart() override;

private:
    void Light();
    // Puts the pickups held since this lamp was lit back into the level; counts them.
    void PutBackPickups(int& coins, int& fruits);

    int litOrder = 0;  // 0: not lit; otherwise the later lit, the larger
    std::vector<fl::EntityRef> held;
    fl::EntityRef broughtBack;
};

}  // namespace frost
