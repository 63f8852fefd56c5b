#pragma once
// A contiguous range of a study's samples: what a shard computes, what a
// part holds and what a spilled study reads back in turn.

#include <cstddef>

namespace welkor {

// The samples [first, first + count) of a study, by their numbers from 0.
struct SampleRange {
    std::size_t first = 0;
    std::size_t count = 0;

    std::size_t end() const { return first + count; }
    bool operator==(const SampleRange&) const = default;
};

}  // namespace welkor
