/*
 * Parses the welkor-cli command line into an Invocation. The option table's rows are registered
 * with a QCommandLineParser, and the first positional word picks the command. Help or version text
 * returns early, before a command is required. Each option that is set is checked against the
 * command and applied by its own row. Then the options' combinations and the outputs are checked,
 * all before any work. Unknown options and commands get a suggestion from an edit distance,
 * falling back to a unique prefix. The help is built from the same rows, filtered per command.
 */
#include "commandline.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QThread>

#include <algorithm>

#include "decimalseparator.h"
#include "designcommands.h"
#include "fileerror.h"
#include "filewriter.h"
#include "optiontable.h"
#include "outputs.h"
#include "partcommands.h"
#include "vehiclefile.h"

namespace welkor::cli {

namespace {

constexpr const char* kIntroduction =
    "The static brake force and the brake test of one railway vehicle, or of a\n"
    "fleet of vehicles kept in vehicle files.\n\n";

constexpr const char* kDescription =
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
    "assess runs a stop from each curve speed assessed and gives the braked\n"
    "weight percentage λ of each and the lowest, the largest adhesion an axle\n"
    "demands (τ), the braking energy and the largest power per wheel, and the\n"
    "flags (N/Q above 85 %, τ above the adhesion limit). One vehicle is\n"
    "assessed under the conditions its file keeps, each option over them;\n"
    "several vehicles under the options' conditions alone (the defaults\n"
    "otherwise), side by side in one table. A report states the assessment\n"
    "of each vehicle, and a combined report of several starts with their\n"
    "table. A condition that does not read or hold is a usage error.\n\n"
    "Exit status:\n"
    "  0  every calculation ran\n"
    "  1  a calculation failed: the static calculation failed (no figures;\n"
    "     the field and the reason on standard error), an error ended a\n"
    "     test run, a vehicle of a fleet could not be read or computed, a\n"
    "     margin study would not fit in the memory left or memory ran out,\n"
    "     or an output file or standard output could not be written\n"
    "  2  usage error, or the one vehicle file given cannot be read; every\n"
    "     output is checked before any work: a chart's extension (.png, .svg,\n"
    "     .pdf), the folder a file goes in, a name that is a folder";

// The report of each vehicle file in the folder, named after the file and
// made unique in the order given: x.pdf, x-2.pdf, x-3.pdf ...
QStringList reportFilesIn(const QString& folder, const QStringList& sheetFiles) {
    // The first file whose name gives x gets x, and later ones x-2, x-3 and so on, in the order
    // given. For example a/x, b/x and c/x give x.pdf, x-2.pdf and x-3.pdf. A file whose own name
    // is x-2, coming after those, finds x-2 taken and becomes x-2-2.
    QStringList files;
    QSet<QString> taken;
    for (const QString& sheet : sheetFiles) {
        const QString base = vehicleNameOfPath(sheet);
        QString name = base;
        // Counting restarts at 2 for each file and stops at the first suffix not yet given out.
        for (int n = 2; taken.contains(name); ++n) {
            name = base + u'-' + QString::number(n);
        }
        taken.insert(name);
        files << QDir(folder).filePath(name + QStringLiteral(".pdf"));
    }
    return files;
}

// The commands, each with its meaning folded under it.
QString commandsHelp() {
    QString text = QStringLiteral("Commands:\n");
    for (const CommandRow& command : commandTable()) {
        // The name is padded to 8 characters, so each meaning starts in column 11 after the
        // two-space indent.
        const QString name = QString::fromLatin1(command.name).leftJustified(8);
        QString line = QStringLiteral("  ") + name;
        for (const QString& word : QString::fromUtf8(command.meaning).split(u' ')) {
            // A word that would take the line past 72 characters starts a new line indented by 10
            // spaces. This only happens once the line holds a word of the meaning, so an overlong
            // word stays on the line it was put on rather than leaving the name, or an indent,
            // alone.
            if (line.size() + 1 + word.size() > 72 &&
                line.trimmed().size() > name.trimmed().size()) {
                text += line + u'\n';
                line = QString(10, u' ');
            } else if (!line.endsWith(u' ')) {
                line += u' ';
            }
            line += word;
        }
        text += line + u'\n';
    }
    return text + u'\n';
}

// Each law option gives the blocks a law and selects its material: of two
// or three, one would be taken and the others dropped unsaid.
void checkOneLaw(const SheetEdits& edits) {
    // A --law counts whether it gave coefficients or a named law.
    QStringList given;
    if (edits.lawCoefficients || edits.lawSet) {
        given << QStringLiteral("--law");
    }
    if (!edits.lawTableFile.isEmpty()) {
        given << QStringLiteral("--law-table");
    }
    if (edits.constantMu) {
        given << QStringLiteral("--constant-mu");
    }
    // One law alone passes. For two or three, the message lists all but the last joined by commas,
    // then the last after the conjunction.
    if (given.size() > 1) {
        const QString last = given.takeLast();
        throw UsageError(
            QStringLiteral("%1 i %2 podają różne prawa tarcia klocka: podaj jedno z nich")
                .arg(given.join(QStringLiteral(", ")), last));
    }
}

// What the options say together: the outputs they name, the vehicles they
// take.
void checkCombinations(Invocation& call) {
    // Runs before any output is checked. The later checks may rely on what this sets, such as
    // reportFiles.
    if (call.command == Command::Report && call.output.isEmpty()) {
        throw UsageError("report needs --output FILE.pdf");
    }
    if (call.edits.presetKey != nullptr && !call.sheetFiles.isEmpty()) {
        throw UsageError("--preset and --sheet both say where the sheet starts: give one");
    }
    checkOneLaw(call.edits);
    if (!call.writeSheet.isEmpty() && call.sheetFiles.size() > 1) {
        throw UsageError("--write-sheet writes one vehicle: give at most one --sheet");
    }
    if (call.sheetFiles.size() > 1 && call.command == Command::Trace) {
        throw UsageError("trace takes one vehicle: give at most one --sheet");
    }
    // Several vehicles without --combined make one PDF each, so --output must be a folder. It is
    // refused when it is standard output, ends in .pdf in any case, or names something that exists
    // and is not a folder. A folder that does not exist yet passes.
    if (call.command == Command::Report && call.sheetFiles.size() > 1 && !call.combined) {
        const QFileInfo folder(call.output);
        if (isStandardStream(call.output) ||
            call.output.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) ||
            (folder.exists() && !folder.isDir())) {
            throw UsageError(QStringLiteral("several vehicles make one report each, in a "
                                            "folder, and '%1' is no folder: give a folder to "
                                            "--output, or --combined for one document")
                                 .arg(call.output));
        }
        // The file names are fixed here, from the folder and the sheet files in the order given.
        call.reportFiles = reportFilesIn(call.output, call.sheetFiles);
    }
    checkDesignCall(call);
    checkShardCall(call);
    // Checked after the design and shard checks: a file written to standard output is all that
    // stream carries, so an explicit --format has nowhere to go.
    if (call.fileToStandardOutput() && call.formatGiven) {
        throw UsageError("--format: standard output carries the file written to '-' alone");
    }
}

// Which commands an option row is for, as --help says it.
QString commandsOf(Commands commands) {
    // An option every command takes gets no prefix. Any other gets its commands' names in table
    // order, such as "static, test: ".
    if (commands == kEveryCommand) {
        return {};
    }
    QStringList names;
    for (const CommandRow& command : commandTable()) {
        if (commands & commandBit(command.command)) {
            names << QString::fromLatin1(command.name);
        }
    }
    return names.join(QStringLiteral(", ")) + QStringLiteral(": ");
}

// The names of the commands.
QStringList commandNames() {
    QStringList names;
    for (const CommandRow& command : commandTable()) {
        names << QString::fromLatin1(command.name);
    }
    return names;
}

// The options a command takes (every option when none is named), and
// those of the help.
QStringList optionNames(const std::vector<OptionRow>& rows, std::optional<Command> command) {
    // The help options and --version are always candidates, so a slip in --hepl is suggested
    // --help.
    QStringList names = {QStringLiteral("help"), QStringLiteral("help-all"),
                         QStringLiteral("version")};
    for (const OptionRow& row : rows) {
        // With no command named, every row's name is a candidate.
        if (!command || (row.commands & commandBit(*command))) {
            names << row.name;
        }
    }
    return names;
}

// The edits (a character put in, left out or changed) that make one name
// the other.
qsizetype editDistance(const QString& a, const QString& b) {
    // Levenshtein distance kept in two rows of |b|+1 cells. previous starts as 0..|b|, the cost of
    // building b's prefixes from nothing.
    std::vector<qsizetype> previous(static_cast<std::size_t>(b.size()) + 1);
    std::vector<qsizetype> current(previous.size());
    for (std::size_t j = 0; j < previous.size(); ++j) {
        previous[j] = static_cast<qsizetype>(j);
    }
    for (qsizetype i = 1; i <= a.size(); ++i) {
        current[0] = i;
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const auto at = static_cast<std::size_t>(j);
            // Diagonal step: free when the characters match, one edit when they differ. Deletion
            // and insertion come from the cell above and the cell to the left.
            const qsizetype changed = previous[at - 1] + (a.at(i - 1) == b.at(j - 1) ? 0 : 1);
            current[at] = std::min({previous[at] + 1, current[at - 1] + 1, changed});
        }
        // After the swap previous holds the row just finished, so back() is the distance for all
        // of a and b. An empty a returns b's length.
        std::swap(previous, current);
    }
    return previous.back();
}

// ": did you mean PREFIX+name?" for the name nearest to `given`: a slip of
// a character or two (one in three of the name's), or the beginning of one
// name alone; empty when no name is that near.
QString nearestName(const QString& given, const QStringList& names, const QString& prefix) {
    QString nearest;
    // fewest is only read once nearest holds a name, so its first value does not matter.
    qsizetype fewest = 0;
    for (const QString& name : names) {
        const qsizetype edits = editDistance(given, name);
        // Strictly fewer edits replaces the candidate, so on a tie the name listed first wins.
        if (nearest.isEmpty() || edits < fewest) {
            nearest = name;
            fewest = edits;
        }
    }
    // The allowance grows with the longer name's length: up to 3 characters allow 0, 4 to 6 allow
    // 1, and 7 or more allow 2. For example, for mas against mass the longer length is 4, (4-1)/3
    // = 1, and the distance is 1, so mass is suggested.
    const qsizetype allowed =
        std::min<qsizetype>(2, (std::max(given.size(), nearest.size()) - 1) / 3);
    if (nearest.isEmpty() || fewest > allowed) {
        nearest.clear();
        // The prefix fallback needs at least two characters given, and only a prefix of exactly
        // one name suggests it.
        if (given.size() >= 2) {
            for (const QString& name : names) {
                if (name.startsWith(given)) {
                    if (!nearest.isEmpty()) {
                        return {};  // the beginning of several
                    }
                    nearest = name;
                }
            }
        }
    }
    return nearest.isEmpty() ? QString()
                             : QStringLiteral(": did you mean %1%2?").arg(prefix, nearest);
}

QString nearestOption(const QString& given, const QStringList& names) {
    return nearestName(given, names, QStringLiteral("--"));
}

// What --help says of an option: for one command, only the words that
// command takes; for several, which commands take it.
QString meaningFor(const OptionRow& row, std::optional<Command> command) {
    // Under --help-all and the general help, the meaning is prefixed with the commands that take
    // the option.
    if (!command) {
        return commandsOf(row.commands) + row.meaning;
    }
    // wordsOf must give at least one word, since the first is read unchecked and is named as the
    // default. For example, single and train give "single or train (default single)."
    if (row.wordsOf) {
        const QStringList words = row.wordsOf(*command);
        QString list = words.first();
        for (qsizetype i = 1; i < words.size(); ++i) {
            list += (i + 1 == words.size() ? QStringLiteral(" or ") : QStringLiteral(", ")) +
                    words.at(i);
        }
        return QStringLiteral("%1 (default %2).").arg(list, words.first());
    }
    return row.meaning;
}

// --help and --help-all, as the help lists them.
void addHelpOptions(QCommandLineParser& parser) {
    parser.addOption(
        QCommandLineOption({QStringLiteral("?"), QStringLiteral("h"), QStringLiteral("help")},
                           QStringLiteral("This help; after a command, that command's options.")));
    parser.addOption(
        QCommandLineOption(QStringLiteral("help-all"), QStringLiteral("Every command's options.")));
}

// The help: with `all`, every command's options; for a command, its own;
// otherwise those every command takes, and where to find the rest.
QString helpText(const std::vector<OptionRow>& rows, std::optional<Command> command, bool all) {
    // A parser used only to lay out the help text. The options it lists are not the ones parsing
    // uses.
    QCommandLineParser shown;
    QString description;
    if (command) {
        // The command came from namedCommand, so it is in the table and row can be dereferenced.
        const auto row = std::find_if(commandTable().begin(), commandTable().end(),
                                      [&](const CommandRow& r) { return r.command == *command; });
        description = QStringLiteral("welkor-cli %1: %2.\n\nEvery option: welkor-cli --help-all.")
                          .arg(QString::fromLatin1(row->name), QString::fromUtf8(row->meaning));
    } else {
        description =
            QString::fromUtf8(kIntroduction) + commandsHelp() + QString::fromUtf8(kDescription);
        if (!all) {
            description += QStringLiteral(
                "\n\nThe options below are those of every command; a command's own: "
                "welkor-cli COMMAND --help; every option: welkor-cli --help-all.");
        }
    }
    shown.setApplicationDescription(description);
    addHelpOptions(shown);
    shown.addVersionOption();
    shown.addPositionalArgument("command", commandNames().join(QStringLiteral(", ")));
    for (const OptionRow& row : rows) {
        // --help-all lists every row, a command's --help lists the rows that command takes, and
        // the bare --help lists only the rows every command takes.
        const bool listed = all       ? true
                            : command ? (row.commands & commandBit(*command)) != 0
                                      : row.commands == kEveryCommand;
        if (!listed) {
            continue;
        }
        // Under --help-all the meaning names its commands rather than giving one command's words.
        const QString meaning = meaningFor(row, all ? std::nullopt : command);
        if (row.valueName.isEmpty()) {
            shown.addOption(QCommandLineOption(row.name, meaning));
        } else {
            shown.addOption(QCommandLineOption(row.name, meaning, row.valueName));
        }
    }
    return shown.helpText();
}

}  // namespace

const char* usageText() {
    return "Usage: welkor-cli static [SHEET OPTIONS] [--format text|json]\n"
           "       welkor-cli test   [SHEET OPTIONS] [--speed TEXT] [--sweep] "
           "[--format text|json|csv] [--plot FILE]\n"
           "       welkor-cli trace  [SHEET OPTIONS] [--speed TEXT] [--format csv|json]\n"
           "       welkor-cli report [SHEET OPTIONS] [--speed TEXT] [--sweep] --output "
           "FILE.pdf|FOLDER [--combined]\n"
           "       welkor-cli assess [SHEET OPTIONS] [--speeds 100,120] [--max-speed KMH] "
           "[--gradient PERMILLE]\n"
           "                         [--adhesion-limit X] [--curve single|train] "
           "[--format text|json|csv] [--shard K/N]\n"
           "       welkor-cli etcs   [SHEET OPTIONS] [--train-length M] [--category "
           "passenger|freight]\n"
           "                         [--position P|G] [assess's conditions] "
           "[--format text|json|csv]\n"
           "       welkor-cli solve  [SHEET OPTIONS] --vary FIELD --target FIGURE=VALUE\n"
           "                         [--low VALUE] [--high VALUE] [--format text|json] "
           "[--write-sheet FILE]\n"
           "       welkor-cli margins [SHEET OPTIONS] --figure FIGURE [--tolerance "
           "FIELD=AMOUNT]…\n"
           "                         [--samples N] [--seed S] [--friction-sigma SIGMA] [--limit "
           "VALUE]\n"
           "                         [--format text|json|csv] [--plot FILE] [--jobs N]\n"
           "                         [--shard K/N --output PART]\n"
           "       welkor-cli margins --sheet FILE --sheet FILE… --figure FIGURE … [--shard K/N]\n"
           "       welkor-cli margins --merge PART… [--format text|json|csv] [--plot FILE]\n"
           "       SHEET OPTIONS: [--sheet FILE]… or [--preset NAME], then the fields: "
           "[--mass TEXT] …\n"
           "       welkor-cli [COMMAND] --help | --help-all | --version\n";
}

namespace {

// What a command line that did not parse is told: the nearest option to an
// unknown one, or the parser's own words.
UsageError parseError(const QCommandLineParser& parser, const std::vector<OptionRow>& rows,
                      std::optional<Command> named) {
    const QStringList unknown = parser.unknownOptionNames();
    // No unknown option means another failure, such as a missing value, and the parser's own text
    // says which.
    if (unknown.isEmpty()) {
        return UsageError(parser.errorText());
    }
    // The parser gives names without dashes, so a one-letter name is put back with one dash and
    // any longer name with two.
    const QString given =
        (unknown.first().size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) +
        unknown.first();
    return UsageError(
        QStringLiteral("unknown option %1%2")
            .arg(quotedArgument(given), nearestOption(unknown.first(), optionNames(rows, named))));
}

// The help or the version, when asked for.
std::optional<QString> shownText(const QCommandLineParser& parser,
                                 const std::vector<OptionRow>& rows, std::optional<Command> named,
                                 const QCommandLineOption& version) {
    // --help-all is checked first, then --help, then --version, so the first of these that is set
    // decides the text.
    if (parser.isSet(QStringLiteral("help-all"))) {
        return helpText(rows, std::nullopt, true);
    }
    if (parser.isSet(QStringLiteral("help"))) {
        return helpText(rows, named, false);
    }
    if (parser.isSet(version)) {
        return QCoreApplication::applicationName() + u' ' + QCoreApplication::applicationVersion() +
               u'\n';
    }
    return std::nullopt;
}

// Each option given, in the table's order, by its own row.
void applyOptions(const QCommandLineParser& parser, const std::vector<OptionRow>& rows,
                  const QString& command, bool merging, Invocation& call) {
    // Options are applied in table order, not in the order typed, so a row may rely on rows before
    // it having run.
    for (const OptionRow& row : rows) {
        if (!parser.isSet(row.name)) {
            continue;
        }
        // Every option is known to the parser, so an option another command takes is refused here
        // with its command. The suggestion is drawn from the current command's options.
        if (!(row.commands & commandBit(call.command))) {
            throw UsageError(QStringLiteral("the %1 command takes no --%2%3")
                                 .arg(command, row.name,
                                      nearestOption(row.name, optionNames(rows, call.command))));
        }
        // Options without a value name are flags and get an empty list.
        const QStringList values =
            row.valueName.isEmpty() ? QStringList() : parser.values(row.name);
        if (values.size() > 1 && !row.repeatable) {
            // Which of two values was meant is not for the tool to guess.
            throw UsageError(
                QStringLiteral("--%1 was given %2 times (%3 and %4): it takes one value")
                    .arg(row.name)
                    .arg(values.size())
                    .arg(quotedArgument(values.at(0)), quotedArgument(values.at(1))));
        }
        // A merge's study is the one its parts carry.
        static const QStringList kMergeTakes = {"merge", "format", "plot", "jobs",
                                                "decimal-separator"};
        // The command check comes first, so under --merge an option margins does not take still
        // reports the command. Then only the listed options may go with --merge.
        if (merging && !kMergeTakes.contains(row.name)) {
            throw UsageError(QStringLiteral("--merge takes the study from its parts: give no "
                                            "--%1")
                                 .arg(row.name));
        }
        row.apply(values, call);
    }
}

// Every option of the table, with its value's name where it takes one.
void addOptions(QCommandLineParser& parser, const std::vector<OptionRow>& rows) {
    // Every option is registered for every command, so one the command does not take parses and
    // reaches applyOptions' clearer message rather than being unknown.
    for (const OptionRow& row : rows) {
        if (row.valueName.isEmpty()) {
            parser.addOption(QCommandLineOption(row.name, row.meaning));
        } else {
            parser.addOption(QCommandLineOption(row.name, row.meaning, row.valueName));
        }
    }
}

// The command, if the first word names one.
std::optional<Command> namedCommand(const QStringList& positional) {
    if (positional.isEmpty()) {
        return std::nullopt;
    }
    // The first word must match a command's name exactly. Any other word, including a near miss,
    // gives no command.
    const auto row = std::find_if(
        commandTable().begin(), commandTable().end(),
        [&](const CommandRow& command) { return positional.at(0) == QLatin1String(command.name); });
    return row == commandTable().end() ? std::nullopt : std::optional<Command>(row->command);
}

}  // namespace

Invocation parseCommandLine(const QStringList& arguments) {
    // The table is built with the system's decimal separator, which the default texts follow.
    const std::vector<OptionRow> rows = optionTable(systemDecimalSeparator());
    QCommandLineParser parser;
    addHelpOptions(parser);
    const QCommandLineOption version = parser.addVersionOption();
    addOptions(parser, rows);

    const bool parsed = parser.parse(arguments);
    // The positional words and the command are found before a failed parse is reported, so the
    // error can suggest from that command's options.
    const QStringList positional = parser.positionalArguments();
    const std::optional<Command> named = namedCommand(positional);
    if (!parsed) {
        throw parseError(parser, rows, named);
    }
    Invocation call;
    // Printed by the caller, who checks that standard output took them.
    if (std::optional<QString> shown = shownText(parser, rows, named, version)) {
        call.shownText = std::move(*shown);
        return call;
    }

    if (positional.isEmpty()) {
        throw UsageError("no command given");
    }
    // The parts of a merge may follow it as arguments of their own, as the
    // shell expands part-*.welkor-part.
    const bool merging =
        named && *named == Command::Margins && parser.isSet(QStringLiteral("merge"));
    // Extra words are refused before an unknown command is, so a second word is reported even when
    // the first names no command.
    if (positional.size() > 1 && !merging) {
        throw UsageError(
            QStringLiteral("unexpected argument %1").arg(quotedArgument(positional.at(1))));
    }
    if (!named) {
        throw UsageError(QStringLiteral("unknown command %1%2")
                             .arg(quotedArgument(positional.at(0)),
                                  nearestName(positional.at(0), commandNames(), {})));
    }
    const QString command = positional.at(0);
    call.command = *named;
    // csv is the default for trace. It is set before the options are applied, so a --format given
    // overrides it.
    if (call.command == Command::Trace) {
        call.format = Format::Csv;
    }
    // One job per thread the system reports, never fewer than one; --jobs applied next overrides
    // it.
    call.jobs = std::max(QThread::idealThreadCount(), 1);

    applyOptions(parser, rows, command, merging, call);
    if (merging) {
        // The positional parts are appended after the options are applied, following whatever
        // --merge put in the list.
        call.design.mergeParts << positional.mid(1);
    }

    // Combinations come before outputs: checkCombinations sets the report files that an output
    // check may look at.
    checkCombinations(call);
    checkOutputs(call);
    return call;
}

}  // namespace welkor::cli
