#pragma once
// Whether a margin study fits in the memory the process may still take, so
// that one too large for it is refused before it starts rather than ending
// for want of memory after minutes.

#include <cstddef>
#include <optional>

#include "figure.h"

namespace welkor {

// The memory the process may still take, in bytes: under an address-space
// limit (ulimit -v) what it has not mapped yet, and no more than the system
// has available. Nothing when neither can be told.
struct MemoryRoom {
    std::size_t bytes = 0;
    bool processLimit = false;  // the process's limit, not the system's memory
};
std::optional<MemoryRoom> memoryRoom();

// A study that needs more than the room left.
struct MemoryShortfall {
    std::size_t samples = 0;
    std::size_t neededBytes = 0;
    MemoryRoom room;
};
std::optional<MemoryShortfall> studyMemoryShortfall(const Figure& figure, std::size_t samples);
// The same for a study that keeps `kept` of its figures in memory (a
// shard's), or none of them (`spill`: in a temporary file).
std::optional<MemoryShortfall> studyMemoryShortfall(const Figure& figure, std::size_t samples,
                                                    std::size_t kept, bool spill);

// A study whose figures would take more memory than this, or more than the
// process may take, keeps them in a temporary file instead
// (MonteCarloSetup::spill).
inline constexpr std::size_t kMostStudyBytesInMemory = std::size_t{400} << 20;
bool studySpillsFigures(const Figure& figure, std::size_t samples);

}  // namespace welkor
