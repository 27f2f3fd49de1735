// Start-up work done on a worker while the main thread opens the window: one job (an index
// of a content folder, files parsed ahead), and a wait for it by whoever needs its result.
#pragma once

#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace fl {

class ReadAhead {
public:
    ReadAhead() = default;
    ~ReadAhead();  // waits for a job still running
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // Runs `job` on a worker; false, with nothing started, when no thread can be had (the
    // caller then does the work itself when it is needed).
    bool Start(std::function<void()> job);
    // Waits for the job; what it threw is thrown here, once. Returns at once when no job
    // runs, and on the worker itself, whose job may call what waits.
    void Wait();

private:
    std::mutex lock;
    std::thread worker;
    std::exception_ptr failure;
};

}  // namespace fl
