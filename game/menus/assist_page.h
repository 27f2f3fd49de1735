// AssistPage: the "Assist" page of the desktop settings: coyote time and jump buffer in
// steps of 0.05 s (0 = off), game speed in steps of 10 % (50..100), and the switches for
// screen shake, the ghost of the best run and the checkpoints. Every change is stored at once.
#pragma once

#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace fl {
class Text;
}

namespace frost {

class AssistPage : public fl::Component {
    FL_COMPONENT(AssistPage)
public:
    fl::Text* coyoteValue = nullptr;
    fl::Text* bufferValue = nullptr;
    fl::Text* speedValue = nullptr;
    fl::Text* shakeValue = nullptr;
    fl::Text* ghostValue = nullptr;
    fl::Text* checkpointsValue = nullptr;

    void OnChangeCoyote(float step);
    void OnChangeBuffer(float step);
    void OnChangeSpeed(float step);
    void OnToggleShake();
    void OnToggleGhost();
    void OnToggleCheckpoints();
    void Show();

protected:
    void OnEnable() override { Show(); }

private:
    void Change(const char* name, float step);
};

}  // namespace frost
