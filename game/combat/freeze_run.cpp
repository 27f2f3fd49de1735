// The freeze tally of a run: zeroed when a world's modules are installed, reported in the
// headless summary under "frost".
#include "engine/core/engine_modules.h"
#include "engine/core/world.h"
#include "game/combat/freeze_tally.h"

namespace frost {

FreezeTally& FreezeTally::Current() {
    static FreezeTally tally;
    return tally;
}

namespace {

const fl::ModuleRegistration frostModule("frost", 92, [](fl::World&, const fl::LaunchOptions&) {
    FreezeTally::Current() = {};
});

const bool frostSummaryRegistered = [] {
    fl::EngineModules::AddSummary("frost", [](fl::World&, fl::Json& out) {
        const FreezeTally& t = FreezeTally::Current();
        out["frost"] = {{"unitsFrozen", t.unitsFrozen}, {"blocksFrozen", t.blocksFrozen},
                        {"chunksFrozen", t.chunksFrozen}, {"blocksSettled", t.blocksSettled}};
    });
    return true;
}();

}  // namespace
}  // namespace frost
