/*
 * Registers ClickLog's Hit under the name that button JSON calls.
 */
#include "ui_test_support.h"

namespace uitest {
FL_DESCRIBE(ClickLog) { type.Op("Hit", &ClickLog::Hit); }
}  // namespace uitest
