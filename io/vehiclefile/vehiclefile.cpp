/*
 * Reads and writes vehicle files: a JSON object holding format, version, an optional decimal
 * separator, a name, and sheet, test and optional assessment sections. Each field text is a
 * StoredText: either a number normalised to '.', or an as-typed text kept with the separator it
 * was typed under. parseVehicleFile checks size, UTF-8, JSON syntax, out-of-range numbers and
 * repeated keys, then reads each section through ObjectReader. vehicleFileBytes writes a new file
 * in four-space layout through ObjectWriter. withSheetWritten rewrites only the sections that
 * changed, merging them into the file's own bytes so that unknown keys and the key order survive.
 * writeVehicleFile parses the bytes once more before writing them.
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
#include <utility>
#include <vector>

#include "errors.h"
#include "filewriter.h"
#include "numberreader.h"

namespace welkor {

namespace {

// By the list index: the keys of the core's list items.
template <std::size_t N>
constexpr std::array<const char*, N> choiceKeys(const std::array<ChoiceInfo, N>& choices) {
    // The index of a key in these arrays is the value that reading casts to Bearings,
    // BlockMaterial or BrakePosition, and that writing casts back to an index.
    std::array<const char*, N> keys{};
    for (std::size_t i = 0; i < N; ++i) {
        keys[i] = choices[i].key;
    }
    return keys;
}
// If the choice array does not hold 2 entries, this initialisation does not compile.
constexpr std::array<const char*, 2> kBearingWords = choiceKeys(kBearingChoices);
constexpr std::array<const char*, kMaterialChoices.size()> kMaterialWords =
    choiceKeys(kMaterialChoices);
constexpr std::array<const char*, 2> kPositionWords = choiceKeys(kPositionChoices);
// The optional keys of the laws in the sheet section.
constexpr const char* kPositionKey = "position";
constexpr const char* kGFillTimeKey = "g-fill-time";
constexpr const char* kCoefficientsKey = "law-coefficients";
constexpr const char* kSpeedTableKey = "law-table";
constexpr const char* kForceTableKey = "law-force-table";
constexpr const char* kConstantMuKey = "constant-mu";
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

// Being [[noreturn]] lets callers such as word() end on a call to fail without returning a value.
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
    ObjectReader(const QJsonObject& object, const QString& fileName)
        : object_(object), fileName_(fileName) {}

    bool has(const char* key) const { return object_.contains(QLatin1String(key)); }

    // Undefined means the key is absent. A key present with null is returned as is, and the typed
    // readers below refuse it.
    QJsonValue required(const char* key) const {
        const QJsonValue value = object_.value(QLatin1String(key));
        if (value.isUndefined()) {
            fail(fileName_, QStringLiteral("brak pola %1").arg(quoted(QString::fromUtf8(key))));
        }
        return value;
    }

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
        // The comparison is exact and case-sensitive; the index of the first match is returned.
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

    // The five coefficients of the parametric law, each as a field text.
    std::array<StoredText, 5> coefficients(const char* key) const {
        // Exactly five entries are taken. Each one is checked as storedText checks a field, and
        // every message names the whole key, not the entry's place.
        const QJsonValue value = required(key);
        if (!value.isArray() || value.toArray().size() != 5) {
            failKey(fileName_, key, "musi być listą pięciu współczynników k1…k5");
        }
        std::array<StoredText, 5> stored;
        const QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < 5; ++i) {
            stored[static_cast<std::size_t>(i)] = storedValue(key, array.at(i));
        }
        return stored;
    }

    // A field text: a number written with "." or {"as-typed": text}.
    StoredText storedText(const char* key) const { return storedValue(key, required(key)); }

  private:
    // "0.32" gives {"0.32", true}, and {"as-typed": "0,32"} gives {"0,32", false}, with any other
    // keys of that object ignored. A bare JSON number such as 0.32 is refused, because a number
    // must be a string so that its digits stay as written.
    StoredText storedValue(const char* key, const QJsonValue& value) const {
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
        try {
            readNumber(text, '.');
        } catch (const WelkorError&) {
            fail(fileName_, QStringLiteral("pole %1 nie jest liczbą zapisaną z kropką: %2")
                                .arg(quoted(QString::fromUtf8(key)),
                                     quotedValue(QString::fromStdString(text))));
        }
        return StoredText{text, true};
    }

    QJsonObject object_;
    QString fileName_;
};

// Qt reads every JSON number as a double, so a whole number is told apart by comparing it with its
// floor. The integer check runs first, so 1.5 gets that message rather than a version message.
// Anything above kVehicleFileVersion is called newer, and anything below 1 is called unknown.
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
    // The text is wrapped in a one-element array so that Qt escapes it; for example, a"b comes out
    // as "a\"b" once the brackets are cut.
    const QByteArray array =
        QJsonDocument(QJsonArray{QString::fromStdString(text)}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);  // without [ and ]
}

// A number is stored as a JSON string, not a JSON number, so its digits come back exactly as they
// were written.
QByteArray jsonStoredText(const StoredText& stored) {
    if (stored.number) {
        return jsonString(stored.text);
    }
    return "{\"" + QByteArray(kAsTyped) + "\": " + jsonString(stored.text) + "}";
}

QByteArray jsonBool(bool value) {
    return value ? "true" : "false";
}

// Members of one object, one per line, in the order they were added.
class ObjectWriter {
  public:
    // At depth d, members are indented by 4(d + 1) spaces and the closing brace by 4d; at depth 1
    // that is 8 spaces and 4.
    explicit ObjectWriter(int depth) : depth_(depth) {}
    void add(const char* key, const QByteArray& json) { addKeyed(jsonString(key), json); }
    // `keyToken`: the key with its quotes, escaped as written.
    void addKeyed(const QByteArray& keyToken, const QByteArray& json) {
        members_.append(QByteArray(4 * (depth_ + 1), ' ') + keyToken + ": " + json);
    }
    QByteArray json() const {
        return "{\n" + members_.join(",\n") + "\n" + QByteArray(4 * depth_, ' ') + "}";
    }

  private:
    int depth_;
    QByteArrayList members_;
};

// The members of an object a writer writes, by key; an empty value leaves
// the key out.
using Members = std::vector<std::pair<QString, QByteArray>>;

// Members with an empty value are skipped, so an unset optional key never appears in a new
// section.
QByteArray objectJson(const Members& members, int depth) {
    ObjectWriter object(depth);
    for (const auto& [key, json] : members) {
        if (!json.isEmpty()) {
            object.addKeyed(jsonString(key.toStdString()), json);
        }
    }
    return object.json();
}

// The number that Qt's parser stopped at, when it is a number in JSON's
// grammar that a double cannot hold ("1e400", "-1e400", "1e-400"): the
// parser calls it an illegal number, as it does "1e" or "-".
std::optional<QString> numberOutOfRange(const QByteArray& bytes, qsizetype end) {
    // Walks back from Qt's error offset over the characters a number may hold, to find where the
    // number starts.
    const auto partOfNumber = [](char c) {
        return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
    };
    qsizetype begin = std::min(end, bytes.size());
    while (begin > 0 && partOfNumber(bytes[begin - 1])) {
        --begin;
    }
    const char* first = bytes.constData() + begin;
    const char* last = bytes.constData() + std::min(end, bytes.size());
    double value = 0;
    const std::from_chars_result result = std::from_chars(first, last, value);
    // A span counts only when from_chars reads it to its end and reports it out of range. "1e"
    // stops early and "-" does not read at all, so both give nullopt and fall through to the
    // general JSON error.
    if (first == last || result.ptr != last || result.ec != std::errc::result_out_of_range) {
        return std::nullopt;
    }
    return QString::fromLatin1(first, last - first);
}

// A key token's text, escapes decoded.
QString keyOfToken(const QByteArray& token) {
    return token.contains('\\')
               ? QJsonDocument::fromJson("[" + token + "]").array().at(0).toString()
               : QString::fromUtf8(token.mid(1, token.size() - 2));
}

// The first key given twice in one object of a document that Qt's parser
// took (which keeps one of the two values silently); keys compared as the
// texts they stand for, escapes decoded.
std::optional<QString> repeatedKey(const QByteArray& bytes) {
    struct Level {
        bool object;
        bool expectingKey;
        QSet<QString> keys;
    };
    std::vector<Level> levels;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '{' || c == '[') {
            // A new object expects a key first; an array never does, so strings in it are never
            // taken as keys.
            levels.push_back({c == '{', c == '{', {}});
        } else if (c == '}' || c == ']') {
            levels.pop_back();
        } else if (c == ',' && !levels.empty() && levels.back().object) {
            levels.back().expectingKey = true;
        } else if (c == '"') {
            const qsizetype begin = i;
            for (++i; bytes[i] != '"'; ++i) {
                // The character after a backslash is skipped, so \" does not end the string.
                i += bytes[i] == '\\';  // the escaped character is skipped
            }
            // A string that is a value, or an item of an array, is not a key.
            if (levels.empty() || !levels.back().expectingKey) {
                continue;
            }
            levels.back().expectingKey = false;
            const QString key = keyOfToken(bytes.mid(begin, i + 1 - begin));
            if (levels.back().keys.contains(key)) {
                return key;
            }
            levels.back().keys.insert(key);
        }
    }
    return std::nullopt;
}

// One member of the file's top object, its key and value as the bytes hold
// them.
struct RawMember {
    QByteArray keyToken;  // with its quotes and escapes
    QString key;
    QByteArray value;
};

// The members of an object in the file's order: `bytes` hold one JSON
// object (which Qt's parser took).
std::vector<RawMember> objectMembers(const QByteArray& bytes) {
    // Slices the object by hand, so each value keeps its bytes as the file has them: spacing,
    // digits and inner order. Like repeatedKey, it needs bytes that Qt took as one object, because
    // the indexing relies on that structure holding.
    qsizetype i = 0;
    const auto skipSpace = [&] {
        while (i < bytes.size() &&
               (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\n' || bytes[i] == '\r')) {
            ++i;
        }
    };
    const auto skipString = [&] {  // from the opening quote to past the closing one
        for (++i; bytes[i] != '"'; ++i) {
            i += bytes[i] == '\\';
        }
        ++i;
    };
    const auto skipValue = [&] {
        // Inside a container, each string is skipped whole, so a bracket inside a string does not
        // change the depth. The loop ends just past the bracket that brings the depth back to 0.
        if (bytes[i] == '"') {
            skipString();
            return;
        }
        if (bytes[i] == '{' || bytes[i] == '[') {
            int depth = 0;
            do {
                const char c = bytes[i];
                if (c == '"') {
                    skipString();
                    continue;
                }
                depth += (c == '{' || c == '[') ? 1 : (c == '}' || c == ']') ? -1 : 0;
                ++i;
            } while (depth > 0);
            return;
        }
        // A number, true, false or null.
        while (i < bytes.size() && QByteArrayView(",}] \t\n\r").indexOf(bytes[i]) < 0) {
            ++i;
        }
    };
    std::vector<RawMember> members;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        i = 3;  // a byte order mark
    }
    skipSpace();
    ++i;  // {
    skipSpace();
    // The loop ends at the object's closing brace, the first member start that is not a quote.
    while (bytes[i] == '"') {
        const qsizetype keyBegin = i;
        skipString();
        RawMember member;
        member.keyToken = bytes.mid(keyBegin, i - keyBegin);
        member.key = keyOfToken(member.keyToken);
        skipSpace();
        ++i;  // :
        skipSpace();
        const qsizetype valueBegin = i;
        skipValue();
        member.value = bytes.mid(valueBegin, i - valueBegin);
        members.push_back(std::move(member));
        skipSpace();
        if (bytes[i] == ',') {
            ++i;
            skipSpace();
        }
    }
    return members;
}

// The two separators swapped, in a text written under one and read under
// the other.
std::string swapped(std::string text, char one, char other) {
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

// Index 0 is SingleVehicle and index 1 is Train, which is what readConditionsSection relies on
// when it maps the word's index.
std::array<const char*, 2> curveWords() {
    return {lambdaCurveInfo(LambdaCurve::SingleVehicle).key,
            lambdaCurveInfo(LambdaCurve::Train).key};
}

// Speeds are written as plain JSON integers, not as StoredText. Train length and category are
// empty when unset, so a merge removes them from the file's section.
Members conditionsMembers(const StoredConditions& conditions) {
    QByteArrayList speeds;
    for (int speed : conditions.speedsKmh) {
        speeds.append(QByteArray::number(speed));
    }
    const auto key = [](Condition condition) { return QString::fromUtf8(conditionKey(condition)); };
    // An empty value leaves the key out (and takes it out of a file).
    return {{key(Condition::Speeds), "[" + speeds.join(", ") + "]"},
            {key(Condition::PermittedSpeed), jsonStoredText(conditions.permittedSpeed)},
            {key(Condition::Gradient), jsonStoredText(conditions.gradient)},
            {key(Condition::AdhesionLimit), jsonStoredText(conditions.adhesionLimit)},
            {key(Condition::Curve), jsonString(lambdaCurveInfo(conditions.curve).key)},
            {key(Condition::TrainLength),
             conditions.trainLength ? jsonStoredText(*conditions.trainLength) : QByteArray()},
            {key(Condition::Category), conditions.category
                                           ? jsonString(trainCategoryInfo(*conditions.category).key)
                                           : QByteArray()}};
}

// A JSON value as the file has it, for a message.
QString jsonText(const QJsonValue& value) {
    // The value is shown as JSON writes it, so a string keeps its quotes and 100.5 stays 100.5.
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
        // The clamp keeps the cast to int defined for any double the file holds; for example, 1e30
        // becomes 1000 before lambdaCurveRow looks it up.
        if (!item.isDouble() || speed != std::floor(speed) ||
            lambdaCurveRow(static_cast<int>(std::clamp(speed, -1.0, 1000.0))) == nullptr) {
            fail(fileName, QStringLiteral("pole %1 może zawierać tylko prędkości krzywej oceny "
                                          "100, 120, 140 i 160, a zawiera %2")
                               .arg(quoted(QString::fromUtf8(key)), quotedValue(jsonText(item))));
        }
        // A speed already taken is refused, so each speed appears once.
        if (std::find(speeds.begin(), speeds.end(), static_cast<int>(speed)) != speeds.end()) {
            fail(fileName, QStringLiteral("pole %1 podaje prędkość %2 więcej niż raz")
                               .arg(quoted(QString::fromUtf8(key)))
                               .arg(static_cast<int>(speed)));
        }
        speeds.push_back(static_cast<int>(speed));
    }
    // The speeds are sorted, so [140, 100] and [100, 140] read as the same {100, 140}.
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
    conditions.curve = reader.word(conditionKey(Condition::Curve), curveWords()) == 0
                           ? LambdaCurve::SingleVehicle
                           : LambdaCurve::Train;
    // Train length and category are optional: when absent, they stay unset, and
    // assessmentConditionsOf gives their defaults.
    if (reader.has(conditionKey(Condition::TrainLength))) {
        conditions.trainLength = reader.storedText(conditionKey(Condition::TrainLength));
    }
    if (reader.has(conditionKey(Condition::Category))) {
        const std::array<const char*, 2> words = {trainCategories()[0].key,
                                                  trainCategories()[1].key};
        // Only the first two train categories are accepted words; the word's index picks the
        // category.
        conditions.category = trainCategories()[static_cast<std::size_t>(reader.word(
                                                    conditionKey(Condition::Category), words))]
                                  .category;
    }
    return conditions;
}

constexpr const char* kSheetKey = "sheet";
constexpr const char* kTestKey = "test";

// The sheet keys go in sheetFields order, then bearings, material and r-mode, then the law keys.
// Position P and each unset law text give an empty value, which leaves the key out.
Members sheetMembers(const VehicleDocument& document) {
    Members sheet;
    for (const SheetFieldInfo& info : sheetFields()) {
        sheet.emplace_back(QString::fromUtf8(info.key),
                           jsonStoredText(document.fields[static_cast<std::size_t>(info.field)]));
    }
    sheet.emplace_back(QStringLiteral("bearings"),
                       jsonString(kBearingWords[static_cast<std::size_t>(document.bearings)]));
    sheet.emplace_back(QStringLiteral("material"),
                       jsonString(kMaterialWords[static_cast<std::size_t>(document.material)]));
    sheet.emplace_back(QStringLiteral("r-mode"), jsonBool(document.rMode));
    // The laws' keys, each left out where it holds the default.
    const StoredLaws& laws = document.laws;
    const auto optional = [](const std::optional<StoredText>& text) {
        return text ? jsonStoredText(*text) : QByteArray();
    };
    sheet.emplace_back(QString::fromLatin1(kPositionKey),
                       laws.position == BrakePosition::P
                           ? QByteArray()
                           : jsonString(kPositionWords[static_cast<std::size_t>(laws.position)]));
    sheet.emplace_back(QString::fromLatin1(kGFillTimeKey), optional(laws.gFillTime));
    QByteArray coefficients;
    if (laws.coefficients) {
        QByteArrayList items;
        for (const StoredText& k : *laws.coefficients) {
            items.append(jsonStoredText(k));
        }
        // Setting any one coefficient stores all five, since they are kept as one array.
        coefficients = "[" + items.join(", ") + "]";
    }
    sheet.emplace_back(QString::fromLatin1(kCoefficientsKey), coefficients);
    sheet.emplace_back(QString::fromLatin1(kSpeedTableKey), optional(laws.speedTable));
    sheet.emplace_back(QString::fromLatin1(kForceTableKey), optional(laws.forceTable));
    sheet.emplace_back(QString::fromLatin1(kConstantMuKey), optional(laws.constantMu));
    return sheet;
}

Members testMembers(const VehicleDocument& document) {
    return {{QStringLiteral("speed"), jsonStoredText(document.speed)},
            {QStringLiteral("sweep"), jsonBool(document.sweep)},
            {QStringLiteral("clear"), jsonBool(document.clear)}};
}

// The object of `old` (its bytes, as a file holds them) with `written` in
// place of its members of the same keys, in the object's order; the rest
// kept as they were, and written members it lacked at its end.
QByteArray mergedObject(const QByteArray& old, Members written, int depth) {
    ObjectWriter object(depth);
    for (const RawMember& member : objectMembers(old)) {
        const auto replaced = std::find_if(written.begin(), written.end(),
                                           [&](const auto& w) { return w.first == member.key; });
        if (replaced == written.end()) {
            object.addKeyed(member.keyToken, member.value);
            continue;
        }
        if (!replaced->second.isEmpty()) {
            object.addKeyed(member.keyToken, replaced->second);
        }
        written.erase(replaced);
    }
    for (const auto& [key, json] : written) {
        if (!json.isEmpty()) {
            object.addKeyed(jsonString(key.toStdString()), json);
        }
    }
    return object.json();
}

// A text read under the separator in force, stored as a file under
// `record` (none: a file without the record) stores it.
StoredText storedUnder(const StoredText& stored, std::optional<char> storedRecord,
                       std::optional<char> record, char decimalSeparator) {
    if (stored.number) {
        return stored;  // written with "." whatever the record
    }
    const std::string field = stored.fieldText(decimalSeparator, storedRecord);
    return StoredText{record ? swapped(field, decimalSeparator, *record) : field, false};
}

// The document's texts as a file under `record` stores them.
VehicleDocument underRecord(VehicleDocument document, std::optional<char> record,
                            char decimalSeparator) {
    // convert reads document.decimalSeparator as the stored record, so the new record is set only
    // after every text has been converted.
    const auto convert = [&](StoredText& text) {
        text = storedUnder(text, document.decimalSeparator, record, decimalSeparator);
    };
    std::for_each(document.fields.begin(), document.fields.end(), convert);
    convert(document.speed);
    StoredLaws& laws = document.laws;
    for (std::optional<StoredText>* text :
         {&laws.gFillTime, &laws.speedTable, &laws.forceTable, &laws.constantMu}) {
        if (*text) {
            convert(**text);
        }
    }
    if (laws.coefficients) {
        std::for_each(laws.coefficients->begin(), laws.coefficients->end(), convert);
    }
    if (document.assessment) {
        convert(document.assessment->permittedSpeed);
        convert(document.assessment->gradient);
        convert(document.assessment->adhesionLimit);
        if (document.assessment->trainLength) {
            convert(*document.assessment->trainLength);
        }
    }
    document.decimalSeparator = record;
    return document;
}

// "Nie można zapisać pliku „…”: …": a file at the target that a writer
// would replace and that does not read as a vehicle file. Its reason
// without the file's name, which the sentence has given.
FileError notAVehicleFile(const QString& path, const QString& reason) {
    QString detail = reason;
    const QString named = quoted(path) + QStringLiteral(": ");
    if (detail.startsWith(named)) {
        detail.remove(0, named.size());
    }
    return keptFileError(
        path,
        QStringLiteral("plik już istnieje i program nie odczytuje go jako pojazdu: ") + detail);
}

}  // namespace

// With ',' in force, "0,32" gives {"0.32", true}, while "abc", which readNumber refuses, is kept
// as {"abc", false}.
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

// A number gets the separator in force in place of '.', so "0.32" reads "0,32" under ','. An
// as-typed text is swapped only when the file recorded a separator; when the two separators are
// the same, the swap leaves it unchanged.
std::string StoredText::fieldText(char decimalSeparator,
                                  std::optional<char> recordedSeparator) const {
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
    // An index outside the word arrays would have no key to write, so a sheet without a chosen
    // bearing or material cannot be stored.
    if (bearing < 0 || bearing > 1 || material < 0 ||
        material >= static_cast<int>(kMaterialWords.size())) {
        throw VehicleFileError("Łożyska i Materiał muszą mieć wybraną pozycję listy");
    }
    document.bearings = static_cast<Bearings>(bearing);
    document.material = static_cast<BlockMaterial>(material);
    document.rMode = sheet.rMode();
    // The laws' texts that are not the defaults.
    const LawTexts laws = sheet.lawTexts();
    const LawTexts defaults = defaultLawTexts(decimalSeparator);
    // A law text equal to the default under the same separator is not stored, so a file keeps law
    // keys only for laws that were changed.
    const auto stored = [&](const std::string& text, const std::string& defaultText) {
        return text == defaultText
                   ? std::nullopt
                   : std::optional<StoredText>(StoredText::fromField(text, decimalSeparator));
    };
    document.laws.position = laws.position;
    document.laws.gFillTime = stored(laws.gFillTime, defaults.gFillTime);
    // The five coefficients are compared as one array; a single changed entry stores all five.
    if (laws.coefficients != defaults.coefficients) {
        std::array<StoredText, 5> coefficients;
        for (std::size_t i = 0; i < coefficients.size(); ++i) {
            coefficients[i] = StoredText::fromField(laws.coefficients[i], decimalSeparator);
        }
        document.laws.coefficients = coefficients;
    }
    document.laws.speedTable = stored(laws.speedTable, defaults.speedTable);
    document.laws.forceTable = stored(laws.forceTable, defaults.forceTable);
    document.laws.constantMu = stored(laws.constantMu, defaults.constantMu);
    document.speed = StoredText::fromField(page.speedText(), decimalSeparator);
    document.sweep = page.sweepChecked();
    document.clear = page.clearChecked();
    return document;
}

// This is the reverse of documentOf. Texts are brought to the separator in force, and the laws
// start from their defaults, each overwritten only where the file keeps a text.
SheetContents sheetContentsOf(const VehicleDocument& document, char decimalSeparator) {
    SheetContents contents;
    for (std::size_t i = 0; i < contents.texts.size(); ++i) {
        contents.texts[i] =
            document.fields[i].fieldText(decimalSeparator, document.decimalSeparator);
    }
    contents.bearingIndex = static_cast<int>(document.bearings);
    contents.materialIndex = static_cast<int>(document.material);
    contents.rMode = document.rMode;
    // The defaults where the file keeps no text of its own.
    LawTexts laws = defaultLawTexts(decimalSeparator);
    const StoredLaws& stored = document.laws;
    const auto text = [&](const std::optional<StoredText>& kept, std::string& field) {
        if (kept) {
            field = kept->fieldText(decimalSeparator, document.decimalSeparator);
        }
    };
    laws.position = stored.position;
    text(stored.gFillTime, laws.gFillTime);
    if (stored.coefficients) {
        for (std::size_t i = 0; i < laws.coefficients.size(); ++i) {
            laws.coefficients[i] =
                (*stored.coefficients)[i].fieldText(decimalSeparator, document.decimalSeparator);
        }
    }
    text(stored.speedTable, laws.speedTable);
    text(stored.forceTable, laws.forceTable);
    text(stored.constantMu, laws.constantMu);
    contents.laws = laws;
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

// The top keys are written in a fixed order. The separator key is present only when the document
// records one, and the assessment section only when it is set.
QByteArray vehicleFileBytes(const VehicleDocument& document) {
    ObjectWriter top(0);
    top.add("format", jsonString(kVehicleFileFormat));
    top.add("version", QByteArray::number(kVehicleFileVersion));
    if (document.decimalSeparator) {
        top.add(kSeparatorKey, jsonString(std::string(1, *document.decimalSeparator)));
    }
    top.add("name", jsonString(document.name));
    top.add(kSheetKey, objectJson(sheetMembers(document), 1));
    top.add(kTestKey, objectJson(testMembers(document), 1));
    if (document.assessment) {
        top.add(kAssessmentKey, objectJson(conditionsMembers(*document.assessment), 1));
    }
    return top.json() + "\n";
}

// The checks run in order: size, UTF-8, out-of-range number, any other JSON error, top object,
// repeated keys, format and version, then the sections. The repeated-key scan and every byte walk
// after it need bytes that Qt has already parsed.
VehicleDocument parseVehicleFile(const QByteArray& bytes, const QString& fileName) {
    if (bytes.size() > kVehicleFileMaxBytes) {
        fail(fileName,
             QStringLiteral("plik jest większy niż %1").arg(sizeText(kVehicleFileMaxBytes)));
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8.decode(bytes);  // decodes only when made a QString
    if (utf8.hasError()) {
        fail(fileName, QStringLiteral("plik nie jest zapisany w UTF-8"));
    }
    QJsonParseError error{};
    const QJsonDocument json = QJsonDocument::fromJson(bytes, &error);
    if (error.error == QJsonParseError::IllegalNumber) {
        // Only an illegal number that is a well-formed number too large or too small for a double
        // gets its own message; any other illegal number falls through to the general one below.
        if (const std::optional<QString> number = numberOutOfRange(bytes, error.offset)) {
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
    if (const std::optional<QString> key = repeatedKey(bytes)) {
        fail(fileName, QStringLiteral("pole %1 występuje w jednym obiekcie więcej niż raz; plik "
                                      "pojazdu ma jedną wartość każdego pola")
                           .arg(quotedValue(*key)));
    }
    const ObjectReader top(json.object(), fileName);
    const std::string format = top.text("format");
    if (format != kVehicleFileFormat) {
        fail(fileName, QStringLiteral("to nie jest plik pojazdu Welkor (format %1)")
                           .arg(quoted(QString::fromStdString(format))));
    }
    checkVersion(top, fileName);

    VehicleDocument document;
    // Without this key, the document records no separator, and its as-typed texts are later shown
    // without any swap.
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
    // The name is optional; when absent, it stays empty.
    if (json.object().contains(QLatin1String("name"))) {
        document.name = top.text("name");
    }
    const ObjectReader sheet(top.object("sheet"), fileName);
    for (const SheetFieldInfo& info : sheetFields()) {
        document.fields[static_cast<std::size_t>(info.field)] = sheet.storedText(info.key);
    }
    document.bearings = static_cast<Bearings>(sheet.word("bearings", kBearingWords));
    document.material = static_cast<BlockMaterial>(sheet.word("material", kMaterialWords));
    // Position and the law texts below are optional; an absent one keeps its default, with
    // position left as StoredLaws sets it.
    document.rMode = sheet.boolean("r-mode");
    StoredLaws& laws = document.laws;
    if (sheet.has(kPositionKey)) {
        laws.position = static_cast<BrakePosition>(sheet.word(kPositionKey, kPositionWords));
    }
    const auto optionalText = [&](const char* key, std::optional<StoredText>& text) {
        if (sheet.has(key)) {
            text = sheet.storedText(key);
        }
    };
    optionalText(kGFillTimeKey, laws.gFillTime);
    if (sheet.has(kCoefficientsKey)) {
        laws.coefficients = sheet.coefficients(kCoefficientsKey);
    }
    optionalText(kSpeedTableKey, laws.speedTable);
    optionalText(kForceTableKey, laws.forceTable);
    optionalText(kConstantMuKey, laws.constantMu);
    const ObjectReader test(top.object("test"), fileName);
    document.speed = test.storedText("speed");
    document.sweep = test.boolean("sweep");
    document.clear = test.boolean("clear");
    if (json.object().contains(QLatin1String(kAssessmentKey))) {
        document.assessment = readConditionsSection(top.object(kAssessmentKey), fileName);
    }
    return document;
}

VehicleDocument readVehicleFile(const QString& path, Pipes pipes) {
    return parseVehicleFile(readFile(path, kVehicleFileMaxBytes, pipes), path);
}

// The file's bytes are kept with the document, so a later save can merge into them instead of
// rewriting the whole file.
VehicleFile readWholeVehicleFile(const QString& path, Pipes pipes) {
    QByteArray bytes = readFile(path, kVehicleFileMaxBytes, pipes);
    VehicleDocument document = parseVehicleFile(bytes, path);
    return {path, std::move(document), std::move(bytes)};
}

VehicleFile withSheetWritten(const VehicleFile& file, const VehicleDocument& written,
                             char decimalSeparator, bool conditionsWritten) {
    const VehicleDocument& old = file.document;
    const char s = decimalSeparator;
    const TestPageValues oldPage = testPageOf(old, s);
    const TestPageValues newPage = testPageOf(written, s);
    // Old and new are compared as they show under the separator in force, so a text that differs
    // only in storage form, number or as-typed, counts as unchanged. When nothing changed, the
    // file is returned as it was, bytes included.
    const bool sheetChanged = sheetContentsOf(old, s) != sheetContentsOf(written, s);
    const bool testChanged = oldPage.speed != newPage.speed || oldPage.sweep != newPage.sweep ||
                             oldPage.clear != newPage.clear;
    const bool conditionsChanged =
        conditionsWritten && assessmentConditionsOf(old, s) != assessmentConditionsOf(written, s);
    // The assessment is compared only when the caller writes conditions; saveVehicleFile passes
    // false, so a save of the sheet leaves the assessment section alone.
    if (!sheetChanged && !testChanged && !conditionsChanged) {
        return file;
    }
    // The texts as the file stores its own, so that those kept mean what
    // they meant.
    const VehicleDocument stored = underRecord(written, old.decimalSeparator, s);
    // The result starts from the old document. Each changed section is replaced from `stored`,
    // which is under the file's own record, so result.document keeps old.decimalSeparator and its
    // texts match the bytes.
    VehicleFile result{file.path, old, {}};
    VehicleDocument& document = result.document;
    Members top;
    const std::vector<RawMember> oldTop = objectMembers(file.bytes);
    // A section in place of the file's own, whose other keys it keeps.
    const auto section = [&](const char* key, const Members& members) {
        const auto oldSection = std::find_if(oldTop.begin(), oldTop.end(), [&](const RawMember& m) {
            return m.key == QLatin1String(key);
        });
        top.emplace_back(QString::fromUtf8(key), oldSection != oldTop.end()
                                                     ? mergedObject(oldSection->value, members, 1)
                                                     : objectJson(members, 1));
    };
    if (sheetChanged) {
        document.fields = stored.fields;
        document.bearings = stored.bearings;
        document.material = stored.material;
        document.rMode = stored.rMode;
        document.laws = stored.laws;
        section(kSheetKey, sheetMembers(document));
    }
    if (testChanged) {
        document.speed = stored.speed;
        document.sweep = stored.sweep;
        document.clear = stored.clear;
        section(kTestKey, testMembers(document));
    }
    if (conditionsChanged) {
        document.assessment = stored.assessment;
        if (document.assessment) {
            section(kAssessmentKey, conditionsMembers(*document.assessment));
        } else {
            // An empty value removes the assessment key from the file's top object.
            top.emplace_back(QString::fromUtf8(kAssessmentKey), QByteArray());
        }
    }
    // Top keys not listed in `top`, such as format, version, name and any unknown key, keep their
    // bytes and their place.
    result.bytes = mergedObject(file.bytes, top, 0) + "\n";
    return result;
}

VehicleFile newVehicleFile(const QString& path, const VehicleDocument& document) {
    return {path, document, vehicleFileBytes(document)};
}

void writeVehicleFile(const VehicleFile& file) {
    // What the reader would refuse is not written: the file's size is
    // refused by the writer, with the sizes, and anything else here.
    if (file.bytes.size() <= kVehicleFileMaxBytes) {
        try {
            parseVehicleFile(file.bytes, file.path);
        } catch (const VehicleFileError& e) {
            throw writeError(
                file.path,
                QStringLiteral("program nie odczytałby go (%1)").arg(QString::fromUtf8(e.what())));
        }
    }
    writeFile(file.path, file.bytes, kVehicleFileMaxBytes);
}

// Reads with pipes allowed and fills the sheet and test page from the document. The returned file
// can be passed back to saveVehicleFile as startedFrom.
VehicleFile loadVehicleFile(const QString& path, EditableSheet& sheet, TestPageValues& page,
                            char decimalSeparator) {
    VehicleFile file = readWholeVehicleFile(path, Pipes::GivenOnPurpose);
    applyDocument(file.document, sheet, decimalSeparator);
    page = testPageOf(file.document, decimalSeparator);
    return file;
}

void saveVehicleFile(const QString& path, const VehicleSheet& sheet, const TestPage& page,
                     char decimalSeparator, const VehicleFile* startedFrom) {
    const VehicleDocument written = documentOf(sheet, page, decimalSeparator);
    std::optional<VehicleFile> base;
    // A base is chosen in order. First comes startedFrom, when it is the same file and not a
    // standard stream, used without reading again. Next comes a regular file already at the path,
    // read and parsed, where an empty file gives no base. Last comes startedFrom for any other
    // path, so that its unknown keys carry over to the new file.
    if (startedFrom != nullptr && !isStandardStream(startedFrom->path) &&
        sameFile(startedFrom->path, path)) {
        base = *startedFrom;  // the document as the call read it
    } else if (replacesRegularFile(path)) {
        // Read once, here; a file that is not a vehicle's is not written over.
        QByteArray bytes;
        try {
            bytes = readFile(path, kVehicleFileMaxBytes);
            if (!bytes.isEmpty()) {
                base = VehicleFile{path, parseVehicleFile(bytes, path), bytes};
            }
        } catch (const FileError& e) {
            // Any failure to read or parse the existing file refuses the save, so that a file
            // which is not a vehicle's is not written over.
            throw notAVehicleFile(path, QString::fromUtf8(e.what()));
        }
    }
    if (!base && startedFrom != nullptr) {
        base = *startedFrom;
    }
    if (base) {
        // The merge is written to the path being saved, whichever file the base came from.
        base->path = path;
        writeVehicleFile(withSheetWritten(*base, written, decimalSeparator, false));
        return;
    }
    // Without any base, the new file has no assessment section, and its name is taken from the
    // path.
    VehicleDocument named = written;
    named.name = vehicleNameOfPath(path).toStdString();
    writeVehicleFile(newVehicleFile(path, named));
}

// Without an assessment section, every condition is at its default; with one, an absent train
// length or category still takes its default.
ConditionTexts assessmentConditionsOf(const VehicleDocument& document, char decimalSeparator) {
    if (!document.assessment) {
        return defaultConditionTexts(decimalSeparator);
    }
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
    const ConditionTexts defaults = defaultConditionTexts(decimalSeparator);
    texts.trainLength = stored.trainLength ? text(*stored.trainLength) : defaults.trainLength;
    texts.category = stored.category.value_or(defaults.category);
    return texts;
}

void setAssessmentConditions(VehicleDocument& document, const ConditionTexts& conditions,
                             char decimalSeparator) {
    // Conditions that are all at their defaults remove the section, so such a file has no
    // assessment key.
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
    const ConditionTexts defaults = defaultConditionTexts(decimalSeparator);
    // Each optional condition equal to its default stays unset, so it is left out of the written
    // section.
    if (conditions.trainLength != defaults.trainLength) {
        stored.trainLength = StoredText::fromField(conditions.trainLength, decimalSeparator);
    }
    if (conditions.category != defaults.category) {
        stored.category = conditions.category;
    }
    document.assessment = stored;
}

QString vehicleNameOfPath(const QString& path) {
    if (isStandardStream(path)) {
        return QStringLiteral("bez nazwy");  // standard input has no name
    }
    // The file's name with the vehicle suffix cut off, compared case-insensitively; a name with
    // any other suffix keeps it.
    QString name = QFileInfo(path).fileName();
    const QString suffix = QStringLiteral(".") + QLatin1String(kVehicleFileSuffix);
    if (name.endsWith(suffix, Qt::CaseInsensitive)) {
        name.chop(suffix.size());
    }
    return name;
}

}  // namespace welkor
