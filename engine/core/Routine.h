#pragma once
// Stepwise routines as C++20 coroutines:
//   Routine Blink() { co_await WaitForSeconds(1.0); ...; co_await NextFrame(); }
//   StartRoutine(*this, Blink());
// - The routine runs at once up to its first co_await, then resumes from the World's routine
//   pass of the frame in which its wait is over (scaled or real time).
// - It stops, never to resume, when its component's object is deactivated or destroyed, or by
//   StopRoutines. Exceptions inside a routine are logged and end that routine.
// - Coroutine frames come from a pool, so starting routines in steady play does not allocate.
#include "engine/core/Object.h"

#include <coroutine>
#include <cstddef>
#include <vector>

namespace eng {

class Component;

void* allocateRoutineFrame(std::size_t size);
void freeRoutineFrame(void* p, std::size_t size);

enum class WaitKind { None, Scaled, Realtime, NextFrame };

class Routine {
  public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double seconds = 0.0;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        static void* operator new(std::size_t size) { return allocateRoutineFrame(size); }
        static void operator delete(void* p, std::size_t size) { freeRoutineFrame(p, size); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    Handle release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

  private:
    Handle handle_;
};

struct WaitAwaiter {
    WaitKind kind;
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = kind;
        h.promise().seconds = seconds;
    }
    void await_resume() const noexcept {}
};

inline WaitAwaiter WaitForSeconds(double s) {
    return {WaitKind::Scaled, s};
}
inline WaitAwaiter WaitForSecondsRealtime(double s) {
    return {WaitKind::Realtime, s};
}
inline WaitAwaiter NextFrame() {
    return {WaitKind::NextFrame, 0.0};
}

class RoutineScheduler {
  public:
    struct Clock {
        double scaled = 0.0;
        double unscaled = 0.0;
        long long frame = 0;
    };

    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine to its first wait; returns an id for Stop.
    std::uint64_t Start(Component& owner, Routine routine, const Clock& now);
    void Stop(std::uint64_t id);
    void StopAllOf(HandleId owner);
    // Resumes every routine whose wait is over. Owners found inactive stop their routines.
    void Tick(const Clock& now);
    void Clear();
    std::size_t running() const;

  private:
    struct Entry {
        Routine::Handle handle;
        HandleId owner;
        std::uint64_t id = 0;
        double wakeAt = 0.0;
        long long wakeFrame = 0;
        WaitKind kind = WaitKind::None;
    };
    // Returns false (and destroys the frame) when the routine finished or was stopped.
    bool resume(Routine::Handle h, std::uint64_t id);
    void release(Entry& e);
    void schedule(Entry& e, const Clock& now);
    std::vector<Entry> entries_;
    std::vector<Entry> added_;
    std::uint64_t nextId_ = 1;
    bool ticking_ = false;
    std::uint64_t running_ = 0;
    bool stopRunning_ = false;
};

}  // namespace eng
