/*
 * Plays the results of a won level as a sequence drawn from a single clock. Play records the
 * texts, marks, badges and sizes found on the popup, so the menu has to fill it first. Show(t)
 * then draws the state for time t: OnUpdate advances t by unscaled time, while Skip and OnDisable
 * jump to Duration(). Finish ends the run and calls the callback, which OnDisable drops instead.
 */
#include "game/menus/win_celebration.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "engine/audio/audio.h"
#include "engine/core/entity.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/render/camera.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_event_system.h"
#include "engine/ui/ui_rect.h"
#include "game/run/player_finish.h"
#include "game/shared/shared_types.h"

namespace frost {

FL_DESCRIBE(WinCelebration) {
    type.Field("rows", &WinCelebration::rows)
        .Field("marks", &WinCelebration::marks)
        .Field("badges", &WinCelebration::badges)
        .Field("heroFigure", &WinCelebration::heroFigure)
        .Field("poseSprite", &WinCelebration::poseSprite)
        .Field("fallbackPose", &WinCelebration::fallbackPose)
        .Field("sparks", &WinCelebration::sparks)
        .Field("skipHint", &WinCelebration::skipHint)
        .Field("leadSeconds", &WinCelebration::leadSeconds)
        .Field("rowSeconds", &WinCelebration::rowSeconds)
        .Field("rowGapSeconds", &WinCelebration::rowGapSeconds)
        .Field("stampSeconds", &WinCelebration::stampSeconds)
        .Field("burstSeconds", &WinCelebration::burstSeconds)
        .Field("sparkSpeed", &WinCelebration::sparkSpeed)
        .Field("sparkGravity", &WinCelebration::sparkGravity)
        .Field("tickSFX", &WinCelebration::tickSFX)
        .Field("stampSFX", &WinCelebration::stampSFX);
}

namespace {

// Show asks for the same states frame after frame, so SetActive is called only on a real change.
void Activate(fl::Entity* e, bool shown) {
    if (e && e->ActiveSelf() != shown) e->SetActive(shown);
}

void PlaySound(const std::string& sfx, fl::Entity* at) {
    if (!sfx.empty() && at) fl::Audio::PlayOneShot(sfx, at->Position());
}

// "1:15.500" back to seconds; false when the text is no time label.
bool ParseTime(const std::string& s, float& seconds) {
    const size_t colon = s.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    char* end = nullptr;
    const long minutes = std::strtol(s.c_str(), &end, 10);
    // The minutes must be a number that ends right at the colon. For "1:15.500" strtol stops at
    // index 1 with 1, strtof reads 15.5, and the result is 75.5 seconds.
    if (end != s.c_str() + colon) return false;
    const float rest = std::strtof(s.c_str() + colon + 1, &end);
    if (end == s.c_str() + colon + 1) return false;
    seconds = static_cast<float>(minutes) * 60.0f + rest;
    return true;
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

float WinCelebration::Duration() const {
    const float count = static_cast<float>(rows.size());
    // With the default timings four rows take 0.35 + 4 * 0.52 + 0.18 = 2.61 seconds. One row takes
    // only 1.05, so there the 1.1 second burst sets the length.
    return std::max(burstSeconds, leadSeconds + count * (rowSeconds + rowGapSeconds) + stampSeconds);
}

void WinCelebration::Play(fl::Entity* hero, std::function<void()> onFinished) {
    finished = std::move(onFinished);
    rowState.assign(rows.size(), Row{});
    for (size_t i = 0; i < rows.size(); ++i) {
        Row& r = rowState[i];
        if (!rows[i]) continue;
        r.final = rows[i]->GetText();
        r.isTime = ParseTime(r.final, r.seconds);
        if (!r.isTime) {
            // "+5", "2/3", "7": the first number counts, what stands around it stays.
            size_t from = 0;
            while (from < r.final.size() && !std::isdigit(static_cast<unsigned char>(r.final[from]))) ++from;
            size_t to = from;
            while (to < r.final.size() && std::isdigit(static_cast<unsigned char>(r.final[to]))) ++to;
            // For "+5" from is 1 and to is 2: the prefix is "+", the number 5 and the rest empty.
            // For "2/3" the number is 2 and the rest "/3".
            r.prefix = r.final.substr(0, from);
            r.number = to > from ? std::atoi(r.final.substr(from, to - from).c_str()) : 0;
            r.rest = r.final.substr(to);
        }
    }
    // What the menu showed is what gets stamped; hide it until its row has counted.
    markSizes.assign(marks.size(), {});
    markPositions.assign(marks.size(), {});
    for (size_t i = 0; i < marks.size(); ++i) {
        if (!marks[i]) continue;
        // Read before Show(0) below hides the marks; afterwards their active state no longer tells
        // which were earned.
        if (i < rowState.size()) rowState[i].markEarned = marks[i]->ActiveSelf();
        if (auto* rect = marks[i]->GetComponent<fl::UIRect>()) {
            // ShowMark overwrites size and position while stamping, so it needs these originals to
            // scale from and return to.
            markSizes[i] = rect->size;
            markPositions[i] = rect->position;
        }
    }
    badgeEarned.assign(badges.size(), false);
    for (size_t i = 0; i < badges.size(); ++i) badgeEarned[i] = badges[i] && badges[i]->ActiveSelf();

    if (heroFigure) {
        std::string pose = fallbackPose;
        if (hero) {
            std::string name = hero->Name();
            for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            // A hero named "Frog" gets "frog_jump_0" with the default poseSprite, provided that
            // sprite exists; otherwise the fallback stays.
            if (fl::UISprites::Find(name + poseSprite)) pose = name + poseSprite;
        }
        heroFigure->SetSprite(pose);
        if (auto* rect = heroFigure->GetEntity()->GetComponent<fl::UIRect>()) figurePosition = rect->position;
    }
    // Spark directions spread by the golden angle: a full, even burst without randomness.
    sparkLooks.assign(sparks.size(), {});
    for (size_t i = 0; i < sparks.size(); ++i) {
        const float angle = static_cast<float>(i) * 2.39996f;
        // (i * 7) % 5 runs 0, 2, 4, 1, 3, so neighbouring sparks differ in speed: at 150 the first
        // three get 82.5, 116.25 and 150.
        const float speed = sparkSpeed * (0.55f + 0.45f * static_cast<float>((i * 7) % 5) / 4.0f);
        // Negative y is up here. The extra 40 gives even a sideways spark some lift before gravity
        // pulls it down.
        sparkLooks[i].velocity = {std::cos(angle) * speed, -std::abs(std::sin(angle)) * speed - 40.0f};
        if (auto* rect = sparks[i] ? sparks[i]->GetComponent<fl::UIRect>() : nullptr) sparkLooks[i].size = rect->size;
    }
    // Has to come before Show(0), which already places the sparks at burstAnchor.
    PlaceBurstOrigin();

    elapsed = 0;
    playing = true;
    // Enter still held from the level (or the press that ended it) does not skip at once.
    confirmHeld = true;
    // The buttons take the focus when the counting is over; until then confirm skips.
    if (fl::UIEventSystem* ui = fl::UIEventSystem::Of(GetWorld())) ui->SetSelected(nullptr);
    Activate(skipHint, true);
    Show(0);
}

void WinCelebration::PlaceBurstOrigin() {
    burstAnchor = {0.5f, 0.6f};
    fl::World* world = GetWorld();
    PlayerFinish* shrine = world ? world->FindObjectOfType<PlayerFinish>() : nullptr;
    fl::Camera* camera = world ? fl::Camera::Main(world) : nullptr;
    if (!shrine || !camera) return;
    // Where the shrine stands in the camera's view, as a fraction of the screen.
    const fl::Box view = camera->ViewBox();
    const fl::Vec3 p = shrine->GetEntity()->Position();
    // World y grows upwards and the anchor's downwards, hence the 1 minus. In a view from (0, 0)
    // to (20, 10) a shrine at (5, 2) gives x 0.25 and y 1 - 3 / 10 = 0.7. Clamping holds the burst
    // at the screen's edge when the shrine is out of view.
    burstAnchor = {Clamp01((p.x - view.Min().x) / view.Size().x), Clamp01(1.0f - (p.y + 1.0f - view.Min().y) / view.Size().y)};
}

void WinCelebration::Skip() {
    if (!playing) return;
    Show(Duration());
    Finish();
}

void WinCelebration::Finish() {
    playing = false;
    Activate(skipHint, false);
    for (fl::Entity* spark : sparks) Activate(spark, false);
    // The callback is moved out and the member cleared before the call, so it runs once, and a
    // callback that starts Play again does not have its new one wiped.
    if (auto done = std::move(finished)) {
        finished = nullptr;
        done();
    }
}

void WinCelebration::OnDisable() {
    // The popup hidden mid-way (a pause, the unlock popup, retry): it comes back complete,
    // never half counted, and its panel gives the focus then.
    if (!playing) return;
    // At Duration() the rows have their recorded texts, earned marks their recorded size, and the
    // figure stands at its own position, so the popup is left as the menu filled it.
    Show(Duration());
    playing = false;
    finished = nullptr;
    Activate(skipHint, false);
    for (fl::Entity* spark : sparks) Activate(spark, false);
}

bool WinCelebration::ConfirmPressed() {
    static const fl::ControlPath enter = *fl::InputControls::Parse("<Keyboard>/enter");
    static const fl::ControlPath space = *fl::InputControls::Parse("<Keyboard>/space");
    static const fl::ControlPath south = *fl::InputControls::Parse("<Gamepad>/buttonSouth");
    static const fl::ControlPath press = *fl::InputControls::Parse("<Pointer>/press");
    const bool down = fl::InputSystem::ReadControl(enter).x > 0.5f || fl::InputSystem::ReadControl(space).x > 0.5f ||
                      fl::InputSystem::ReadControl(south).x > 0.5f || fl::InputSystem::ReadControl(press).x > 0.5f;
    // Only the change from up to down counts. A key held since Play gives false until a frame with
    // all four controls up clears confirmHeld; the next press gives true. The flag is shared, so
    // pressing Space while Enter is held does nothing.
    const bool pressed = down && !confirmHeld;
    confirmHeld = down;
    return pressed;
}

void WinCelebration::OnUpdate() {
    if (!playing) return;
    if (ConfirmPressed()) {
        Skip();
        return;
    }
    elapsed += fl::Time::UnscaledDeltaTime();
    Show(elapsed);
    // Checked after Show, so the finished state is on the popup before the callback runs.
    if (elapsed >= Duration()) Finish();
}

void WinCelebration::Show(float t) {
    for (size_t i = 0; i < rowState.size(); ++i) {
        // With the defaults row 2 starts at 0.35 + 2 * 0.52 = 1.39, has counted by 1.79 and its
        // mark settles by 1.97, shortly after row 3 starts at 1.91.
        const float start = leadSeconds + static_cast<float>(i) * (rowSeconds + rowGapSeconds);
        ShowRow(i, Clamp01((t - start) / rowSeconds));
        // Passed unclamped, because ShowMark reads a negative value as "row still counting".
        ShowMark(i, (t - start - rowSeconds) / stampSeconds);
    }
    const bool over = t >= Duration();
    for (size_t i = 0; i < badges.size(); ++i) Activate(badges[i], over && badgeEarned[i]);
    ShowSparks(t);
    if (heroFigure) {
        // A hop on the spot, on real time.
        if (auto* rect = heroFigure->GetEntity()->GetComponent<fl::UIRect>()) {
            const float hop = over ? 0.0f : std::abs(std::sin(t * 7.0f)) * 6.0f;
            rect->position = {figurePosition.x, figurePosition.y - std::round(hop)};
        }
    }
}

void WinCelebration::ShowRow(size_t i, float k) {
    fl::Text* label = rows[i];
    Row& r = rowState[i];
    if (!label) return;
    // The recorded text is put back as it was rather than rebuilt, so the menu's own formatting
    // survives.
    if (k >= 1.0f) {
        label->SetText(r.final);
        return;
    }
    if (r.isTime) {
        label->SetText(TimeLabel(r.seconds * k));
        return;
    }
    const int n = static_cast<int>(std::floor(static_cast<float>(r.number) * k));
    // Ticks when the whole number changes, not on each frame: a 5 at k 0.5 shows 2 and stays
    // silent until it turns 3. Zero makes no sound.
    if (n != r.shownNumber && n > 0 && k > 0) PlaySound(tickSFX, GetEntity());
    r.shownNumber = n;
    label->SetText(r.prefix + std::to_string(n) + r.rest);
}

void WinCelebration::ShowMark(size_t i, float k) {
    if (i >= marks.size() || !marks[i] || i >= rowState.size()) return;
    const bool shown = rowState[i].markEarned && k >= 0.0f;
    // Asked before Activate: once the mark is active this test is false, which limits the sound to
    // the moment of stamping.
    if (shown && !marks[i]->ActiveSelf()) PlaySound(stampSFX, GetEntity());
    Activate(marks[i], shown);
    auto* rect = marks[i]->GetComponent<fl::UIRect>();
    if (!rect) return;
    // Stamped: big, then settling to its size about its centre.
    const float grow = shown ? 1.0f + (1.0f - Clamp01(k)) * 1.2f : 1.0f;
    const fl::Vec2 size = markSizes[i] * grow;
    rect->size = {std::round(size.x), std::round(size.y)};
    // At k 0 a 20 by 20 mark is drawn 2.2 times as big, 44 by 44, and moved by -12 on both axes,
    // which keeps its centre in place. At k 1 it has its recorded size and position.
    rect->position = markPositions[i] - (rect->size - markSizes[i]) * 0.5f;
}

void WinCelebration::ShowSparks(float t) {
    const float k = Clamp01(t / burstSeconds);
    for (size_t i = 0; i < sparks.size(); ++i) {
        fl::Entity* spark = sparks[i];
        if (!spark) continue;
        const bool flying = k < 1.0f;
        Activate(spark, flying);
        if (!flying) continue;
        if (auto* rect = spark->GetComponent<fl::UIRect>()) {
            // Both anchors on one point make position a plain pixel offset from the burst's
            // origin.
            rect->anchorMin = rect->anchorMax = burstAnchor;
            const fl::Vec2 v = sparkLooks[i].velocity;
            // Computed from t rather than added up per frame, so the path does not depend on the
            // frame rate. With v.y -140 and gravity 260, t 0.5 gives -70 + 32.5, rounded to -38.
            rect->position = {std::round(v.x * t), std::round(v.y * t + 0.5f * sparkGravity * t * t)};
        }
        // Fades slowly at first: halfway through the burst alpha is still 0.75.
        if (auto* image = spark->GetComponent<fl::Image>()) image->color.a = 1.0f - k * k;
    }
}

}  // namespace frost
