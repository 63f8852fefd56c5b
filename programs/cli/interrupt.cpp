/*
 * Installs a one-shot SIGINT handler that sets a shared atomic flag. While an InterruptWatch
 * lives, that flag is handed to StopCancellation for every thread, and the earlier action is
 * restored when the watch ends. TerminalProgress redraws one status line on standard error only
 * when it is a terminal. ProgressPace spaces the redraws, and the line is erased on destruction if
 * anything was shown.
 */
#include "interrupt.h"

#include <signal.h>
#include <unistd.h>

#include "stop.h"

namespace welkor::cli {

namespace {

std::atomic<bool> interruptFlag = false;
// The SIGINT action in place before the watch, put back by the destructor.
struct sigaction previousAction {};

extern "C" void onInterrupt(int) {
    // Only what a signal handler may do: a lock-free store.
    interruptFlag.store(true);
}

long long millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start)
        .count();
}

}  // namespace

InterruptWatch::InterruptWatch() {
    // Cleared first so that a Ctrl-C seen by an earlier watch does not stop this one's work.
    interruptFlag.store(false);
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    // The handler serves once: the second Ctrl-C meets the default action.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    sigaction(SIGINT, &action, &previousAction);
    StopCancellation::setForEveryThread(&interruptFlag);
}

InterruptWatch::~InterruptWatch() {
    StopCancellation::setForEveryThread(nullptr);
    sigaction(SIGINT, &previousAction, nullptr);
}

bool InterruptWatch::interrupted() {
    return interruptFlag.load();
}

TerminalProgress::TerminalProgress(WorkPieces pieces,
                                   std::function<void(const std::string&)> writeErr)
    : pieces_(pieces),
      writeErr_(std::move(writeErr)),
      terminal_(isatty(STDERR_FILENO) != 0),
      start_(std::chrono::steady_clock::now()) {}

TerminalProgress::~TerminalProgress() {
    if (shown_) {
        // Carriage return plus erase-line leaves the cursor at a clean line start for later
        // output.
        writeErr_("\r\033[K");
    }
}

std::function<void(std::size_t, std::size_t)> TerminalProgress::callback() {
    if (!terminal_) {
        return {};
    }
    // The lambda holds this, so the TerminalProgress must outlive every call of the returned
    // function.
    return [this](std::size_t done, std::size_t total) { show(done, total); };
}

void TerminalProgress::show(std::size_t done, std::size_t total) {
    const long long nowMs = millisecondsSince(start_);
    // A different total means another piece of work, so its pace starts over from now.
    if (!pace_ || pace_->total() != total) {
        pace_.emplace(total, nowMs);
    }
    if (!pace_->due(done, nowMs)) {
        return;
    }
    shown_ = true;
    writeErr_("\r\033[Kwelkor-cli: " +
              progressText(done, total, pieces_, pace_->remainingMs(done, nowMs)));
}

}  // namespace welkor::cli
