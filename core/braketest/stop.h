#pragma once
// One stop as a function of values: the vehicle as the model reads it, a
// start speed and what carries over from the stop before go in; the stop's
// record comes out: its end state and step count, the states at the steps
// where a run shows something, and the error that ended it, if any. It
// touches no display; a run turns records into what it shows.

#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

#include "brakingmodel.h"
#include "errors.h"
#include "result.h"

namespace welkor {

// The vehicle as a stop reads it.
struct StopVehicle {
    FixedQuantities fixed;
    Result<StepInputs> inputs = StepInputs{};
};

// The vehicle of the sheet; throws the fixed quantities' errors (the step
// inputs keep theirs for the first step). Where an error comes from, for
// those who name it: `fixedField` the fixed quantity's field that did not
// convert (set before the error is thrown), `inputsField` the first step
// input's (an error the first step raises). The run, the trace and the
// assessment all set up their stops here.
StopVehicle readStopVehicle(const SheetNumbers& sheet,
                            std::optional<SheetField>* fixedField = nullptr,
                            std::optional<SheetField>* inputsField = nullptr);

// The field an error that ended a stop comes from: a conversion error is the
// step input's that did not convert (`inputsField`, from readStopVehicle);
// the model's own errors name none.
std::optional<SheetField> stopErrorField(const WelkorError& error,
                                         const std::optional<SheetField>& inputsField);

// Steps of a stop between two questions whether the run is to stop: about a
// quarter of a millisecond of model time on this machine.
inline constexpr long long kStopCheckSteps = 4096;

// A request, from another thread or a signal handler, that the stops
// computed on this thread end early: while an instance lives, every stop
// this thread computes looks at `flag` once per stretch of kStopCheckSteps
// steps and, once it is true, ends with a StopCancelledError (the figures
// of the steps it took stay as they were). Instances nest: a stop ends when
// any flag of the thread's live instances is true. Create and destroy them
// in nested order on one thread.
class StopCancellation {
  public:
    explicit StopCancellation(const std::atomic<bool>& flag);
    ~StopCancellation();
    StopCancellation(const StopCancellation&) = delete;
    StopCancellation& operator=(const StopCancellation&) = delete;

    // Whether a live instance of this thread, or the flag of every thread,
    // is set.
    static bool requested();
    // A flag that every stop of every thread looks at, as it looks at its
    // thread's (the tool's Ctrl-C); null for none. The flag must outlive
    // every stop.
    static void setForEveryThread(const std::atomic<bool>* flag);

  private:
    const std::atomic<bool>& flag_;
    const StopCancellation* outer_;
};

// A stop ended because it was asked to (StopCancellation).
class StopCancelledError : public WelkorError {
  public:
    StopCancelledError();
};

// What a frame of a stop is for: the progress test passed (within half a
// millisecond after a half-second mark), the display test passed (just
// before a multiple of 4.17 s), a question whether to stop is due (every
// kStopCheckSteps steps). A step may be all three.
enum FrameMark : std::uint8_t {
    kProgressDue = 1,
    kDisplayDue = 2,
    kStopQuestion = 4,
};

// The state after the step `step` of a stop at which something is due.
struct StopFrame {
    long long step = 0;
    std::uint8_t marks = 0;
    ModelState state;
};

// Sees the frames of a stop as it is computed.
class StopObserver {
  public:
    virtual ~StopObserver() = default;
    // False ends the stop at this frame.
    virtual bool frame(const StopFrame& frame) = 0;
};

struct StopOutcome {
    float startSpeedMs = 0;
    // The state as the stop ended, or as the step before its error left it,
    // or at the frame where the observer ended it.
    ModelState end;
    long long steps = 0;
    std::optional<WelkorError> error;
    bool cut = false;  // the observer ended it at a frame
    // Every frame, when the stop was computed without an observer.
    std::vector<StopFrame> frames;
};

// Runs the stop from `startSpeedMs` (m/s) until the speed is 0 or below. The
// frames go to `observer` as they come, or, without one, into the outcome.
// A stop that starts at 0 or below takes no step and has no frame; its end
// state holds what it carried over.
StopOutcome computeStop(const StopVehicle& vehicle, float startSpeedMs, Carry carry = {},
                        StopObserver* observer = nullptr);
// Goes on with the stop that `model` is in, from where it stands, as
// computeStop does: into `outcome`, whose frames, end, steps, error and cut
// it sets.
void continueStop(BrakingModel& model, StopObserver* observer, StopOutcome& outcome);

// The time (s) at which the brake cylinder first reached 95 % of its
// pressure limit in a stop from `startSpeedMs`: how quickly the brake
// applies in its position. None when the stop ended, or failed, before.
std::optional<float> cylinderFillTime(const StopVehicle& vehicle, float startSpeedMs,
                                      Carry carry = {});

// The force on one block (kN) once the cylinder has reached its limit, as
// the model computes it; none when the sheet does not read or the cylinder
// never gets there. The force a law's curve is drawn at.
std::optional<float> blockForceAtLimit(const StopVehicle& vehicle);

// μ of a block material against speed, from 0 to `mostKmh` every `stepKmh`,
// at one force on a block and at the start of a stop (the time a P10 Bgu
// block's μ depends on); a speed where the law's arithmetic faults is left
// out.
struct FrictionCurvePoint {
    double speedKmh;
    double mu;
};
std::vector<FrictionCurvePoint> frictionCurve(int materialIndex, const FrictionLaw& law,
                                              Extended forceKn, int mostKmh, int stepKmh);

// The first step after step number `step` of a stop at which the progress
// or the display test passes, and which (kProgressDue, kDisplayDue). The
// elapsed time restarts at 0 in every stop and always advances by the same
// single time step, so both tests pass at the same step numbers in every
// stop. From 65536 s on the time no longer grows and every later step
// passes the same tests (`fromHereOn`).
struct DueStep {
    long long step;
    std::uint8_t marks;
    bool fromHereOn = false;
};
DueStep nextDueStep(long long step);

}  // namespace welkor
