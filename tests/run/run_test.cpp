/*
 * Plays through a run without drawing it: heroes spawn and switch, coins and fruits are picked up,
 * and the finish opens and announces the win. The Run fixture owns a world with physics, and tests
 * move it on with short fixed frames, either sending bodies through triggers or raising the static
 * events themselves. EventCounts listens to those events and tallies them for the checks.
 * Components are set up before the first frame that activates them, and the device type is reset
 * around each test because it is shared by the process.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/template.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/platform/application.h"
#include "engine/render/follow_camera.h"
#include "engine/render/light_2d.h"
#include "engine/render/sprite_renderer.h"
#include "game/dressing/color_fader.h"
#include "game/dressing/ligh_fader.h"
#include "game/menus/game_menu_pc.h"
#include "game/menus/levels_menu_mobile.h"
#include "game/run/coin_item.h"
#include "game/run/fruit_item.h"
#include "game/run/player_finish.h"
#include "game/run/player_spawner.h"
#include "game/units/unit_state.h"

using namespace fl;
using namespace frost;

namespace {

// A hero: what the spawner and the finish need (a state, a sprite renderer).
std::shared_ptr<Template> HeroTemplate(const std::string& name) {
    // The name is pasted into the JSON text as it stands, so it must hold no quotes or
    // backslashes. The Player tag is what the switch test counts to see how many heroes remain.
    return Template::FromJson(name, Json::parse(R"({"name": ")" + name + R"(", "tag": "Player",
        "components": [{"type": "UnitState"}, {"type": "SpriteRenderer"}]})"));
}

// Counts static-event raises for the duration of a test.
struct EventCounts {
    int spawned = 0, changed = 0, coins = 0, fruits = 0, finished = 0;
    Entity* lastSpawned = nullptr;
    Entity* lastChanged = nullptr;
    EventCounts() {
        PlayerSpawner::OnPlayerSpawn.Add(this, [this](Entity* e) { ++spawned; lastSpawned = e; });
        PlayerSpawner::OnPlayerChange.Add(this, [this](Entity* e) { ++changed; lastChanged = e; });
        CoinItem::OnCollectCoin.Add(this, [this]() { ++coins; });
        FruitItem::OnCollectFruit.Add(this, [this]() { ++fruits; });
        PlayerFinish::OnPlayerFinish.Add(this, [this]() { ++finished; });
    }
    // The events are static and outlive the test. Without this, a later raise would call lambdas
    // that hold a dead object; the object's own address is the key they were added under.
    ~EventCounts() {
        PlayerSpawner::OnPlayerSpawn.Remove(this);
        PlayerSpawner::OnPlayerChange.Remove(this);
        CoinItem::OnCollectCoin.Remove(this);
        FruitItem::OnCollectFruit.Remove(this);
        PlayerFinish::OnPlayerFinish.Remove(this);
    }
};

class Run : public ::testing::Test {
protected:
    // The device type outlives a test, so it is set on both sides: a handheld test cannot change
    // the ones after it.
    void SetUp() override { Application::SetDeviceType(DEVICETYPE::DESKTOP); }
    void TearDown() override { Application::SetDeviceType(DEVICETYPE::DESKTOP); }

    // Order matters: physics is created from the world, and the counters, declared last, are
    // destroyed first, so they stop listening before the world is taken down.
    World world;
    PhysicsWorld* physics = world.AddSystem<PhysicsWorld>(world);
    EventCounts events;

    // The templates are filled in before the test runs its first frame, so the spawner has its
    // full list when it is activated.
    PlayerSpawner* Spawner(int heroes) {
        Entity* e = world.CreateEntity("Spawner");
        e->SetTag("Respawn");
        auto* s = e->AddComponent<PlayerSpawner>();
        for (int i = 0; i < heroes; ++i) s->heroTemplates.push_back(HeroTemplate("Hero" + std::to_string(i)));
        return s;
    }
    void Frames(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i) world.Frame(dt);
    }
    // Lets the spawned hero's fade end and passes the switch wait.
    void Settle() { Frames(30); }
};

// Calls SpawnPlayer on its first frame, like the level-start wiring does.
class SpawnAtStart : public Component {
public:
    // Must be set before the next frame, as OnStart uses it without a check.
    PlayerSpawner* spawner = nullptr;
    void OnStart() override { spawner->SpawnPlayer(); }
};

TEST_F(Run, SpawnFadeStartsAtAQuarterAndStepsInTheSpawnFrame) {
    auto* s = Spawner(1);
    world.Frame(0.02f);  // spawner's first activation
    world.CreateEntity("LevelStart")->AddComponent<SpawnAtStart>()->spawner = s;
    // With the speed at 10, a 0.01 s frame moves the fade a tenth of the way: 0.25 + 0.75 x 0.1 =
    // 0.325.
    world.Frame(0.01f);  // a frame without a physics step: only the first step can run
    ASSERT_NE(s->Hero(), nullptr);
    EXPECT_EQ(s->Hero()->Name(), "Hero0") << "a level started on its own spawns hero 0";
    float alpha = s->Hero()->GetComponent<SpriteRenderer>()->GetColor().a;
    EXPECT_NEAR(alpha, 0.25f + 0.75f * 0.1f, 1e-5) << "first step at frame time x spawnSpeed";
    // The spawn is announced when the fade ends, not when the hero appears.
    EXPECT_EQ(events.spawned, 0);
    Frames(40);
    EXPECT_EQ(events.spawned, 1);
    EXPECT_EQ(events.lastSpawned, s->Hero());
    alpha = s->Hero()->GetComponent<SpriteRenderer>()->GetColor().a;
    EXPECT_GT(alpha, 0.99f);
    // The fade approaches full opacity step by step and stops just short of it, so the check is a
    // range and not equality with 1.
    EXPECT_LT(alpha, 1.0f) << "left where the fade stopped, not snapped";
}

TEST_F(Run, SwitchRequestsHonourTheWaitAndTheState) {
    auto* s = Spawner(3);
    world.Frame(0.02f);
    s->SpawnPlayer();
    Settle();
    Entity* first = s->Hero();

    GameMenuPC::OnPlayerChange.Raise(-1);  // through the menu's event, as in play
    EXPECT_EQ(s->CurrentHeroNum(), 2) << "-1 from hero 0 of three";
    EXPECT_EQ(events.changed, 1);
    EXPECT_NE(s->Hero(), first);
    EXPECT_EQ(events.lastChanged, s->Hero());
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
    // The new hero appears where the old one stood, raised by 0.1.
    EXPECT_NEAR(s->Hero()->Position().y, first->Position().y + 0.1f, 1e-5);

    Frames(5);  // 0.1 s later
    s->OnChangeCharacter(1);
    EXPECT_EQ(events.changed, 1) << "a second request 0.1 s after the first is ignored";

    // Brings the time since the switch to 0.5 s, so the refusal that follows is due to the jump
    // and not to the wait.
    Frames(20);
    s->Hero()->GetComponent<UnitState>()->SetCurrentState(UNITSTATE::JUMP);
    float before = s->LastTimeHeroChange();
    s->OnChangeCharacter(1);
    EXPECT_EQ(events.changed, 1) << "no switch while jumping";
    EXPECT_GT(s->LastTimeHeroChange(), before) << "the refused request restarts the wait";
    s->Hero()->GetComponent<UnitState>()->SetCurrentState(UNITSTATE::IDLE);
    Frames(10);  // 0.2 s after the refused request
    s->OnChangeCharacter(1);
    EXPECT_EQ(events.changed, 1);
    // Now 0.3 s after the refusal for jumping but only 0.1 s after the one above. The next request
    // succeeds, so a request turned down for coming too early does not restart the wait, unlike
    // one refused for the hero's state.
    Frames(5);
    s->OnChangeCharacter(1);
    EXPECT_EQ(events.changed, 2);
    EXPECT_EQ(s->CurrentHeroNum(), 0) << "+1 from hero 2 wraps to 0";
    EXPECT_EQ(events.spawned, 1) << "a switch is not a spawn";
}

TEST_F(Run, SingleTemplateSwitchReplacesTheHeroByAFreshOne) {
    auto* s = Spawner(1);
    world.Frame(0.02f);
    s->SpawnPlayer();
    Settle();
    Entity* old = s->Hero();
    // With one template, +1 wraps back to number 0, yet the hero must still be a new entity.
    s->OnChangeCharacter(1);
    EXPECT_NE(s->Hero(), old);
    EXPECT_EQ(s->Hero()->Name(), "Hero0");
    EXPECT_EQ(s->CurrentHeroNum(), 0);
    // The old hero is counted only after a frame, so its removal need not be finished when the
    // switch returns.
    world.Frame(0.02f);
    EXPECT_EQ(world.FindAllWithTag("Player").size(), 1u) << "the old hero is gone";
}

TEST_F(Run, SwitchWritesTheChoiceToTheMenuAndMovesTheCameraInSlowMotion) {
    auto* menu = world.CreateEntity("Levels")->AddComponent<LevelsMenuMobile>();
    menu->GetEntity()->SetActive(false);  // found although inactive
    Entity* camera = world.CreateEntity("Main Camera");
    camera->SetTag("MainCamera");
    auto* vcam = world.CreateEntity("Virtual Camera", camera)->AddComponent<FollowCamera>();
    auto* s = Spawner(3);
    world.Frame(0.02f);
    EXPECT_EQ(vcam->Follow(), s->GetEntity()) << "the camera rests on the spawn point until a hero exists";
    s->SpawnPlayer();
    EXPECT_EQ(vcam->Follow(), s->Hero());
    Settle();

    float scaleDuringSwitch = -1;
    Entity* followedDuringSwitch = nullptr;
    // Only its address matters, as the key for taking the listener off again.
    int key = 0;
    // Runs in the middle of OnChangeCharacter and records values that can be seen only then: the
    // time scale is 0.01 here and back at 1 when the call returns.
    PlayerSpawner::OnPlayerChange.Add(&key, [&](Entity*) {
        scaleDuringSwitch = Time::TimeScale();
        followedDuringSwitch = vcam->Follow();
    });
    Entity* old = s->Hero();
    s->OnChangeCharacter(1);
    // Taken off before the test ends, since the listener refers to local variables.
    PlayerSpawner::OnPlayerChange.Remove(&key);
    EXPECT_FLOAT_EQ(scaleDuringSwitch, 0.01f);
    EXPECT_EQ(followedDuringSwitch, old) << "the camera turns to the new hero after the announcement";
    EXPECT_EQ(vcam->Follow(), s->Hero());
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_EQ(s->Hero()->Name(), "Hero1");
    EXPECT_EQ(menu->CurrentHero(), 1);

    world.Frame(0.02f);
    s->SpawnPlayer();  // a restart spawns the switched-to hero
    EXPECT_EQ(s->Hero()->Name(), "Hero1");
}

TEST_F(Run, HeroNumberOutsideTheListIsAnErrorAndSpawnsNothing) {
    auto* menu = world.CreateEntity("Levels")->AddComponent<LevelsMenuMobile>();
    // The spawner takes its hero number from the menu; with two heroes only 0 and 1 are valid.
    menu->SetCurrentHero(5);
    auto* s = Spawner(2);
    world.Frame(0.02f);
    // Opened after the first frame, so only what SpawnPlayer logs is counted.
    LogCapture log;
    s->SpawnPlayer();
    EXPECT_EQ(s->Hero(), nullptr);
    EXPECT_EQ(log.CountOf(LogLevel::ERROR), 1);
}

// ---- finish and coins ------------------------------------------------------------------

struct FinishRig {
    PlayerFinish* finish;
    BoxCollider* gate;
    std::vector<Light2D*> lamps;
    std::vector<SpriteRenderer*> sprites;
};

// Builds a finish at x 5 with a closed gate, three lamps and three gems. The faders work on the
// same objects the rig returns, so a test can watch lamp i directly.
FinishRig MakeFinish(World& world) {
    FinishRig rig;
    Entity* e = world.CreateEntity("Finish");
    e->SetPosition({5, 0, 0});
    rig.gate = e->AddComponent<BoxCollider>();
    rig.gate->SetTrigger(true);
    // Starts disabled, so an enabled gate in a test shows that the finish opened it.
    rig.gate->SetEnabled(false);
    auto* lights = e->AddComponent<LighFader>();
    auto* colors = e->AddComponent<ColorFader>();
    lights->intensityTarget = 2.0f;
    lights->fadeSpeed = 5.0f;
    colors->colorTarget = {1, 0.8f, 0.2f, 1};
    colors->fadeSpeed = 5.0f;
    for (int i = 0; i < 3; ++i) {
        auto* lamp = world.CreateEntity("Lamp" + std::to_string(i), e)->AddComponent<Light2D>();
        // Lamps start dark, so any intensity above 0 means the fader has been at work.
        lamp->SetIntensity(0);
        rig.lamps.push_back(lamp);
        auto* sr = world.CreateEntity("Gem" + std::to_string(i), e)->AddComponent<SpriteRenderer>();
        rig.sprites.push_back(sr);
    }
    lights->lightsList = rig.lamps;
    colors->lightsList = rig.sprites;
    rig.finish = e->AddComponent<PlayerFinish>();
    // Layer 6 is the hero's in the win test below, where the enemy walks on layer 7.
    rig.finish->CollisionLayer = LayerMask::Of(6);
    return rig;
}

TEST_F(Run, DesktopFinishOpensOnTheThirdCoinOnly) {
    FinishRig rig = MakeFinish(world);
    world.Frame(0.02f);
    CoinItem::OnCollectCoin.Raise();
    CoinItem::OnCollectCoin.Raise();
    // A tenth of a second lets the first two lamps begin to brighten while the third must stay
    // dark: one lamp per coin.
    Frames(5);
    EXPECT_FALSE(rig.gate->Enabled()) << "closed after two coins";
    EXPECT_GT(rig.lamps[0]->Intensity(), 0);
    EXPECT_GT(rig.lamps[1]->Intensity(), 0);
    EXPECT_EQ(rig.lamps[2]->Intensity(), 0);
    CoinItem::OnCollectCoin.Raise();
    // Checked with no frame in between, so the gate opens within the third raise itself.
    EXPECT_TRUE(rig.gate->Enabled());
    EXPECT_EQ(rig.finish->CoinsCollected(), 3);
}

TEST_F(Run, HandheldFinishIsOpenAtOnceWithAllLampsFadingTogether) {
    // The device type stays DESKTOP in this test; it is the presence of this menu that makes the
    // finish act as handheld.
    world.CreateEntity("Levels")->AddComponent<LevelsMenuMobile>();
    FinishRig rig = MakeFinish(world);
    world.Frame(0.02f);
    EXPECT_TRUE(rig.gate->Enabled());
    for (auto* lamp : rig.lamps) EXPECT_GT(lamp->Intensity(), 0);
    // Equal intensities show that the lamps fade side by side and not one after another.
    EXPECT_EQ(rig.lamps[0]->Intensity(), rig.lamps[2]->Intensity());
    CoinItem::OnCollectCoin.Raise();
    // The count already stands at 3 when the finish opens, and a further coin must not push it
    // beyond that.
    EXPECT_EQ(rig.finish->CoinsCollected(), 3) << "coins no longer step the handheld finish";
}

TEST_F(Run, FinishAnnouncesTheWinOnlyAfterTheWaitAndTheFade) {
    FinishRig rig = MakeFinish(world);
    // Opened by hand, so the test needs no coins.
    rig.gate->SetEnabled(true);
    // An enemy ahead of the hero walks through the gate first: only the hero's layer finishes.
    auto walker = [&](const char* name, int layer, float x) {
        Entity* e = world.CreateEntity(name);
        e->SetLayer(layer);
        // The enemy carries the Player tag as well, so the layer alone can tell the two apart.
        e->SetTag("Player");
        e->SetPosition({x, 0, 0});
        auto* b = e->AddComponent<Body>();
        b->SetGravityScale(0);
        e->AddComponent<BoxCollider>();
        return e;
    };
    // Starts 1.5 units ahead at the same speed, so it always reaches the gate before the hero
    // does.
    Entity* enemy = walker("Enemy", 7, 1.5f);
    Entity* hero = walker("Hero", 6, 0);
    auto* sr = hero->AddComponent<SpriteRenderer>();
    auto* body = hero->GetComponent<Body>();
    world.Frame(0.02f);
    enemy->GetComponent<Body>()->SetVelocity({10, 0});
    body->SetVelocity({10, 0});
    int framesToContact = 0;
    // The limit of 100 frames lets the test fail instead of running forever if the contact never
    // comes.
    while (rig.finish->Player() == nullptr && framesToContact < 100) {
        world.Frame(0.02f);
        ++framesToContact;
    }
    ASSERT_EQ(rig.finish->Player(), hero);
    EXPECT_EQ(events.finished, 0) << "never on the contact itself";
    // Four frames are 0.08 s, still inside the 0.1 s wait, so the fade must not have begun either.
    Frames(4);
    EXPECT_EQ(events.finished, 0) << "the 0.1 s wait comes first";
    EXPECT_EQ(sr->GetColor().a, 1.0f);
    // Ends at the first announcement, so the alpha read below is the one the hero had when the win
    // was declared.
    for (int i = 0; i < 200 && events.finished == 0; ++i) world.Frame(0.02f);
    EXPECT_GE(events.finished, 1);
    EXPECT_LT(sr->GetColor().a, 0.011f);
}

TEST_F(Run, HandheldCoinFlagsHideTakenCoinsAndNumbersBeyondTheLevel) {
    Application::SetDeviceType(DEVICETYPE::HANDHELD);
    auto levels = std::make_shared<LevelsMobile>();
    levels->LevelsList().resize(1);
    // One flag per coin number: number 1 is already taken, and number 3 lies beyond the three
    // flags, so both must be hidden.
    levels->LevelsList()[0].SetCoinEnabled({true, false, true});
    auto* menu = world.CreateEntity("Levels")->AddComponent<LevelsMenuMobile>();
    menu->SetLevels(levels);
    // The level is chosen before the coins see their first frame, when they look up their flag.
    menu->SetCurrentLevel(0);
    std::vector<Entity*> coins;
    for (int n = 0; n < 4; ++n) {
        Entity* c = world.CreateEntity("Coin" + std::to_string(n));
        c->AddComponent<CoinItem>()->coinNum = n;
        coins.push_back(c);
    }
    world.Frame(0.02f);
    EXPECT_TRUE(coins[0]->ActiveSelf());
    EXPECT_FALSE(coins[1]->ActiveSelf());
    EXPECT_TRUE(coins[2]->ActiveSelf());
    EXPECT_FALSE(coins[3]->ActiveSelf());
}

// A hero of two colliders (body and feet) enters a pickup with both in the same step: the
// pickup counts once, and a handheld coin is marked taken in the level's record so the next
// run neither shows it nor pays for it again.
TEST_F(Run, APickupEnteredByTwoCollidersAtOnceCountsOnceAndAHandheldCoinStaysTaken) {
    Application::SetDeviceType(DEVICETYPE::HANDHELD);
    auto levels = std::make_shared<LevelsMobile>();
    levels->LevelsList().resize(1);
    levels->LevelsList()[0].SetCoinEnabled({true, true, true});
    auto* menu = world.CreateEntity("Levels")->AddComponent<LevelsMenuMobile>();
    menu->SetLevels(levels);
    menu->SetCurrentLevel(0);
    auto vfx = Template::FromJson("Sparkle", Json::parse(R"({"name": "Sparkle"})"));
    Entity* coin = world.CreateEntity("Coin");
    coin->SetPosition({3, 0, 0});
    coin->AddComponent<BoxCollider>()->SetTrigger(true);
    auto* item = coin->AddComponent<CoinItem>();
    item->collectCoinVFX = vfx;
    // Matches the second flag, the one expected to turn false at the end while its neighbours stay
    // true.
    item->coinNum = 1;
    Entity* fruit = world.CreateEntity("Fruit");
    fruit->SetPosition({6, 0, 0});
    fruit->AddComponent<BoxCollider>()->SetTrigger(true);
    fruit->AddComponent<FruitItem>();
    Entity* hero = world.CreateEntity("Hero");
    hero->SetTag("Player");
    auto* body = hero->AddComponent<Body>();
    body->SetGravityScale(0);
    hero->AddComponent<BoxCollider>();
    hero->AddComponent<BoxCollider>();  // the same box twice: both enter in one step
    world.Frame(0.02f);
    body->SetVelocity({10, 0});
    // 60 frames of 0.02 s at 10 units a second carry the hero about 12 units, well past the
    // pickups at 3 and 6.
    Frames(60);
    EXPECT_GT(hero->Position().x, 7) << "the hero passed both";
    EXPECT_EQ(events.coins, 1);
    EXPECT_EQ(events.fruits, 1);
    EXPECT_EQ(levels->LevelsList()[0].CoinEnabled(), (std::vector<bool>{true, false, true}));
}

TEST_F(Run, CoinsAndFruitsIgnoreAnythingButThePlayerAndThePlayerTakesThem) {
    auto vfx = Template::FromJson("Sparkle", Json::parse(R"({"name": "Sparkle"})"));
    auto pickup = [&](const std::string& name, float x, bool coin) {
        Entity* e = world.CreateEntity(name);
        e->SetPosition({x, 0, 0});
        e->AddComponent<BoxCollider>()->SetTrigger(true);
        if (coin) e->AddComponent<CoinItem>()->collectCoinVFX = vfx;
        else e->AddComponent<FruitItem>();
        return e;
    };
    Entity* coin = pickup("Coin", 3, true);
    Entity* fruit = pickup("Fruit", 6, false);
    // The tag also serves as the entity's name. Gravity is off so that the body stays on the line
    // through both pickups.
    auto mover = [&](const std::string& tag) {
        Entity* e = world.CreateEntity(tag);
        e->SetTag(tag);
        auto* b = e->AddComponent<Body>();
        b->SetGravityScale(0);
        e->AddComponent<BoxCollider>();
        return b;
    };
    // The enemy goes first over pickups that must survive it, so the same two are still there for
    // the hero.
    Body* enemy = mover("Enemy");
    world.Frame(0.02f);
    enemy->SetVelocity({10, 0});
    Frames(60);
    EXPECT_GT(enemy->Position().x, 7) << "the enemy passed both";
    EXPECT_FALSE(coin->IsDestroyed());
    EXPECT_EQ(events.coins + events.fruits, 0);

    // Made only after the enemy has moved on, so the two boxes do not meet at the starting point.
    Body* hero = mover("Player");
    world.Frame(0.02f);
    hero->SetVelocity({10, 0});
    Frames(60);
    EXPECT_EQ(events.coins, 1);
    EXPECT_EQ(events.fruits, 1);
    EXPECT_EQ(world.FindByName("Coin"), nullptr);
    EXPECT_EQ(world.FindByName("Fruit"), nullptr);
    EXPECT_NE(world.FindByName("Sparkle"), nullptr) << "the coin's effect was left behind";
    (void)fruit;
}

TEST_F(Run, FruitSpawnerPutsOneOfItsFruitsInItsPlaceUnderItsParent) {
    Entity* group = world.CreateEntity("Fruits");
    Entity* spot = world.CreateEntity("Spot", group);
    spot->SetPosition({4, 2, 0});
    auto* sp = spot->AddComponent<FruitItemSpawner>();
    // Both fruits carry the same tag, so the test holds whichever of them is chosen.
    sp->fruitsList = {Template::FromJson("Apple", Json::parse(R"({"name": "Apple", "tag": "Fruit"})")),
                      Template::FromJson("Pear", Json::parse(R"({"name": "Pear", "tag": "Fruit"})"))};
    world.Frame(0.02f);
    world.Frame(0.02f);
    auto fruits = world.FindAllWithTag("Fruit");
    // Exactly one fruit even after two frames: the spawner must not act again.
    ASSERT_EQ(fruits.size(), 1u);
    EXPECT_EQ(fruits[0]->Parent(), group);
    EXPECT_EQ(fruits[0]->Position(), Vec3(4, 2, 0));
    EXPECT_EQ(world.FindByName("Spot"), nullptr);

    // Listens from here on, so that the one error can only come from the empty spawner's frame.
    LogCapture log;
    auto* empty = world.CreateEntity("Empty")->AddComponent<FruitItemSpawner>();
    world.Frame(0.02f);
    EXPECT_EQ(log.CountOf(LogLevel::ERROR), 1);
    EXPECT_NE(world.FindByName("Empty"), nullptr) << "an empty spawner stays";
    (void)empty;
}

}  // namespace
