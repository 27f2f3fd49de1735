// The application as the platform sees it: its identifier, the kind of device it runs
// on, quitting, opening a URL in the desktop's handler, and the persistent data path.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace fl {

enum class DEVICETYPE { DESKTOP = 0, HANDHELD = 1 };

class Application {
public:
    static const std::string& Identifier();  // "org.frostleaf.game"

    static DEVICETYPE DeviceType();
    static bool IsHandheld() { return DeviceType() == DEVICETYPE::HANDHELD; }
    static void SetDeviceType(DEVICETYPE type);
    // "desktop" or "handheld"; false for anything else.
    static bool ParseDeviceType(const std::string& text, DEVICETYPE& out);

    static std::string PersistentDataPath();  // the data folder

    // Asks the frame loop to stop after this frame.
    static void Quit();

    // Opens `url` with xdg-open, the URL passed as one argument and no shell in between.
    // Failures are logged; returns whether the launcher was started.
    static bool OpenURL(const std::string& url);

    // Starts a program from an argument vector (argv[0] is the program, looked up in PATH).
    // Tests install their own to see what would run; an empty launcher restores the real one.
    using Launcher = std::function<bool(const std::vector<std::string>& argv, std::string& error)>;
    static void SetLauncher(Launcher launcher);
    // Collects launched programs that have exited and logs the ones that failed.
    static void ReapLaunched();
};

}  // namespace fl
