// How engine modules join a run without the app knowing them: each module registers an
// installer (adds its systems to the world, reads the launch options) and, if it likes,
// a part of the headless summary.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/registry.h"

namespace fl {

class World;

// What the command line asked for. Modules read the parts they own.
struct LaunchOptions {
    bool headless = false;          // null video and audio, fixed frame time
    int frames = -1;                // stop after N frames (-1: run until quit)
    float fixedDt = 1.0f / 60.0f;   // frame time of headless runs
    uint64_t seed = 1;
    std::string level;              // --level NAME: start this scene by itself
    std::string device = "desktop"; // desktop | handheld
    std::string replay;             // --replay FILE
    std::string record;             // --record FILE
    std::string screenshot;         // --screenshot FILE
    int screenshotFrame = -1;       // --screenshot-frame N (default: at exit / after --frames)
    std::string dataDir;            // --data-dir DIR
    std::string contentDir;         // --content-dir DIR (the app looks content up before a run)
    std::map<std::string, std::string> extra;  // module flags: --name value
};

class EngineModules {
public:
    using Installer = std::function<void(World&, const LaunchOptions&)>;
    using SummaryWriter = std::function<void(World&, Json& summary)>;
    using Shutdown = std::function<void()>;

    // Lower order installs first. Installers run once per World the app creates.
    static void Register(const std::string& name, int order, Installer install, Shutdown shutdown = {});
    static void AddSummary(const std::string& name, SummaryWriter writer);
    static void InstallAll(World& world, const LaunchOptions& options);
    static void ShutdownAll();
    static void WriteSummary(World& world, Json& summary);
    static const LaunchOptions& Options();  // options of the current run (defaults in tests)
    static void SetOptions(const LaunchOptions& options);
};

struct ModuleRegistration {
    ModuleRegistration(const char* name, int order, EngineModules::Installer install,
                       EngineModules::Shutdown shutdown = {}) {
        EngineModules::Register(name, order, std::move(install), std::move(shutdown));
    }
};

}  // namespace fl
