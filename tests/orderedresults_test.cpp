// The one ordered parallel map: results in the order given whatever the
// threads and the pieces' costs, errors where they were thrown, and what
// waits ahead of the caller bounded by its memory.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <stdexcept>
#include <thread>
#include <vector>

#include "orderedresults.h"

namespace welkor {
namespace {

using namespace std::chrono_literals;

// Pieces of very unequal cost: most take nothing, every 97th a few
// milliseconds, so that batches grow and shrink and threads overtake each
// other.
std::size_t unevenPiece(std::size_t index) {
    if (index % 97 == 3) {
        std::this_thread::sleep_for(3ms);
    }
    return index * index + 7;
}

TEST(OrderedResults, EveryResultInOrderForAnyNumberOfJobs) {
    constexpr std::size_t kCount = 5000;
    for (const int jobs : {1, 2, 5}) {
        std::vector<std::size_t> taken;
        std::size_t lastProgress = 0;
        forEachInOrder<std::size_t>(
            kCount, jobs,
            [](std::size_t index, const std::atomic<bool>&) { return unevenPiece(index); },
            [&](std::size_t index, std::size_t&& result) {
                EXPECT_EQ(index, taken.size());
                taken.push_back(result);
                return true;
            },
            [&](std::size_t finished, std::size_t count) {
                EXPECT_GE(finished, lastProgress) << jobs << " jobs";
                EXPECT_EQ(count, kCount);
                lastProgress = finished;
            });
        ASSERT_EQ(taken.size(), kCount) << jobs << " jobs";
        for (std::size_t i = 0; i < kCount; ++i) {
            ASSERT_EQ(taken[i], i * i + 7) << jobs << " jobs, piece " << i;
        }
    }
}

TEST(OrderedResults, AnErrorComesWithItsPieceAndTheOthersStayWhole) {
    for (const int jobs : {1, 2, 5}) {
        OrderedResults<int> results(300, jobs, [](std::size_t index, const std::atomic<bool>&) {
            if (index == 123) {
                throw std::runtime_error("piece 123");
            }
            return static_cast<int>(index);
        });
        for (int i = 0; i < 300; ++i) {
            if (i == 123) {
                EXPECT_THROW(results.take(), std::runtime_error) << jobs << " jobs";
            } else {
                EXPECT_EQ(results.take(), i) << jobs << " jobs";
            }
        }
    }
}

// While the caller waits for a long first piece, the threads go on with
// the pieces after it (a fleet does not stall behind its slowest vehicle),
// but only until what they finished holds the bytes allowed.
TEST(OrderedResults, WorkGoesPastALongPieceUntilTheWaitingBytesAreFull) {
    constexpr std::size_t kCount = 2000;
    constexpr std::size_t kBytesEach = 1000;
    constexpr std::size_t kWaitingBytes = 50 * kBytesEach;
    std::atomic<std::size_t> othersFinished = 0;
    std::size_t finishedWhileFirstRan = 0;
    OrderedResults<std::size_t> results(
        kCount, 2,
        [&](std::size_t index, const std::atomic<bool>&) -> std::size_t {
            if (index > 0) {
                std::this_thread::sleep_for(100us);
                return ++othersFinished;
            }
            // The first piece lasts until the others have stood still for
            // a while (or 5 s, which would be a stall).
            std::size_t seen = 0;
            for (int round = 0; round < 500; ++round) {
                std::this_thread::sleep_for(100ms);
                if (othersFinished == seen && seen > 0) {
                    break;
                }
                seen = othersFinished;
            }
            finishedWhileFirstRan = othersFinished;
            return 0;
        },
        [](const std::size_t&) { return kBytesEach; }, kWaitingBytes);
    EXPECT_EQ(results.take(), 0u);
    // Beyond the bytes allowed, at most the batch each thread had under way.
    EXPECT_GE(finishedWhileFirstRan, kWaitingBytes / kBytesEach);
    EXPECT_LE(finishedWhileFirstRan, kWaitingBytes / kBytesEach + 32);
    for (std::size_t i = 1; i < kCount; ++i) {
        results.take();
    }
    EXPECT_EQ(othersFinished, kCount - 1);
}

}  // namespace
}  // namespace welkor
