#include "game/combat/player_dead.h"

namespace frost {

fl::Event<> PlayerDead::OnPlayerDead;

}  // namespace frost
