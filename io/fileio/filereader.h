#pragma once
// Reading a file whole: the one way the window and the command-line tool
// read what they are given (vehicle files). Only a file is read: a folder,
// a device or a socket is refused before anything is opened, and nothing
// that is read can hold the program: a FIFO is opened and read without
// waiting for a writer, so one that nobody writes into answers at once.

#include <QByteArray>
#include <QString>

#include <functional>

#include "fileerror.h"

namespace welkor {

enum class Pipes {
    // Regular files only (the window: what a file dialog offers).
    Refused,
    // Also a pipe given on purpose (the tool): "-" for standard input, and
    // a stream the process holds, /dev/stdin or /dev/fd/N (a process
    // substitution, <(…)), read to its end however long its writer takes.
    // A FIFO named by its path is read only as far as its writer has got:
    // one that nobody writes into reads as empty within half a second.
    GivenOnPurpose,
};

// The file's bytes, at most `maxBytes` (the same limit the program's writer
// keeps). Throws FileError naming the path and the reason.
QByteArray readFile(const QString& path, qint64 maxBytes, Pipes pipes = Pipes::Refused);

// The same, the bytes handed to `take` in pieces (of at most 64 KiB) as
// they are read, so that a large file is never held whole; `take` returns
// false to read no further.
using PieceTaker = std::function<bool(const char* data, qint64 size)>;
void readFileInPieces(const QString& path, qint64 maxBytes, Pipes pipes, const PieceTaker& take);

}  // namespace welkor
