/*
 * Writes and reads a "study part". A part is a head of keyed text lines giving a brute-force study
 * definition, a sample range and a figure width, followed by the figures as raw bytes and a
 * closing checksum line. encodeStudyPart streams a part in pieces through a callback and hashes
 * every byte except the checksum line. StudyPartReader takes bytes in chunks of any size: it
 * checks the first line early, holds back the last 26 bytes as the possible checksum line, buffers
 * the head until "\nfigures\n", parses it, then passes each figure to the caller. finish checks
 * the checksum and figure count; decodeStudyPart wraps this for one buffer, and planMerge checks
 * that several parts form one study.
 */
#include "studypart.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <sstream>
#include <utility>

namespace welkor {

namespace {

// The first line's prefix before the version. A first line with this prefix but another version is
// told apart as OtherVersion rather than NotAPart.
constexpr std::string_view kMagic = "welkor-part ";
// Version 2 adds the friction law, the brake position and the filling time
// in G to the sheet's numbers; a part of version 1 does not say them and is
// refused rather than merged on a law it may not have been computed with.
constexpr std::string_view kFirstLine = "welkor-part 2\n";
constexpr std::string_view kChecksumWord = "checksum ";
// "checksum " and 16 hexadecimal digits and the line's end.
constexpr std::size_t kChecksumLineBytes = 9 + 16 + 1;
// Only the first 10 bytes of an Extended are written; the reader copies them back into a zeroed
// value.
constexpr std::size_t kExtendedBytes = 10;

constexpr char kDigits[] = "0123456789abcdef";

// Lowercase, two characters per byte, high nibble first.
std::string hexOf(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::string text;
    text.reserve(2 * size);
    for (std::size_t i = 0; i < size; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
    }
    return text;
}

// The bytes of a hexadecimal text; nothing when it is not one.
std::optional<std::string> bytesOf(std::string_view hex) {
    if (hex.size() % 2 != 0) {
        return std::nullopt;
    }
    // Only lowercase hexadecimal reads, matching what hexOf writes; uppercase digits make the
    // whole text fail.
    const auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') {
            return c - '0';
        }
        if (c >= 'a' && c <= 'f') {
            return c - 'a' + 10;
        }
        return -1;
    };
    std::string bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = nibble(hex[i]);
        const int low = nibble(hex[i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        bytes += static_cast<char>(high * 16 + low);
    }
    return bytes;
}

// An extended value by the 10 bytes of its format.
std::string extendedWord(Extended value) {
    unsigned char bytes[kExtendedBytes];
    std::memcpy(bytes, &value, kExtendedBytes);
    return hexOf(bytes, kExtendedBytes);
}

std::string floatWord(float value) {
    // The float's bytes go out in the machine's byte order, as they lie in memory.
    return hexOf(&value, sizeof value);
}

// A text: "-" when empty, else its bytes in hexadecimal, so that a line
// stays one line of words whatever the text holds.
std::string textWord(const std::string& text) {
    // A text that is itself "-" goes out in hexadecimal, so the word "-" always means empty.
    return text.empty() ? "-" : hexOf(text.data(), text.size());
}

// Thrown while reading a part whose content does not read.
struct NotWellFormed {};

// The words of one line, read in order.
class Line {
  public:
    // Words are split on whitespace by the stream; every reader below consumes words in order and
    // throws NotWellFormed when they run out.
    explicit Line(const std::string& text) : words_(text) {}

    std::string word() {
        std::string w;
        if (!(words_ >> w)) {
            throw NotWellFormed{};
        }
        return w;
    }
    void expect(std::string_view key) {
        if (word() != key) {
            throw NotWellFormed{};
        }
    }
    // Only plain decimal digits are accepted, 1 to 20 of them, with no sign. Overflow is caught
    // when next/10 no longer gives back value. For example, 18446744073709551615 reads, but
    // 18446744073709551616 throws.
    std::uint64_t whole() {
        const std::string w = word();
        if (w.empty() || w.size() > 20 ||
            !std::all_of(w.begin(), w.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            throw NotWellFormed{};
        }
        std::uint64_t value = 0;
        for (const char c : w) {
            const std::uint64_t next = value * 10 + static_cast<std::uint64_t>(c - '0');
            if (next / 10 != value) {
                throw NotWellFormed{};
            }
            value = next;
        }
        return value;
    }
    // A whole number below `bound`.
    int below(int bound) {
        const std::uint64_t value = whole();
        if (value >= static_cast<std::uint64_t>(bound)) {
            throw NotWellFormed{};
        }
        return static_cast<int>(value);
    }
    Extended extended() {
        const std::optional<std::string> bytes = bytesOf(word());
        if (!bytes || bytes->size() != kExtendedBytes) {
            throw NotWellFormed{};
        }
        Extended value = 0;
        std::memcpy(&value, bytes->data(), kExtendedBytes);
        return value;
    }
    float single() {
        const std::optional<std::string> bytes = bytesOf(word());
        if (!bytes || bytes->size() != sizeof(float)) {
            throw NotWellFormed{};
        }
        float value = 0;
        std::memcpy(&value, bytes->data(), sizeof value);
        return value;
    }
    std::string text() {
        const std::string w = word();
        if (w == "-") {
            return {};
        }
        const std::optional<std::string> bytes = bytesOf(w);
        if (!bytes) {
            throw NotWellFormed{};
        }
        return *bytes;
    }
    // Any word left over makes the line not well formed, so each line carries exactly its fields.
    void end() {
        std::string rest;
        if (words_ >> rest) {
            throw NotWellFormed{};
        }
    }

  private:
    std::istringstream words_;
};

// The lines of a text, each without its end.
class Lines {
  public:
    // Only a view is kept, so the text must outlive this object.
    explicit Lines(std::string_view text) : text_(text) {}

    bool atEnd() const { return at_ >= text_.size(); }
    // Returns the next word without consuming it; at the end of the text it returns an empty word.
    std::string peekWord() const {
        const std::size_t end = text_.find_first_of(" \n", at_);
        return std::string(text_.substr(at_, end - at_));
    }
    Line next() {
        const std::size_t end = text_.find('\n', at_);
        // A last line without '\n' throws, so every head line must end with one.
        if (end == std::string_view::npos) {
            throw NotWellFormed{};
        }
        Line line{std::string(text_.substr(at_, end - at_))};
        at_ = end + 1;
        return line;
    }
    std::size_t position() const { return at_; }

  private:
    std::string_view text_;
    std::size_t at_ = 0;
};

template <typename Enum>
int numberOf(Enum value) {
    return static_cast<int>(value);
}

// The conversion error of a text: "error KIND SUBJECT MESSAGE".
std::string errorWords(const WelkorError& error) {
    return "error " + std::to_string(numberOf(error.kind())) + ' ' + textWord(error.subject()) +
           ' ' + textWord(error.what());
}

// The rest of an error's words, after "error".
WelkorError readError(Line& line) {
    // The kind must be a number no higher than ErrorKind::Other's, which is taken as the last
    // kind.
    const auto kind = static_cast<ErrorKind>(line.below(numberOf(ErrorKind::Other) + 1));
    std::string subject = line.text();
    std::string message = line.text();
    return WelkorError(std::move(message), kind, std::move(subject));
}

// A number or the error of its text: "number BITS" or the error's words.
std::string readingWords(const Result<Extended>& reading) {
    if (const WelkorError* error = reading.error()) {
        return errorWords(*error);
    }
    return "number " + extendedWord(reading.value());
}

Result<Extended> readReading(Line& line) {
    const std::string how = line.word();
    if (how == "number") {
        return line.extended();
    }
    if (how == "error") {
        return readError(line);
    }
    throw NotWellFormed{};
}

// A law's table: its count, then each point's two numbers.
std::string tableWords(const std::vector<LawPoint>& table) {
    std::string words = std::to_string(table.size());
    for (const LawPoint& point : table) {
        words += ' ' + extendedWord(point.x) + ' ' + extendedWord(point.value);
    }
    return words;
}

// The count is bounded only by 64 bits. Each point takes two words, so a count larger than the
// line holds throws once its words run out.
std::vector<LawPoint> readTable(Line& line) {
    const std::uint64_t count = line.whole();
    std::vector<LawPoint> table;
    for (std::uint64_t i = 0; i < count; ++i) {
        LawPoint point;
        point.x = line.extended();
        point.value = line.extended();
        table.push_back(point);
    }
    return table;
}

// "law number K1 … K5 MU TABLE TABLE" or "law error …".
std::string lawWords(const Result<FrictionLaw>& law) {
    if (const WelkorError* error = law.error()) {
        return errorWords(*error);
    }
    // The writer and readLaw both loop over the same coefficients array, so they always agree on
    // how many there are.
    const FrictionLaw& read = law.value();
    std::string words = "number";
    for (const Extended k : read.coefficients) {
        words += ' ' + extendedWord(k);
    }
    return words + ' ' + extendedWord(read.constantMu) + ' ' + tableWords(read.speedTable) + ' ' +
           tableWords(read.forceTable);
}

Result<FrictionLaw> readLaw(Line& line) {
    const std::string how = line.word();
    if (how == "error") {
        return readError(line);
    }
    if (how != "number") {
        throw NotWellFormed{};
    }
    FrictionLaw law;
    for (Extended& k : law.coefficients) {
        k = line.extended();
    }
    law.constantMu = line.extended();
    law.speedTable = readTable(line);
    law.forceTable = readTable(line);
    return law;
}

std::string figureWidthWord(FigureColumn::Width width) {
    return width == FigureColumn::Width::Single ? "single" : "extended";
}

// This is the width the definition's chosen figure requires. readHead refuses a part whose stated
// width differs from it.
FigureColumn::Width widthOfChoice(const StudyDefinition& definition) {
    return figureOfChoice(definition.figure, definition.conditions).precision ==
                   FigurePrecision::Single
               ? FigureColumn::Width::Single
               : FigureColumn::Width::Extended;
}

// The lines must come in exactly the order studyDefinitionText writes them. Each block checks its
// key and that nothing follows on the line.
StudyDefinition readDefinition(Lines& lines) {
    StudyDefinition d;
    {
        Line line = lines.next();
        line.expect("method");
        if (line.word() != "brute-force") {
            throw NotWellFormed{};
        }
        line.end();
    }
    {
        Line line = lines.next();
        line.expect("figure");
        d.figure.kind = static_cast<FigureKind>(line.below(5));
        d.figure.speedKmh = line.extended();
        d.figure.curve = static_cast<LambdaCurve>(line.below(2));
        line.end();
    }
    {
        Line line = lines.next();
        line.expect("speeds");
        const std::uint64_t count = line.whole();
        for (std::uint64_t i = 0; i < count; ++i) {
            d.conditions.speedsKmh.push_back(line.below(1 << 30));
        }
        line.end();
    }
    const auto extendedLine = [&lines](std::string_view key) {
        Line line = lines.next();
        line.expect(key);
        const Extended value = line.extended();
        line.end();
        return value;
    };
    d.conditions.permittedSpeedKmh = extendedLine("permitted-speed");
    d.conditions.gradientPerMille = extendedLine("gradient");
    d.conditions.adhesionLimit = extendedLine("adhesion-limit");
    {
        Line line = lines.next();
        line.expect("curve");
        d.conditions.curve = static_cast<LambdaCurve>(line.below(2));
        line.end();
    }
    for (std::size_t i = 0; i < d.sheet.fields.size(); ++i) {
        Line line = lines.next();
        line.expect("field");
        // Each field line carries its index, which must equal its position. A missing or repeated
        // field line therefore fails at the first mismatch.
        if (line.whole() != i) {
            throw NotWellFormed{};
        }
        d.sheet.fields[i] = readReading(line);
        line.end();
    }
    {
        Line line = lines.next();
        line.expect("diameter");
        d.sheet.diameterText = line.text();
        line.end();
    }
    {
        Line line = lines.next();
        line.expect("cylinder-area");
        d.sheet.cylinderAreaDm2 = line.single();
        line.end();
    }
    {
        Line line = lines.next();
        line.expect("choices");
        d.sheet.bearingIndex = line.below(1 << 16);
        d.sheet.materialIndex = line.below(1 << 16);
        d.sheet.rMode = line.below(2) == 1;
        line.end();
    }
    {
        Line line = lines.next();
        line.expect("law");
        d.sheet.law = readLaw(line);
        line.end();
    }
    {
        Line line = lines.next();
        line.expect("position");
        d.sheet.position = static_cast<BrakePosition>(line.below(2));
        d.sheet.gFillTimeS = readReading(line);
        line.end();
    }
    // Tolerance lines are optional and may repeat; they are read while the next line starts with
    // "tolerance", and "friction-sigma" must come after them.
    while (lines.peekWord() == "tolerance") {
        Line line = lines.next();
        line.expect("tolerance");
        FieldTolerance t;
        // The index is bounded by kQuantityCount before it reaches fromIndex.
        t.field = *Quantity::fromIndex(line.below(kQuantityCount));
        t.amount = line.extended();
        t.percent = line.below(2) == 1;
        t.spread = static_cast<Spread>(line.below(2));
        line.end();
        d.tolerances.push_back(t);
    }
    d.frictionSigma = extendedLine("friction-sigma");
    {
        Line line = lines.next();
        line.expect("limit");
        const std::string word = line.word();
        // The accepted forms are "limit yes VALUE SIDE" and "limit no".
        if (word == "yes") {
            Limit limit;
            limit.value = line.extended();
            limit.side = static_cast<LimitSide>(line.below(2));
            d.limit = limit;
        } else if (word != "no") {
            throw NotWellFormed{};
        }
        line.end();
    }
    {
        Line line = lines.next();
        line.expect("bins");
        d.histogramBins = line.below(1 << 30);
        line.end();
    }
    {
        Line line = lines.next();
        line.expect("samples");
        d.samples = line.whole();
        line.end();
    }
    {
        Line line = lines.next();
        line.expect("seed");
        d.seed = line.whole();
        line.end();
    }
    return d;
}

}  // namespace

// This is the inverse of readDefinition. Whole numbers go out in decimal and extended values as
// hexadecimal bytes, so the values read back bit for bit. These exact bytes also identify the
// study: planMerge merges parts only when their definition texts are identical.
std::string studyDefinitionText(const StudyDefinition& d) {
    std::ostringstream text;
    text << "method brute-force\n";
    text << "figure " << numberOf(d.figure.kind) << ' ' << extendedWord(d.figure.speedKmh) << ' '
         << numberOf(d.figure.curve) << '\n';
    text << "speeds " << d.conditions.speedsKmh.size();
    for (const int speed : d.conditions.speedsKmh) {
        text << ' ' << speed;
    }
    text << '\n';
    text << "permitted-speed " << extendedWord(d.conditions.permittedSpeedKmh) << '\n';
    text << "gradient " << extendedWord(d.conditions.gradientPerMille) << '\n';
    text << "adhesion-limit " << extendedWord(d.conditions.adhesionLimit) << '\n';
    text << "curve " << numberOf(d.conditions.curve) << '\n';
    for (std::size_t i = 0; i < d.sheet.fields.size(); ++i) {
        text << "field " << i << ' ' << readingWords(d.sheet.fields[i]) << '\n';
    }
    text << "diameter " << textWord(d.sheet.diameterText) << '\n';
    text << "cylinder-area " << floatWord(d.sheet.cylinderAreaDm2) << '\n';
    text << "choices " << d.sheet.bearingIndex << ' ' << d.sheet.materialIndex << ' '
         << (d.sheet.rMode ? 1 : 0) << '\n';
    text << "law " << lawWords(d.sheet.law) << '\n';
    text << "position " << numberOf(d.sheet.position) << ' ' << readingWords(d.sheet.gFillTimeS)
         << '\n';
    for (const FieldTolerance& t : d.tolerances) {
        text << "tolerance " << t.field.index() << ' ' << extendedWord(t.amount) << ' '
             << (t.percent ? 1 : 0) << ' ' << numberOf(t.spread) << '\n';
    }
    text << "friction-sigma " << extendedWord(d.frictionSigma) << '\n';
    if (d.limit) {
        text << "limit yes " << extendedWord(d.limit->value) << ' ' << numberOf(d.limit->side)
             << '\n';
    } else {
        text << "limit no\n";
    }
    text << "bins " << d.histogramBins << '\n';
    text << "samples " << d.samples << '\n';
    text << "seed " << d.seed << '\n';
    return text.str();
}

namespace {

// An FNV-1a hash taken piece by piece.
class RunningHash {
  public:
    void add(std::string_view bytes) {
        for (const char c : bytes) {
            // Xor first, then multiply, for each byte; this order is what FNV-1a means.
            hash_ ^= static_cast<unsigned char>(c);
            hash_ *= 0x100000001b3ULL;
        }
    }
    std::uint64_t value() const { return hash_; }

  private:
    std::uint64_t hash_ = 0xcbf29ce484222325ULL;
};

// The most significant byte is written first, so the hex text reads as the number itself; finish
// rebuilds it by shifting left 8 bits per byte.
std::string checksumLine(std::uint64_t sum) {
    unsigned char big[8];
    for (int i = 0; i < 8; ++i) {
        big[i] = static_cast<unsigned char>(sum >> (56 - 8 * i));
    }
    return std::string(kChecksumWord) + hexOf(big, 8) + '\n';
}

// The figures go out in pieces of about this size.
constexpr std::size_t kPieceBytes = std::size_t{1} << 16;

// The definition, the range and the width after the first line, up to and
// with the line "figures"; throws NotWellFormed.
void readHead(std::string_view text, StudyPart& part, std::string& definitionText,
              std::size_t& headBytes) {
    Lines lines(text);
    part.definition = readDefinition(lines);
    // The exact bytes of the definition lines, cut before the range line. Parts of one study with
    // different ranges therefore share it.
    definitionText = std::string(text.substr(0, lines.position()));
    {
        Line line = lines.next();
        line.expect("range");
        part.range.first = line.whole();
        part.range.count = line.whole();
        line.end();
        // The range must lie within the samples. Checking first against samples − count avoids
        // overflowing first + count. For example, with 1000 samples, first 900 and count 200 is
        // refused because 900 > 800.
        if (part.range.count > part.definition.samples ||
            part.range.first > part.definition.samples - part.range.count) {
            throw NotWellFormed{};
        }
    }
    {
        Line line = lines.next();
        line.expect("width");
        const std::string word = line.word();
        line.end();
        const FigureColumn::Width width = word == "single"     ? FigureColumn::Width::Single
                                          : word == "extended" ? FigureColumn::Width::Extended
                                                               : throw NotWellFormed{};
        if (width != widthOfChoice(part.definition)) {
            throw NotWellFormed{};
        }
        part.figures = FigureColumn(width);
    }
    {
        Line line = lines.next();
        line.expect("figures");
        line.end();
    }
    // Bytes after the first line, up to and including "figures\n"; the caller takes the figures
    // from there.
    headBytes = lines.position();
}

// The most the lines before the figures may take: a sheet's texts are
// short, and a file without the line "figures" early is not read whole
// into memory.
constexpr std::size_t kMostHeadBytes = std::size_t{16} << 20;

}  // namespace

void encodeStudyPart(const StudyPart& part, const std::function<void(std::string_view)>& write) {
    RunningHash hash;
    const auto out = [&](std::string_view bytes) {
        hash.add(bytes);
        write(bytes);
    };
    // The head goes out in one piece. Everything passed to out is hashed, but the checksum line at
    // the end goes straight to write and is not.
    out(std::string(kFirstLine) + studyDefinitionText(part.definition) + "range " +
        std::to_string(part.range.first) + ' ' + std::to_string(part.range.count) + '\n' +
        "width " + figureWidthWord(part.figures.width()) + '\n' + "figures\n");
    std::string piece;
    // The extra room means the last append before a flush does not reallocate.
    piece.reserve(kPieceBytes + kExtendedBytes);
    for (const Extended value : part.figures) {
        // In single width each value is narrowed to float before its bytes are taken.
        if (part.figures.width() == FigureColumn::Width::Single) {
            const auto single = static_cast<float>(value);
            piece.append(reinterpret_cast<const char*>(&single), sizeof single);
        } else {
            piece.append(reinterpret_cast<const char*>(&value), kExtendedBytes);
        }
        // Each piece is flushed once it holds at least 64 KiB. Reading does not depend on where
        // pieces break.
        if (piece.size() >= kPieceBytes) {
            out(piece);
            piece.clear();
        }
    }
    if (!piece.empty()) {
        out(piece);
    }
    write(checksumLine(hash.value()));
}

std::string encodeStudyPart(const StudyPart& part) {
    std::string bytes;
    encodeStudyPart(part, [&bytes](std::string_view piece) { bytes += piece; });
    return bytes;
}

struct StudyPartReader::State {
    FigureUse use;
    std::optional<PartProblem> stopped;  // NotAPart or OtherVersion: read no further
    std::size_t bytesTaken = 0;
    std::string firstLine;  // its bytes so far
    RunningHash hash;
    // The last bytes taken: the checksum's line once the part has ended.
    std::string tail;
    std::string head;  // the bytes before the figures, until they are read
    bool headRead = false;
    bool notWellFormed = false;
    StudyPart part;
    std::string definitionText;
    // Bytes per figure, set once the head is read; it stays 0 until then.
    std::size_t width = 0;
    std::string pendingFigure;  // the bytes of a figure begun
    std::size_t figuresRead = 0;

    void figureBytes(std::string_view bytes);
    void body(std::string_view bytes);
};

void StudyPartReader::State::figureBytes(std::string_view bytes) {
    if (notWellFormed) {
        return;
    }
    const auto one = [this](const char* data) {
        // A figure beyond range.count marks the part not well formed and stops the loop below.
        if (figuresRead >= part.range.count) {
            notWellFormed = true;
            return;
        }
        Extended value = 0;
        if (width == sizeof(float)) {
            float single = 0;
            std::memcpy(&single, data, sizeof single);
            value = single;
        } else {
            std::memcpy(&value, data, kExtendedBytes);
        }
        // The index counts from 0 within this part, not from range.first.
        use(figuresRead++, value);
    };
    std::size_t at = 0;
    // A figure may be split across chunks. For example, with width 10 and a 25-byte chunk, two
    // figures go out and 5 bytes wait; the next chunk's first 5 bytes complete the third.
    if (!pendingFigure.empty()) {
        const std::size_t more = std::min(width - pendingFigure.size(), bytes.size());
        pendingFigure.append(bytes.substr(0, more));
        at = more;
        if (pendingFigure.size() == width) {
            one(pendingFigure.data());
            pendingFigure.clear();
        }
    }
    for (; at + width <= bytes.size() && !notWellFormed; at += width) {
        one(bytes.data() + at);
    }
    if (at < bytes.size() && !notWellFormed) {
        pendingFigure.assign(bytes.substr(at));
    }
}

// Bytes that are not the checksum's line, in their order.
void StudyPartReader::State::body(std::string_view bytes) {
    // Body bytes are hashed even after the part is found not well formed, so finish can still
    // check the checksum and report Damaged first.
    hash.add(bytes);
    if (headRead || notWellFormed) {
        figureBytes(bytes);
        return;
    }
    // The marker is 9 bytes long, so starting 9 bytes before the old end finds a marker split
    // across chunks without rescanning the whole head.
    const std::size_t searchFrom = head.size() > 9 ? head.size() - 9 : 0;
    head.append(bytes);
    const std::size_t found = head.find("\nfigures\n", searchFrom);
    if (found == std::string::npos) {
        // If the marker does not appear within 16 MiB, the buffer is dropped; later bytes then
        // only feed the hash.
        if (head.size() > kMostHeadBytes) {
            notWellFormed = true;
            head.clear();
        }
        return;
    }
    // take has already checked the first line, so parsing starts just after it.
    const std::string_view afterFirstLine = std::string_view(head).substr(kFirstLine.size());
    std::size_t headBytes = 0;
    try {
        readHead(afterFirstLine, part, definitionText, headBytes);
    } catch (const NotWellFormed&) {
        notWellFormed = true;
    } catch (const WelkorError&) {
        // A figure or conditions that do not make a figure.
        notWellFormed = true;
    }
    if (notWellFormed) {
        head.clear();
        return;
    }
    headRead = true;
    width = FigureColumn::bytesPerFigure(part.figures.width());
    // Bytes after "figures\n" in the same buffer are the first figures.
    const std::string rest = head.substr(kFirstLine.size() + headBytes);
    head.clear();
    head.shrink_to_fit();
    figureBytes(rest);
}

StudyPartReader::StudyPartReader(FigureUse use) : state_(std::make_unique<State>()) {
    state_->use = std::move(use);
}

StudyPartReader::~StudyPartReader() = default;

bool StudyPartReader::take(std::string_view bytes) {
    State& s = *state_;
    if (s.stopped) {
        return false;
    }
    // The first line, as soon as it can be told.
    s.bytesTaken += bytes.size();
    if (s.firstLine.size() < kFirstLine.size()) {
        s.firstLine.append(bytes.substr(0, kFirstLine.size() - s.firstLine.size()));
        const std::string_view begun = s.firstLine;
        // The bytes so far are compared with prefixes of the same length, so a mismatch is caught
        // on the first chunk. Bytes that disagree with "welkor-part " mean NotAPart. Bytes that
        // agree with it but not with the whole first line mean OtherVersion; "welkor-part 1\n" is
        // one example.
        if (begun.substr(0, kMagic.size()) != kMagic.substr(0, begun.size())) {
            s.stopped = PartProblem::NotAPart;
            return false;
        }
        if (begun != kFirstLine.substr(0, begun.size())) {
            s.stopped = PartProblem::OtherVersion;
            return false;
        }
    }
    // All but the last kChecksumLineBytes go to the body.
    if (bytes.size() >= kChecksumLineBytes) {
        if (!s.tail.empty()) {
            const std::string tail = std::move(s.tail);
            s.body(tail);
        }
        s.body(bytes.substr(0, bytes.size() - kChecksumLineBytes));
        s.tail.assign(bytes.substr(bytes.size() - kChecksumLineBytes));
    } else {
        s.tail.append(bytes);
        if (s.tail.size() > kChecksumLineBytes) {
            const std::size_t out = s.tail.size() - kChecksumLineBytes;
            const std::string leaving = s.tail.substr(0, out);
            s.tail.erase(0, out);
            s.body(leaving);
        }
    }
    return true;
}

const StudyPart* StudyPartReader::head() const {
    // Figures reach the callback only after headRead is set, so a callback may call head() to
    // learn the width and range.
    return state_->headRead && !state_->notWellFormed ? &state_->part : nullptr;
}

PartReading StudyPartReader::finish() {
    State& s = *state_;
    PartReading reading;
    if (s.stopped) {
        reading.problem = s.stopped;
        return reading;
    }
    // The problems are checked in order: stopped early, too short for the magic, too short for the
    // first line, too short overall, a bad checksum line, then bad content.
    if (s.firstLine.size() < kMagic.size()) {
        reading.problem = PartProblem::NotAPart;
        return reading;
    }
    if (s.firstLine.size() < kFirstLine.size()) {
        reading.problem = PartProblem::OtherVersion;
        return reading;
    }
    // A part holds at least the first line and the checksum line. Passing this check also ensures
    // tail holds all 26 bytes read below.
    if (s.bytesTaken < kFirstLine.size() + kChecksumLineBytes) {
        reading.problem = PartProblem::Damaged;
        return reading;
    }
    const std::string_view trailer = s.tail;
    const std::optional<std::string> sum = bytesOf(trailer.substr(kChecksumWord.size(), 16));
    std::uint64_t expected = 0;
    if (sum) {
        for (const char c : *sum) {
            expected = expected << 8 | static_cast<unsigned char>(c);
        }
    }
    if (trailer.substr(0, kChecksumWord.size()) != kChecksumWord || trailer.back() != '\n' ||
        !sum || expected != s.hash.value()) {
        reading.problem = PartProblem::Damaged;
        return reading;
    }
    // A partial figure left over, or fewer figures than the range states, means the figures are
    // not whole.
    if (s.notWellFormed || !s.headRead || !s.pendingFigure.empty() ||
        s.figuresRead != s.part.range.count) {
        reading.problem = PartProblem::NotWellFormed;
        return reading;
    }
    reading.definitionText = std::move(s.definitionText);
    reading.part = std::move(s.part);
    return reading;
}

bool isStudyPartStart(std::string_view bytes) {
    // Only the magic is checked, not the version; bytes shorter than it give false.
    return bytes.substr(0, kMagic.size()) == kMagic;
}

PartReading decodeStudyPart(std::string_view bytes) {
    std::optional<FigureColumn> figures;
    const StudyPartReader* reader = nullptr;
    // The column is made at the first figure, with the head's width and room for range.count
    // figures. reader is set after construction, and the lambda captures it by reference. A part
    // with no figures keeps the column readHead made.
    StudyPartReader reading([&figures, &reader](std::size_t, Extended value) {
        if (!figures) {
            figures.emplace(reader->head()->figures.width());
            figures->reserve(reader->head()->range.count);
        }
        figures->push_back(value);
    });
    reader = &reading;
    reading.take(bytes);
    PartReading read = reading.finish();
    if (read.part && figures) {
        read.part->figures = std::move(*figures);
    }
    return read;
}

MergePlan planMerge(const std::vector<MergeOutline>& parts) {
    MergePlan plan;
    if (parts.empty()) {
        plan.problem = MergeProblem{MergeProblemKind::NoParts, 0, 0, {}, {}};
        return plan;
    }
    for (std::size_t i = 1; i < parts.size(); ++i) {
        // Parts merge only if their definition texts are byte for byte equal; otherwise the
        // problem names the first word of the first line where they differ.
        if (parts[i].definitionText == parts[0].definitionText) {
            continue;
        }
        // The first line in which the two differ, by its first word.
        const std::string& a = parts[0].definitionText;
        const std::string& b = parts[i].definitionText;
        std::size_t lineStart = 0;
        // lineStart follows the last newline inside the common prefix. For example, texts that
        // agree up to the gradient line report "gradient".
        for (std::size_t k = 0; k < std::min(a.size(), b.size()) && a[k] == b[k]; ++k) {
            if (a[k] == '\n') {
                lineStart = k + 1;
            }
        }
        const std::size_t wordEnd = a.find_first_of(" \n", lineStart);
        plan.problem = MergeProblem{
            MergeProblemKind::DifferentStudies, 0, i, {}, a.substr(lineStart, wordEnd - lineStart)};
        return plan;
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // Empty ranges are left out of the order.
        if (parts[i].range.count > 0) {
            plan.order.push_back(i);
        }
    }
    // The stable sort keeps parts with equal firsts in input order; the second of such a pair is
    // then reported as overlapping the first.
    std::stable_sort(plan.order.begin(), plan.order.end(), [&parts](std::size_t x, std::size_t y) {
        return parts[x].range.first < parts[y].range.first;
    });
    std::size_t covered = 0;
    for (std::size_t k = 0; k < plan.order.size(); ++k) {
        const SampleRange& range = parts[plan.order[k]].range;
        // The overlap names the part before and the part that reaches back into it.
        if (range.first < covered) {
            plan.problem =
                MergeProblem{MergeProblemKind::Overlap, plan.order[k - 1], plan.order[k], {}, {}};
            return plan;
        }
        // A gap is reported by its start and length. For example, parts covering 0–99 and 150–199
        // give Missing {100, 50}.
        if (range.first > covered) {
            plan.problem =
                MergeProblem{MergeProblemKind::Missing, 0, 0, {covered, range.first - covered}, {}};
            return plan;
        }
        covered = range.end();
    }
    // The sample count comes from parts[0]. All definition texts are equal by now, and they
    // include the sample count.
    if (covered < parts[0].samples) {
        plan.problem = MergeProblem{
            MergeProblemKind::Missing, 0, 0, {covered, parts[0].samples - covered}, {}};
    }
    return plan;
}

}  // namespace welkor
