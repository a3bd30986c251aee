#pragma once
// How work that overlaps start-up is launched (std::async): on a thread of its own where the
// platform has threads, else (the browser build) when it is first waited for, on the game's
// thread. Callers wait with get(); a wait_for(0) poll never sees deferred work finish.
#include <future>

namespace eng {

#ifdef __EMSCRIPTEN__
inline constexpr std::launch kBackground = std::launch::deferred;
#else
inline constexpr std::launch kBackground = std::launch::async;
#endif

}  // namespace eng
