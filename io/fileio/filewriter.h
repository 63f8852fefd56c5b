#pragma once
// Writing a file whole or not at all: the one way the window and the
// command-line tool write vehicle files, reports, charts and whatever else
// leaves the program as a file.
//
// A regular file, or a name that does not exist yet, is written under a
// temporary name in its folder (QSaveFile) and takes the target's name only
// when every byte went out and the disk took it (fdatasync); on any failure
// the file that was there stays exactly as it was. A target that exists and
// is not a regular file (a device such as /dev/null, a FIFO, /dev/stdout,
// /dev/fd/N) is never replaced: it is written into directly, and a failed
// write is a failure like any other, though what went out cannot be taken
// back. "-" is standard output.
//
// Every write is checked, the last one too. The device a producer writes
// into refuses every write after the first that failed, and the failure is
// the writer's to report: a producer that says nothing of its device
// (QPdfWriter, QSvgGenerator) cannot end "successfully" on a full disk.

#include <QByteArray>
#include <QString>

#include <functional>

#include "fileerror.h"

QT_BEGIN_NAMESPACE
class QIODevice;
QT_END_NAMESPACE

namespace welkor {

inline constexpr qint64 kNoSizeLimit = -1;

// Writes into the device it is given (open for writing, sequential). May
// throw to abandon the file; the exception propagates, and nothing replaces
// the target. A producer must not keep the device.
using FileProducer = std::function<void(QIODevice& device)>;

// Writes the content, or throws FileError and leaves a regular target as it
// was. `maxBytes` (unless kNoSizeLimit) refuses a longer content: the size
// that the program's own reader takes.
void writeFile(const QString& path, const FileProducer& produce, qint64 maxBytes = kNoSizeLimit);
void writeFile(const QString& path, const QByteArray& bytes, qint64 maxBytes = kNoSizeLimit);

// The error of a producer that could not make its content (an image that
// would not encode), in the words of every failed write: "Nie można zapisać
// pliku „…”: <reason>".
FileError writeError(const QString& path, const QString& reason);
// The error of a write refused before a regular file that is there was
// touched: "Nie można zapisać pliku „…”: <reason>; dotychczasowy plik
// pozostał bez zmian".
FileError keptFileError(const QString& path, const QString& reason);

// Whether writeFile would put a new file in place of a regular file that is
// there now: not for "-" or another stream the process holds, a device, a
// FIFO, a folder or a name that does not exist yet.
bool replacesRegularFile(const QString& path);

// Makes a folder and the folders above it that are missing; an existing
// folder is fine. Throws FileError.
void createFolder(const QString& path);

// Whether the two paths name one file: the same file on disk where both
// exist (hard and symbolic links included), else the same absolute path.
bool sameFile(const QString& a, const QString& b);

// A file-size limit (ulimit -f) makes the kernel end a process that writes
// past it with SIGXFSZ, silently and with its results lost. Ignored, the
// write fails with EFBIG instead and is reported as any other failed write.
// Called once at the start of each program.
void ignoreFileSizeSignal();

}  // namespace welkor
