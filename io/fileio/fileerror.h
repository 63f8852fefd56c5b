#pragma once
// The error of a file that could not be written or read, whatever the file
// (a vehicle, a report, a chart, standard output). what() is a Polish
// sentence that names the file as it was given and gives the system's
// reason, without the closing full stop that the error box adds:
//   Nie można zapisać pliku „raport.pdf”: brak miejsca na urządzeniu; dotychczasowy
//   plik pozostał bez zmian

#include <QString>

#include <string>
#include <utility>

#include "errors.h"

namespace welkor {

class FileError : public WelkorError {
  public:
    explicit FileError(std::string message) : WelkorError(std::move(message), ErrorKind::File) {}
    explicit FileError(const QString& message) : FileError(message.toStdString()) {}
    explicit FileError(const char* message) : FileError(std::string(message)) {}
};

// "-" names standard output to a writer and standard input to a reader.
bool isStandardStream(const QString& path);

// „path” as the messages quote a file.
QString quotedPath(const QString& path);

// The system's reason for an error number (errno), in Polish: "brak miejsca
// na dysku" for ENOSPC; a number without a Polish text keeps the system's
// own words.
QString systemReason(int errorNumber);

// A size as the messages give it: "512 B", "900 kB", "1 MB", "1,3 MB".
QString sizeText(qint64 bytes);

}  // namespace welkor
