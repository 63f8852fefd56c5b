#pragma once
// Where a command's output goes: standard output and standard error, each
// written as the tool writes them (failures of standard output counted).

#include <functional>
#include <string>

namespace welkor::cli {

struct Printer {
    std::function<void(const std::string&)> out;
    std::function<void(const std::string&)> err;
};

}  // namespace welkor::cli
