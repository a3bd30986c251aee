/*
 * Records quit signals in one variable that the program polls; the handler does nothing else,
 * since little is allowed inside one.
 */
#include "engine/core/QuitSignals.h"

#include <csignal>

namespace eng {
namespace {

// volatile sig_atomic_t is the type a handler may write while normal code reads it. A later signal
// of another kind overwrites the first.
volatile sig_atomic_t received = 0;

#ifndef __EMSCRIPTEN__
constexpr int kQuitSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

void note(int signal) {
    received = signal;
}
#endif

}  // namespace

void QuitSignals::Install() {
#ifndef __EMSCRIPTEN__
    struct sigaction quit {};
    quit.sa_handler = note;
    // SA_RESTART below lets many interrupted system calls carry on instead of failing with EINTR.
    sigemptyset(&quit.sa_mask);
    // Reset to the default after one: the second of a kind ends the process.
    quit.sa_flags = SA_RESETHAND | SA_RESTART;
    for (int s : kQuitSignals) sigaction(s, &quit, nullptr);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    // Ignored, these two turn into write errors, EPIPE and EFBIG.
    sigaction(SIGPIPE, &ignore, nullptr);
    sigaction(SIGXFSZ, &ignore, nullptr);
#endif
}

int QuitSignals::Received() {
    return received;
}

const char* QuitSignals::Name(int signal) {
#ifndef __EMSCRIPTEN__
    switch (signal) {
        case SIGTERM:
            return "SIGTERM";
        case SIGINT:
            return "SIGINT";
        case SIGHUP:
            return "SIGHUP";
        case SIGQUIT:
            return "SIGQUIT";
        default:
            break;
    }
#endif
    return signal == 0 ? "none" : "a signal";
}

}  // namespace eng
