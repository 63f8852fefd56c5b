#pragma once
// welkor-cli's call: what it asks for, as the command line says it
// (commandline.h reads it). Nothing here computes.

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "conditiontexts.h"
#include "conversionmodel.h"
#include "designoptions.h"
#include "errors.h"
#include "lambdacurve.h"
#include "sheet.h"
#include "testrun.h"

namespace welkor::cli {

inline constexpr int kExitOk = 0;
// The calculation failed: a static calculation that fell back, an error that
// ended a test run, a vehicle of a fleet that could not be computed, an
// output that could not be written (standard output included).
inline constexpr int kExitFailed = 1;
// The call itself is wrong (options, values, a vehicle file that cannot be
// read when only one is given).
inline constexpr int kExitUsage = 2;

// A usage error: reported with the short usage text, exit status 2.
class UsageError : public WelkorError {
  public:
    explicit UsageError(const QString& message)
        : WelkorError(message.toStdString(), ErrorKind::Usage) {}
};

// A value of the command line as a usage error quotes it: 'abc', and a
// long one cut, its length said ('abcd…' (100000 characters)).
QString quotedArgument(const QString& value);

enum class Command {
    Static,  // static brake force and braking ratio
    Test,    // a brake test run
    Trace,   // the course of one stop, step by step
    Report,  // a PDF report of each vehicle: sheet, results, run and chart
    Assess,  // the brake assessment: λ, τ, energy and power, vehicles side by side
    // the value of a field that meets a target
    Solve,
    // the tolerance band and a Monte Carlo study of a figure
    Margins,
    // what a train-protection onboard unit makes of the vehicle's λ
    Etcs,
};
enum class Format { Text, Json, Csv };

// What the options write into a sheet, in this order, after the vehicle file
// or preset it starts from.
struct SheetEdits {
    const char* presetKey = nullptr;  // a known vehicle written first
    std::vector<std::pair<SheetField, std::string>> texts;
    std::optional<int> bearingIndex;
    std::optional<int> materialIndex;
    std::optional<bool> rMode;
    // The friction laws and the position; each also selects its material
    // unless --material is given.
    std::optional<std::array<std::string, 5>> lawCoefficients;  // --law
    std::optional<std::size_t> lawSet;                          // --law with a named set instead
    QString lawTableFile;                                       // --law-table
    std::optional<std::string> constantMu;                      // --constant-mu
    std::optional<BrakePosition> position;                      // --position
    std::optional<std::string> gFillTime;                       // --g-fill-time
};

struct Invocation {
    // --help or --version: the text to print, and nothing else is done.
    QString shownText;
    Command command = Command::Static;
    Format format = Format::Text;
    bool formatGiven = false;  // --format was given
    // --decimal-separator as given; without it, the regional settings'.
    std::optional<char> separatorOption;
    // The separator in force, once the caller has resolved the one above.
    char decimalSeparator = '.';
    QStringList sheetFiles;  // --sheet, in the order given
    SheetEdits edits;
    std::optional<std::string> speedText;  // --speed
    bool sweep = false;
    int jobs = 1;
    QString writeSheet;     // --write-sheet; "-" is standard output, as for the next two
    QString plot;           // test --plot: the chart of the run drawn into this file
    QString output;         // report --output
    bool combined = false;  // report --combined: one document for every vehicle
    // report of several vehicles without --combined: the file of each, in
    // the folder --output, named after its vehicle file and made unique in
    // the order given (x.pdf, x-2.pdf, ...).
    QStringList reportFiles;
    ConditionEdits conditionEdits;  // assess, report, solve, margins, etcs
    DesignCall design;              // solve and margins

    // Whether the call draws (a chart or a report) and so needs Qt Gui.
    bool draws() const { return command == Command::Report || !plot.isEmpty(); }
    // Whether a file goes to standard output ("-"), which then carries
    // nothing else: the results are not printed.
    bool fileToStandardOutput() const;
};

}  // namespace welkor::cli
