#include "studymemory.h"

#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <limits>
#include <string>

#include "montecarlo.h"
#include "statistics.h"

namespace welkor {

namespace {

constexpr std::size_t kMegabyte = std::size_t{1} << 20;
// The address space the allocator reserves for the arena of a thread that
// allocates (glibc on 64 bits: HEAP_MAX_SIZE), touched only as used.
constexpr std::size_t kArenaBytes = 64 * kMegabyte;
// What a thread of the study touches besides its figures: its stack's
// pages, its copy of the sheet, the stop's frames.
constexpr std::size_t kThreadTouchedBytes = 2 * kMegabyte;
// A spilled study's buffers: the file's as it is written and read back.
constexpr std::size_t kSpillBufferBytes = 2 * kMegabyte;
// A pass of the quantiles over spilled figures: the cells' counts and
// bounds, 65 536 of each.
constexpr std::size_t kCellBytes = (std::size_t{1} << 16) * (sizeof(std::size_t) + 2 * 16);

std::size_t stackBytes() {
    rlimit limit{};
    if (getrlimit(RLIMIT_STACK, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        return static_cast<std::size_t>(limit.rlim_cur);
    }
    return 8 * kMegabyte;  // what the threads' library takes then
}

std::size_t product(std::size_t a, std::size_t b) {
    return b != 0 && a > std::numeric_limits<std::size_t>::max() / b
               ? std::numeric_limits<std::size_t>::max() / 2
               : a * b;
}

std::size_t widthBytes(const Figure& figure) {
    return FigureColumn::bytesPerFigure(figure.precision == FigurePrecision::Single
                                            ? FigureColumn::Width::Single
                                            : FigureColumn::Width::Extended);
}

}  // namespace

namespace {

std::optional<std::size_t> memoryAvailable() {
    if (std::ifstream meminfo("/proc/meminfo"); meminfo) {
        std::string key;
        std::size_t kilobytes = 0;
        std::string unit;
        while (meminfo >> key >> kilobytes >> unit) {
            if (key == "MemAvailable:") {
                return kilobytes * 1024;
            }
        }
    }
    return std::nullopt;
}

// What an address-space limit leaves unmapped.
std::optional<std::size_t> addressSpaceLeft() {
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return std::nullopt;
    }
    const std::size_t mapped = processMemory().mapped;
    return limit.rlim_cur > mapped ? limit.rlim_cur - mapped : 0;
}

}  // namespace

std::optional<MemoryRoom> memoryRoom() {
    std::optional<MemoryRoom> room;
    if (const std::optional<std::size_t> available = memoryAvailable()) {
        room = MemoryRoom{*available, false};
    }
    if (const std::optional<std::size_t> left = addressSpaceLeft();
        left && (!room || *left < room->bytes)) {
        room = MemoryRoom{*left, true};
    }
    return room;
}

StudyMemoryNeed processMemory() {
    const auto pageBytes = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    StudyMemoryNeed now;
    std::size_t mappedPages = 0;
    std::size_t residentPages = 0;
    if (std::ifstream statm("/proc/self/statm"); statm >> mappedPages >> residentPages) {
        now.mapped = mappedPages * pageBytes;
        now.resident = residentPages * pageBytes;
    }
    return now;
}

StudyMemoryNeed studyMemoryNeed(const Figure& figure, const StudyMemoryRun& run) {
    std::size_t figures = product(run.heldFigures, widthBytes(figure));
    if (run.spill) {
        // The figures a pass keeps to find a quantile among them, at most.
        figures += kSpillBufferBytes + kCellBytes + kMostKeptForQuantiles * sizeof(Extended);
    }
    if (run.rowsWritten) {
        figures += monteCarloWaitingBytes();
    }
    const auto jobs = static_cast<std::size_t>(run.jobs > 0 ? run.jobs : 1);
    StudyMemoryNeed need;
    need.resident = figures + jobs * kThreadTouchedBytes;
    need.mapped = figures + jobs * (stackBytes() + kArenaBytes);
    return need;
}

std::optional<MemoryShortfall> studyMemoryShortfall(const Figure& figure, std::size_t samples) {
    return studyMemoryShortfall(figure, samples, StudyMemoryRun{2 * samples, false, 1, false});
}

std::optional<MemoryShortfall> studyMemoryShortfall(const Figure& figure, std::size_t samples,
                                                    const StudyMemoryRun& run) {
    return studyMemoryShortfall(samples, studyMemoryNeed(figure, run));
}

std::optional<MemoryShortfall> studyMemoryShortfall(std::size_t samples,
                                                    const StudyMemoryNeed& need) {
    if (const std::optional<std::size_t> left = addressSpaceLeft(); left && need.mapped > *left) {
        return MemoryShortfall{samples, need.mapped, MemoryRoom{*left, true}};
    }
    if (const std::optional<std::size_t> available = memoryAvailable();
        available && need.resident > *available) {
        return MemoryShortfall{samples, need.resident, MemoryRoom{*available, false}};
    }
    return std::nullopt;
}

bool studySpillsFigures(const Figure& figure, std::size_t samples) {
    const std::size_t held = product(2 * samples, widthBytes(figure));
    const std::optional<MemoryRoom> room = memoryRoom();
    return held > kMostStudyBytesInMemory || (room && held > room->bytes);
}

}  // namespace welkor
