/*
 * Runs coroutines cooperatively on one scheduler. Starting a routine runs it at once up to its
 * first wait; the wait is recorded in its RoutineState, and the later phase calls resume those
 * whose wait is over. An awaited child becomes a routine of its own, and its end resumes the
 * parent. Ending or cancelling only marks a state: frames and states are freed by Collect, which
 * callers run when depth is 0, so no routine is freed while a step is on the stack.
 */
#include "engine/core/routine.h"

#include <algorithm>

#include "engine/core/time.h"

namespace fl {

void Routine::promise_type::WaitAwaiter::await_suspend(coro::coroutine_handle<>) noexcept {
    state->scheduler->SetWait(state, kind, amount);
}

// The child's first step runs here, before the parent suspends. The awaiter gets null if the child
// has already ended.
Routine::promise_type::ChildAwaiter Routine::promise_type::await_transform(Routine child) {
    RoutineState* c = state->scheduler->StartChild(state, std::move(child));
    return {state, c};
}

// Links both ways: the child's end finds the parent to resume, and cancelling the parent reaches
// the child. Child must not be null here.
void Routine::promise_type::ChildAwaiter::await_suspend(coro::coroutine_handle<>) noexcept {
    state->wait = WaitKind::CHILD;
    state->child = child;
    child->parent = state;
}

RoutineScheduler::RoutineScheduler() = default;

RoutineScheduler::~RoutineScheduler() {
    for (auto& s : routines)
        if (s->handle) s->handle.destroy();
}

RoutineId RoutineScheduler::Start(Component* owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    auto s = std::make_unique<RoutineState>();
    s->handle = h;
    s->scheduler = this;
    s->owner = owner;
    s->id = nextId++;
    // The promise keeps this raw pointer. States are held by unique_ptr, so growth of the list
    // doesn't move them.
    h.promise().state = s.get();
    RoutineState* raw = s.get();
    routines.push_back(std::move(s));
    // Copied before the first step, since a routine that ends in it may be freed by Collect below.
    RoutineId id{raw->id};
    Resume(raw);  // the first step runs inside the starting call
    if (depth == 0) Collect();
    return id;
}

RoutineState* RoutineScheduler::StartChild(RoutineState* parent, Routine child) {
    Routine::Handle h = child.Release();
    if (!h) return nullptr;
    auto s = std::make_unique<RoutineState>();
    s->handle = h;
    s->scheduler = this;
    // Sharing the parent's owner lets StopAll reach the child too.
    s->owner = parent->owner;
    s->id = nextId++;
    h.promise().state = s.get();
    RoutineState* raw = s.get();
    routines.push_back(std::move(s));
    Resume(raw);
    if (raw->finished || raw->cancelled) return nullptr;
    return raw;
}

void RoutineScheduler::SetWait(RoutineState* s, WaitKind kind, double amount) {
    const Time::Clock& clock = Time::Internal();
    s->wait = kind;
    // The serial orders waits across the scheduler, so a phase can tell those set before it began
    // from those set while it runs.
    s->waitSerial = ++serial;
    s->waitFrame = clock.frameCount;
    // At game time 10, a wait of 0.5 gives wakeAt 10.5.
    if (kind == WaitKind::GAME_SECONDS) s->wakeAt = clock.gameTime + amount;
    if (kind == WaitKind::REAL_SECONDS) s->wakeAt = clock.realTime + amount;
}

void RoutineScheduler::Resume(RoutineState* s) {
    if (s->cancelled || s->finished || s->running) return;
    s->wait = WaitKind::NONE;
    s->running = true;
    ++depth;
    s->handle.resume();
    --depth;
    s->running = false;
    // Asking a handle whether it is done needs a live frame, so a finished coroutine must stay
    // suspended at its end until Collect destroys it.
    if (s->handle.done()) {
        s->finished = true;
        needsCollect = true;
        RoutineState* parent = s->parent;
        s->parent = nullptr;
        if (parent) {
            parent->child = nullptr;
            // The parent continues within this same call, not in a later phase.
            if (parent->wait == WaitKind::CHILD && !parent->cancelled) Resume(parent);
        }
    }
    if (s->cancelled) needsCollect = true;
}

void RoutineScheduler::Cancel(RoutineState* s) {
    if (s->cancelled || s->finished) return;
    s->cancelled = true;
    needsCollect = true;
    // Cancelling goes down to the awaited child, never up to the parent.
    if (s->child) Cancel(s->child);
    if (s->parent) {
        s->parent->child = nullptr;
        s->parent = nullptr;
    }
}

void RoutineScheduler::Stop(RoutineId id) {
    for (auto& s : routines)
        if (s->id == id.value) Cancel(s.get());
    if (depth == 0) Collect();
}

void RoutineScheduler::StopAll(Component* owner) {
    for (auto& s : routines)
        if (s->owner == owner) Cancel(s.get());
    if (depth == 0) Collect();
}

bool RoutineScheduler::IsRunning(RoutineId id) const {
    for (auto& s : routines)
        if (s->id == id.value) return !s->cancelled && !s->finished;
    return false;
}

// Moves game-time deadlines along with a changed clock. If time jumps from 100 to 40, a shift of
// -60 turns wakeAt 102 into 42, still 2 seconds away.
void RoutineScheduler::ShiftGameTime(double seconds) {
    for (auto& s : routines)
        if (s->wait == WaitKind::GAME_SECONDS) s->wakeAt += seconds;
}

int RoutineScheduler::Count() const {
    return static_cast<int>(std::count_if(routines.begin(), routines.end(),
                                          [](const auto& s) { return !s->cancelled && !s->finished; }));
}

void RoutineScheduler::ResumeWaitingFor(WaitKind kind) {
    const uint64_t limit = serial;
    const int frame = Time::Internal().frameCount;
    // Gathered first because a resumed routine may start others, which grows the list and would
    // break iteration over it.
    std::vector<RoutineState*> ready = TakeScratch();
    for (auto& s : routines) {
        if (s->cancelled || s->finished || s->wait != kind) continue;
        // Waits set while this phase runs belong to the next occurrence of the phase.
        if (kind == WaitKind::FRAME ? s->waitFrame >= frame : s->waitSerial > limit) continue;
        ready.push_back(s.get());
    }
    // Checked again, as an earlier routine in this pass may have changed this one's wait.
    for (RoutineState* s : ready)
        if (s->wait == kind && s->waitSerial <= limit) Resume(s);
    scratch = std::move(ready);
    if (depth == 0) Collect();
}

void RoutineScheduler::ResumeTimedOnes() {
    const Time::Clock& clock = Time::Internal();
    const int frame = clock.frameCount;
    const uint64_t limit = serial;
    auto due = [&](const RoutineState& s) {
        if (s.cancelled || s.finished || s.waitSerial > limit) return false;
        switch (s.wait) {
            case WaitKind::FRAME: return s.waitFrame < frame;
            // The small tolerance absorbs rounding: with wakeAt 2.0, a clock at 1.999995 already
            // counts as due.
            case WaitKind::GAME_SECONDS: return clock.gameTime >= s.wakeAt - 1e-5;
            case WaitKind::REAL_SECONDS: return clock.realTime >= s.wakeAt - 1e-5;
            default: return false;
        }
    };
    std::vector<RoutineState*> ready = TakeScratch();
    for (auto& s : routines)
        if (due(*s)) ready.push_back(s.get());
    for (RoutineState* s : ready)
        if (due(*s)) Resume(s);
    scratch = std::move(ready);
    if (depth == 0) Collect();
}

// Reuses the buffer's capacity between phases. Moving it out gives a nested phase its own list
// instead of overwriting this one.
std::vector<RoutineState*> RoutineScheduler::TakeScratch() {
    std::vector<RoutineState*> v = std::move(scratch);
    v.clear();
    return v;
}

void RoutineScheduler::Collect() {
    if (!needsCollect) return;
    needsCollect = false;
    // A routine still inside its own step is kept, since destroying a frame that isn't suspended
    // is undefined.
    auto gone = [](const std::unique_ptr<RoutineState>& s) { return (s->cancelled || s->finished) && !s->running; };
    for (auto& s : routines)
        if (gone(s) && s->handle) {
            s->handle.destroy();
            s->handle = {};
        }
    routines.erase(std::remove_if(routines.begin(), routines.end(), gone), routines.end());
}

}  // namespace fl
