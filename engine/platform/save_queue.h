// Saves written off the frame thread. A save hands over its bytes (or the work that writes
// them) and returns at once; one worker writes them, each atomically and flushed to disk,
// in the order they were asked for. A write still waiting when a newer one of the same
// file comes is dropped: the newer one holds everything it would have written.
//
// What a write reports (a log line, a merge into live data) runs on the main thread once
// the bytes are on disk: from Pump(), which the frame loop calls once a frame, or from
// Flush(), which waits for every write asked for so far (a quit, a read of a saved file).
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace fl {

class SaveQueue {
public:
    // Runs on the worker: false, with `error` filled, when the write failed.
    using Work = std::function<bool(std::string& error)>;
    // Runs on the main thread after the write (or the newer write that replaced it).
    using Done = std::function<void(bool ok, const std::string& error)>;

    // Queues `work`, which writes the file `path`.
    static void Submit(const std::string& path, Work work, Done done = {});
    // Queues an AtomicFile::Write of `bytes` to `path`.
    static void Write(const std::string& path, std::string bytes, Done done = {});

    // Reports the writes finished since the last call (main thread).
    static void Pump();
    // Waits until every write queued so far is on disk, then reports them (main thread).
    static void Flush();
    // Writes queued and not yet reported (a dropped one counts with the one replacing it).
    static size_t Pending();
};

}  // namespace fl
