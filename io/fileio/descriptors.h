#pragma once
// Streams the process already holds, named as files: the writer and the
// reader write into and read from them as they are, never through a new
// open (which, for a pipe, could wait for its other end).

#include <QString>

#include <optional>

namespace welkor {

// N for /dev/fd/N or /proc/self/fd/N when the process holds descriptor N
// (a process substitution, <(…), is one); none otherwise.
std::optional<int> heldDescriptor(const QString& path);

// A descriptor the program opened itself, closed when it goes out of scope.
class OpenedDescriptor {
  public:
    explicit OpenedDescriptor(int fd) : fd_(fd) {}
    ~OpenedDescriptor();
    OpenedDescriptor(const OpenedDescriptor&) = delete;
    OpenedDescriptor& operator=(const OpenedDescriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

}  // namespace welkor
