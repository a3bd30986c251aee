/*
 * Without SLICEWORK_HAS_WINDOW, prints a hint to run headless and returns 2.
 */
#include "app/WindowClient.h"

#include <cstdio>

#ifndef SLICEWORK_HAS_WINDOW
int RunWindowClient(GameSession&, const Options&) {
    std::fprintf(stderr, "slicework: this build has no window client; run with --headless\n");
    return 2;
}
#endif
