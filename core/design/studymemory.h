#pragma once
// Whether a margin study fits in the memory the process may still take, so
// that one too large for it is refused before it starts rather than ending
// for want of memory after minutes.
//
// Two measures, each against its own limit: the memory the run touches
// (resident), against what the system has available, and the address space
// it maps, against an address-space limit (ulimit -v). The second is the
// larger: every thread maps its stack, and the allocator reserves an arena
// of address space for each thread that allocates, touched only as used.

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

// What a run adds to what the process holds before it.
struct StudyMemoryNeed {
    std::size_t resident = 0;  // touched: counted against the memory available
    std::size_t mapped = 0;    // mapped: counted against an address-space limit
};

// How a margin study's run holds its figures.
struct StudyMemoryRun {
    // The figures held in memory at once at its peak: a study's figures and
    // their sorted copy (twice its samples), a shard's part's, a merge's
    // placed figures and their sorted copy, none of a spilled study.
    std::size_t heldFigures = 0;
    // The figures in a temporary file, read back in passes.
    bool spill = false;
    int jobs = 1;
    // The rows written as the samples come (CSV): the samples finished
    // ahead may wait for the writer.
    bool rowsWritten = false;
};
StudyMemoryNeed studyMemoryNeed(const Figure& figure, const StudyMemoryRun& run);

// The process's memory now: resident and mapped, from /proc/self/statm.
StudyMemoryNeed processMemory();

// A study that needs more than the room left.
struct MemoryShortfall {
    std::size_t samples = 0;
    std::size_t neededBytes = 0;
    MemoryRoom room;
};
// Of a study of `samples` samples that keeps its figures in memory.
std::optional<MemoryShortfall> studyMemoryShortfall(const Figure& figure, std::size_t samples);
std::optional<MemoryShortfall> studyMemoryShortfall(const Figure& figure, std::size_t samples,
                                                    const StudyMemoryRun& run);
// Of a run that needs `need` besides what the process holds.
std::optional<MemoryShortfall> studyMemoryShortfall(std::size_t samples,
                                                    const StudyMemoryNeed& need);

// A study whose figures would take more memory than this, or more than the
// process may take, keeps them in a temporary file instead
// (MonteCarloSetup::spill).
inline constexpr std::size_t kMostStudyBytesInMemory = std::size_t{400} << 20;
bool studySpillsFigures(const Figure& figure, std::size_t samples);

}  // namespace welkor
