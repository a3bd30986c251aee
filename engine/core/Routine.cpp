/*
 * Runs coroutines for components and recycles the memory of their frames. Start runs a routine up
 * to its first wait and files it with a wake time; Tick resumes those that are due and files them
 * again. Stopping only empties an entry's handle, so the lists keep their length while Tick walks
 * them, and Tick sweeps the empty entries out at its end. Routines started during a Tick gather in
 * added_ and join entries_ afterwards.
 */
#include "engine/core/Routine.h"

#include <array>
#include <exception>
#include <new>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace eng {
namespace {

// Free lists by 64-byte size class; blocks are kept for reuse, never returned.
constexpr std::size_t kClass = 64;
constexpr std::size_t kClasses = 32;

// The link lies inside the unused block itself, so the free lists need no memory of their own.
struct FreeBlock {
    FreeBlock* next;
};

std::array<FreeBlock*, kClasses>& freeLists() {
    static std::array<FreeBlock*, kClasses> lists{};
    return lists;
}

// Rounds up: 65 to 128 bytes all give class 2, so any block of a class fits every request in it.
std::size_t classOf(std::size_t size) {
    return (size + kClass - 1) / kClass;
}

}  // namespace

void* allocateRoutineFrame(std::size_t size) {
    const std::size_t c = classOf(size);
    // The largest kept class is 31, or 1984 bytes; larger frames go straight to the global
    // allocator.
    if (c >= kClasses) return ::operator new(size);
    FreeBlock*& head = freeLists()[c];
    if (head) {
        FreeBlock* b = head;
        head = b->next;
        return b;
    }
    return ::operator new(c* kClass);
}

// The size must be the one the frame was allocated with: it alone decides which list the block
// joins, or whether it is deleted.
void freeRoutineFrame(void* p, std::size_t size) {
    const std::size_t c = classOf(size);
    if (c >= kClasses) {
        ::operator delete(p);
        return;
    }
    auto* b = static_cast<FreeBlock*>(p);
    b->next = freeLists()[c];
    freeLists()[c] = b;
}

// Returning normally sends the coroutine to its final suspend point, so one failed routine does
// not end the Tick that resumed it.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::error("Routine failed: {}", e.what());
    } catch (...) {
        Log::error("Routine failed with an unknown exception");
    }
}

RoutineScheduler::RoutineScheduler() {
    entries_.reserve(256);
    added_.reserve(64);
}

RoutineScheduler::~RoutineScheduler() {
    Clear();
}

void RoutineScheduler::Clear() {
    for (Entry& e : entries_) {
        if (e.handle) e.handle.destroy();
    }
    for (Entry& e : added_) {
        if (e.handle) e.handle.destroy();
    }
    entries_.clear();
    added_.clear();
}

// Stopped routines can stay as empty entries until the next Tick, so only live handles count.
std::size_t RoutineScheduler::running() const {
    std::size_t n = 0;
    for (const Entry& e : entries_) n += e.handle ? 1 : 0;
    for (const Entry& e : added_) n += e.handle ? 1 : 0;
    return n;
}

// Waits count from the time passed in, not from the missed wake time: a 0.5 s wait due at 2.5 but
// resumed at 2.6 is next due at 3.1. A frame wait met in frame 10 is due in frame 11.
void RoutineScheduler::schedule(Entry& e, const Clock& now) {
    auto& p = e.handle.promise();
    e.kind = p.wait;
    switch (p.wait) {
        case WaitKind::Scaled:
            e.wakeAt = now.scaled + p.seconds;
            break;
        case WaitKind::Realtime:
            e.wakeAt = now.unscaled + p.seconds;
            break;
        case WaitKind::NextFrame:
        case WaitKind::None:
            e.wakeFrame = now.frame + 1;
            break;
    }
}

void RoutineScheduler::release(Entry& e) {
    // A routine that stops itself is still running: destroy it once it has suspended.
    if (e.id == running_) {
        stopRunning_ = true;
    } else {
        e.handle.destroy();
    }
    e.handle = {};
}

// Takes the handle by value, because release() may clear the entry's copy while the routine runs.
// False means the frame has been destroyed and the caller must drop its handle.
bool RoutineScheduler::resume(Routine::Handle h, std::uint64_t id) {
    running_ = id;
    h.resume();
    running_ = 0;
    if (stopRunning_ || h.done()) {
        stopRunning_ = false;
        h.destroy();
        return false;
    }
    return true;
}

std::uint64_t RoutineScheduler::Start(Component& owner, Routine routine, const Clock& now) {
    Entry e;
    e.handle = routine.release();
    e.owner = owner.handle();
    e.id = nextId_++;
    // A routine that ends without waiting is never filed, and its caller gets 0 instead of an id.
    if (!resume(e.handle, e.id)) return 0;
    schedule(e, now);
    // Appending to entries_ here could move its storage while Tick holds a reference into it.
    if (ticking_) {
        added_.push_back(e);
    } else {
        entries_.push_back(e);
    }
    return e.id;
}

void RoutineScheduler::Stop(std::uint64_t id) {
    for (auto* list : {&entries_, &added_}) {
        for (Entry& e : *list) {
            if (e.id == id && e.handle) release(e);
        }
    }
}

void RoutineScheduler::StopAllOf(HandleId owner) {
    for (auto* list : {&entries_, &added_}) {
        for (Entry& e : *list) {
            if (e.owner == owner && e.handle) release(e);
        }
    }
}

void RoutineScheduler::Tick(const Clock& now) {
    ticking_ = true;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (!e.handle) continue;
        // Start stored the handle of a Component, which is what makes this cast valid.
        auto* owner = static_cast<Component*>(HandleTable::instance().get(e.owner));
        // An inactive object ends its routines rather than pausing them; activating it again does
        // not bring them back. The component's own enabled flag is not consulted.
        if (!owner || !owner->gameObject().activeInHierarchy()) {
            e.handle.destroy();
            e.handle = {};
            continue;
        }
        bool ready = false;
        switch (e.kind) {
            case WaitKind::Scaled:
                ready = now.scaled >= e.wakeAt;
                break;
            case WaitKind::Realtime:
                ready = now.unscaled >= e.wakeAt;
                break;
            case WaitKind::NextFrame:
            case WaitKind::None:
                ready = now.frame >= e.wakeFrame;
                break;
        }
        if (!ready) continue;
        if (resume(e.handle, e.id)) {
            schedule(entries_[i], now);
        } else {
            entries_[i].handle = {};
        }
    }
    ticking_ = false;
    std::erase_if(entries_, [](const Entry& e) { return !e.handle; });
    // These already ran up to their first wait inside Start, so they are first considered in the
    // next Tick. Those stopped in the meantime are left out.
    for (Entry& e : added_) {
        if (e.handle) entries_.push_back(e);
    }
    added_.clear();
}

}  // namespace eng
