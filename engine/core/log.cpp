/*
 * Counts log lines per level, hands them to the current capture and prints them to stderr. Write
 * does all three under one lock on a single shared state, which the setters and captures also
 * change. Captures nest: each one remembers its predecessor and puts it back when it ends, so they
 * must end in reverse order of creation, and only the newest receives lines.
 */
#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace fl {
namespace {

struct LogState {
    int counts[4] = {0, 0, 0, 0};  // by level, debug first
    bool echo = true;
    LogLevel minEcho = LogLevel::INFO;
    LogCapture* capture = nullptr;
    std::mutex lock;  // the save writer's thread logs too
};

// Built on first use, so code that logs during static initialisation finds it ready.
LogState& State() {
    static LogState s;
    return s;
}

const char* Prefix(LogLevel l) {
    switch (l) {
        case LogLevel::DEBUG: return "debug";
        case LogLevel::INFO: return "info";
        case LogLevel::WARNING: return "warning";
        case LogLevel::ERROR: return "error";
    }
    return "?";
}

}  // namespace

void Log::Write(LogLevel level, const std::string& text) {
    LogState& s = State();
    std::lock_guard<std::mutex> hold(s.lock);
    // Levels start at -1, so adding 1 puts DEBUG in slot 0 and ERROR in slot 3.
    s.counts[static_cast<int>(level) + 1]++;
    // Echo settings do not filter the capture or the counts.
    if (s.capture) s.capture->lines.push_back({level, text});
    if (s.echo && level >= s.minEcho) std::fprintf(stderr, "[%s] %s\n", Prefix(level), text.c_str());
}

int Log::Count(LogLevel level) { return State().counts[static_cast<int>(level) + 1]; }
void Log::ResetCounts() { std::fill(std::begin(State().counts), std::end(State().counts), 0); }
void Log::SetEcho(bool echo) { State().echo = echo; }
void Log::SetMinimumEchoLevel(LogLevel level) { State().minEcho = level; }
LogLevel Log::MinimumEchoLevel() { return State().minEcho; }

bool Log::ParseLevel(const std::string& name, LogLevel& level) {
    // Compares with the printed prefixes, so both share one spelling; level stays untouched when
    // nothing matches.
    for (LogLevel l : {LogLevel::ERROR, LogLevel::WARNING, LogLevel::INFO, LogLevel::DEBUG})
        if (name == Prefix(l)) {
            level = l;
            return true;
        }
    return false;
}

LogCapture::LogCapture() {
    previous = State().capture;
    State().capture = this;
}

LogCapture::~LogCapture() { State().capture = previous; }

bool LogCapture::Contains(const std::string& text) const { return CountExact(text) > 0; }

bool LogCapture::ContainsSubstring(const std::string& part) const {
    return std::any_of(lines.begin(), lines.end(), [&](const LogLine& l) { return l.text.find(part) != std::string::npos; });
}

int LogCapture::CountOf(LogLevel level) const {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const LogLine& l) { return l.level == level; }));
}

int LogCapture::CountExact(const std::string& text) const {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const LogLine& l) { return l.text == text; }));
}

}  // namespace fl
