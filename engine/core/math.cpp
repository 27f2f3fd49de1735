/*
 * Steps a value towards its target without overshooting, for a non-negative maxDelta.
 */
#include "engine/core/math.h"

namespace fl {

float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

}  // namespace fl
