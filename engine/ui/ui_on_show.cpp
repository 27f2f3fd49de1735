/*
 * Registers onShow under its name, so its calls can be authored.
 */
#include "engine/ui/ui_on_show.h"

namespace fl {

FL_DESCRIBE(UIOnShow) { type.Field("onShow", &UIOnShow::onShow); }

}  // namespace fl
