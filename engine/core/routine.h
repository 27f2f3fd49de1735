// Frame routines as C++20 coroutines.
//
//   Routine Fade() {
//       for (float t = 0; t < 1; t += Time::DeltaTime()) { ...; co_await NextFrame(); }
//   }
//   StartRoutine(Fade());     // the first step runs here, inside the call
//
// A routine belongs to a component. It stops when it returns, when StopRoutine /
// StopAllRoutines is called, and when its entity is deactivated or destroyed.
#pragma once

#include "engine/core/coroutine.h"
#include <cstdint>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

namespace fl {

class Component;
class RoutineScheduler;

enum class WaitKind { NONE, GAME_SECONDS, REAL_SECONDS, PHYSICS_STEP, FRAME, END_OF_FRAME, CHILD };

struct WaitGameSeconds { float seconds; };
struct WaitRealSeconds { float seconds; };
struct WaitPhysicsStep {};
struct WaitFrame {};
struct WaitEndOfFrame {};

inline WaitGameSeconds WaitSeconds(float s) { return {s}; }
inline WaitRealSeconds WaitSecondsRealtime(float s) { return {s}; }
inline WaitPhysicsStep NextPhysicsStep() { return {}; }
inline WaitFrame NextFrame() { return {}; }
inline WaitEndOfFrame EndOfFrame() { return {}; }

struct RoutineState;

class Routine {
public:
    struct promise_type;
    using Handle = coro::coroutine_handle<promise_type>;

    struct promise_type {
        RoutineState* state = nullptr;
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

        struct WaitAwaiter {
            RoutineState* state;
            WaitKind kind;
            double amount;
            bool await_ready() const noexcept { return false; }
            void await_suspend(coro::coroutine_handle<>) noexcept;
            void await_resume() const noexcept {}
        };
        struct ChildAwaiter {
            RoutineState* state;
            RoutineState* child;  // null when the child already finished in its first step
            bool await_ready() const noexcept { return child == nullptr; }
            void await_suspend(coro::coroutine_handle<>) noexcept;
            void await_resume() const noexcept {}
        };
        WaitAwaiter await_transform(WaitGameSeconds w) { return {state, WaitKind::GAME_SECONDS, w.seconds}; }
        WaitAwaiter await_transform(WaitRealSeconds w) { return {state, WaitKind::REAL_SECONDS, w.seconds}; }
        WaitAwaiter await_transform(WaitPhysicsStep) { return {state, WaitKind::PHYSICS_STEP, 0}; }
        WaitAwaiter await_transform(WaitFrame) { return {state, WaitKind::FRAME, 0}; }
        WaitAwaiter await_transform(WaitEndOfFrame) { return {state, WaitKind::END_OF_FRAME, 0}; }
        // co_await AnotherRoutine(): starts it on the same component and waits for its end.
        ChildAwaiter await_transform(Routine child);
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : handle(std::exchange(o.handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle) handle.destroy();
            handle = std::exchange(o.handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle) handle.destroy();
    }
    Handle Release() { return std::exchange(handle, {}); }

private:
    explicit Routine(Handle h) : handle(h) {}
    Handle handle;
};

// Identifies a started routine; 0 means none.
struct RoutineId {
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const RoutineId&) const = default;
};

struct RoutineState {
    Routine::Handle handle;
    RoutineScheduler* scheduler = nullptr;
    Component* owner = nullptr;
    uint64_t id = 0;
    WaitKind wait = WaitKind::NONE;
    double wakeAt = 0;
    uint64_t waitSerial = 0;
    int waitFrame = 0;
    RoutineState* parent = nullptr;  // routine waiting for this one
    RoutineState* child = nullptr;
    bool running = false;
    bool cancelled = false;
    bool finished = false;
};

class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();

    RoutineId Start(Component* owner, Routine routine);
    void Stop(RoutineId id);
    void StopAll(Component* owner);
    bool IsRunning(RoutineId id) const;
    int Count() const;
    // The game clock was moved by `seconds`: waits in game time keep what is left of them.
    void ShiftGameTime(double seconds);

    // Called by the frame loop at its phases (nothing to look at costs nothing).
    void ResumeWaiting(WaitKind kind) {
        if (!routines.empty()) ResumeWaitingFor(kind);
    }
    void ResumeTimed() {
        if (!routines.empty()) ResumeTimedOnes();
    }

    // Internal: used by the awaiters.
    void SetWait(RoutineState* s, WaitKind kind, double amount);
    RoutineState* StartChild(RoutineState* parent, Routine child);

private:
    void Resume(RoutineState* s);
    void Cancel(RoutineState* s);
    void Collect();
    void ResumeWaitingFor(WaitKind kind);
    void ResumeTimedOnes();

    // The routines due in a phase are gathered here; a phase taken while another is in
    // progress gets a vector of its own.
    std::vector<RoutineState*> TakeScratch();

    std::vector<std::unique_ptr<RoutineState>> routines;
    std::vector<RoutineState*> scratch;
    uint64_t nextId = 1;
    uint64_t serial = 0;
    int depth = 0;  // nested resumes in progress
    bool needsCollect = false;
};

}  // namespace fl
