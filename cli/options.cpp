#include "options.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <initializer_list>

#include "decimalseparator.h"
#include "fileerror.h"
#include "filewriter.h"
#include "numberreader.h"
#include "presets.h"
#include "vehiclefile.h"

namespace welkor::cli {

namespace {

// What each field means, for --help; the window's caption and the unit come
// from the sheet's own table.
constexpr std::pair<SheetField, const char*> kFieldMeanings[] = {
    {SheetField::Mass, "vehicle mass"},
    {SheetField::OwnMass, "tare (own mass)"},
    {SheetField::RotatingMass, "rotating-mass allowance, per cent of the tare; 100 adds none"},
    {SheetField::Cylinders, "number of brake cylinders"},
    {SheetField::Diameter, "brake cylinder diameter: 8\", 9\", 10\", 12\", 14\" or 16\""},
    {SheetField::Pressure, "brake cylinder pressure limit"},
    {SheetField::Axles, "number of axles"},
    {SheetField::Lever, "lever (not used by the calculations)"},
    {SheetField::RiggingRatio, "brake rigging ratio"},
    {SheetField::Efficiency, "brake rigging efficiency as a fraction"},
    {SheetField::BlocksPerAxle, "brake blocks per axle"},
    {SheetField::Spring, "cylinder return spring force"},
    {SheetField::Adjuster, "slack adjuster force"},
    {SheetField::Pawl, "pawl (not used by the calculations)"},
};

const char* fieldMeaning(SheetField field) {
    for (const auto& [f, meaning] : kFieldMeanings) {
        if (f == field) {
            return meaning;
        }
    }
    return "";
}

// The unit as --help shows it: Polish units are international ones, but
// "cal" is the inch.
QString unitSuffix(const SheetFieldInfo& info) {
    const QString unit = QString::fromUtf8(info.unit);
    if (unit.isEmpty() || unit == QLatin1String("cal")) {
        return {};
    }
    return QStringLiteral(" [%1]").arg(unit);
}

constexpr const char* kDescription =
    "The static brake force and the brake test of one railway vehicle, or of a\n"
    "fleet of vehicles kept in vehicle files.\n\n"
    "Commands:\n"
    "  static  total block force (kN) and braking ratio (%) of the sheet\n"
    "  test    brake test run: one stop from --speed, or a sweep of stops\n"
    "          at 0, 5, 10 ... km/h up to it; --plot draws its chart\n"
    "  trace   the course of one stop from --speed, one row per model step\n"
    "          (time, speed, brake pipe, cylinder, distance, block force)\n"
    "  report  a PDF report of the vehicle: its sheet, static results, the\n"
    "          test's stops and chart (--output FILE.pdf)\n\n"
    "The sheet starts from the default vehicle, or from a vehicle file\n"
    "(--sheet) or a known vehicle (--preset); then each field option sets\n"
    "one field's text, read exactly as the window reads it. Numbers are read\n"
    "and written with the decimal separator of the regional settings\n"
    "(LC_ALL, LC_NUMERIC, LANG) unless --decimal-separator is given; the\n"
    "default texts follow that separator. JSON and CSV write numbers with a\n"
    "point, each with the digits of the precision it is stored in (9\n"
    "significant digits for single precision, 17 for double).\n\n"
    "A sweep of one vehicle computes its stops --jobs at a time; several\n"
    "--sheet files compute every vehicle (--jobs at a time). The output is\n"
    "that of one job, vehicles in the order given. A report of several\n"
    "vehicles is one PDF per vehicle in the folder --output, named after\n"
    "each file (x.pdf, x-2.pdf ... where two files share a name), or one\n"
    "document with --combined. In CSV and JSON a fleet's vehicle is the\n"
    "path of its file as given.\n\n"
    "Files are written whole or not at all: an output that cannot be written\n"
    "(a full disk, a size limit) leaves the file that was there untouched. A\n"
    "device or a FIFO given as an output is written into, never replaced. \"-\"\n"
    "is standard output for --write-sheet, --plot (a PNG) and --output, which\n"
    "then carries that file alone, and standard input for --sheet. A report\n"
    "or a chart that would overwrite a vehicle file read is refused\n"
    "(--write-sheet may write back the one file it started from).\n\n"
    "Exit status:\n"
    "  0  every calculation ran\n"
    "  1  a calculation failed: the static calculation fell back to \"0\"\n"
    "     (the field and the reason on standard error), an error ended a\n"
    "     test run, a vehicle of a fleet could not be read or computed, or\n"
    "     an output file or standard output could not be written\n"
    "  2  usage error, or the one vehicle file given cannot be read";

// Picks one of a fixed set of words; anything else is a usage error.
int choice(const QCommandLineParser& parser, const QString& option, const QStringList& words) {
    const QString value = parser.value(option);
    const auto index = words.indexOf(value);
    if (index < 0) {
        throw UsageError{QStringLiteral("--%1 must be %2, not '%3'")
                             .arg(option, words.join(QLatin1Char('|')), value)};
    }
    return static_cast<int>(index);
}

char separatorOption(const QString& value) {
    // One character that cannot be part of a number otherwise.
    if (value.size() != 1 || value.at(0).unicode() >= 0x80 ||
        !usableDecimalSeparator(value.at(0).toLatin1())) {
        throw UsageError{
            "--decimal-separator takes one ASCII character other than a digit, a sign, E or a "
            "space"};
    }
    return value.at(0).toLatin1();
}

// The report of each vehicle file in the folder, named after the file and
// made unique in the order given: x.pdf, x-2.pdf, x-3.pdf ...
QStringList reportFilesIn(const QString& folder, const QStringList& sheetFiles) {
    QStringList files;
    QSet<QString> taken;
    for (const QString& sheet : sheetFiles) {
        const QString base = vehicleNameOfPath(sheet);
        QString name = base;
        for (int n = 2; taken.contains(name); ++n) {
            name = base + u'-' + QString::number(n);
        }
        taken.insert(name);
        files << QDir(folder).filePath(name + QStringLiteral(".pdf"));
    }
    return files;
}

// Where the call's files go: no two outputs on one file, no output on a
// vehicle file it reads (but --write-sheet may write back the one vehicle
// file it started from), and at most one of them on standard output.
void checkOutputs(const Invocation& call) {
    QList<std::pair<QString, QString>> outputs;  // option, file
    if (!call.writeSheet.isEmpty()) {
        outputs.append({QStringLiteral("--write-sheet"), call.writeSheet});
    }
    if (!call.plot.isEmpty()) {
        outputs.append({QStringLiteral("--plot"), call.plot});
    }
    if (!call.reportFiles.isEmpty()) {
        for (const QString& file : call.reportFiles) {
            outputs.append({QStringLiteral("--output"), file});
        }
    } else if (!call.output.isEmpty()) {
        outputs.append({QStringLiteral("--output"), call.output});
    }
    int toStandardOutput = 0;
    for (qsizetype i = 0; i < outputs.size(); ++i) {
        const auto& [option, file] = outputs[i];
        if (isStandardStream(file)) {
            ++toStandardOutput;
            continue;
        }
        for (const QString& sheet : call.sheetFiles) {
            if (!isStandardStream(sheet) && option != QLatin1String("--write-sheet") &&
                sameFile(file, sheet)) {
                throw UsageError{
                    QStringLiteral("%1 '%2' would overwrite the vehicle file '%3' it reads")
                        .arg(option, file, sheet)};
            }
        }
        for (qsizetype j = 0; j < i; ++j) {
            if (!isStandardStream(outputs[j].second) && sameFile(file, outputs[j].second)) {
                throw UsageError{QStringLiteral("%1 and %2 both name the file '%3'")
                                     .arg(outputs[j].first, option, file)};
            }
        }
    }
    if (toStandardOutput > 1) {
        throw UsageError{"only one output can go to standard output (-)"};
    }
}

}  // namespace

bool Invocation::fileToStandardOutput() const {
    return isStandardStream(writeSheet) || isStandardStream(plot) || isStandardStream(output);
}

const char* usageText() {
    return "Usage: welkor-cli static [SHEET OPTIONS] [--format text|json]\n"
           "       welkor-cli test   [SHEET OPTIONS] [--speed TEXT] [--sweep] "
           "[--format text|json|csv] [--plot FILE]\n"
           "       welkor-cli trace  [SHEET OPTIONS] [--speed TEXT] [--format csv|json]\n"
           "       welkor-cli report [SHEET OPTIONS] [--speed TEXT] [--sweep] --output "
           "FILE.pdf|FOLDER [--combined]\n"
           "       SHEET OPTIONS: [--sheet FILE ... | --preset NAME] [--mass TEXT ...]\n"
           "       welkor-cli --help | --version\n";
}

Invocation parseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(kDescription));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument("command", "static, test, trace or report");

    parser.addOption({"sheet",
                      "Vehicle file to start from (instead of the default vehicle); give it "
                      "several times for a fleet; - for standard input.",
                      "file"});
    parser.addOption({"preset", "Known vehicle written first: 412Za-P, 412Za-L or 111A.", "name"});
    const char helpSeparator = systemDecimalSeparator();
    for (const SheetFieldInfo& info : sheetFields()) {
        parser.addOption(
            {QString::fromLatin1(info.key),
             QStringLiteral("%1%2 (\"%3\"), default \"%4\".")
                 .arg(QString::fromUtf8(fieldMeaning(info.field)), unitSuffix(info),
                      QString::fromUtf8(info.label),
                      QString::fromStdString(defaultFieldText(info.field, helpSeparator))),
             "text"});
    }
    parser.addOption(
        {"bearings", "Axle bearings (\"Łożyska\"): rolling (default) or plain.", "kind"});
    parser.addOption(
        {"material", "Brake block material (\"Materiał\"): P10Bg (default) or P10Bgu.", "name"});
    parser.addOption({"r-mode", "R mode (\"R\"): on or off (default).", "state"});
    parser.addOption({"speed",
                      "test, trace, report: start speed in km/h (\"Prędkość\"), default \"100\".",
                      "text"});
    parser.addOption(
        {"sweep", "test, report: stops at 0, 5, 10 ... km/h up to the speed (\"Wykres\")."});
    parser.addOption({"write-sheet",
                      "Write the sheet the options built to this vehicle file, after the "
                      "calculation; - for standard output.",
                      "file"});
    parser.addOption({"jobs",
                      "Vehicles of a fleet computed at once, or the stops of one vehicle's "
                      "sweep; default: the number of cores.",
                      "n"});
    parser.addOption({"decimal-separator",
                      "One character that replaces the separator of the regional settings.",
                      "char"});
    parser.addOption({"plot",
                      "test: draw the chart of the run into this file after it: PNG, SVG or PDF "
                      "by the extension, 1200 x 800; - for a PNG on standard output.",
                      "file"});
    parser.addOption({"output",
                      "report: the PDF file (the folder, for several vehicles without "
                      "--combined); - for standard output.",
                      "file"});
    parser.addOption({"combined", "report: one document for all the vehicles."});
    parser.addOption({"format",
                      "static: text or json; test: text, json or csv; trace: csv or json. "
                      "Default text (trace: csv).",
                      "format"});

    if (!parser.parse(arguments)) {
        throw UsageError{parser.errorText()};
    }
    // Printed by the caller, who checks that standard output took them.
    Invocation call;
    if (parser.isSet(help)) {
        call.shownText = parser.helpText();
        return call;
    }
    if (parser.isSet(version)) {
        call.shownText = QCoreApplication::applicationName() + u' ' +
                         QCoreApplication::applicationVersion() + u'\n';
        return call;
    }
    // A file option given an empty name would be silently ignored.
    for (const char* option : {"sheet", "write-sheet", "plot", "output"}) {
        for (const QString& value : parser.values(option)) {
            if (value.isEmpty()) {
                throw UsageError{QStringLiteral("--%1 needs a file name, not an empty text")
                                     .arg(QLatin1String(option))};
            }
        }
    }

    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty()) {
        throw UsageError{"no command given"};
    }
    if (positional.size() > 1) {
        throw UsageError{QStringLiteral("unexpected argument '%1'").arg(positional.at(1))};
    }
    const QString command = positional.at(0);
    const QStringList commands = {"static", "test", "trace", "report"};
    if (!commands.contains(command)) {
        throw UsageError{QStringLiteral("unknown command '%1'").arg(command)};
    }
    call.command = static_cast<Command>(commands.indexOf(command));
    // The options each command takes beyond the sheet's.
    const struct {
        const char* option;
        std::initializer_list<Command> commands;
    } commandOptions[] = {
        {"speed", {Command::Test, Command::Trace, Command::Report}},
        {"sweep", {Command::Test, Command::Report}},
        {"plot", {Command::Test}},
        {"output", {Command::Report}},
        {"combined", {Command::Report}},
        {"format", {Command::Static, Command::Test, Command::Trace}},
        {"write-sheet", {Command::Static, Command::Test}},
    };
    for (const auto& [option, takers] : commandOptions) {
        if (parser.isSet(option) &&
            std::find(takers.begin(), takers.end(), call.command) == takers.end()) {
            throw UsageError{QStringLiteral("the %1 command takes no --%2").arg(command, option)};
        }
    }

    if (call.command == Command::Trace) {
        call.format = Format::Csv;
    }
    if (parser.isSet("format")) {
        const QStringList allowed = call.command == Command::Static ? QStringList{"text", "json"}
                                    : call.command == Command::Test
                                        ? QStringList{"text", "json", "csv"}
                                        : QStringList{"csv", "json"};
        const QString word = allowed.at(choice(parser, "format", allowed));
        call.format = word == QLatin1String("json")  ? Format::Json
                      : word == QLatin1String("csv") ? Format::Csv
                                                     : Format::Text;
    }
    call.plot = parser.value("plot");
    call.output = parser.value("output");
    call.combined = parser.isSet("combined");
    if (call.command == Command::Report && call.output.isEmpty()) {
        throw UsageError{"report needs --output FILE.pdf"};
    }
    call.decimalSeparator = parser.isSet("decimal-separator")
                                ? separatorOption(parser.value("decimal-separator"))
                                : '\0';  // the regional settings', filled in by the caller

    call.sheetFiles = parser.values("sheet");
    if (call.sheetFiles.count(QStringLiteral("-")) > 1) {
        throw UsageError{"--sheet - reads standard input, which can be read once"};
    }
    if (parser.isSet("preset")) {
        if (!call.sheetFiles.isEmpty()) {
            throw UsageError{"--preset and --sheet both say where the sheet starts: give one"};
        }
        const Preset* preset = findPreset(parser.value("preset").toStdString());
        if (preset == nullptr) {
            throw UsageError{QStringLiteral("unknown preset '%1' (412Za-P, 412Za-L or 111A)")
                                 .arg(parser.value("preset"))};
        }
        call.edits.presetKey = preset->key;
    }
    for (const SheetFieldInfo& info : sheetFields()) {
        const QString key = QString::fromLatin1(info.key);
        if (parser.isSet(key)) {
            call.edits.texts.emplace_back(info.field, parser.value(key).toStdString());
        }
    }
    if (parser.isSet("bearings")) {
        call.edits.bearingIndex = choice(parser, "bearings", {"rolling", "plain"});
    }
    if (parser.isSet("material")) {
        call.edits.materialIndex = choice(parser, "material", {"P10Bg", "P10Bgu"});
    }
    if (parser.isSet("r-mode")) {
        call.edits.rMode = choice(parser, "r-mode", {"off", "on"}) == 1;
    }
    if (parser.isSet("speed")) {
        call.speedText = parser.value("speed").toStdString();
    }
    call.sweep = parser.isSet("sweep");

    call.writeSheet = parser.value("write-sheet");
    if (!call.writeSheet.isEmpty() && call.sheetFiles.size() > 1) {
        throw UsageError{"--write-sheet writes one vehicle: give at most one --sheet"};
    }
    if (call.sheetFiles.size() > 1 && (call.command == Command::Trace || !call.plot.isEmpty())) {
        throw UsageError{"trace and --plot take one vehicle: give at most one --sheet"};
    }
    if (call.command == Command::Report && call.sheetFiles.size() > 1 && !call.combined) {
        const QFileInfo folder(call.output);
        if (isStandardStream(call.output) ||
            call.output.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) ||
            (folder.exists() && !folder.isDir())) {
            throw UsageError{QStringLiteral("several vehicles make one report each, in a "
                                            "folder, and '%1' is no folder: give a folder to "
                                            "--output, or --combined for one document")
                                 .arg(call.output)};
        }
        call.reportFiles = reportFilesIn(call.output, call.sheetFiles);
    }
    if (call.fileToStandardOutput() && parser.isSet("format")) {
        throw UsageError{"--format: standard output carries the file written to '-' alone"};
    }
    checkOutputs(call);
    call.jobs = QThread::idealThreadCount();
    if (parser.isSet("jobs")) {
        bool ok = false;
        call.jobs = parser.value("jobs").toInt(&ok);
        if (!ok || call.jobs < 1 || call.jobs > 1024) {
            throw UsageError{QStringLiteral("--jobs takes a whole number from 1 to 1024, not '%1'")
                                 .arg(parser.value("jobs"))};
        }
    }
    call.jobs = std::max(call.jobs, 1);
    return call;
}

}  // namespace welkor::cli
