#pragma once
// A value, or the error that stood in its way: what a calculation read or
// computed ahead of the moment it uses it, so that the error is raised at
// that moment and not before.

#include <type_traits>
#include <utility>
#include <variant>

#include "errors.h"

namespace welkor {

template <class T>
class Result {
  public:
    Result() requires std::is_default_constructible_v<T>
    = default;
    Result(T value) : state_(std::move(value)) {}            // NOLINT: a value is a result
    Result(WelkorError error) : state_(std::move(error)) {}  // NOLINT: so is an error

    bool ok() const { return std::holds_alternative<T>(state_); }
    // The value; throws the error when there is none.
    const T& value() const {
        if (const WelkorError* e = std::get_if<WelkorError>(&state_)) {
            throw *e;
        }
        return std::get<T>(state_);
    }
    // The error, or nullptr.
    const WelkorError* error() const { return std::get_if<WelkorError>(&state_); }

  private:
    std::variant<T, WelkorError> state_;
};

}  // namespace welkor
