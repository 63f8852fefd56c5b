#pragma once
// The words of a long piece of work under way, in Polish, for the window's
// bar and the tool's line on a terminal: how far it has come, how long the
// rest will take, and how far it got when it was interrupted.

#include <cstddef>
#include <optional>
#include <string>

namespace welkor {

// What the pieces of the work are.
enum class WorkPieces { Samples, Vehicles };

// A whole number with its thousands set apart by spaces: "1 000 000".
std::string groupedNumber(std::size_t number);

// "ok. 45 s", "ok. 1 min 20 s", "ok. 2 h 5 min", "mniej niż 1 s": the time
// left, rounded up to whole seconds (and to whole minutes from an hour on).
std::string remainingTimeText(long long remainingMs);

// "12 345 z 1 000 000 próbek, zostało ok. 1 min 20 s", without the time
// while there is no estimate yet.
std::string progressText(std::size_t done, std::size_t total, WorkPieces pieces,
                         std::optional<long long> remainingMs);

// "przerwano po 8050 z 1000000 próbek": the pieces finished when the work
// was interrupted, written as the tool writes counts (no grouping).
std::string interruptedText(std::size_t done, std::size_t total, WorkPieces pieces);

// "przerwano na poziomie 3 po 25000 z 30000 próbek": a subset simulation
// interrupted in its level `level` (from 1, as its summary counts them),
// with the samples of the levels begun.
std::string subsetInterruptedText(std::size_t level, std::size_t done, std::size_t total);

}  // namespace welkor
