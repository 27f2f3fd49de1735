#include "engine/platform/save_queue.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#ifndef __EMSCRIPTEN__
#include <pthread.h>
#endif

#include "engine/platform/atomic_file.h"

namespace fl {

namespace {

struct Job {
    std::string path;
    SaveQueue::Work work;
    std::vector<SaveQueue::Done> done;  // its own and those of the writes it replaced
};

struct Finished {
    std::vector<SaveQueue::Done> done;
    bool ok = false;
    std::string error;
};

class Queue;
Queue& TheQueue();

class Queue {
public:
    Queue() {
#ifndef __EMSCRIPTEN__
        pthread_atfork(nullptr, nullptr, [] { TheQueue().StartOverInChild(); });
#endif
    }

    ~Queue() {
        // The process is ending: what was asked for still reaches the disk; nobody is
        // left to hear about it.
        {
            std::unique_lock<std::mutex> hold(lock);
            stop = true;
        }
        wake.notify_all();
        if (worker.joinable()) worker.join();
    }

    void Submit(const std::string& path, SaveQueue::Work work, SaveQueue::Done done) {
#ifdef __EMSCRIPTEN__
        // The browser build has no threads: the write happens now, and is reported from
        // Pump() as the worker's would be.
        Finished f;
        f.ok = work(f.error);
        if (done) f.done.push_back(std::move(done));
        finished.push_back(std::move(f));
        return;
#endif
        {
            std::lock_guard<std::mutex> hold(lock);
            Job job{path, std::move(work), {}};
            for (auto it = waiting.begin(); it != waiting.end(); ++it)
                if (it->path == path) {
                    job.done = std::move(it->done);
                    waiting.erase(it);
                    break;  // at most one waits per file
                }
            if (done) job.done.push_back(std::move(done));
            waiting.push_back(std::move(job));
            if (!worker.joinable()) worker = std::thread([this] { Run(); });
        }
        wake.notify_all();
    }

    void Pump() {
        std::vector<Finished> ready;
        {
            std::lock_guard<std::mutex> hold(lock);
            ready.swap(finished);
        }
        for (Finished& f : ready)
            for (auto& d : f.done) d(f.ok, f.error);
    }

    void Flush() {
        {
            std::unique_lock<std::mutex> hold(lock);
            idle.wait(hold, [this] { return waiting.empty() && !busy; });
        }
        Pump();
    }

    size_t Pending() {
        std::lock_guard<std::mutex> hold(lock);
        return waiting.size() + (busy ? 1 : 0) + finished.size();
    }

    // A forked child has none of the parent's threads, and its copy of the lock may be held
    // by the parent's worker: it starts with a queue of its own. The parent's jobs are left
    // alone, not destroyed (the parent writes them, and their file locks are the parent's).
    void StartOverInChild() {
        new (&lock) std::mutex;
        new (&wake) std::condition_variable;
        new (&idle) std::condition_variable;
        new (&waiting) std::deque<Job>;
        new (&finished) std::vector<Finished>;
        new (&worker) std::thread;
        busy = false;
        stop = false;
    }

private:
    void Run() {
        std::unique_lock<std::mutex> hold(lock);
        for (;;) {
            wake.wait(hold, [this] { return stop || !waiting.empty(); });
            if (waiting.empty()) return;  // stopping, and all written
            Job job = std::move(waiting.front());
            waiting.pop_front();
            busy = true;
            hold.unlock();
            Finished f;
            f.ok = job.work(f.error);
            f.done = std::move(job.done);
            hold.lock();
            busy = false;
            finished.push_back(std::move(f));
            idle.notify_all();
        }
    }

    std::mutex lock;
    std::condition_variable wake, idle;
    std::deque<Job> waiting;
    std::vector<Finished> finished;
    bool busy = false;
    bool stop = false;
    std::thread worker;
};

Queue& TheQueue() {
    static Queue q;
    return q;
}

}  // namespace

void SaveQueue::Submit(const std::string& path, Work work, Done done) {
    TheQueue().Submit(path, std::move(work), std::move(done));
}

void SaveQueue::Write(const std::string& path, std::string bytes, Done done) {
    Submit(
        path, [path, bytes = std::move(bytes)](std::string& error) { return AtomicFile::Write(path, bytes, &error); },
        std::move(done));
}

void SaveQueue::Pump() { TheQueue().Pump(); }
void SaveQueue::Flush() { TheQueue().Flush(); }
size_t SaveQueue::Pending() { return TheQueue().Pending(); }

}  // namespace fl
