// The progress of a long study as the window's bar and the tool's line say
// it: how far it has come and the time left at the pace kept so far, from
// times a test hands in (a clock of its own); when it is shown again.

#include <gtest/gtest.h>

#include "progresspace.h"
#include "progresstext.h"

namespace welkor {
namespace {

TEST(ProgressText, SaysHowFarAndHowLongTheRestTakes) {
    const struct {
        std::size_t done, total;
        WorkPieces pieces;
        long long startMs, nowMs;
        const char* shown;
    } cases[] = {
        // 12 345 samples in 1,2 s: the other 987 655 take 96 s more.
        {12345, 1000000, WorkPieces::Samples, 0, 1200,
         "12 345 z 1 000 000 próbek, zostało ok. 1 min 37 s"},
        // The clock need not start at 0.
        {500, 1000, WorkPieces::Samples, 10000, 40000, "500 z 1 000 próbek, zostało ok. 30 s"},
        {1, 4, WorkPieces::Vehicles, 0, 3600000, "1 z 4 pojazdów, zostało ok. 3 h"},
        {1, 7, WorkPieces::Vehicles, 0, 1000 * 650, "1 z 7 pojazdów, zostało ok. 1 h 5 min"},
        {1999, 2000, WorkPieces::Samples, 0, 600, "1 999 z 2 000 próbek, zostało mniej niż 1 s"},
        // Too early for an estimate: the first pieces also start the threads.
        {100, 1000, WorkPieces::Samples, 0, 499, "100 z 1 000 próbek"},
        // Nothing finished yet: no pace to go by.
        {0, 1000000, WorkPieces::Samples, 0, 20000, "0 z 1 000 000 próbek"},
        {0, 1, WorkPieces::Vehicles, 0, 20000, "0 z 1 pojazdu"},
        {1, 1, WorkPieces::Samples, 0, 20000, "1 z 1 próbki"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        const ProgressPace pace(c.total, c.startMs);
        EXPECT_EQ(progressText(c.done, c.total, c.pieces, pace.remainingMs(c.done, c.nowMs)),
                  c.shown);
    }
}

TEST(ProgressText, TheInterruptedLineCountsAsTheToolDoes) {
    EXPECT_EQ(interruptedText(8050, 1000000, WorkPieces::Samples),
              "przerwano po 8050 z 1000000 próbek");
    EXPECT_EQ(interruptedText(0, 3, WorkPieces::Vehicles), "przerwano po 0 z 3 pojazdów");
}

// Shown at once, then at most four times a second, and the last one always.
TEST(ProgressPace, ShowsTheProgressAtLeastTwiceASecondButNoMoreOftenThanNeeded) {
    ProgressPace pace(100, 1000);
    EXPECT_TRUE(pace.due(0, 1000));
    EXPECT_FALSE(pace.due(10, 1100));
    EXPECT_FALSE(pace.due(20, 1249));
    EXPECT_TRUE(pace.due(20, 1250));
    EXPECT_FALSE(pace.due(30, 1300));
    EXPECT_TRUE(pace.due(100, 1301));
    EXPECT_LE(ProgressPace::kShowEveryMs, 500);
}

}  // namespace
}  // namespace welkor
