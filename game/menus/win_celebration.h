// WinCelebration: LEVEL CLEAR as a moment. When the win popup comes up the hero strikes a
// victory pose on it, sparks burst from the shrine, the results count up one row after the
// other (coins, hearts, time, fruits), each earned mark is stamped at the end of its row,
// "NEW BEST" shows where a record fell, and only then do the buttons take the focus. The
// confirm button (Enter, Space, the pad's south button, a tap) skips to the end.
//
// It runs on real time: the level is paused (time scale 0) under the popup.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/registry.h"

namespace fl {
class Image;
class Text;
}  // namespace fl

namespace frost {

class WinCelebration : public fl::Component {
    FL_COMPONENT(WinCelebration)
public:
    std::vector<fl::Text*> rows;           // counted in order; a row's final text is what the menu wrote
    std::vector<fl::Entity*> marks;        // per row, the mark stamped when earned (may be null)
    std::vector<fl::Entity*> badges;       // shown at the end when the menu showed them ("NEW BEST")
    fl::Image* heroFigure = nullptr;       // the victory pose
    std::string poseSprite = "_jump_0";    // appended to the hero's name in lower case
    std::string fallbackPose = "hero_jump_0";
    std::vector<fl::Entity*> sparks;       // images flung from the shrine
    fl::Entity* skipHint = nullptr;        // shown while it plays
    float leadSeconds = 0.35f;             // before the first row starts
    float rowSeconds = 0.4f;
    float rowGapSeconds = 0.12f;
    float stampSeconds = 0.18f;
    float burstSeconds = 1.1f;
    float sparkSpeed = 150.0f;             // pixels per second
    float sparkGravity = 260.0f;
    std::string tickSFX;                   // a counted unit
    std::string stampSFX;                  // a mark stamped

    // Starts the sequence over the popup as the menu filled it; `hero` picks the pose and
    // `finished` runs once at the end (skipped or not).
    void Play(fl::Entity* hero, std::function<void()> finished);
    // Jumps to the end: every row final, marks and badges shown, `finished` run.
    void Skip();
    bool Playing() const { return playing; }
    float Duration() const;

protected:
    void OnUpdate() override;
    void OnDisable() override;

private:
    struct Row {
        std::string final;
        bool isTime = false;
        float seconds = 0;   // time rows
        int number = 0;      // counted rows: the leading number ("2/3" counts the 2)
        std::string prefix;  // what stands before the number
        std::string rest;    // what follows it
        bool markEarned = false;
        int shownNumber = -1;
    };
    struct SparkLook {
        fl::Vec2 velocity;
        fl::Vec2 size;
    };
    void Show(float t);
    void ShowRow(size_t i, float k);
    void ShowMark(size_t i, float k);
    void ShowSparks(float t);
    void PlaceBurstOrigin();
    bool ConfirmPressed();
    void Finish();

    std::vector<Row> rowState;
    std::vector<fl::Vec2> markSizes, markPositions;
    std::vector<bool> badgeEarned;
    std::vector<SparkLook> sparkLooks;
    fl::Vec2 burstAnchor{0.5f, 0.5f};
    fl::Vec2 figurePosition;
    std::function<void()> finished;
    float elapsed = 0;
    bool playing = false;
    bool confirmHeld = true;  // a key still held from play must be let go before it skips
};

}  // namespace frost
