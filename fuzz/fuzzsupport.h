#pragma once
// Shared by the fuzz targets: turning the input into a sheet, and checks
// that end the run with a message a finding can be read from.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "errors.h"
#include "sheet.h"

namespace welkor::fuzzing {

[[noreturn]] inline void fail(const std::string& what) {
    std::fprintf(stderr, "FINDING: %s\n", what.c_str());
    std::abort();
}

inline void check(bool condition, const std::string& what) {
    if (!condition) {
        fail(what);
    }
}

inline std::vector<std::string_view> splitLines(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string_view> lines;
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    std::size_t begin = 0;
    while (begin <= all.size()) {
        const std::size_t end = std::min(all.find('\n', begin), all.size());
        lines.push_back(all.substr(begin, end - begin));
        begin = end + 1;
    }
    return lines;
}

// The input of the sheet targets, one line each: first the options, a few
// letters ("b" plain bearings, "m" block material P10 Bgu, "r" R mode, "."
// the separator "." instead of ",", "w" sweep, "c" clear the log), then for
// the test run the speed text, then the field texts in the order of
// SheetField. Fields without a line keep their default texts.
struct SheetInput {
    SheetValues sheet;
    char separator = ',';
    bool sweep = false;
    bool clear = false;
    std::string speed;
};

inline SheetInput readSheetInput(const std::uint8_t* data, std::size_t size, bool withSpeed) {
    SheetInput in;
    const std::vector<std::string_view> lines = splitLines(data, size);
    const std::string_view options = lines[0];
    const auto has = [&](char c) { return options.find(c) != std::string_view::npos; };
    in.sheet.setBearingIndex(has('b') ? 1 : 0);
    in.sheet.setMaterialIndex(has('m') ? 1 : 0);
    in.sheet.setRMode(has('r'));
    in.separator = has('.') ? '.' : ',';
    in.sweep = has('w');
    in.clear = has('c');
    std::size_t next = 1;
    if (withSpeed && next < lines.size()) {
        in.speed = std::string(lines[next++]);
    }
    for (int field = 0; field < kSheetFieldCount && next < lines.size(); ++field, ++next) {
        in.sheet.setText(static_cast<SheetField>(field), std::string(lines[next]));
    }
    return in;
}

}  // namespace welkor::fuzzing
