#include "filewriter.h"

#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QSaveFile>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>

#include "descriptors.h"

namespace welkor {

namespace {

// The producer's writes go out in pieces of this size.
constexpr qsizetype kChunkBytes = 64 * 1024;

// Writes all of it, resuming after a signal or a short write; 0 or errno.
int writeAll(int fd, const char* data, qsizetype size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<std::size_t>(size));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        if (n == 0) {
            return EIO;
        }
        data += n;
        size -= n;
    }
    return 0;
}

// The device a producer writes into: gathers its writes into chunks, writes
// them to a file descriptor, and after the first failure (the system's, or
// the content growing past its limit) refuses every further write.
class CheckedSink : public QIODevice {
  public:
    CheckedSink(int fd, qint64 maxBytes) : fd_(fd), maxBytes_(maxBytes) {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    ~CheckedSink() override { close(); }

    bool isSequential() const override { return true; }

    // Writes out what is gathered; false once anything failed.
    bool finish() { return !failed() && flushChunk(); }
    bool failed() const { return errorNumber_ != 0 || overLimit_; }
    int errorNumber() const { return errorNumber_; }
    bool overLimit() const { return overLimit_; }

  protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        if (failed()) {
            return -1;
        }
        if (maxBytes_ != kNoSizeLimit && written_ + size > maxBytes_) {
            overLimit_ = true;
            written_ += size;
            return -1;
        }
        chunk_.append(data, static_cast<qsizetype>(size));
        written_ += size;
        if (chunk_.size() >= kChunkBytes && !flushChunk()) {
            return -1;
        }
        return size;
    }

  private:
    bool flushChunk() {
        errorNumber_ = writeAll(fd_, chunk_.constData(), chunk_.size());
        chunk_.clear();
        return errorNumber_ == 0;
    }

    int fd_;
    qint64 maxBytes_;
    QByteArray chunk_;
    qint64 written_ = 0;
    int errorNumber_ = 0;
    bool overLimit_ = false;
};

// Said of a regular file that a failed write left as it was.
const QString kOldFileKept = QStringLiteral("; dotychczasowy plik pozostał bez zmian");

[[noreturn]] void fail(const QString& path, const QString& reason, bool oldFileKept = false) {
    throw oldFileKept ? keptFileError(path, reason) : writeError(path, reason);
}

// The content grew past the size the program's reader takes; its size
// when it is known.
QString overLimitReason(qint64 maxBytes, qint64 size = -1) {
    const QString limit = QStringLiteral("największy rozmiar pliku, jaki program odczytuje");
    return size < 0 ? QStringLiteral("plik przekroczyłby %1, %2").arg(sizeText(maxBytes), limit)
                    : QStringLiteral("plik miałby %1, więcej niż %2, %3")
                          .arg(sizeText(size), sizeText(maxBytes), limit);
}

// Runs the producer into the sink and reports the first failure: the
// sink's own (with the system's reason) before whatever the producer made
// of it.
void produceInto(CheckedSink& sink, const FileProducer& produce, const QString& path,
                 qint64 maxBytes, bool oldFileKept) {
    const auto failIfSinkFailed = [&] {
        if (sink.overLimit()) {
            fail(path, overLimitReason(maxBytes), oldFileKept);
        }
        if (sink.errorNumber() != 0) {
            fail(path, systemReason(sink.errorNumber()), oldFileKept);
        }
    };
    try {
        produce(sink);
    } catch (const FileError& e) {
        failIfSinkFailed();
        if (oldFileKept) {
            throw FileError(QString::fromUtf8(e.what()) + kOldFileKept);
        }
        throw;
    } catch (...) {
        failIfSinkFailed();
        throw;
    }
    sink.finish();
    failIfSinkFailed();
}

// The descriptor a name stands for: "-" and /dev/stdout standard output,
// /dev/stderr standard error, /dev/fd/N. Such a name is the descriptor,
// whatever it leads to (a terminal, a pipe, or a file the shell opened).
std::optional<int> outputDescriptor(const QString& path) {
    if (isStandardStream(path) || path == QLatin1String("/dev/stdout")) {
        return STDOUT_FILENO;
    }
    if (path == QLatin1String("/dev/stderr")) {
        return STDERR_FILENO;
    }
    return heldDescriptor(path);
}

// Into a descriptor the process holds: standard output and the like.
void writeIntoHeld(int fd, const QString& path, const FileProducer& produce, qint64 maxBytes) {
    // What the C library holds for the stream goes out first, in order.
    if (fd == STDOUT_FILENO) {
        std::fflush(stdout);
    } else if (fd == STDERR_FILENO) {
        std::fflush(stderr);
    }
    CheckedSink sink(fd, maxBytes);
    produceInto(sink, produce, path, maxBytes, false);
}

// While it lives, a reader that goes away from a FIFO makes a write fail
// with EPIPE, reported as any other failure, instead of ending the process
// (the window and its typed work with it) by SIGPIPE. Standard output keeps
// the signal, as every filter in a shell pipeline does.
class PipeSignalHeld {
  public:
    PipeSignalHeld() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        alreadyPending_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
    }
    ~PipeSignalHeld() {
        sigset_t pending;
        sigpending(&pending);
        if (!alreadyPending_ && sigismember(&pending, SIGPIPE) == 1) {
            const timespec none{};
            sigtimedwait(&pipe_, nullptr, &none);  // the one the failed write raised
        }
        pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }
    PipeSignalHeld(const PipeSignalHeld&) = delete;
    PipeSignalHeld& operator=(const PipeSignalHeld&) = delete;

  private:
    sigset_t pipe_{};
    sigset_t old_{};
    bool alreadyPending_ = false;
};

// Into an existing device or FIFO, without replacing it. A FIFO that no
// process reads fails at once instead of waiting for a reader.
void writeIntoNode(const QString& path, const FileProducer& produce, qint64 maxBytes) {
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        fail(path, error == ENXIO ? QStringLiteral("to jest potok (FIFO), z którego nikt nie czyta")
                                  : systemReason(error));
    }
    const OpenedDescriptor opened(fd);
    // Opened: the writes may wait for a slow reader as they would in a shell.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    const PipeSignalHeld pipeSignal;
    CheckedSink sink(fd, maxBytes);
    produceInto(sink, produce, path, maxBytes, false);
}

// Why a regular file could not be begun in its folder, before QSaveFile
// tries: the folder missing, not a folder, or closed to the user.
void checkFolderOf(const QString& path, bool exists) {
    const QString folder = QFileInfo(path).absolutePath();
    struct stat info {};
    if (::stat(QFile::encodeName(folder).constData(), &info) != 0) {
        const int error = errno;
        fail(path, error == ENOENT
                       ? QStringLiteral("folder %1 nie istnieje").arg(quotedPath(folder))
                       : systemReason(error));
    }
    if (!S_ISDIR(info.st_mode)) {
        fail(path, QStringLiteral("%1 nie jest folderem").arg(quotedPath(folder)));
    }
    if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0) {
        fail(path,
             QStringLiteral("brak uprawnień do zapisu w folderze %1").arg(quotedPath(folder)));
    }
    if (exists && ::access(QFile::encodeName(path).constData(), W_OK) != 0) {
        fail(path, QStringLiteral("brak uprawnień do zapisu tego pliku"));
    }
}

// A QFileDevice's message is the system's text of an error number; the
// Polish text of the same number where there is one.
QString reasonOf(const QFileDevice& file) {
    const QString text = file.errorString();
    for (const int error : {ENOSPC, EDQUOT, EFBIG, EACCES, EPERM, EROFS, ENOENT, ENOTDIR, EISDIR,
                            ENAMETOOLONG, ELOOP, EIO, EBUSY, EMFILE, ENFILE, ENOMEM}) {
        if (text == QString::fromLocal8Bit(std::strerror(error))) {
            return systemReason(error);
        }
    }
    return QStringLiteral("błąd systemu: ") + text;
}

void writeRegular(const QString& path, bool exists, const FileProducer& produce, qint64 maxBytes) {
    checkFolderOf(path, exists);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        fail(path, reasonOf(file));
    }
    const int fd = static_cast<int>(file.handle());
    CheckedSink sink(fd, maxBytes);
    // Until commit() the target is untouched; a QSaveFile that is not
    // committed removes its temporary file.
    produceInto(sink, produce, path, maxBytes, exists);
    // The disk's own report of the writes it took (a network or quota
    // failure shows only here).
    if (::fdatasync(fd) != 0) {
        fail(path, systemReason(errno), exists);
    }
    if (!file.commit()) {
        fail(path, reasonOf(file), exists);
    }
}

}  // namespace

FileError writeError(const QString& path, const QString& reason) {
    if (isStandardStream(path)) {
        return FileError(QStringLiteral("Nie można zapisać na standardowe wyjście: ") + reason);
    }
    return FileError(
        QStringLiteral("Nie można zapisać pliku %1: %2").arg(quotedPath(path), reason));
}

FileError keptFileError(const QString& path, const QString& reason) {
    return writeError(path, reason + kOldFileKept);
}

bool replacesRegularFile(const QString& path) {
    if (path.isEmpty() || outputDescriptor(path)) {
        return false;
    }
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

void writeFile(const QString& path, const FileProducer& produce, qint64 maxBytes) {
    if (path.isEmpty()) {
        fail(path, QStringLiteral("nie podano nazwy pliku"));
    }
    if (const std::optional<int> fd = outputDescriptor(path)) {
        writeIntoHeld(*fd, path, produce, maxBytes);
        return;
    }
    struct stat info {};
    const bool exists = ::stat(QFile::encodeName(path).constData(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode)) {
        fail(path, QStringLiteral("to jest folder, nie plik"));
    }
    if (exists && !S_ISREG(info.st_mode)) {
        writeIntoNode(path, produce, maxBytes);
        return;
    }
    writeRegular(path, exists, produce, maxBytes);
}

void writeFile(const QString& path, const QByteArray& bytes, qint64 maxBytes) {
    if (maxBytes != kNoSizeLimit && bytes.size() > maxBytes) {
        // Refused before the target is touched.
        fail(path, overLimitReason(maxBytes, bytes.size()), QFileInfo(path).isFile());
    }
    writeFile(
        path, [&bytes](QIODevice& device) { device.write(bytes); }, maxBytes);
}

void createFolder(const QString& path) {
    QFileInfo info(path);
    if (info.isDir()) {
        return;
    }
    if (info.exists()) {
        throw FileError(QStringLiteral("Nie można utworzyć folderu %1: to jest plik, nie folder")
                            .arg(quotedPath(path)));
    }
    // Each missing folder from the top down, so that the failure names the
    // one that could not be made.
    QStringList missing;
    for (QString folder = QDir::cleanPath(info.absoluteFilePath()); !QFileInfo(folder).exists();
         folder = QFileInfo(folder).absolutePath()) {
        missing.prepend(folder);
        if (folder == QFileInfo(folder).absolutePath()) {
            break;
        }
    }
    for (const QString& folder : missing) {
        if (::mkdir(QFile::encodeName(folder).constData(), 0777) != 0 && errno != EEXIST) {
            throw FileError(QStringLiteral("Nie można utworzyć folderu %1: %2")
                                .arg(quotedPath(path), systemReason(errno)));
        }
    }
}

bool sameFile(const QString& a, const QString& b) {
    struct stat first {
    }, second{};
    if (::stat(QFile::encodeName(a).constData(), &first) == 0 &&
        ::stat(QFile::encodeName(b).constData(), &second) == 0) {
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    }
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) ==
           QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

void ignoreFileSizeSignal() {
    std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace welkor
