/*
 * Turns the argument words into a CommandLine by way of one static table. An entry pairs a flag's
 * name and help text with a function that stores the value and answers with an error text. The
 * parser splits a word at "=", looks the flag up, fetches a value if the entry wants one and runs
 * that function; a non-empty answer ends the loop. The rule that spans several flags runs after
 * the loop, since flags may come in any order. The help text and the list of names walk the same
 * table.
 */
#include "app/command_line.h"

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <limits>
#include <optional>

#include "engine/core/log.h"

namespace frost {
namespace {

// Applies a flag's value; returns an error text, or "" when it is accepted.
using Apply = std::function<std::string(CommandLine&, const std::string& value)>;

// One row of the table. Whether `value` is null decides the parsing: a switch refuses "--flag=x"
// and leaves the next word alone, while other flags must get a value.
struct Flag {
    const char* name;
    const char* value;  // placeholder shown in --help; null for a switch
    const char* help;   // "\n" starts a continuation line
    Apply apply;
};

// Reads `v` as a decimal number within min and max, both included. `out` is written only on
// success. A `max` of INT_MAX or more is worded as "up": "--frames 0" gives "--frames needs a
// whole number from 1 up, not "0"".
std::string WholeNumber(const std::string& flag, const std::string& v, long long min, long long max,
                        long long& out) {
    char* end = nullptr;
    // strtoll reports overflow through errno and does not reset it, so an old error would
    // otherwise refuse a good number.
    errno = 0;
    long long n = v.empty() ? 0 : std::strtoll(v.c_str(), &end, 10);
    // The empty test must stay first: for an empty text strtoll is not called and `end` is still
    // null. `*end` catches trailing characters, so "12x" is refused.
    if (v.empty() || errno != 0 || *end != '\0' || n < min || n > max)
        return flag + " needs a whole number from " + std::to_string(min) + (max < std::numeric_limits<int>::max()
                                                                                 ? " to " + std::to_string(max)
                                                                                 : " up") +
               ", not \"" + v + "\"";
    out = n;
    return "";
}

// Builds the function for a flag stored in an int option. INT_MAX is the upper bound, so the cast
// below cannot lose digits. The lambda keeps the `flag` pointer, which must outlive it, as a
// string literal does.
Apply Int(int fl::LaunchOptions::*field, const char* flag, long long min) {
    return [=](CommandLine& c, const std::string& v) {
        long long n = 0;
        std::string e = WholeNumber(flag, v, min, std::numeric_limits<int>::max(), n);
        if (e.empty()) c.options.*field = static_cast<int>(n);
        return e;
    };
}

// Any text is accepted, the empty one too. A repeated flag overwrites the earlier value, so the
// last one given wins.
Apply Text(std::string fl::LaunchOptions::*field) {
    return [=](CommandLine& c, const std::string& v) {
        c.options.*field = v;
        return std::string();
    };
}

// Flags read by a module through LaunchOptions::extra.
Apply Extra(const char* key) {
    return [=](CommandLine& c, const std::string& v) {
        c.options.extra[key] = v;
        return std::string();
    };
}

// --fullscreen and --windowed: one of them, read by the render module.
std::string Window(CommandLine& c, const char* how) {
    auto it = c.options.extra.find("window");
    // Only a different earlier choice is a conflict; giving the same flag twice is accepted.
    if (it != c.options.extra.end() && it->second != how) return "--fullscreen and --windowed cannot both be given";
    c.options.extra["window"] = how;
    return "";
}

// The value is ignored because these flags are switches. With two commands on one line the later
// name replaces the earlier.
Apply Command(const char* name) {
    return [=](CommandLine& c, const std::string&) {
        c.command = name;
        return std::string();
    };
}

const std::vector<Flag>& Flags() {
    // Built on the first call and kept until exit, so the Flag pointers that Find returns stay
    // valid.
    static const std::vector<Flag> flags = {
        {"--help", nullptr, "show this text", [](CommandLine& c, const std::string&) {
             c.help = true;
             return std::string();
         }},
        {"--version", nullptr, "print the version", [](CommandLine& c, const std::string&) {
             c.version = true;
             return std::string();
         }},
        {"--level", "NAME", "start the level scene NAME by itself", Text(&fl::LaunchOptions::level)},
        {"--device", "KIND", "desktop (default) or handheld", [](CommandLine& c, const std::string& v) {
             if (v != "desktop" && v != "handheld") return "--device must be desktop or handheld, not \"" + v + "\"";
             c.options.device = v;
             return std::string();
         }},
        {"--headless", nullptr, "run without a window or sound, with a fixed frame time;\nneeds --frames or --replay",
         [](CommandLine& c, const std::string&) {
             c.options.headless = true;
             return std::string();
         }},
        {"--frames", "N", "stop after N frames (at least 1) and print the summary", Int(&fl::LaunchOptions::frames, "--frames", 1)},
        {"--fixed-dt", "S", "frame time in seconds (default 0.016667; always so headless)",
         [](CommandLine& c, const std::string& v) {
             char* end = nullptr;
             errno = 0;
             float s = v.empty() ? 0 : std::strtof(v.c_str(), &end);
             // The range test is negated as a whole so that "nan", which strtof accepts, is
             // refused too: both comparisons are false for it. "inf" fails the upper bound.
             if (v.empty() || errno != 0 || *end != '\0' || !(s > 0 && s <= 1))
                 return "--fixed-dt needs seconds above 0 and at most 1, not \"" + v + "\"";
             c.options.fixedDt = s;
             c.fixedDtGiven = true;
             return std::string();
         }},
        {"--seed", "N", "seed of the random source (default 1)", [](CommandLine& c, const std::string& v) {
             long long n = 0;
             // The lower bound of 0 lets the value pass to an unsigned type unchanged.
             std::string e = WholeNumber("--seed", v, 0, std::numeric_limits<long long>::max(), n);
             if (e.empty()) c.options.seed = static_cast<uint64_t>(n);
             return e;
         }},
        {"--record", "FILE", "record the controls and frame times of this run to FILE", Text(&fl::LaunchOptions::record)},
        {"--replay", "FILE", "play the run recorded in FILE (a headless run ends at its end)",
         Text(&fl::LaunchOptions::replay)},
        {"--fullscreen", nullptr, "start full screen (this run; the settings keep their own choice)",
         [](CommandLine& c, const std::string&) { return Window(c, "fullscreen"); }},
        {"--windowed", nullptr, "start in a window (this run; the settings keep their own choice)",
         [](CommandLine& c, const std::string&) { return Window(c, "windowed"); }},
        {"--screenshot", "FILE", "save a PNG of the screen at exit (or at --screenshot-frame);\nin a window, the window as shown",
         Text(&fl::LaunchOptions::screenshot)},
        {"--screenshot-frame", "N", "frame at which to take the screenshot",
         Int(&fl::LaunchOptions::screenshotFrame, "--screenshot-frame", 0)},
        {"--trace-hero", "FILE", "write the hero's position and state of every frame to FILE",
         Extra("trace-hero")},
        {"--content-dir", "DIR",
         "folder of the game's content (default $FROSTLEAF_CONTENT,\nthen the installed content beside the executable)",
         Text(&fl::LaunchOptions::contentDir)},
        {"--data-dir", "DIR",
         "one folder for everything saved (default: progress and ghosts\nin $XDG_DATA_HOME/frostleaf, settings in $XDG_CONFIG_HOME/frostleaf)",
         Text(&fl::LaunchOptions::dataDir)},
        {"--log-level", "LEVEL",
         "error, warning, info or debug: the least severe log lines shown\n(default info, warning headless; also $FROSTLEAF_LOG_LEVEL)",
         [](CommandLine& c, const std::string& v) {
             fl::LogLevel level;
             // Parsing serves only as the test here; the text itself is stored in `extra`, not the
             // parsed level.
             if (!fl::Log::ParseLevel(v, level)) return "--log-level must be error, warning, info or debug, not \"" + v + "\"";
             c.options.extra["log-level"] = v;
             return std::string();
         }},
        {"--print-progress", nullptr, "print the saved desktop progress as JSON and exit\n(1 when the game would not read it)",
         Command("print-progress")},
        {"--reset-progress", nullptr, "reset the saved desktop progress to the starting state and exit",
         Command("reset-progress")},
        {"--check-content", nullptr,
         "check that the content holds together (templates, sounds, levels, records);\nprints one line per fault and exits 1, or 0 when there is none",
         Command("check-content")},
        {"--check-data", nullptr, "check every saved file (data and settings folders) as the game\nreads it and exit (1 when one is faulty)",
         Command("check-data")},
    };
    return flags;
}

// Compares whole names, so a shortened flag is not found. Returns null for an unknown word.
const Flag* Find(const std::string& word) {
    for (const Flag& f : Flags())
        if (word == f.name) return &f;
    return nullptr;
}

// Checks of the whole line, once every flag is read.
std::string CheckTogether(const CommandLine& c) {
    // A negative frame count stands for "not given", since --frames itself accepts nothing below
    // 1.
    if (c.options.headless && c.options.frames < 0 && c.options.replay.empty())
        return "--headless needs --frames N or --replay FILE to know when to stop";
    return "";
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine c;
    for (size_t i = 0; i < args.size() && c.error.empty(); ++i) {
        // "--flag=value" is the same as "--flag value".
        std::string word = args[i];
        // An optional tells "--level=", an attached but empty value, from "--level", which takes
        // the next word.
        std::optional<std::string> attached;
        // Only the first "=" splits, so a value may hold more of them: "--record=a=b" gives
        // "--record" and "a=b". Words without leading "--" are left whole.
        if (size_t eq = word.find('='); word.rfind("--", 0) == 0 && eq != std::string::npos) {
            attached = word.substr(eq + 1);
            word.resize(eq);
        }
        const Flag* flag = Find(word == "-h" ? "--help" : word);
        if (!flag) {
            // The dash only chooses the wording; both cases stop the parse.
            c.error = word.rfind("-", 0) == 0 ? "unknown option \"" + word + "\"" : "unexpected argument \"" + word + "\"";
            break;
        }
        std::string value;
        if (attached && !flag->value) {
            c.error = std::string(flag->name) + " takes no value";
            break;
        }
        if (attached) {
            value = *attached;
        } else if (flag->value) {
            if (i + 1 >= args.size()) {
                c.error = std::string(flag->name) + " needs a value (" + flag->value + ")";
                break;
            }
            // Consumes the next word as it stands, even one that starts with a dash. "--frames -5"
            // therefore reaches the range check and gets its message rather than "unknown option".
            value = args[++i];
        }
        // An empty answer keeps the loop going; a text ends it through the loop condition.
        c.error = flag->apply(c, value);
    }
    // With --help or --version the joint check is skipped, so "--headless --help" is accepted
    // without --frames.
    if (c.error.empty() && !c.help && !c.version) c.error = CheckTogether(c);
    return c;
}

CommandLine ParseCommandLine(int argc, char** argv) {
    std::vector<std::string> args;
    // Starts at 1 because argv[0] is the program's name.
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return ParseCommandLine(args);
}

std::string Usage() {
    std::string out = "Frostleaf - a 2D platformer.\n\nUsage: frostleaf [options]\n\n";
    constexpr size_t kColumn = 25;
    for (const Flag& f : Flags()) {
        std::string left = std::string("  ") + f.name + (f.value ? std::string(" ") + f.value : "");
        // Pads to column 25, or by one space when the left part is longer, so name and help never
        // touch. "  --level NAME" has 14 characters and gets 11 spaces.
        left.resize(std::max(left.size() + 1, kColumn), ' ');
        std::string help;
        // A newline in the help text is followed by 25 spaces, which puts the continuation under
        // the help column.
        for (const char* c = f.help; *c; ++c) help += *c == '\n' ? "\n" + std::string(kColumn, ' ') : std::string(1, *c);
        out += left + help + "\n";
    }
    out += "\nA headless run, or any run given --frames, prints one JSON summary line when it ends.\n";
    return out;
}

std::vector<std::string> FlagNames() {
    std::vector<std::string> names;
    for (const Flag& f : Flags()) names.emplace_back(f.name);
    return names;
}

std::string VersionText() {
#ifdef FROSTLEAF_VERSION
    // The macro must be a string literal or convertible to std::string, as it is appended to one.
    return std::string("frostleaf ") + FROSTLEAF_VERSION;
#else
    return "frostleaf (unknown version)";
#endif
}

}  // namespace frost
