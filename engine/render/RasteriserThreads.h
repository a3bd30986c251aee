#pragma once
// How many threads a software rasteriser may start: llvmpipe starts one for every online
// processor, whatever the process may run on, so a game pinned to one core spends its frames
// waking threads that wait for that core.
// - FitRasteriserThreads() sets LP_NUM_THREADS to the cores the process may use, four at most,
//   before any GL context exists (the driver reads it once, as its screen is made). It leaves a
//   value the user set alone, and sets nothing when the driver's own choice is the same (every
//   online processor usable, four or fewer). Other drivers ignore the variable.
// - On one core no thread at all (0): the calling thread rasterises, with nobody to wake.

#include <optional>

namespace eng {

// The thread count for `usable` cores out of `online`; none when the driver's default fits.
std::optional<int> RasteriserThreadsFor(int usable, int online);

// Returns the value in effect afterwards (none when the variable is not set).
std::optional<int> FitRasteriserThreads();

}  // namespace eng
