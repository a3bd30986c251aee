#pragma once
// The signals that ask a run to end (SIGTERM, SIGINT, SIGHUP, SIGQUIT) are caught and only
// noted: the frame loop sees Received() and ends the run at the next frame, with the store
// flushed and the summary written. A second signal of the same kind ends the process at once,
// for a run that no longer answers. SIGPIPE and SIGXFSZ are ignored, so a closed pipe or a file
// size limit fails a write instead of ending the process before its last save.
// - Install() once, before a window library could put its own handlers in place.
// - In a browser there are no signals: Install() does nothing and Received() stays 0.
namespace eng {

class QuitSignals {
  public:
    static void Install();
    // The signal that asked to quit, 0 for none.
    static int Received();
    // "SIGTERM" and so on, for the log.
    static const char* Name(int signal);
};

}  // namespace eng
