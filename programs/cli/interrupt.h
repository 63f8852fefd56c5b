#pragma once
// Ctrl-C during a long piece of work (the samples of a study, the vehicles
// of a fleet): the first asks the work to stop, so that the tool can say how
// far it got and end with status 130; the second kills the tool as usual.
// Progress shown on a terminal's standard error, rewritten in place.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "progresspace.h"
#include "progresstext.h"

namespace welkor::cli {

// The exit status of a call interrupted by Ctrl-C (128 + SIGINT).
inline constexpr int kExitInterrupted = 130;

// While an instance lives, the first SIGINT only sets a flag that every stop
// looks at once per stretch of steps (StopCancellation) and that
// `interrupted` reads; the handler then gives way to the default one.
class InterruptWatch {
  public:
    InterruptWatch();
    ~InterruptWatch();
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

    static bool interrupted();
};

// The progress of `total` pieces on standard error, when it is a terminal
// (never in a pipe or a file): "welkor-cli: 12 345 z 1 000 000 próbek,
// zostało ok. 1 min 20 s", rewritten at most every quarter of a second.
class TerminalProgress {
  public:
    TerminalProgress(WorkPieces pieces, std::function<void(const std::string&)> writeErr);
    // Clears the line.
    ~TerminalProgress();
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    // The function to hand to the work (empty when standard error is not
    // a terminal).
    std::function<void(std::size_t done, std::size_t total)> callback();

  private:
    void show(std::size_t done, std::size_t total);

    WorkPieces pieces_;
    std::function<void(const std::string&)> writeErr_;
    bool terminal_;
    std::chrono::steady_clock::time_point start_;
    std::optional<ProgressPace> pace_;
    bool shown_ = false;
};

}  // namespace welkor::cli
