/*
 * Keeps three process-wide stores: the registered modules, the summary writers and the current
 * launch options. Register and AddSummary fill the first two, InstallAll then sets up each new
 * world from them, and WriteSummary and ShutdownAll walk them later.
 */
#include "engine/core/engine_modules.h"
#include "engine/core/startup_trace.h"

#include <algorithm>

namespace fl {
namespace {

struct ModuleEntry {
    std::string name;
    int order;
    EngineModules::Installer install;
    EngineModules::Shutdown shutdown;
};

// Built on first call, so a ModuleRegistration in a static object of another source file can
// register whatever order static objects are constructed in.
std::vector<ModuleEntry>& Modules() {
    static std::vector<ModuleEntry> m;
    return m;
}

std::vector<std::pair<std::string, EngineModules::SummaryWriter>>& Summaries() {
    static std::vector<std::pair<std::string, EngineModules::SummaryWriter>> s;
    return s;
}

LaunchOptions& CurrentOptions() {
    static LaunchOptions o;
    return o;
}

}  // namespace

void EngineModules::Register(const std::string& name, int order, Installer install, Shutdown shutdown) {
    Modules().push_back({name, order, std::move(install), std::move(shutdown)});
}

void EngineModules::AddSummary(const std::string& name, SummaryWriter writer) {
    Summaries().emplace_back(name, std::move(writer));
}

void EngineModules::InstallAll(World& world, const LaunchOptions& options) {
    // Stored before any installer runs, so an installer that calls Options() sees this run's
    // values.
    CurrentOptions() = options;
    // Sorts a copy: ShutdownAll still goes in registration order. The sort is stable, so modules
    // of equal order install as registered.
    auto mods = Modules();
    std::stable_sort(mods.begin(), mods.end(), [](const ModuleEntry& a, const ModuleEntry& b) { return a.order < b.order; });
    for (auto& m : mods)
        if (m.install) {
            m.install(world, options);
            if (StartupTrace::On()) StartupTrace::Mark(("module " + m.name + " installed").c_str());
        }
}

void EngineModules::ShutdownAll() {
    for (auto& m : Modules())
        if (m.shutdown) m.shutdown();
}

void EngineModules::WriteSummary(World& world, Json& summary) {
    for (auto& [name, writer] : Summaries()) writer(world, summary);
}

const LaunchOptions& EngineModules::Options() { return CurrentOptions(); }
void EngineModules::SetOptions(const LaunchOptions& options) { CurrentOptions() = options; }

}  // namespace fl
