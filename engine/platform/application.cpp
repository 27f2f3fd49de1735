/*
 * Starts the desktop's URL handler without waiting for it, and holds the device type and launcher
 * for the whole process. OpenURL checks the URL and hands the argument list to the installed
 * launcher or, without one, to SpawnProgram, which records the child. ReapLaunched later collects
 * finished children; OpenURL calls it first, so those of earlier calls are cleared along the way.
 */
#include "engine/platform/application.h"

#include <spawn.h>
#include <sys/wait.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <cstring>

#include "engine/core/app_events.h"
#include "engine/core/log.h"
#include "engine/platform/data_folder.h"

extern char** environ;

namespace fl {

namespace {

struct Launched {
    pid_t pid;
    std::string program;
};

DEVICETYPE& Device() {
    static DEVICETYPE device = DEVICETYPE::DESKTOP;
    return device;
}

Application::Launcher& CustomLauncher() {
    static Application::Launcher launcher;
    return launcher;
}

std::vector<Launched>& Children() {
    static std::vector<Launched> children;
    return children;
}

bool SpawnProgram(const std::vector<std::string>& args, std::string& error) {
#ifdef __EMSCRIPTEN__
    // The browser starts no programs: the one thing launched, the URL handler, is a new
    // tab (with no hold on this page).
    if (args.size() == 2 && args[0] == "xdg-open") {
        // The URL goes in as an argument, not as part of the script text, so quotes in it cannot
        // break the script.
        EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener'); }, args[1].c_str());
        return true;
    }
    error = "cannot start " + args[0] + " in the browser";
    return false;
#else
    std::vector<char*> argv;
    // The pointers borrow the strings of `args`, which outlive the call. posix_spawnp wants
    // non-const pointers, hence the cast, and a null to end the list.
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // The error number is returned, not left in errno. Zero means only that the child was started;
    // a failure of the program itself shows up in ReapLaunched.
    int rc = ::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        error = std::string("cannot start ") + args[0] + ": " + std::strerror(rc);
        return false;
    }
    // Reaped later so the frame never waits for the desktop's handler.
    Children().push_back({pid, args[0]});
    return true;
#endif
}

}  // namespace

const std::string& Application::Identifier() {
    static const std::string id = "org.frostleaf.game";
    return id;
}

DEVICETYPE Application::DeviceType() { return Device(); }
void Application::SetDeviceType(DEVICETYPE type) { Device() = type; }

// The match is exact and case-sensitive. On false `out` keeps its value, so a caller's default
// survives.
bool Application::ParseDeviceType(const std::string& text, DEVICETYPE& out) {
    if (text == "desktop") {
        out = DEVICETYPE::DESKTOP;
        return true;
    }
    if (text == "handheld") {
        out = DEVICETYPE::HANDHELD;
        return true;
    }
    return false;
}

std::string Application::PersistentDataPath() { return DataFolder::Path(); }

void Application::Quit() { AppEvents::RequestQuit(); }

bool Application::OpenURL(const std::string& url) {
    ReapLaunched();
    if (url.empty()) {
        Log::Warning("PLATFORM OpenURL: empty URL");
        return false;
    }
    // xdg-open would read a leading dash as one of its own options.
    if (url[0] == '-') {
        Log::Warning("PLATFORM OpenURL: refused \"" + url + "\" (starts with '-')");
        return false;
    }
    std::vector<std::string> argv{"xdg-open", url};
    std::string error;
    bool started = CustomLauncher() ? CustomLauncher()(argv, error) : SpawnProgram(argv, error);
    if (!started) Log::Warning("PLATFORM OpenURL: " + (error.empty() ? "cannot open " + url : error));
    return started;
}

void Application::SetLauncher(Launcher launcher) { CustomLauncher() = std::move(launcher); }

void Application::ReapLaunched() {
    auto& children = Children();
    for (auto it = children.begin(); it != children.end();) {
        int status = 0;
        // WNOHANG makes this return 0 at once for a child still running, which stays listed for a
        // later call.
        pid_t r = ::waitpid(it->pid, &status, WNOHANG);
        if (r == 0) {
            ++it;
            continue;
        }
        // When waitpid itself fails there is no status to read, so the entry is dropped without a
        // warning. An exit with 3 logs 3; a child ended by a signal logs -1.
        if (r == it->pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
            int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            Log::Warning("PLATFORM OpenURL: " + it->program + " failed (exit status " +
                         std::to_string(code) + ")");
        }
        it = children.erase(it);
    }
}

}  // namespace fl
