// The game's log: debug, info, warning and error lines, with a capture for tests.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace fl {

enum class LogLevel { DEBUG = -1, INFO = 0, WARNING = 1, ERROR = 2 };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void Debug(const std::string& text) { Write(LogLevel::DEBUG, text); }
    static void Info(const std::string& text) { Write(LogLevel::INFO, text); }
    static void Warning(const std::string& text) { Write(LogLevel::WARNING, text); }
    static void Error(const std::string& text) { Write(LogLevel::ERROR, text); }
    static void Write(LogLevel level, const std::string& text);

    // Lines written since start (or the last ResetCounts), by level.
    static int Count(LogLevel level);
    static void ResetCounts();

    // Printing to stderr is on by default; headless summaries and tests turn it off.
    static void SetEcho(bool echo);
    static void SetMinimumEchoLevel(LogLevel level);
    static LogLevel MinimumEchoLevel();
    // "error", "warning", "info" or "debug"; false for anything else.
    static bool ParseLevel(const std::string& name, LogLevel& level);
};

// Collects every line written while it lives; tests read what the game logged.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return lines; }
    bool Contains(const std::string& text) const;            // exact line
    bool ContainsSubstring(const std::string& part) const;
    int CountOf(LogLevel level) const;
    int CountExact(const std::string& text) const;
    void Clear() { lines.clear(); }

private:
    friend class Log;
    std::vector<LogLine> lines;
    LogCapture* previous = nullptr;
};

}  // namespace fl
