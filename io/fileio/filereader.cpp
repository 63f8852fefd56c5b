#include "filereader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "descriptors.h"

namespace welkor {

namespace {

// How long a FIFO may stay silent, before its first byte or between two.
constexpr int kFifoSilenceMs = 500;

// `path` "-" is standard input only where pipes are taken; elsewhere it is
// a file of that name.
[[noreturn]] void fail(const QString& path, const QString& reason, bool standardInput = false) {
    throw FileError(
        standardInput
            ? QStringLiteral("Nie można odczytać standardowego wejścia: ") + reason
            : QStringLiteral("Nie można odczytać pliku %1: %2").arg(quotedPath(path), reason));
}

[[noreturn]] void failTooLarge(const QString& path, qint64 maxBytes, bool standardInput = false) {
    fail(path, QStringLiteral("plik jest większy niż %1").arg(sizeText(maxBytes)), standardInput);
}

// The descriptor a name stands for: "-" and /dev/stdin standard input,
// /dev/fd/N.
std::optional<int> inputDescriptor(const QString& path) {
    if (isStandardStream(path) || path == QLatin1String("/dev/stdin")) {
        return STDIN_FILENO;
    }
    return heldDescriptor(path);
}

// Why a path cannot be looked at: a folder on the way that the user may
// not search is named; else the system's reason.
QString whyNotFound(const QString& path, int error) {
    if (error == ENOENT) {
        return QStringLiteral("nie ma takiego pliku");
    }
    if (error == EACCES) {
        // The first folder from the top that may not be searched.
        QStringList folders;
        for (QString folder = QFileInfo(path).absolutePath();;
             folder = QFileInfo(folder).absolutePath()) {
            folders.prepend(folder);
            if (QFileInfo(folder).absolutePath() == folder) {
                break;
            }
        }
        for (const QString& folder : folders) {
            if (::access(QFile::encodeName(folder).constData(), X_OK) != 0) {
                return QStringLiteral("brak uprawnień do folderu %1").arg(quotedPath(folder));
            }
        }
    }
    return systemReason(error);
}

// Hands over the bytes as they are read, counting them against the most
// taken; false from the taker ends the reading there.
class PieceSink {
  public:
    PieceSink(const QString& path, qint64 maxBytes, bool standardInput, const PieceTaker& take)
        : path_(path), maxBytes_(maxBytes), standardInput_(standardInput), take_(take) {}

    bool add(const char* data, qint64 size) {
        total_ += size;
        if (maxBytes_ >= 0 && total_ > maxBytes_) {
            failTooLarge(path_, maxBytes_, standardInput_);
        }
        return take_(data, size);
    }
    qint64 total() const { return total_; }

  private:
    const QString& path_;
    qint64 maxBytes_;
    bool standardInput_;
    const PieceTaker& take_;
    qint64 total_ = 0;
};

// Reads to the end, waiting for the writer as long as it takes.
void readToEnd(int fd, const QString& path, PieceSink& sink, bool standardInput = false) {
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail(path, systemReason(errno), standardInput);
        }
        if (n == 0 || !sink.add(buffer, n)) {
            return;
        }
    }
}

// Reads a FIFO opened without waiting: what its writer sends, for as long
// as it keeps sending; nothing when nobody writes.
void readFifo(int fd, const QString& path, PieceSink& sink) {
    char buffer[64 * 1024];
    bool waitedForWriter = false;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            if (!sink.add(buffer, n)) {
                return;
            }
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && errno != EAGAIN) {
            fail(path, systemReason(errno));
        }
        // 0: no writer (any more); EAGAIN: a writer with nothing to send.
        // A writer about to open gets one short wait; after the first
        // bytes, an end is the end.
        if (n == 0 && (waitedForWriter || sink.total() > 0)) {
            break;
        }
        waitedForWriter = true;
        pollfd wait{fd, POLLIN, 0};
        if (::poll(&wait, 1, kFifoSilenceMs) == 0) {
            break;
        }
    }
    if (sink.total() == 0) {
        fail(path, QStringLiteral("to jest potok (FIFO), do którego nikt nie pisze"));
    }
}

QString kindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return QStringLiteral("to jest folder, nie plik");
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return QStringLiteral("to jest urządzenie, nie plik");
    }
    if (S_ISSOCK(mode)) {
        return QStringLiteral("to jest gniazdo, nie plik");
    }
    if (S_ISFIFO(mode)) {
        return QStringLiteral("to jest potok (FIFO), nie zwykły plik");
    }
    return QStringLiteral("to nie jest zwykły plik");
}

}  // namespace

QByteArray readFile(const QString& path, qint64 maxBytes, Pipes pipes) {
    QByteArray bytes;
    readFileInPieces(path, maxBytes, pipes, [&bytes](const char* data, qint64 size) {
        bytes.append(data, size);
        return true;
    });
    return bytes;
}

void readFileInPieces(const QString& path, qint64 maxBytes, Pipes pipes, const PieceTaker& take) {
    if (pipes == Pipes::GivenOnPurpose) {
        if (const std::optional<int> fd = inputDescriptor(path)) {
            PieceSink sink(path, maxBytes, *fd == STDIN_FILENO, take);
            readToEnd(*fd, path, sink, *fd == STDIN_FILENO);
            return;
        }
    }
    if (path.isEmpty()) {
        fail(path, QStringLiteral("nie podano nazwy pliku"));
    }
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (::stat(native.constData(), &info) != 0) {
        fail(path, whyNotFound(path, errno));
    }
    const bool fifo = S_ISFIFO(info.st_mode);
    // Nothing else is opened: opening a device can act on it.
    if (!S_ISREG(info.st_mode) && !(fifo && pipes == Pipes::GivenOnPurpose)) {
        fail(path, kindOf(info.st_mode));
    }
    if (!fifo && info.st_size > maxBytes) {
        failTooLarge(path, maxBytes);
    }
    // Without waiting: a FIFO opened for reading would wait for a writer.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        fail(path, error == EACCES ? QStringLiteral("brak uprawnień do odczytu pliku")
                                   : systemReason(error));
    }
    const OpenedDescriptor opened(fd);
    // The path may have been given to another file since it was looked at.
    if (::fstat(fd, &info) != 0 || S_ISFIFO(info.st_mode) != fifo ||
        !(fifo || S_ISREG(info.st_mode))) {
        fail(path, kindOf(info.st_mode));
    }
    PieceSink sink(path, maxBytes, false, take);
    if (fifo) {
        readFifo(fd, path, sink);
        return;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Read to its end, which also tells a file that grew since it was
    // measured.
    readToEnd(fd, path, sink);
}

}  // namespace welkor
