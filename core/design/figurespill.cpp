/*
 * Keeps a study's figures in an unnamed temporary file. push_back appends each figure as 4 or 10
 * bytes to a buffer, which is written to the file once it holds 1 MiB. forEachOf writes out what
 * is pending, seeks to each requested range and reads it back in chunks, handing each figure to
 * the caller. Writing and reading share one stream, so each read ends by seeking back to the end
 * for later appends. Every failure of the disk is thrown as a WelkorError of kind File.
 */
#include "figurespill.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "errors.h"

namespace welkor {

namespace {

constexpr std::size_t kBufferBytes = std::size_t{1} << 20;
// Only the first 10 bytes of an extended value are written and read; any bytes beyond them in
// memory never reach the file.
constexpr std::size_t kExtendedBytes = 10;

[[noreturn]] void spillError(int error) {
    throw WelkorError(
        std::string("Nie można zapisać figur badania w pliku tymczasowym: ") + std::strerror(error),
        ErrorKind::File);
}

}  // namespace

FigureSpill::FigureSpill(FigureColumn::Width width) : width_(width) {
    const char* folder = std::getenv("TMPDIR");
    std::string pattern =
        std::string(folder != nullptr && *folder != 0 ? folder : "/tmp") + "/welkor-figures-XXXXXX";
    const int descriptor = mkstemp(pattern.data());
    if (descriptor < 0) {
        spillError(errno);
    }
    // Once unlinked, the file has no name but stays open through the descriptor, so it goes away
    // when the stream is closed.
    unlink(pattern.c_str());
    file_ = fdopen(descriptor, "w+b");
    if (file_ == nullptr) {
        // errno is saved before close, which may change it, so the message names fdopen's error.
        const int error = errno;
        close(descriptor);
        spillError(error);
    }
    buffer_.reserve(kBufferBytes);
}

FigureSpill::~FigureSpill() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

void FigureSpill::push_back(Extended value) {
    if (width_ == FigureColumn::Width::Single) {
        const auto single = static_cast<float>(value);
        const auto* bytes = reinterpret_cast<const unsigned char*>(&single);
        buffer_.insert(buffer_.end(), bytes, bytes + sizeof single);
    } else {
        const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
        buffer_.insert(buffer_.end(), bytes, bytes + kExtendedBytes);
    }
    ++count_;
    // The buffer is reserved to 1 MiB in the constructor; it passes that size by at most one
    // figure before it is written out.
    if (buffer_.size() >= kBufferBytes) {
        flush();
    }
}

void FigureSpill::flush() {
    if (!buffer_.empty() &&
        std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) {
        // When fwrite leaves errno at 0, EIO is used so that the message still names an error.
        spillError(errno != 0 ? errno : EIO);
    }
    buffer_.clear();
}

void FigureSpill::forEach(const std::function<void(Extended)>& use) {
    forEachOf({SampleRange{0, count_}}, use);
}

void FigureSpill::forEachOf(const std::vector<SampleRange>& ranges,
                            const std::function<void(Extended)>& use) {
    // Pending figures must reach the file before it is read, and the C standard requires a flush
    // or a seek between writing and reading on one stream.
    flush();
    if (std::fflush(file_) != 0) {
        spillError(errno);
    }
    const std::size_t width = FigureColumn::bytesPerFigure(width_);
    // The chunk holds a whole number of figures: for 10-byte figures that is 104857 figures,
    // 1048570 bytes.
    std::vector<unsigned char> chunk(kBufferBytes / width * width);
    for (const SampleRange& range : ranges) {
        // A range's first figure sits at first × width bytes; figure 3 of 10-byte figures starts
        // at byte 30.
        if (std::fseek(file_, static_cast<long>(range.first * width), SEEK_SET) != 0) {
            spillError(errno);
        }
        std::size_t left = range.count;
        while (left > 0) {
            const std::size_t want = std::min(left, chunk.size() / width);
            if (std::fread(chunk.data(), width, want, file_) != want) {
                spillError(errno != 0 ? errno : EIO);
            }
            for (std::size_t i = 0; i < want; ++i) {
                if (width_ == FigureColumn::Width::Single) {
                    float single = 0;
                    std::memcpy(&single, chunk.data() + i * width, sizeof single);
                    use(single);
                } else {
                    Extended value = 0;
                    std::memcpy(&value, chunk.data() + i * width, kExtendedBytes);
                    use(value);
                }
            }
            left -= want;
        }
    }
    // Seeking back to the end makes the next flush append after the last figure instead of writing
    // over ones already read.
    std::fseek(file_, 0, SEEK_END);
}

}  // namespace welkor
