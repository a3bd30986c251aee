#include "engine/render/RasteriserThreads.h"

#include <sched.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace eng {

namespace {

constexpr const char* kVariable = "LP_NUM_THREADS";
// Past four the threads spend more waking each other than drawing: the full factory at
// 540x960 held 60 fps at full size on 15 cores with 1.55 cores busy, with four on 1.1-1.3.
constexpr int kMaxThreads = 4;

int usableCores() {
#ifdef __EMSCRIPTEN__
    return 0;  // the browser rasterises on its own terms
#else
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) != 0) return 0;
    return CPU_COUNT(&set);
#endif
}

std::optional<int> parsed(const char* text) {
    if (!text) return std::nullopt;
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text) return std::nullopt;
    return static_cast<int>(v);
}

}  // namespace

std::optional<int> RasteriserThreadsFor(int usable, int online) {
    if (usable <= 0 || online <= 0) return std::nullopt;
    if (usable >= online) return online > kMaxThreads ? std::optional(kMaxThreads) : std::nullopt;
    if (usable == 1) return 0;
    return usable < kMaxThreads ? usable : kMaxThreads;
}

std::optional<int> FitRasteriserThreads() {
    if (const char* own = std::getenv(kVariable)) return parsed(own);
    const std::optional<int> fit =
        RasteriserThreadsFor(usableCores(), static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN)));
    if (!fit) return std::nullopt;
    setenv(kVariable, std::to_string(*fit).c_str(), 0);
    return fit;
}

}  // namespace eng
