#pragma once
// For the tests of files: a file-size limit for the length of a scope, as
// `ulimit -f` sets one (the tests run as root, whom a read-only folder does
// not stop; a size limit does, and every write past it fails as on a full
// disk), and the message of a failed write or read.

#include <sys/resource.h>

#include <csignal>
#include <functional>
#include <string>

#include "fileerror.h"

namespace welkor::testing_support {

// The message of the FileError that `action` throws; empty when none.
inline std::string fileErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const FileError& e) {
        return e.what();
    }
    return {};
}

class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);  // a failed write, not a killed process
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit old_{};
    void (*previousHandler_)(int) = nullptr;
};

}  // namespace welkor::testing_support
