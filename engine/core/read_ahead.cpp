#include "engine/core/read_ahead.h"

#include <system_error>
#include <utility>

#include "engine/core/log.h"

namespace fl {

namespace {
thread_local const ReadAhead* workerOf = nullptr;  // the read-ahead whose job this thread runs
}  // namespace

ReadAhead::~ReadAhead() {
    try {
        Wait();
    } catch (...) {
        // Nobody asked for the result; its failure goes with it.
    }
}

bool ReadAhead::Start(std::function<void()> job) {
#ifdef __EMSCRIPTEN__
    // The browser build has no threads, nor the exceptions a failed start is reported by
    // (a throw aborts the page): the caller does the work itself when it is needed.
    (void)job;
    return false;
#endif
    Wait();
    std::lock_guard<std::mutex> hold(lock);
    try {
        worker = std::thread([this, job = std::move(job)] {
            workerOf = this;
            try {
                job();
            } catch (...) {
                failure = std::current_exception();
            }
        });
    } catch (const std::system_error& e) {
        Log::Warning(std::string("cannot start a worker to read ahead: ") + e.what());
        return false;
    }
    return true;
}

void ReadAhead::Wait() {
    if (workerOf == this) return;
    std::exception_ptr thrown;
    {
        std::lock_guard<std::mutex> hold(lock);
        if (!worker.joinable()) return;
        worker.join();
        thrown = std::exchange(failure, nullptr);
    }
    if (thrown) std::rethrow_exception(thrown);
}

}  // namespace fl
