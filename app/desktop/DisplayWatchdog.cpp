/*
 * The constructor starts a thread that wakes about every 50 ms to look for a dismissal, a quit
 * signal or the deadline. Dismissal ends the thread quietly; either of the others ends the process
 * from it.
 */
#include "app/desktop/DisplayWatchdog.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/QuitSignals.h"
#include "engine/prefs/PreferenceStore.h"

// The thread uses the mutex, condition and flag at once, so thread_ must stay the last member
// declared.
DisplayWatchdog::DisplayWatchdog(eng::PreferenceStore& prefs, std::chrono::milliseconds timeout)
    : prefs_(prefs), thread_([this, timeout] { watch(timeout); }) {}

DisplayWatchdog::~DisplayWatchdog() {
    Dismiss();
}

void DisplayWatchdog::Dismiss() {
    {
        const std::lock_guard lock(mutex_);
        dismissed_ = true;
    }
    wake_.notify_all();
    // The destructor calls this again after an explicit Dismiss; by then the thread is no longer
    // joinable.
    if (thread_.joinable()) thread_.join();
}

void DisplayWatchdog::watch(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::unique_lock lock(mutex_);
    // Signals are only noted by their handler: look at them a few times a second.
    while (!dismissed_) {
        const int signal = eng::QuitSignals::Received();
        const bool late = std::chrono::steady_clock::now() >= deadline;
        if (signal == 0 && !late) {
            // Waiting releases the mutex, which lets Dismiss set the flag.
            wake_.wait_for(lock, std::chrono::milliseconds(50));
            continue;
        }
        const char* display = std::getenv("DISPLAY");
        if (signal != 0) {
            eng::Log::error("{} received while connecting to the display; the run ends",
                            eng::QuitSignals::Name(signal));
        } else {
            eng::Log::error("the display {} did not answer within {} s; the run ends",
                            display ? display : "(unset)",
                            std::chrono::duration_cast<std::chrono::seconds>(timeout).count());
        }
        // The mutex is still held, so a Dismiss arriving now blocks and its caller cannot reach
        // the store during the flush.
        prefs_.FinalFlush();
        std::fprintf(stderr,
                     "slicework: no window (the display %s did not answer%s); run with "
                     "--headless\n",
                     display ? display : "(unset)", signal != 0 ? " before a quit signal" : "");
        std::fflush(stderr);
        // The main thread is stuck inside the window library: nothing else can end the run.
        _exit(1);
    }
}
