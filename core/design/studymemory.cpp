#include "studymemory.h"

#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "montecarlo.h"

namespace welkor {

std::optional<MemoryRoom> memoryRoom() {
    std::optional<MemoryRoom> room;
    const auto pageBytes = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    if (std::ifstream meminfo("/proc/meminfo"); meminfo) {
        std::string key;
        std::size_t kilobytes = 0;
        std::string unit;
        while (meminfo >> key >> kilobytes >> unit) {
            if (key == "MemAvailable:") {
                room = MemoryRoom{kilobytes * 1024, false};
                break;
            }
        }
    }
    rlimit limit{};
    std::size_t mappedPages = 0;
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        if (std::ifstream statm("/proc/self/statm"); statm >> mappedPages) {
            const std::size_t mapped = mappedPages * pageBytes;
            const std::size_t left = limit.rlim_cur > mapped ? limit.rlim_cur - mapped : 0;
            if (!room || left < room->bytes) {
                room = MemoryRoom{left, true};
            }
        }
    }
    return room;
}

std::optional<MemoryShortfall> studyMemoryShortfall(const Figure& figure, std::size_t samples) {
    return studyMemoryShortfall(figure, samples, samples, false);
}

std::optional<MemoryShortfall> studyMemoryShortfall(const Figure& figure, std::size_t samples,
                                                    std::size_t kept, bool spill) {
    const std::optional<MemoryRoom> room = memoryRoom();
    const std::size_t need = monteCarloMemoryBytes(figure, kept, spill);
    if (!room || need <= room->bytes) {
        return std::nullopt;
    }
    return MemoryShortfall{samples, need, *room};
}

bool studySpillsFigures(const Figure& figure, std::size_t samples) {
    const std::size_t need = monteCarloMemoryBytes(figure, samples);
    const std::optional<MemoryRoom> room = memoryRoom();
    return need > kMostStudyBytesInMemory || (room && need > room->bytes);
}

}  // namespace welkor
