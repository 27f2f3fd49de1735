/*
 * Registers Count as a named operation, so bound calls raise CallCounter's count.
 */
#include "tests/world/world_test_support.h"

namespace world_test {

FL_DESCRIBE(CallCounter) { type.Op("Count", &CallCounter::Count); }

}  // namespace world_test
