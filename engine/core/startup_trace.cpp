#include "engine/core/startup_trace.h"

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace fl {

namespace {

struct Trace {
    bool on = false;
    bool over = false;
    double last = 0;
    std::mutex lock;
    Trace() {
        const char* v = std::getenv("FROSTLEAF_TRACE_STARTUP");
        on = v && *v && std::strcmp(v, "0") != 0;
    }
};

Trace& T() {
    static Trace t;
    return t;
}

// Milliseconds since the process was started (its start time from /proc, against the
// same clock), so the time before main (loading the libraries) counts too.
double SinceProcessStart() {
    static const double startMs = [] {
        char buf[1024] = {};
        if (FILE* f = std::fopen("/proc/self/stat", "r")) {
            buf[std::fread(buf, 1, sizeof buf - 1, f)] = 0;
            std::fclose(f);
        }
        // The fields after the ")" that ends the name start at field 3; the start time,
        // in clock ticks since boot, is field 22.
        const char* at = std::strrchr(buf, ')');
        for (int field = 2; at && field < 22; ++field) at = std::strchr(at + 1, ' ');
        unsigned long long ticks = 0;
        if (!at || std::sscanf(at, " %llu", &ticks) != 1) return -1.0;
        return static_cast<double>(ticks) * 1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
    }();
    timespec now{};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    const double nowMs = static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
    return startMs < 0 ? 0 : nowMs - startMs;
}

void Line(const char* phase) {
    Trace& t = T();
    double now = SinceProcessStart();
    std::fprintf(stderr, "startup %8.1f ms  +%6.1f  %s\n", now, now - t.last, phase);
    t.last = now;
}

}  // namespace

bool StartupTrace::On() { return T().on; }

void StartupTrace::Mark(const char* phase) {
    Trace& t = T();
    if (!t.on) return;
    std::lock_guard<std::mutex> hold(t.lock);
    if (!t.over) Line(phase);
}

void StartupTrace::FirstFrame() {
    Trace& t = T();
    if (!t.on) return;
    std::lock_guard<std::mutex> hold(t.lock);
    if (t.over) return;
    // What the start cost in CPU, the frame thread's and all threads': on a shared machine the
    // times above also hold the waits for a free core.
    auto cpuMs = [](clockid_t clock) {
        timespec ts{};
        ::clock_gettime(clock, &ts);
        return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1e6;
    };
    char line[128];
    std::snprintf(line, sizeof line, "first frame shown (CPU: this thread %.0f ms, all threads %.0f ms)",
                  cpuMs(CLOCK_THREAD_CPUTIME_ID), cpuMs(CLOCK_PROCESS_CPUTIME_ID));
    Line(line);
    t.over = true;
}

}  // namespace fl
