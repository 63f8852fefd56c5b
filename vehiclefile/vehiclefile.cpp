/*
 * Converts the sheet and the test page to and from a JSON vehicle file. documentOf captures the
 * window's texts as StoredText values, and vehicleFileBytes writes them by hand through
 * ObjectWriter in a fixed member order. parseVehicleFile checks size, UTF-8, JSON syntax, repeated
 * keys, format and version before ObjectReader pulls each key, throwing VehicleFileError with a
 * message that names the file and the key. A field that reads as a number is stored with '.' as
 * separator; any other text is stored as typed, together with the separator in force, so that
 * loading under another separator swaps the two. writeVehicleFile parses its own output first and
 * so never writes a file the reader would refuse.
 */
#include "vehiclefile.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "errors.h"
#include "filewriter.h"
#include "numberreader.h"

namespace welkor {

namespace {

// By the list index: the keys of the core's list items.
template <std::size_t N>
constexpr std::array<const char*, N> choiceKeys(const std::array<ChoiceInfo, N>& choices) {
    // Entry i of the result is the key of choice i, so the index that ObjectReader::word finds is
    // the same list index the sheet uses.
    std::array<const char*, N> keys{};
    for (std::size_t i = 0; i < N; ++i) {
        keys[i] = choices[i].key;
    }
    return keys;
}
// Two words each, matching the range 0..1 that documentOf checks before it casts to Bearings and
// BlockMaterial.
constexpr std::array<const char*, 2> kBearingWords = choiceKeys(kBearingChoices);
constexpr std::array<const char*, 2> kMaterialWords = choiceKeys(kMaterialChoices);
// Key of the object form of a field text that is kept as typed rather than as a number.
constexpr const char* kAsTyped = "as-typed";
constexpr const char* kSeparatorKey = "decimal-separator";

// „name”, with the Polish quotation marks of every message.
QString quoted(const QString& text) {
    return QStringLiteral("„%1”").arg(text);
}

// A text from the file quoted in a message: a long one is cut, and its
// length said, so that a message stays one readable line.
QString quotedValue(const QString& text) {
    return QString::fromStdString(
        quotedText(text.toStdString(), MessageLanguage::Polish, "„", "”"));
}

// Every read error goes through here, so each message starts with the quoted file name and a
// colon; [[noreturn]] lets callers such as word() end without a return.
[[noreturn]] void fail(const QString& fileName, const QString& what) {
    throw VehicleFileError((quoted(fileName) + QStringLiteral(": ") + what).toStdString());
}

[[noreturn]] void failKey(const QString& fileName, const char* key, const char* what) {
    fail(fileName,
         QStringLiteral("pole %1 %2").arg(quoted(QString::fromUtf8(key)), QString::fromUtf8(what)));
}

// Reads the keys of one JSON object, each failure naming the file and the key.
class ObjectReader {
  public:
    // Holds its own copies of the object and the name, so a reader built on a temporary such as
    // top.object("sheet") stays valid.
    ObjectReader(const QJsonObject& object, const QString& fileName)
        : object_(object), fileName_(fileName) {}

    // Only a key that is absent from the object fails here. A key present with null passes and is
    // left to the typed readers, which refuse it.
    QJsonValue required(const char* key) const {
        const QJsonValue value = object_.value(QLatin1String(key));
        if (value.isUndefined()) {
            fail(fileName_, QStringLiteral("brak pola %1").arg(quoted(QString::fromUtf8(key))));
        }
        return value;
    }

    // No conversion takes place: a number where text is expected fails instead of being turned
    // into text.
    std::string text(const char* key) const {
        const QJsonValue value = required(key);
        if (!value.isString()) {
            failKey(fileName_, key, "musi być tekstem");
        }
        return value.toString().toStdString();
    }

    bool boolean(const char* key) const {
        const QJsonValue value = required(key);
        if (!value.isBool()) {
            failKey(fileName_, key, "musi mieć wartość true albo false");
        }
        return value.toBool();
    }

    QJsonObject object(const char* key) const {
        const QJsonValue value = required(key);
        if (!value.isObject()) {
            failKey(fileName_, key, "musi być obiektem");
        }
        return value.toObject();
    }

    // One of the words, as its index.
    template <std::size_t N>
    int word(const char* key, const std::array<const char*, N>& words) const {
        // Matching is exact and case-sensitive. For example, with the words {a, b}, "b" gives 1,
        // while "B" fails with both allowed words listed.
        const std::string given = text(key);
        for (std::size_t i = 0; i < N; ++i) {
            if (given == words[i]) {
                return static_cast<int>(i);
            }
        }
        QStringList allowed;
        for (const char* w : words) {
            allowed << quoted(QString::fromUtf8(w));
        }
        fail(fileName_,
             QStringLiteral("pole %1 ma nieznaną wartość %2 (dozwolone: %3)")
                 .arg(quoted(QString::fromUtf8(key)), quotedValue(QString::fromStdString(given)),
                      allowed.join(QStringLiteral(", "))));
    }

    // A field text: a number written with "." or {"as-typed": text}.
    StoredText storedText(const char* key) const {
        // An object is taken as text kept as typed, with no check that it is a number, and any
        // other keys in it are ignored. A plain string must parse with '.' as separator, so a
        // number written with ',' is refused rather than kept as typed.
        const QJsonValue value = required(key);
        if (value.isObject()) {
            const QJsonValue typed = value.toObject().value(QLatin1String(kAsTyped));
            if (!typed.isString()) {
                fail(fileName_,
                     QStringLiteral("pole %1 musi mieć tekst %2")
                         .arg(quoted(QString::fromUtf8(key)), quoted(QString::fromUtf8(kAsTyped))));
            }
            return StoredText{typed.toString().toStdString(), false};
        }
        if (!value.isString()) {
            failKey(fileName_, key, "musi być tekstem");
        }
        const std::string text = value.toString().toStdString();
        // The parsed value is dropped; only whether readNumber throws matters, and the text is
        // kept exactly as written.
        try {
            readNumber(text, '.');
        } catch (const WelkorError&) {
            fail(fileName_, QStringLiteral("pole %1 nie jest liczbą zapisaną z kropką: %2")
                                .arg(quoted(QString::fromUtf8(key)),
                                     quotedValue(QString::fromStdString(text))));
        }
        return StoredText{text, true};
    }

  private:
    QJsonObject object_;
    QString fileName_;
};

// The version must be a JSON number with no fraction, from 1 up to kVehicleFileVersion. For
// example, 1.5 fails the whole-number test, 0 fails as unknown, and a version above the known one
// is reported as newer.
void checkVersion(const ObjectReader& top, const QString& fileName) {
    const QJsonValue value = top.required("version");
    const double version = value.toDouble();
    if (!value.isDouble() || version != std::floor(version)) {
        failKey(fileName, "version", "musi być liczbą całkowitą");
    }
    if (version > kVehicleFileVersion) {
        fail(fileName, QStringLiteral("wersja pliku %1 jest nowsza niż ta, którą zna program (%2)")
                           .arg(value.toVariant().toString())
                           .arg(kVehicleFileVersion));
    }
    if (version < 1) {
        fail(fileName,
             QStringLiteral("nieznana wersja pliku %1").arg(value.toVariant().toString()));
    }
}

// A JSON string with its quotes, escaped by Qt's own writer.
QByteArray jsonString(const std::string& text) {
    // Wrapping the string in a one-element array lets QJsonDocument, which serialises only arrays
    // and objects, do the escaping. The compact form is ["..."], so dropping its first and last
    // byte leaves the quoted string.
    const QByteArray array =
        QJsonDocument(QJsonArray{QString::fromStdString(text)}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);  // without [ and ]
}

QByteArray jsonStoredText(const StoredText& stored) {
    if (stored.number) {
        return jsonString(stored.text);
    }
    // A text that is not a number is written in the object form that storedText reads back as
    // typed.
    return "{\"" + QByteArray(kAsTyped) + "\": " + jsonString(stored.text) + "}";
}

QByteArray jsonBool(bool value) {
    return value ? "true" : "false";
}

// Members of one object, one per line, in the order they were added.
class ObjectWriter {
  public:
    // depth sets the indentation: members get 4*(depth+1) spaces and the closing brace 4*depth.
    // For example, depth 1 puts members at 8 spaces and '}' at 4, which fits the object's place as
    // a member of the top object at depth 0.
    explicit ObjectWriter(int depth) : depth_(depth) {}
    void add(const char* key, const QByteArray& json) {
        members_.append(QByteArray(4 * (depth_ + 1), ' ') + jsonString(key) + ": " + json);
    }
    QByteArray json() const {
        return "{\n" + members_.join(",\n") + "\n" + QByteArray(4 * depth_, ' ') + "}";
    }

  private:
    int depth_;
    QByteArrayList members_;
};

// The number that Qt's parser stopped at, when it is a number in JSON's
// grammar that a double cannot hold ("1e400", "-1e400", "1e-400"): the
// parser calls it an illegal number, as it does "1e" or "-".
std::optional<QString> numberOutOfRange(const QByteArray& bytes, qsizetype end) {
    // Walks back from the parser's offset over bytes that can belong to a number, then asks
    // from_chars whether that whole run is a well-formed number outside double's range. Only
    // result_out_of_range with the run fully consumed counts: "1e400" qualifies, while "1e" stops
    // before the e and "-" has no digits, so both give nullopt.
    const auto partOfNumber = [](char c) {
        return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
    };
    // The end is clamped to the buffer size so that the backward walk and the last pointer never
    // go past the bytes.
    qsizetype begin = std::min(end, bytes.size());
    while (begin > 0 && partOfNumber(bytes[begin - 1])) {
        --begin;
    }
    const char* first = bytes.constData() + begin;
    const char* last = bytes.constData() + std::min(end, bytes.size());
    double value = 0;
    const std::from_chars_result result = std::from_chars(first, last, value);
    if (first == last || result.ptr != last || result.ec != std::errc::result_out_of_range) {
        return std::nullopt;
    }
    return QString::fromLatin1(first, last - first);
}

// The first key given twice in one object of a document that Qt's parser
// took (which keeps one of the two values silently); keys compared as the
// texts they stand for, escapes decoded.
std::optional<QString> repeatedKey(const QByteArray& bytes) {
    // Keeps a stack with one Level per open object or array. expectingKey is set on '{' and after
    // each ',' inside an object, so the next string there is a key, while values and array items
    // are passed over. This must run only on bytes that Qt accepted: pop_back and the quote loop
    // assume balanced brackets and closed strings.
    struct Level {
        bool object;
        bool expectingKey;
        QSet<QString> keys;
    };
    std::vector<Level> levels;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '{' || c == '[') {
            levels.push_back({c == '{', c == '{', {}});
        } else if (c == '}' || c == ']') {
            levels.pop_back();
        } else if (c == ',' && !levels.empty() && levels.back().object) {
            levels.back().expectingKey = true;
        } else if (c == '"') {
            const qsizetype begin = i;
            // A string is consumed whole, so braces, commas and quotes inside it never reach the
            // bracket tests. A backslash skips the next byte, so an escaped quote does not end the
            // string.
            for (++i; bytes[i] != '"'; ++i) {
                i += bytes[i] == '\\';  // the escaped character is skipped
            }
            if (levels.empty() || !levels.back().expectingKey) {
                continue;
            }
            levels.back().expectingKey = false;
            const QByteArray token = bytes.mid(begin, i + 1 - begin);
            const QString key =
                token.contains('\\')
                    ? QJsonDocument::fromJson("[" + token + "]").array().at(0).toString()
                    : QString::fromUtf8(token.mid(1, token.size() - 2));
            // Keys are tracked per object, so the same key in two different objects is not a
            // repeat.
            if (levels.back().keys.contains(key)) {
                return key;
            }
            levels.back().keys.insert(key);
        }
    }
    return std::nullopt;
}

// The two separators swapped, in a text written under one and read under
// the other.
std::string swapped(std::string text, char one, char other) {
    // Both directions are applied in one pass, so neither replacement undoes the other. For
    // example, with ',' and '.', "1.234,5" becomes "1,234.5".
    for (char& c : text) {
        if (c == one) {
            c = other;
        } else if (c == other) {
            c = one;
        }
    }
    return text;
}

// The section of the assessment's conditions, by the condition's key.
constexpr const char* kAssessmentKey = "assessment";

const char* conditionKey(Condition condition) {
    return conditionInfo(condition).key;
}

// Index 0 is the single-vehicle curve, which readConditionsSection relies on when it maps word()'s
// result back.
std::array<const char*, 2> curveWords() {
    return {lambdaCurveInfo(LambdaCurve::SingleVehicle).key,
            lambdaCurveInfo(LambdaCurve::Train).key};
}

// The section has depth 1 because it sits in the top object, and the speeds go on one line as JSON
// numbers. The reader looks keys up by name, so this member order matters only to how the file
// looks.
QByteArray conditionsJson(const StoredConditions& conditions) {
    QByteArrayList speeds;
    for (int speed : conditions.speedsKmh) {
        speeds.append(QByteArray::number(speed));
    }
    ObjectWriter section(1);
    section.add(conditionKey(Condition::Speeds), "[" + speeds.join(", ") + "]");
    section.add(conditionKey(Condition::PermittedSpeed), jsonStoredText(conditions.permittedSpeed));
    section.add(conditionKey(Condition::Gradient), jsonStoredText(conditions.gradient));
    section.add(conditionKey(Condition::AdhesionLimit), jsonStoredText(conditions.adhesionLimit));
    section.add(conditionKey(Condition::Curve), jsonString(lambdaCurveInfo(conditions.curve).key));
    return section.json();
}

// A JSON value as the file has it, for a message.
QString jsonText(const QJsonValue& value) {
    // Uses the same one-element array trick as jsonString, for any JSON value, so a string keeps
    // its quotes in the message.
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));  // without [ and ]
}

// The curve speeds chosen: whole numbers of the curve, each once.
std::vector<int> readSpeeds(const QJsonObject& section, const QString& fileName) {
    const char* key = conditionKey(Condition::Speeds);
    const QJsonValue value = ObjectReader(section, fileName).required(key);
    if (!value.isArray()) {
        failKey(fileName, key, "musi być listą prędkości");
    }
    std::vector<int> speeds;
    for (const QJsonValue& item : value.toArray()) {
        const double speed = item.toDouble();
        // Each item must be a whole number with a row in lambdaCurveRow. Clamping to -1..1000
        // first keeps the cast to int defined for huge values such as 1e300.
        if (!item.isDouble() || speed != std::floor(speed) ||
            lambdaCurveRow(static_cast<int>(std::clamp(speed, -1.0, 1000.0))) == nullptr) {
            fail(fileName, QStringLiteral("pole %1 może zawierać tylko prędkości krzywej oceny "
                                          "100, 120, 140 i 160, a zawiera %2")
                               .arg(quoted(QString::fromUtf8(key)), quotedValue(jsonText(item))));
        }
        // A speed given twice is refused and named; the check runs after the row check, so the
        // cast is in range.
        if (std::find(speeds.begin(), speeds.end(), static_cast<int>(speed)) != speeds.end()) {
            fail(fileName, QStringLiteral("pole %1 podaje prędkość %2 więcej niż raz")
                               .arg(quoted(QString::fromUtf8(key)))
                               .arg(static_cast<int>(speed)));
        }
        speeds.push_back(static_cast<int>(speed));
    }
    // Sorting makes the file's order irrelevant: [160, 100] reads as {100, 160}.
    std::sort(speeds.begin(), speeds.end());
    return speeds;
}

StoredConditions readConditionsSection(const QJsonObject& section, const QString& fileName) {
    const ObjectReader reader(section, fileName);
    StoredConditions conditions;
    conditions.speedsKmh = readSpeeds(section, fileName);
    conditions.permittedSpeed = reader.storedText(conditionKey(Condition::PermittedSpeed));
    conditions.gradient = reader.storedText(conditionKey(Condition::Gradient));
    conditions.adhesionLimit = reader.storedText(conditionKey(Condition::AdhesionLimit));
    // word returns 0 or 1; 0 maps to SingleVehicle, following the order in curveWords.
    conditions.curve = reader.word(conditionKey(Condition::Curve), curveWords()) == 0
                           ? LambdaCurve::SingleVehicle
                           : LambdaCurve::Train;
    return conditions;
}

}  // namespace

// A text that readNumber refuses is kept unchanged and marked as not a number. One it accepts has
// its separator turned into '.', so an accepted "3,8" under ',' is stored as "3.8".
StoredText StoredText::fromField(const std::string& fieldText, char decimalSeparator) {
    try {
        readNumber(fieldText, decimalSeparator);
    } catch (const WelkorError&) {
        return StoredText{fieldText, false};
    }
    // A number text holds the separator at most once and no other.
    std::string text = fieldText;
    for (char& c : text) {
        if (c == decimalSeparator) {
            c = '.';
        }
    }
    return StoredText{text, true};
}

std::string StoredText::fieldText(char decimalSeparator,
                                  std::optional<char> recordedSeparator) const {
    // A number text gets '.' turned back into the current separator, so "3.8" shows as "3,8" under
    // ','. A text kept as typed changes only when the file recorded a separator: that separator
    // and the current one trade places, e.g. "2,5 t" recorded under ',' reads as "2.5 t" under
    // '.'. When the two separators are the same, nothing changes.
    if (!number) {
        return recordedSeparator ? swapped(text, *recordedSeparator, decimalSeparator) : text;
    }
    std::string result = text;
    for (char& c : result) {
        if (c == '.') {
            c = decimalSeparator;
        }
    }
    return result;
}

const char* vehicleFileKey(SheetField field) {
    return sheetFieldInfo(field).key;
}

// The separator is always recorded here, so texts kept as typed in this document are swapped when
// they are loaded under another separator. Bearing and material indices outside 0..1 (e.g. -1 when
// no item is chosen) are refused before the casts, because each list has only two words.
VehicleDocument documentOf(const VehicleSheet& sheet, const TestPage& page, char decimalSeparator,
                           std::string name) {
    VehicleDocument document;
    document.decimalSeparator = decimalSeparator;
    document.name = std::move(name);
    for (const SheetFieldInfo& info : sheetFields()) {
        document.fields[static_cast<std::size_t>(info.field)] =
            StoredText::fromField(sheet.text(info.field), decimalSeparator);
    }
    const int bearing = sheet.bearingIndex();
    const int material = sheet.materialIndex();
    if (bearing < 0 || bearing > 1 || material < 0 || material > 1) {
        throw VehicleFileError("Łożyska i Materiał muszą mieć wybraną pozycję listy");
    }
    document.bearings = static_cast<Bearings>(bearing);
    document.material = static_cast<BlockMaterial>(material);
    document.rMode = sheet.rMode();
    document.speed = StoredText::fromField(page.speedText(), decimalSeparator);
    document.sweep = page.sweepChecked();
    document.clear = page.clearChecked();
    return document;
}

// Relies on texts and fields having the same size and field order. Each text is converted with the
// file's recorded separator, if there is one.
SheetContents sheetContentsOf(const VehicleDocument& document, char decimalSeparator) {
    SheetContents contents;
    for (std::size_t i = 0; i < contents.texts.size(); ++i) {
        contents.texts[i] =
            document.fields[i].fieldText(decimalSeparator, document.decimalSeparator);
    }
    contents.bearingIndex = static_cast<int>(document.bearings);
    contents.materialIndex = static_cast<int>(document.material);
    contents.rMode = document.rMode;
    return contents;
}

TestPageValues testPageOf(const VehicleDocument& document, char decimalSeparator) {
    TestPageValues page;
    page.speed = document.speed.fieldText(decimalSeparator, document.decimalSeparator);
    page.sweep = document.sweep;
    page.clear = document.clear;
    return page;
}

void applyDocument(const VehicleDocument& document, EditableSheet& sheet, char decimalSeparator) {
    writeSheetInPresetOrder(sheetContentsOf(document, decimalSeparator), sheet);
}

// The member order is fixed: format, version, the separator when known, name, sheet, test, and
// then the assessment section only when the document has one. Sheet keys follow the table order,
// and the bytes end with a newline.
QByteArray vehicleFileBytes(const VehicleDocument& document) {
    ObjectWriter sheet(1);
    for (const SheetFieldInfo& info : sheetFields()) {
        sheet.add(info.key, jsonStoredText(document.fields[static_cast<std::size_t>(info.field)]));
    }
    sheet.add("bearings", jsonString(kBearingWords[static_cast<std::size_t>(document.bearings)]));
    sheet.add("material", jsonString(kMaterialWords[static_cast<std::size_t>(document.material)]));
    sheet.add("r-mode", jsonBool(document.rMode));

    ObjectWriter test(1);
    test.add("speed", jsonStoredText(document.speed));
    test.add("sweep", jsonBool(document.sweep));
    test.add("clear", jsonBool(document.clear));

    ObjectWriter top(0);
    top.add("format", jsonString(kVehicleFileFormat));
    top.add("version", QByteArray::number(kVehicleFileVersion));
    // A document read from a file without the separator key has none and is written back without
    // it.
    if (document.decimalSeparator) {
        top.add(kSeparatorKey, jsonString(std::string(1, *document.decimalSeparator)));
    }
    top.add("name", jsonString(document.name));
    top.add("sheet", sheet.json());
    top.add("test", test.json());
    if (document.assessment) {
        top.add(kAssessmentKey, conditionsJson(*document.assessment));
    }
    return top.json() + "\n";
}

VehicleDocument parseVehicleFile(const QByteArray& bytes, const QString& fileName) {
    // Size is checked first, before any decoding or parsing of the bytes.
    if (bytes.size() > kVehicleFileMaxBytes) {
        fail(fileName,
             QStringLiteral("plik jest większy niż %1").arg(sizeText(kVehicleFileMaxBytes)));
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    // Decoding to a QString serves only the UTF-8 check; the parser below reads the raw bytes.
    const QString decoded = utf8.decode(bytes);  // decodes only when made a QString
    if (utf8.hasError()) {
        fail(fileName, QStringLiteral("plik nie jest zapisany w UTF-8"));
    }
    QJsonParseError error{};
    const QJsonDocument json = QJsonDocument::fromJson(bytes, &error);
    // An illegal-number error is first checked for a number out of double's range, so that number
    // and its byte can be named. Any other illegal number falls through to the general syntax
    // message.
    if (error.error == QJsonParseError::IllegalNumber) {
        if (const std::optional<QString> number = numberOutOfRange(bytes, error.offset)) {
            // The byte given is the number's first character, counted from 1, found by stepping
            // back the number's length from the parser's offset.
            fail(fileName, QStringLiteral("liczba %1 (w bajcie %2) jest poza zakresem liczb "
                                          "zmiennoprzecinkowych")
                               .arg(quotedValue(*number))
                               .arg(error.offset - number->size() + 1));
        }
    }
    if (error.error != QJsonParseError::NoError) {
        fail(fileName,
             // Qt's offset counts from 1 and points at the byte that broke the
             // document (one past the end for a document cut short).
             QStringLiteral("to nie jest poprawny JSON (błąd w bajcie %1)")
                 .arg(std::max<qsizetype>(error.offset, 1)));
    }
    if (!json.isObject()) {
        fail(fileName, QStringLiteral("to nie jest plik pojazdu Welkor"));
    }
    // Runs only after a successful parse, which repeatedKey's scan requires.
    if (const std::optional<QString> key = repeatedKey(bytes)) {
        fail(fileName, QStringLiteral("pole %1 występuje w jednym obiekcie więcej niż raz; plik "
                                      "pojazdu ma jedną wartość każdego pola")
                           .arg(quotedValue(*key)));
    }
    const ObjectReader top(json.object(), fileName);
    // Format is checked before version, so a foreign JSON object is reported as not a vehicle file
    // rather than for its version.
    const std::string format = top.text("format");
    if (format != kVehicleFileFormat) {
        fail(fileName, QStringLiteral("to nie jest plik pojazdu Welkor (format %1)")
                           .arg(quoted(QString::fromStdString(format))));
    }
    checkVersion(top, fileName);

    VehicleDocument document;
    // The separator and the name are optional: without them the separator stays empty and the name
    // keeps its default. When present, each must be a string, and the separator must be a single
    // character that usableDecimalSeparator accepts.
    if (json.object().contains(QLatin1String(kSeparatorKey))) {
        const std::string separator = top.text(kSeparatorKey);
        if (separator.size() != 1 || !usableDecimalSeparator(separator[0])) {
            fail(fileName, QStringLiteral("pole %1 musi być jednym znakiem separatora "
                                          "dziesiętnego, a jest %2")
                               .arg(quoted(QString::fromLatin1(kSeparatorKey)),
                                    quotedValue(QString::fromStdString(separator))));
        }
        document.decimalSeparator = separator[0];
    }
    if (json.object().contains(QLatin1String("name"))) {
        document.name = top.text("name");
    }
    const ObjectReader sheet(top.object("sheet"), fileName);
    // Every sheet field key is required; a missing one fails with its key named.
    for (const SheetFieldInfo& info : sheetFields()) {
        document.fields[static_cast<std::size_t>(info.field)] = sheet.storedText(info.key);
    }
    document.bearings = static_cast<Bearings>(sheet.word("bearings", kBearingWords));
    document.material = static_cast<BlockMaterial>(sheet.word("material", kMaterialWords));
    document.rMode = sheet.boolean("r-mode");
    const ObjectReader test(top.object("test"), fileName);
    document.speed = test.storedText("speed");
    document.sweep = test.boolean("sweep");
    document.clear = test.boolean("clear");
    // Without this section the document has no assessment, and assessmentConditionsOf gives the
    // defaults.
    if (json.object().contains(QLatin1String(kAssessmentKey))) {
        document.assessment = readConditionsSection(top.object(kAssessmentKey), fileName);
    }
    return document;
}

VehicleDocument readVehicleFile(const QString& path, Pipes pipes) {
    return parseVehicleFile(readFile(path, kVehicleFileMaxBytes, pipes), path);
}

void writeVehicleFile(const QString& path, const VehicleDocument& document) {
    const QByteArray bytes = vehicleFileBytes(document);
    // What the reader would refuse is not written: the file's size is
    // refused by the writer, with the sizes, and anything else here.
    if (bytes.size() <= kVehicleFileMaxBytes) {
        try {
            // Parsing its own bytes catches what the writer alone does not, such as a recorded
            // separator that usableDecimalSeparator refuses. Such an error is reported as a write
            // error for the path.
            parseVehicleFile(bytes, path);
        } catch (const VehicleFileError& e) {
            throw writeError(
                path,
                QStringLiteral("program nie odczytałby go (%1)").arg(QString::fromUtf8(e.what())));
        }
    }
    writeFile(path, bytes, kVehicleFileMaxBytes);
}

VehicleDocument loadVehicleFile(const QString& path, EditableSheet& sheet, TestPageValues& page,
                                char decimalSeparator) {
    // The sheet is written here, while the test page values come back through page for the caller.
    VehicleDocument document = readVehicleFile(path, Pipes::GivenOnPurpose);
    applyDocument(document, sheet, decimalSeparator);
    page = testPageOf(document, decimalSeparator);
    return document;
}

void saveVehicleFile(const QString& path, const VehicleSheet& sheet, const TestPage& page,
                     char decimalSeparator, const std::string& name) {
    // An empty name takes the file name without its suffix, through vehicleNameOfPath.
    writeVehicleFile(path, documentOf(sheet, page, decimalSeparator,
                                      name.empty() ? vehicleNameOfPath(path).toStdString() : name));
}

ConditionTexts assessmentConditionsOf(const VehicleDocument& document, char decimalSeparator) {
    if (!document.assessment) {
        return defaultConditionTexts(decimalSeparator);
    }
    // Condition texts are converted like sheet fields, with the file's recorded separator.
    const StoredConditions& stored = *document.assessment;
    const auto text = [&](const StoredText& t) {
        return t.fieldText(decimalSeparator, document.decimalSeparator);
    };
    ConditionTexts texts;
    texts.speedsKmh = stored.speedsKmh;
    texts.permittedSpeed = text(stored.permittedSpeed);
    texts.gradient = text(stored.gradient);
    texts.adhesionLimit = text(stored.adhesionLimit);
    texts.curve = stored.curve;
    return texts;
}

void setAssessmentConditions(VehicleDocument& document, const ConditionTexts& conditions,
                             char decimalSeparator) {
    // Conditions equal to the defaults remove the section, so a file keeps one only when it
    // differs; assessmentConditionsOf then gives the same defaults back.
    if (conditions == defaultConditionTexts(decimalSeparator)) {
        document.assessment.reset();
        return;
    }
    StoredConditions stored;
    stored.speedsKmh = conditions.speedsKmh;
    stored.permittedSpeed = StoredText::fromField(conditions.permittedSpeed, decimalSeparator);
    stored.gradient = StoredText::fromField(conditions.gradient, decimalSeparator);
    stored.adhesionLimit = StoredText::fromField(conditions.adhesionLimit, decimalSeparator);
    stored.curve = conditions.curve;
    document.assessment = stored;
}

QString vehicleNameOfPath(const QString& path) {
    if (isStandardStream(path)) {
        return QStringLiteral("bez nazwy");  // standard input has no name
    }
    QString name = QFileInfo(path).fileName();
    const QString suffix = QStringLiteral(".") + QLatin1String(kVehicleFileSuffix);
    // The suffix is dropped whatever the case of its letters; a name without it is kept whole.
    if (name.endsWith(suffix, Qt::CaseInsensitive)) {
        name.chop(suffix.size());
    }
    return name;
}

}  // namespace welkor
