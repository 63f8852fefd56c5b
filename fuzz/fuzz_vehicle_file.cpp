// The vehicle file reader on any bytes: it ends either with one message that
// names the file, or with a document that loads into a sheet under both
// separators, writes back to the same document, keeps every number a number
// and, in a file that records its separator, every other text a text that
// reads back as it was written. A sheet written into the file leaves a file
// that reads as that sheet and holds every other member as it was.

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <exception>
#include <string>

#include "fuzzsupport.h"
#include "numberreader.h"
#include "staticbrakeforce.h"
#include "vehiclefile.h"

using namespace welkor;
using welkor::fuzzing::check;
using welkor::fuzzing::fail;

namespace {

bool numberUnder(const std::string& text, char separator) {
    try {
        readNumber(text, separator);
    } catch (const WelkorError&) {
        return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    VehicleDocument document;
    try {
        document = parseVehicleFile(bytes, QStringLiteral("pojazd.json"));
    } catch (const VehicleFileError& e) {
        const std::string message = e.what();
        check(message.rfind("„pojazd.json”: ", 0) == 0, "a message without the file: " + message);
        return 0;
    } catch (const std::exception& e) {
        fail(std::string("the reader let another error out: ") + e.what());
    }

    try {
        check(parseVehicleFile(vehicleFileBytes(document), QStringLiteral("a.json")) == document,
              "the document written back reads as another");
    } catch (const VehicleFileError& e) {
        fail(std::string("the document written back is refused: ") + e.what());
    }
    for (const char separator : {',', '.'}) {
        SheetValues sheet(separator);
        applyDocument(document, sheet, separator);
        const TestPageValues page = testPageOf(document, separator);
        const VehicleDocument again = documentOf(sheet, page, separator, document.name);
        for (int i = 0; i < kSheetFieldCount; ++i) {
            const StoredText& stored = document.fields[static_cast<std::size_t>(i)];
            const StoredText& kept = again.fields[static_cast<std::size_t>(i)];
            if (stored.number) {
                check(kept == stored, "a number that does not stay one: " + stored.text);
            } else if (document.decimalSeparator) {
                // A text the writer kept as typed (no number where it was
                // written) is no number anywhere.
                check(kept.number || !numberUnder(stored.text, *document.decimalSeparator),
                      "a number that stays no text: " + stored.text);
                check(!kept.number || numberUnder(stored.text, *document.decimalSeparator),
                      "a text that became a number: " + stored.text);
                check(kept.fieldText(*document.decimalSeparator, again.decimalSeparator) ==
                          stored.text,
                      "a text that does not read back as written: " + stored.text);
            }
        }
        check(!document.speed.number || again.speed == document.speed,
              "a speed that does not stay a number: " + document.speed.text);
        check(again.bearings == document.bearings && again.material == document.material &&
                  again.rMode == document.rMode && again.sweep == document.sweep &&
                  again.clear == document.clear,
              "lists or switches changed by loading");
        (void)computeStaticBrakeForce(readSheetNumbers(sheet, separator));
    }

    const VehicleFile file{QStringLiteral("pojazd.json"), document, bytes};
    const QJsonObject before = QJsonDocument::fromJson(bytes).object();
    for (const char separator : {',', '.'}) {
        SheetValues other(separator);
        other.setText(SheetField::Mass, "55");
        const VehicleDocument typed = documentOf(other, TestPageValues{}, separator);
        const VehicleFile written = withSheetWritten(file, typed, separator, false);
        VehicleDocument reread;
        try {
            reread = parseVehicleFile(written.bytes, QStringLiteral("a.json"));
        } catch (const VehicleFileError& e) {
            fail(std::string("a file with a sheet written into it is refused: ") + e.what());
        }
        check(reread == written.document, "a file with a sheet written into it reads as another");
        check(sheetContentsOf(reread, separator) == sheetContentsOf(typed, separator),
              "a sheet written into a file reads back as another");
        const QJsonObject after = QJsonDocument::fromJson(written.bytes).object();
        for (auto member = before.begin(); member != before.end(); ++member) {
            check(member.key() == QLatin1String("sheet") || member.key() == QLatin1String("test") ||
                      after.value(member.key()) == member.value(),
                  "a member the sheet changed: " + member.key().toStdString());
        }
    }
    return 0;
}
