// A timeline of the start, for finding where it goes: with FROSTLEAF_TRACE_STARTUP=1 each
// phase prints one line to stderr ("startup   41.2 ms  +12.0  audio: device open"), the
// time since the process started and since the phase before, up to the first frame shown.
// Without the variable a mark costs one test of a flag.
#pragma once

namespace fl {

class StartupTrace {
public:
    static bool On();
    // `phase` has just ended. Thread-safe; ignored after the first frame.
    static void Mark(const char* phase);
    // The first frame is on screen: the last line, with the total and the CPU time spent
    // by the calling (frame) thread and by the whole process.
    static void FirstFrame();
};

}  // namespace fl
