#pragma once
// Floating-point formats of the brake calculations and their arithmetic.
//
// All arithmetic is done in the 80-bit extended format (64-bit significand,
// rounding to nearest); quantities that the calculations store are rounded to
// single precision when stored. A constant keeps the format it is given in:
// a double constant such as 2.53 enters the arithmetic with its double value.
//
// Faults are detected from the values: with the x87 exceptions masked, an
// invalid operation yields a NaN from non-NaN operands, a division of a
// non-zero finite value by zero yields an infinity, and an overflow yields an
// infinity from finite operands. Checking the values (rather than the status
// flags) keeps the report exact under any optimisation and names the first
// operation that faults.

#include <cmath>
#include <limits>

#include "errors.h"

namespace welkor {

using Extended = long double;

static_assert(std::numeric_limits<Extended>::digits == 64,
              "the brake calculations need the 80-bit extended format");

// Operations that raise the errors of the floating-point faults.
struct CheckedArithmetic {
    static Extended add(Extended a, Extended b) { return checked(a + b, a, b); }
    static Extended sub(Extended a, Extended b) { return checked(a - b, a, b); }
    static Extended mul(Extended a, Extended b) { return checked(a * b, a, b); }
    static Extended div(Extended a, Extended b) {
        if (b == 0 && std::isfinite(a)) {
            throw FloatError(a == 0 ? FloatFault::InvalidOperation : FloatFault::DivisionByZero);
        }
        return checked(a / b, a, b);
    }
    // Rounds to single precision, as every stored quantity is.
    static float store(Extended x) {
        const float f = static_cast<float>(x);
        if (std::isinf(f) && std::isfinite(x)) {
            throw FloatError(FloatFault::Overflow);
        }
        return f;
    }

  private:
    static Extended checked(Extended r, Extended a, Extended b) {
        if (std::isnan(r) && !std::isnan(a) && !std::isnan(b)) {
            throw FloatError(FloatFault::InvalidOperation);
        }
        if (std::isinf(r) && std::isfinite(a) && std::isfinite(b)) {
            throw FloatError(FloatFault::Overflow);
        }
        return r;
    }
};

// The same operations without checks, for a hot loop that verifies its
// results afterwards and repeats the work with CheckedArithmetic to find the
// faulting operation.
struct PlainArithmetic {
    static Extended add(Extended a, Extended b) { return a + b; }
    static Extended sub(Extended a, Extended b) { return a - b; }
    static Extended mul(Extended a, Extended b) { return a * b; }
    static Extended div(Extended a, Extended b) { return a / b; }
    static float store(Extended x) { return static_cast<float>(x); }
};

// Truncation toward zero to a whole number; a value outside the range of
// long long is an invalid operation, as the x87 conversion signals it.
long long truncToInteger(Extended x);

}  // namespace welkor
