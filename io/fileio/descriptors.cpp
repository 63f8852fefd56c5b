/*
 * Turns /dev/fd/N and /proc/self/fd/N names into descriptors the process holds, and closes a
 * descriptor the program opened when its holder is destroyed.
 */
#include "descriptors.h"

#include <fcntl.h>
#include <unistd.h>

namespace welkor {

std::optional<int> heldDescriptor(const QString& path) {
    for (const QLatin1String prefix :
         {QLatin1String("/dev/fd/"), QLatin1String("/proc/self/fd/")}) {
        if (path.startsWith(prefix)) {
            bool ok = false;
            const int fd = path.mid(prefix.size()).toInt(&ok);
            // F_GETFD returns -1 for a number that is not open.
            if (ok && fd >= 0 && ::fcntl(fd, F_GETFD) != -1) {
                return fd;
            }
        }
    }
    return std::nullopt;
}

OpenedDescriptor::~OpenedDescriptor() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

}  // namespace welkor
