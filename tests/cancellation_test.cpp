// Long work asked to stop: a stop ends within a stretch of steps once its
// thread's flag (or the flag of every thread) is set, and the ordered map's
// caller, kept free, hears the progress and is asked whether to stop while
// one long piece runs.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "orderedresults.h"
#include "sheetfixture.h"
#include "stop.h"

namespace welkor {
namespace {

using Clock = std::chrono::steady_clock;

long long msSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// One axle with one block: the friction coefficient turns negative and the
// stop goes round for a long time before it is known not to end.
StopVehicle endlessVehicle() {
    return readStopVehicle(readSheetNumbers(
        testing_support::sheetWith({{SheetField::Axles, "1"}, {SheetField::BlocksPerAxle, "1"}}),
        ','));
}

TEST(StopCancellation, EndsALongStopSoonAfterItsFlagIsSet) {
    const StopVehicle vehicle = endlessVehicle();
    for (const bool everyThread : {false, true}) {
        SCOPED_TRACE(everyThread ? "the flag of every thread" : "the thread's flag");
        std::atomic<bool> flag = false;
        std::optional<StopCancellation> cancellation;
        if (everyThread) {
            StopCancellation::setForEveryThread(&flag);
        } else {
            cancellation.emplace(flag);
        }
        Clock::time_point setAt;
        std::thread asker([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            setAt = Clock::now();
            flag = true;
        });
        const StopOutcome outcome = computeStop(vehicle, 27.777779f);
        const long long afterMs = msSince(setAt);
        asker.join();
        StopCancellation::setForEveryThread(nullptr);
        ASSERT_TRUE(outcome.error.has_value());
        EXPECT_STREQ(outcome.error->what(), "Obliczenie przerwano.");
        EXPECT_LT(afterMs, 300);
        EXPECT_GT(outcome.steps, 0);
        EXPECT_GT(outcome.end.speedMs, 0);
    }
}

// With nothing asked, the stop is computed as ever: a flag that stays clear
// changes no figure of a stop that ends.
TEST(StopCancellation, AClearFlagChangesNothing) {
    const StopVehicle vehicle = readStopVehicle(readSheetNumbers(SheetValues{}, ','));
    const StopOutcome plain = computeStop(vehicle, 27.777779f);
    std::atomic<bool> flag = false;
    const StopCancellation cancellation(flag);
    const StopOutcome watched = computeStop(vehicle, 27.777779f);
    EXPECT_FALSE(watched.error.has_value());
    EXPECT_EQ(watched.steps, plain.steps);
    EXPECT_EQ(watched.end.distanceM, plain.end.distanceM);
    EXPECT_EQ(watched.end.timeS, plain.end.timeS);
}

// One job and one long piece: the caller, kept free, hears the progress
// several times a second and stops the piece within a stretch of steps.
TEST(OrderedWatch, TheCallerKeptFreeAnswersWhileOnePieceRuns) {
    const StopVehicle vehicle = endlessVehicle();
    OrderedWatch watch;
    watch.callerStaysFree = true;
    int heard = 0;
    watch.progress = [&](std::size_t finished, std::size_t count) {
        EXPECT_EQ(finished, 0u);
        EXPECT_EQ(count, 1u);
        ++heard;
    };
    const Clock::time_point start = Clock::now();
    watch.stopRequested = [&] { return msSince(start) >= 600; };
    bool taken = false;
    const bool finished = forEachInOrder<StopOutcome>(
        1, 1,
        [&](std::size_t, const std::atomic<bool>& cancelled) {
            const StopCancellation cancellation(cancelled);
            return computeStop(vehicle, 27.777779f);
        },
        [&](std::size_t, StopOutcome&&) {
            taken = true;
            return true;
        },
        watch);
    const long long elapsedMs = msSince(start);
    EXPECT_FALSE(finished);
    EXPECT_FALSE(taken);
    EXPECT_GE(elapsedMs, 600);
    EXPECT_LT(elapsedMs, 1100);
    // At least twice a second while the piece ran.
    EXPECT_GE(heard, 2);
}

}  // namespace
}  // namespace welkor
