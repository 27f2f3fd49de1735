/*
 * Checks what a unit shows and plays: sounds, spawned effects and camera shake. Each test builds
 * its own world, attaches the component to an entity, calls it, and reads the outcome from the
 * audio system's voices, the new entity or the camera's noise gains. The content root, the time
 * scale and the current CameraShake are shared by the whole process, so the tests put them back or
 * rely on the world's end to clear them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include "engine/audio/audio_system.h"
#include "engine/core/assets.h"
#include "engine/core/engine_modules.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/follow_camera.h"
#include "engine/render/sprite_renderer.h"
#include "tests/units/unit_world.h"

using namespace frost;
using fl::Vec3;

namespace {

// A headless audio system over a one-event bank written to a scratch content folder. The
// folder is the process's own: ctest runs these tests side by side, and a bank rewritten
// by another test while this one reads it gave it a half-written file.
fl::AudioSystem* AddAudio(fl::World& world) {
    namespace fs = std::filesystem;
    static const fs::path root = fs::path(FROSTLEAF_BINARY_DIR) / ("units_test_content_" + std::to_string(getpid()));
    // Removes the folder when the process exits. It is declared after root because statics are
    // destroyed in reverse order, so the path is still alive here. The error code keeps a failed
    // removal from throwing out of a destructor.
    static const struct Cleanup {
        ~Cleanup() {
            std::error_code ec;
            fs::remove_all(root, ec);
        }
    } cleanup;
    fs::create_directories(root / "audio");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the audio system reads it.
    std::ofstream(root / "audio" / "bank.json") << R"({
        "buses": {"vca:/fx": 1},
        "events": {"event:/test/step": {"sounds": [{"wave": "square", "sustain": 0.5, "decay": 0.2}],
                                        "parameters": {"speed": {"range": [0, 1]}, "size": {"range": [0, 1]}}}}
    })";
    // The content root is global. It points at the scratch folder only while the system is
    // created, then goes back, or later loads such as ShakeSmall would look in the wrong place.
    std::string previous = fl::Assets::ContentRoot();
    fl::Assets::SetContentRoot(root.string());
    fl::LaunchOptions options;
    options.headless = true;
    auto* audio = world.AddSystem<fl::AudioSystem>(world, options);
    fl::Assets::SetContentRoot(previous);
    return audio;
}

std::shared_ptr<fl::Sprite> SquareSprite() {
    auto s = std::make_shared<fl::Sprite>();
    s->name = "units_test_square";
    s->rect = {0, 0, 16, 16};
    return s;
}

}  // namespace

TEST(UnitSFX, PlaysOnlyWhatTheGuardsLetThrough) {
    fl::World world;
    fl::AudioSystem* audio = AddAudio(world);
    ASSERT_NE(audio->Bank(), nullptr);
    world.CreateEntity("Camera")->AddComponent<fl::Camera>();

    fl::Entity* onScreen = world.CreateEntity("OnScreen");
    onScreen->SetPosition({2, 1, 0});
    onScreen->AddComponent<fl::SpriteRenderer>()->SetSprite(SquareSprite());
    auto* visible = onScreen->AddComponent<UnitSFX>();

    fl::Entity* offScreen = world.CreateEntity("OffScreen");
    offScreen->SetPosition({500, 0, 0});
    offScreen->AddComponent<fl::SpriteRenderer>()->SetSprite(SquareSprite());
    auto* hidden = offScreen->AddComponent<UnitSFX>();

    auto* bare = world.CreateEntity("NoRenderer")->AddComponent<UnitSFX>();

    EXPECT_TRUE(visible->IsVisible());
    EXPECT_FALSE(hidden->IsVisible());
    EXPECT_FALSE(bare->IsVisible());

    struct Case {
        UnitSFX* sfx;
        const char* event;
        bool onlyIfVisible;
        bool plays;
    };
    const Case cases[] = {
        {visible, "event:/test/step", true, true},   {hidden, "event:/test/step", true, false},
        {hidden, "event:/test/step", false, true},   {bare, "event:/test/step", true, false},
        {bare, "event:/test/step", false, true},     {visible, "", false, false},
    };
    for (const Case& c : cases) {
        // Sounds of earlier cases are still playing because no frame runs in between, so each case
        // is judged by the difference. The newest voice is at the back.
        size_t before = audio->Voices().size();
        c.sfx->PlaySFX(c.event, c.onlyIfVisible);
        auto voices = audio->Voices();
        ASSERT_EQ(voices.size(), before + (c.plays ? 1 : 0)) << c.sfx->GetEntity()->Name() << " " << c.event;
        if (c.plays) {
            EXPECT_EQ(voices.back().position, c.sfx->GetEntity()->Position());
        }
    }
}

TEST(UnitSFX, OneShotStaysWhereItWasPlayedAndAnInstanceFollows) {
    fl::World world;
    fl::AudioSystem* audio = AddAudio(world);
    fl::Entity* e = world.CreateEntity("Emitter");
    auto* sfx = e->AddComponent<UnitSFX>();
    sfx->PlaySFX("event:/test/step", false);
    sfx->PlaySFX("event:/test/step", {"speed"}, {0.25f}, false);
    ASSERT_EQ(audio->Voices().size(), 2u);
    // Both ids are taken before the entity moves. The call without parameters made the one-shot,
    // the call with them the instance that follows.
    uint32_t oneShot = audio->Voices()[0].instance;
    uint32_t attached = audio->Voices()[1].instance;
    EXPECT_FLOAT_EQ(audio->GetParameter(attached, "speed"), 0.25f);

    e->SetPosition({3, 0, 0});
    world.Frame(0.02f);
    EXPECT_EQ(audio->Position(oneShot), Vec3(0, 0, 0));
    EXPECT_EQ(audio->Position(attached), Vec3(3, 0, 0));

    // Fewer values than parameters: the pairs present are set, nothing is read past the end.
    fl::LogCapture log;
    sfx->PlaySFX("event:/test/step", {"speed", "size"}, {0.5f}, false);
    EXPECT_EQ(log.CountOf(fl::LogLevel::WARNING), 1);
    EXPECT_EQ(audio->Voices().size(), 3u);
}

TEST(UnitVFX, SpawnsMirroredBesideTheUnit) {
    fl::World world;
    auto fx = fl::Template::FromJson("Dust", fl::Json{{"name", "Dust"}, {"scale", {2, 3, 1}}});
    fl::Entity* unit = world.CreateEntity("Hero");
    unit->SetPosition({10, 4, 0});
    auto* vfx = unit->AddComponent<UnitVFX>();

    int before = world.EntityCount();
    // The offsets are added to the unit's position: 10 - 0.5 = 9.5 and 4 - 1 = 3. The template's x
    // scale of 2 is used for all axes, replacing its 3 and 1, and direction -1 flips x, which
    // gives (-2, 2, 2).
    vfx->SpawnVFX(fx, -1, false, 0.5f, -1);
    ASSERT_EQ(world.EntityCount(), before + 1);
    fl::Entity* dust = world.FindByName("Dust");
    ASSERT_NE(dust, nullptr);
    EXPECT_EQ(dust->Position(), Vec3(9.5f, 3, 0));
    EXPECT_EQ(dust->LocalScale(), Vec3(-2, 2, 2));
    EXPECT_EQ(dust->LocalEuler(), Vec3(0, 0, 0));
    EXPECT_EQ(dust->Parent(), nullptr);

    // Child: keeps its world position and moves with the unit afterwards.
    dust->SetName("Old");
    // The first effect was renamed so that the lookup by name can only find this new one.
    vfx->SpawnVFX(fx, 1, true, 0.5f, -1);
    fl::Entity* childDust = world.FindByName("Dust");
    ASSERT_NE(childDust, nullptr);
    EXPECT_EQ(childDust->Parent(), unit);
    EXPECT_EQ(childDust->Position(), Vec3(10.5f, 3, 0));
    EXPECT_EQ(childDust->LocalScale(), Vec3(2, 2, 2));
    unit->SetPosition({20, 4, 0});
    EXPECT_EQ(childDust->Position(), Vec3(20.5f, 3, 0));

    before = world.EntityCount();
    vfx->SpawnVFX(std::shared_ptr<fl::Template>(), 1, false, 0, 0);  // left empty: silence
    EXPECT_EQ(world.EntityCount(), before);
}

class CameraShakeTest : public ::testing::Test {
protected:
    void SetUp() override {
        camera = world.CreateEntity("VirtualCamera");
        // Kept inactive until both components are attached, so the follow camera is already there
        // when the shake first activates. The frame afterwards matters too: it zeroes the gains,
        // and would wipe values set before it.
        camera->SetActive(false);
        follow = camera->AddComponent<fl::FollowCamera>();
        shake = camera->AddComponent<CameraShake>();
        camera->SetActive(true);
        world.Frame(0.1f);  // first activation; frames of 0.1 s real time from here on
    }
    void TearDown() override { fl::Time::SetTimeScale(1); }

    float Gain() const { return follow->Noise().amplitudeGain; }

    fl::World world;
    fl::Entity* camera = nullptr;
    fl::FollowCamera* follow = nullptr;
    CameraShake* shake = nullptr;
};

TEST_F(CameraShakeTest, CreationAndFirstActivationZeroTheGains) {
    EXPECT_EQ(CameraShake::Instance(), shake);
    EXPECT_EQ(Gain(), 0.0f);
    EXPECT_EQ(follow->Noise().frequencyGain, 0.0f);

    fl::Entity* second = world.CreateEntity("SecondCamera");
    second->SetActive(false);
    auto* follow2 = second->AddComponent<fl::FollowCamera>();
    auto* shake2 = second->AddComponent<CameraShake>();
    second->SetActive(true);
    EXPECT_EQ(CameraShake::Instance(), shake2);  // the newest one
    follow2->Noise().amplitudeGain = 5;
    follow2->Noise().frequencyGain = 5;
    world.Frame(0.1f);
    EXPECT_EQ(follow2->Noise().amplitudeGain, 0.0f);
    EXPECT_EQ(follow2->Noise().frequencyGain, 0.0f);

    // The first camera's shake is still alive but does not become the instance again.
    world.DestroyImmediate(second);
    EXPECT_EQ(CameraShake::Instance(), nullptr);  // never left pointing at a dead camera
}

TEST_F(CameraShakeTest, GainDecaysOnRealTime) {
    fl::Time::SetTimeScale(0);  // a paused game still shakes
    CameraShakeSettings s{2, 3, 1};
    shake->Shake(s);
    std::vector<float> gains{Gain()};
    EXPECT_EQ(follow->Noise().frequencyGain, 3.0f);
    for (int i = 0; i < 14; ++i) {
        world.Frame(0.1f);
        gains.push_back(Gain());
    }
    // Each frame multiplies the current gain by 1 - elapsed / duration, so the decay compounds: 2
    // x 0.9 = 1.8, 1.8 x 0.8 = 1.44, 1.44 x 0.7 = 1.008, 1.008 x 0.6 = 0.6048. The factor reaches
    // 0 after about ten frames; checking at 12 leaves room for rounding in the summed time.
    EXPECT_FLOAT_EQ(gains[0], 2.0f);
    EXPECT_FLOAT_EQ(gains[1], 1.8f);
    EXPECT_FLOAT_EQ(gains[2], 1.44f);
    EXPECT_FLOAT_EQ(gains[3], 1.008f);
    EXPECT_FLOAT_EQ(gains[4], 0.6048f);
    for (size_t i = 1; i < gains.size(); ++i) EXPECT_LE(gains[i], gains[i - 1]);
    EXPECT_EQ(gains[12], 0.0f);
    EXPECT_EQ(gains.back(), 0.0f);
    EXPECT_EQ(follow->Noise().frequencyGain, 3.0f);  // left at the shake's frequency
}

TEST_F(CameraShakeTest, ASecondShakeCutsTheFirst) {
    shake->Shake(CameraShakeSettings{2, 1, 1});
    world.Frame(0.1f);
    world.Frame(0.1f);
    shake->Shake(CameraShakeSettings{3, 4, 0.5f});
    EXPECT_FLOAT_EQ(Gain(), 3.0f);
    EXPECT_EQ(follow->Noise().frequencyGain, 4.0f);
    world.Frame(0.1f);
    // The clock restarts with the new duration: 1 - 0.1 / 0.5 = 0.8, then 0.6. If the first shake
    // were still running, its own factor would lower the gain further.
    EXPECT_FLOAT_EQ(Gain(), 3.0f * 0.8f);
    world.Frame(0.1f);
    EXPECT_FLOAT_EQ(Gain(), 3.0f * 0.8f * 0.6f);
}

TEST_F(CameraShakeTest, NoDurationMeansNoShake) {
    shake->Shake(CameraShakeSettings{2, 1, 0});
    EXPECT_EQ(Gain(), 0.0f);
}

TEST_F(CameraShakeTest, SettingsLoadByName) {
    auto small = fl::AssetLoader<CameraShakeSettings>::Load("ShakeSmall");
    ASSERT_NE(small, nullptr);
    EXPECT_GT(small->cameraShakeAmplitude, 0.0f);
    EXPECT_GT(small->cameraShakeDuration, 0.0f);
    CameraShake::ShakeInstance(*small);
    EXPECT_FLOAT_EQ(Gain(), small->cameraShakeAmplitude);
}

TEST(CameraShake, ShakeWithoutACameraShakeOnlyWarns) {
    fl::World world;
    // The instance is static, so this holds only if the worlds of earlier tests cleared it when
    // they were destroyed.
    ASSERT_EQ(CameraShake::Instance(), nullptr);
    fl::LogCapture log;
    CameraShake::ShakeInstance(CameraShakeSettings{2, 1, 1});
    world.Frame(0.1f);
    EXPECT_EQ(log.CountOf(fl::LogLevel::WARNING), 1);
}
