// Joins the platform services to every run: the data folder and device type come from
// the launch options; launched helper programs are reaped once per frame, saves written in
// the background are reported, and the simulated ad service runs on the frame's real time.
// A run ends only once its saves are on disk.
#include "engine/core/engine_modules.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/core/time.h"
#include "engine/platform/ad_service.h"
#include "engine/platform/application.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/save_queue.h"

namespace fl {

namespace {

class PlatformSystem : public System {
public:
    void AfterFrame() override {
        Application::ReapLaunched();
        SaveQueue::Pump();
        AdService::Advance(Time::UnscaledDeltaTime());
    }
};

void InstallPlatform(World& world, const LaunchOptions& options) {
    SaveQueue::Flush();  // an earlier run's saves land in the folder they were meant for
    DataFolder::Configure(options);
    DEVICETYPE device = DEVICETYPE::DESKTOP;
    if (!Application::ParseDeviceType(options.device, device))
        Log::Warning("PLATFORM: unknown device \"" + options.device + "\" (desktop or handheld); using desktop");
    Application::SetDeviceType(device);
    AdService::Reset();  // every run starts with a service that has not been initialized
    world.AddSystem<PlatformSystem>();
}

ModuleRegistration platformModule("platform", 5, InstallPlatform, [] { SaveQueue::Flush(); });

}  // namespace

}  // namespace fl
