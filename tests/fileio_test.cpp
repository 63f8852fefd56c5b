// Files written whole or not at all, and read only when they are files: the
// old file byte for byte after every failed write, a device still a device
// and a FIFO still a FIFO after a write, and nothing that is read able to
// hold the program.

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

#include "filereader.h"
#include "filetesting.h"
#include "filewriter.h"

namespace welkor {
namespace {

using testing_support::fileErrorOf;
using testing_support::FileSizeLimit;

// Returns an empty array when the file cannot be opened, so a missing file and an empty one read
// the same here.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Comparing the SHA-256 hex digest before and after a failed write shows the old content survived
// byte for byte. A deleted file would hash as empty and so differ from the non-empty original.
QByteArray checksum(const QString& path) {
    return QCryptographicHash::hash(readAll(path), QCryptographicHash::Sha256).toHex();
}

// stat follows links and the mask keeps only the file-type bits. If stat fails, the expectation
// fails and the zeroed struct yields 0, which equals none of the S_IF kinds compared against.
mode_t kindOf(const char* path) {
    struct stat info {};
    EXPECT_EQ(::stat(path, &info), 0) << path;
    return info.st_mode & S_IFMT;
}

// Writes a kilobyte in pieces, ignoring what each write returns, as the PDF
// and SVG writers do.
void heedlessProducer(QIODevice& device) {
    // 64 × 16 = 1024 bytes in all, which is over the 1000 B reader limit used in one of the
    // failing cases below.
    for (int i = 0; i < 64; ++i) {
        device.write(QByteArray(16, 'x'));
    }
}

// --- Writing -------------------------------------------------------------------

struct FailedWrite {
    // Serves both as the gtest parameter name and as PrintTo's output, so it must consist of
    // letters, digits and underscores only.
    const char* name;
    // Performs one write to the given path that is expected to fail.
    std::function<void(const QString& path)> write;
    // The middle clause of the expected message, between the quoted path and the note that the old
    // file stayed unchanged.
    const char* reason;
};

// gtest prints the parameter through this overload in failure output; without it, it would dump
// the struct's bytes, since std::function cannot be printed.
void PrintTo(const FailedWrite& c, std::ostream* os) {
    *os << c.name;
}

class WriteThatFails : public testing::TestWithParam<FailedWrite> {};

// The old file is written and hashed first, so the check afterwards is against known content.
TEST_P(WriteThatFails, LeavesTheOldFileByteForByteAndNoTemporaryFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("raport.pdf"));
    writeFile(path, QByteArray("the old report\n"));
    const QByteArray before = checksum(path);

    // fileErrorOf yields the message of the file error the action raises; at the /dev/null write
    // below it yields an empty string when nothing fails.
    const std::string message = fileErrorOf([&] { GetParam().write(path); });
    EXPECT_EQ(message, "Nie można zapisać pliku „" + path.toStdString() +
                           "”: " + GetParam().reason + "; dotychczasowy plik pozostał bez zmian");
    EXPECT_EQ(checksum(path), before);
    // Hidden is included so that a leftover temporary file named with a leading dot would also
    // show up; only the target may remain.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("raport.pdf")});
}

// The last case expects 1536 bytes to read as 1,5 kB against a 1024 limit shown as 1 kB, so a kB
// there is 1024 bytes, printed with a decimal comma.
INSTANTIATE_TEST_SUITE_P(
    EachWay, WriteThatFails,
    testing::Values(
        FailedWrite{"file_size_limit_under_a_heedless_producer",
                    [](const QString& path) {
                        // The limit object lives only inside this lambda, so it applies to this
                        // one write and ends before the checks.
                        const FileSizeLimit limit(100);
                        writeFile(path, heedlessProducer);
                    },
                    "plik przekroczyłby dozwolony rozmiar (limit rozmiaru pliku)"},
        FailedWrite{"file_size_limit_on_bytes",
                    [](const QString& path) {
                        const FileSizeLimit limit(100);
                        // 200 × 1024 = 204800 bytes, handed over as one array rather than through
                        // a producer.
                        writeFile(path, QByteArray(200 * 1024, 'x'));
                    },
                    "plik przekroczyłby dozwolony rozmiar (limit rozmiaru pliku)"},
        FailedWrite{"content_past_the_readers_limit",
                    [](const QString& path) { writeFile(path, heedlessProducer, 1000); },
                    "plik przekroczyłby 1000 B, największy rozmiar pliku, jaki program odczytuje"},
        FailedWrite{"bytes_past_the_readers_limit",
                    [](const QString& path) { writeFile(path, QByteArray(1536, 'x'), 1024); },
                    "plik miałby 1,5 kB, więcej niż 1 kB, największy rozmiar pliku, jaki "
                    "program odczytuje"}),
    [](const testing::TestParamInfo<FailedWrite>& info) { return std::string(info.param.name); });

// The producer's own exception must come out unchanged as std::runtime_error, not turned into a
// file error, and the half-written "<svg>half" must never replace the old content.
TEST(Writer, AProducerThatGivesUpLeavesTheOldFileAndItsErrorGoesOn) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("wykres.svg"));
    writeFile(path, QByteArray("<svg/>"));
    EXPECT_THROW(writeFile(path,
                           [](QIODevice& device) {
                               device.write("<svg>half");
                               throw std::runtime_error("the drawing failed");
                           }),
                 std::runtime_error);
    EXPECT_EQ(readAll(path), "<svg/>");
}

TEST(Writer, ReplacesAFileWithTheWholeNewContentKeepingItsPermissions) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pojazd.json"));
    writeFile(path, QByteArray("old"));
    // 0640 gives owner read-write and group read, and the replacement must carry it over.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    const QByteArray big(300 * 1024, 'v');  // several pieces of the producer's device
    writeFile(path, big);
    EXPECT_EQ(readAll(path), big);
    // The test's user owns the file, so Qt's User flags mirror the Owner flags of 0640; others get
    // nothing.
    EXPECT_EQ(QFileInfo(path).permissions() & 0x7777,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                  QFileDevice::WriteUser | QFileDevice::ReadGroup);
}

// Writing to a device goes straight into it: no error, and the path is still a character device
// afterwards, not a regular file swapped in.
TEST(Writer, WritesIntoADeviceAndLeavesItADevice) {
    EXPECT_EQ(fileErrorOf([] { writeFile(QStringLiteral("/dev/null"), QByteArray("x")); }), "");
    EXPECT_EQ(kindOf("/dev/null"), S_IFCHR);
    // A device that fails every write: the failure is reported, the device
    // stays (there is no old content to keep).
    EXPECT_EQ(fileErrorOf([] { writeFile(QStringLiteral("/dev/full"), heedlessProducer); }),
              "Nie można zapisać pliku „/dev/full”: brak miejsca na urządzeniu");
    // /dev/full fails every write with "no space". The message lacks the old-file clause because a
    // device has no old content to keep.
    EXPECT_EQ(kindOf("/dev/full"), S_IFCHR);
}

// With no reader, the write must be refused at once rather than wait for one; the elapsed time
// under a second checks that nothing blocked.
TEST(Writer, AFifoWithoutAReaderFailsAtOnceAndOneWithAReaderGetsEverything) {
    QTemporaryDir dir;
    const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("potok")));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(fileErrorOf([&] { writeFile(QFile::decodeName(fifo), QByteArray("x")); }),
              "Nie można zapisać pliku „" + fifo.toStdString() +
                  "”: to jest potok (FIFO), z którego nikt nie czyta");
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_EQ(kindOf(fifo.constData()), S_IFIFO);

    // Opened non-blocking so this open does not wait for a writer; once it is open, writeFile
    // finds a reader and writes straight into the pipe.
    const int reader = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    writeFile(QFile::decodeName(fifo), QByteArray("wykres"));
    char got[16] = {};
    // 6 bytes is the length of "wykres"; the zero-filled buffer supplies the terminator
    // EXPECT_STREQ needs.
    EXPECT_EQ(::read(reader, got, sizeof got), 6);
    EXPECT_STREQ(got, "wykres");
    ::close(reader);
    EXPECT_EQ(kindOf(fifo.constData()), S_IFIFO);
}

// A reader that goes away in the middle: the write fails with a message, and
// the process lives on (no SIGPIPE).
TEST(Writer, AFifoWhoseReaderGoesAwayFailsWithAMessage) {
    QTemporaryDir dir;
    const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("potok")));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    // The reader is open before the write starts, so writeFile sees a reader. 1 MiB is far more
    // than a pipe usually buffers, so the writer is still writing when the thread closes its end.
    const int reader = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    std::thread goesAway([reader] {
        ::usleep(100 * 1000);  // the writer fills the pipe and waits
        char some[16];
        (void)!::read(reader, some, sizeof some);
        ::close(reader);
    });
    const std::string message =
        fileErrorOf([&] { writeFile(QFile::decodeName(fifo), QByteArray(1024 * 1024, 'x')); });
    // Joined before the check so the reader's descriptor is closed and the thread ended whatever
    // the outcome.
    goesAway.join();
    EXPECT_EQ(message,
              "Nie można zapisać pliku „" + fifo.toStdString() + "”: odbiorca zamknął potok");
    EXPECT_EQ(kindOf(fifo.constData()), S_IFIFO);
}

// Standard output ("-") and a descriptor the process holds (/dev/fd/N), each
// led into a pipe for the test.
TEST(Writer, StandardOutputAndHeldDescriptorsAreWrittenDirectly) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    // The real standard output is kept so it can be restored. Restoring it also closes the copy of
    // the pipe's write end held on descriptor 1.
    const int savedOut = ::dup(STDOUT_FILENO);
    ::dup2(ends[1], STDOUT_FILENO);
    writeFile(QStringLiteral("-"), QByteArray("to standard output;"));
    ::dup2(savedOut, STDOUT_FILENO);
    ::close(savedOut);
    writeFile(QStringLiteral("/dev/fd/%1").arg(ends[1]), QByteArray(" to /dev/fd"));
    ::close(ends[1]);
    char got[64] = {};
    ssize_t n = 0, total = 0;
    // End of file comes only after every write end is closed (the restored stdout and ends[1]).
    // The size leaves one byte for the terminator; the expected text is 30 bytes.
    while ((n = ::read(ends[0], got + total, sizeof got - 1 - total)) > 0) {
        total += n;
    }
    ::close(ends[0]);
    EXPECT_STREQ(got, "to standard output; to /dev/fd");
}

TEST(Writer, NamesTheFolderThatIsMissingOrIsNoFolder) {
    QTemporaryDir dir;
    // A regular file named like a folder, so a path under it has a parent that is no folder.
    writeFile(dir.filePath(QStringLiteral("flota")), QByteArray("a file, not a folder"));
    const struct {
        QString target;
        QString reason;
    } cases[] = {
        {dir.filePath(QStringLiteral("brak/r.pdf")),
         QStringLiteral("folder „%1” nie istnieje").arg(dir.filePath(QStringLiteral("brak")))},
        {dir.filePath(QStringLiteral("flota/r.pdf")),
         QStringLiteral("„%1” nie jest folderem").arg(dir.filePath(QStringLiteral("flota")))},
        {dir.path(), QStringLiteral("to jest folder, nie plik")},
        {QString(), QStringLiteral("nie podano nazwy pliku")},
    };
    // Covers a missing parent, a parent that is a file, a target that is a folder, and an empty
    // name, in which case the quotes enclose nothing.
    for (const auto& c : cases) {
        EXPECT_EQ(fileErrorOf([&] { writeFile(c.target, QByteArray("x")); }),
                  QStringLiteral("Nie można zapisać pliku „%1”: %2")
                      .arg(c.target, c.reason)
                      .toStdString());
    }
}

TEST(Folders, AreMadeWithTheirParentsOrTheFailureIsNamed) {
    QTemporaryDir dir;
    const QString nested = dir.filePath(QStringLiteral("raporty/2024/maj"));
    createFolder(nested);
    EXPECT_TRUE(QFileInfo(nested).isDir());
    // A second call on an existing folder must not throw; an uncaught exception would fail the
    // test.
    createFolder(nested);  // already there
    writeFile(dir.filePath(QStringLiteral("plik")), QByteArray("x"));
    EXPECT_EQ(fileErrorOf([&] { createFolder(dir.filePath(QStringLiteral("plik"))); }),
              "Nie można utworzyć folderu „" + dir.filePath(QStringLiteral("plik")).toStdString() +
                  "”: to jest plik, nie folder");
    // Creating under a regular file fails on the path itself, with a different reason than the
    // target being a file.
    EXPECT_EQ(fileErrorOf([&] { createFolder(dir.filePath(QStringLiteral("plik/pod"))); }),
              "Nie można utworzyć folderu „" +
                  dir.filePath(QStringLiteral("plik/pod")).toStdString() +
                  "”: część ścieżki nie jest folderem");
}

TEST(SameFile, SeesLinksAndPathsThatMeanOneFile) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.json"));
    writeFile(file, QByteArray("{}"));
    ASSERT_EQ(::link(QFile::encodeName(file).constData(),
                     QFile::encodeName(dir.filePath(QStringLiteral("hard.json"))).constData()),
              0);
    ASSERT_TRUE(QFile::link(file, dir.filePath(QStringLiteral("soft.json"))));
    EXPECT_TRUE(sameFile(file, dir.filePath(QStringLiteral("hard.json"))));
    EXPECT_TRUE(sameFile(file, dir.filePath(QStringLiteral("soft.json"))));
    // x does not exist, yet the path still counts as the same file as a.json.
    EXPECT_TRUE(sameFile(file, dir.filePath(QStringLiteral("x/../a.json"))));
    // Neither path exists yet, and they still compare as the same file.
    EXPECT_TRUE(sameFile(dir.filePath(QStringLiteral("new.pdf")),
                         dir.filePath(QStringLiteral("./new.pdf"))));
    EXPECT_FALSE(sameFile(file, dir.filePath(QStringLiteral("new.pdf"))));
}

// --- Reading -------------------------------------------------------------------

TEST(Reader, ReadsARegularFileWholeAndRefusesOneLargerThanTheLimit) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pojazd.json"));
    writeFile(path, QByteArray(1024, 'v'));
    // Exactly 1024 bytes pass a limit of 1024, while 1023 is refused, so the limit is inclusive.
    EXPECT_EQ(readFile(path, 1024), QByteArray(1024, 'v'));
    EXPECT_EQ(
        fileErrorOf([&] { readFile(path, 1023); }),
        "Nie można odczytać pliku „" + path.toStdString() + "”: plik jest większy niż 1023 B");
}

// A socket file bound in the folder, for as long as the object lives.
class BoundSocket {
  public:
    // Binding a Unix-domain socket creates a socket file at the path. The zeroed address and the
    // copy of at most size − 1 bytes keep sun_path terminated.
    explicit BoundSocket(const QString& path) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, QFile::encodeName(path).constData(),
                     sizeof address.sun_path - 1);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    ~BoundSocket() { ::close(fd_); }

  private:
    int fd_;
};

TEST(Reader, RefusesWhatIsNotAFileAtOnce) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("potok.json"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString socket = dir.filePath(QStringLiteral("gniazdo.json"));
    const BoundSocket bound(socket);
    const struct {
        QString path;
        // Refused rejects a FIFO outright; GivenOnPurpose reads it, and a FIFO with no writer then
        // ends as an error.
        Pipes pipes;
        const char* reason;
    } cases[] = {
        {dir.filePath(QStringLiteral("brak.json")), Pipes::GivenOnPurpose, "nie ma takiego pliku"},
        {dir.path(), Pipes::GivenOnPurpose, "to jest folder, nie plik"},
        {QStringLiteral("/dev/zero"), Pipes::GivenOnPurpose, "to jest urządzenie, nie plik"},
        {socket, Pipes::GivenOnPurpose, "to jest gniazdo, nie plik"},
        {fifo, Pipes::Refused, "to jest potok (FIFO), nie zwykły plik"},
        // Nobody writes into it: it reads as empty within half a second.
        {fifo, Pipes::GivenOnPurpose, "to jest potok (FIFO), do którego nikt nie pisze"},
        // A stream the process holds is a pipe given on purpose for the tool
        // only.
        {QStringLiteral("-"), Pipes::Refused, "nie ma takiego pliku"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(fileErrorOf([&] { readFile(c.path, 1024, c.pipes); }),
                  "Nie można odczytać pliku „" + c.path.toStdString() + "”: " + c.reason);
        // Each case must finish within a second, so no open or read may block on a FIFO or a
        // device.
        EXPECT_LT(clock.elapsed(), 1000);
    }
    EXPECT_EQ(kindOf(QFile::encodeName(fifo).constData()), S_IFIFO);
}

TEST(Reader, TakesWhatAWriterSendsIntoAFifo) {
    QTemporaryDir dir;
    const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("potok.json")));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    // The child blocks in open until readFile opens the FIFO, then sends "{\"a\":" and " 1}" 100
    // ms apart. Both must arrive, so the reader keeps reading until the child exits and closes its
    // end.
    const pid_t writer = ::fork();
    if (writer == 0) {
        // Blocks until the reader opens, then sends two pieces.
        const int fd = ::open(fifo.constData(), O_WRONLY);
        (void)!::write(fd, "{\"a\":", 5);
        ::usleep(100 * 1000);
        (void)!::write(fd, " 1}", 3);
        ::_exit(0);
    }
    EXPECT_EQ(readFile(QFile::decodeName(fifo), 1024, Pipes::GivenOnPurpose), "{\"a\": 1}");
    int status = 0;
    ::waitpid(writer, &status, 0);
}

// A process substitution, <(…), is a pipe the process holds as /dev/fd/N;
// standard input is "-". Each is read to its end.
TEST(Reader, ReadsPipesGivenOnPurposeToTheirEnd) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    // The write end is closed before reading, so the read ends after "{}" instead of waiting for
    // more.
    ASSERT_EQ(::write(ends[1], "{}", 2), 2);
    ::close(ends[1]);
    EXPECT_EQ(readFile(QStringLiteral("/dev/fd/%1").arg(ends[0]), 1024, Pipes::GivenOnPurpose),
              "{}");
    ::close(ends[0]);

    ASSERT_EQ(::pipe(ends), 0);
    ASSERT_EQ(::write(ends[1], "[1]", 3), 3);
    ::close(ends[1]);
    const int savedIn = ::dup(STDIN_FILENO);
    ::dup2(ends[0], STDIN_FILENO);
    ::close(ends[0]);
    std::string message;
    QByteArray bytes;
    // Caught here rather than left to propagate, so standard input is put back before any
    // expectation can stop the test.
    try {
        bytes = readFile(QStringLiteral("-"), 1024, Pipes::GivenOnPurpose);
    } catch (const FileError& e) {
        message = e.what();
    }
    ::dup2(savedIn, STDIN_FILENO);
    ::close(savedIn);
    EXPECT_EQ(message, "");
    EXPECT_EQ(bytes, "[1]");
}

// Run as another user than root, whom no permission stops: the message of
// the failure, from a child process that gave up root.
std::string errorAsAnotherUser(const std::function<void()>& action) {
    // A non-root owner is already stopped by a folder that is not searchable, so the action runs
    // in this process. Only root needs the child.
    if (::geteuid() != 0) {
        return fileErrorOf(action);
    }
    int ends[2];
    if (::pipe(ends) != 0) {
        return "no pipe";
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        const std::string message =
            ::setgid(65534) == 0 && ::setuid(65534) == 0 ? fileErrorOf(action) : "cannot drop root";
        (void)!::write(ends[1], message.data(), message.size());
        ::_exit(0);
    }
    ::close(ends[1]);
    std::string message;
    char buffer[512];
    // Reads until end of file, which arrives when the child exits and its write end closes; the
    // parent closed its own copy above.
    for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;) {
        message.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return message;
}

TEST(Reader, NamesAFolderThatMayNotBeSearched) {
    QTemporaryDir dir;
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    const QString closed = dir.filePath(QStringLiteral("zamknięty"));
    ASSERT_TRUE(QDir().mkdir(closed));
    const QString path = closed + QStringLiteral("/pojazd.json");
    writeFile(path, QByteArray("{}"));
    ::chmod(QFile::encodeName(closed).constData(), 0600);  // readable, not searchable
    // Taken before the permissions are restored. Restoring them lets the temporary folder and its
    // file be removed afterwards.
    const std::string message = errorAsAnotherUser([&] { readFile(path, 1024); });
    ::chmod(QFile::encodeName(closed).constData(), 0755);
    // The message names the folder that blocks the search, not the file itself.
    EXPECT_EQ(message, "Nie można odczytać pliku „" + path.toStdString() +
                           "”: brak uprawnień do folderu „" + closed.toStdString() + "”");
}

}  // namespace
}  // namespace welkor
