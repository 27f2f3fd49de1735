// UIOnShow: authored calls run each time its entity is shown (activated), for designer
// wiring that belongs to a screen coming up rather than to a click.
#pragma once

#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace fl {

class UIOnShow : public Component {
    FL_COMPONENT(UIOnShow)
public:
    BoundEvent onShow;

protected:
    void OnEnable() override { onShow.Invoke(); }
};

}  // namespace fl
