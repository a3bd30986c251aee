#pragma once
// Connecting to a display happens inside the window library and can wait forever on a display
// that never answers. While a watchdog lives, a thread waits beside the connection: past the
// timeout, or on a quit signal, it writes the store's pending changes, says why on stderr and
// ends the process (status 1). Dismiss() once the window is open.
// - The main thread must not touch the store while the watchdog lives (it is inside the
//   window library then).
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace eng {
class PreferenceStore;
}

class DisplayWatchdog {
  public:
    static constexpr std::chrono::seconds kTimeout{10};

    DisplayWatchdog(eng::PreferenceStore& prefs, std::chrono::milliseconds timeout = kTimeout);
    ~DisplayWatchdog();
    DisplayWatchdog(const DisplayWatchdog&) = delete;
    DisplayWatchdog& operator=(const DisplayWatchdog&) = delete;

    void Dismiss();

  private:
    void watch(std::chrono::milliseconds timeout);

    eng::PreferenceStore& prefs_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool dismissed_ = false;
    std::thread thread_;
};
