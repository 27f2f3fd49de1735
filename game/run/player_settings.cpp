/*
 * Registers the heart sprite and character number as named fields.
 */
#include "game/run/player_settings.h"

namespace frost {

FL_DESCRIBE(PlayerSettings) {
    type.Field("heartImage", &PlayerSettings::heartImage).Field("characterNum", &PlayerSettings::characterNum);
}

}  // namespace frost
