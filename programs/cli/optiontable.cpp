/*
 * Builds the tables the command line is read against: one row per command, and one row per option.
 * Each option row holds its name, a placeholder for its value, the kind of value, the words it
 * accepts, a mask of the commands that take it, a flag, a help text and a callback that writes the
 * option's values into an Invocation. Help texts are built with the decimal separator passed in,
 * so defaults and examples show the separator the user will type. The format callback reads
 * call.command, so the command must be set before the callbacks run. bashCompletion turns the same
 * two tables into a bash completion script, so completion always matches the options.
 */
#include "optiontable.h"

#include <QThread>

#include "conditiontexts.h"
#include "designparse.h"
#include "numberformat.h"
#include "numberreader.h"
#include "presets.h"

namespace welkor::cli {

namespace {

// One bit per command; rows OR these into a Commands mask, and a command takes an option when
// row.commands & commandBit(command) is nonzero.
constexpr Commands kTest = commandBit(Command::Test);
constexpr Commands kTrace = commandBit(Command::Trace);
constexpr Commands kReport = commandBit(Command::Report);
constexpr Commands kStatic = commandBit(Command::Static);
constexpr Commands kAssess = commandBit(Command::Assess);
constexpr Commands kSolve = commandBit(Command::Solve);
constexpr Commands kMargins = commandBit(Command::Margins);
constexpr Commands kEtcs = commandBit(Command::Etcs);

// The unit as --help shows it: Polish units are international ones, but
// "cal" is the inch.
QString unitSuffix(const SheetFieldInfo& info) {
    const QString unit = QString::fromUtf8(info.unit);
    // An empty unit and "cal" both add nothing. Any other unit is appended in brackets: a unit
    // "kN" gives " [kN]".
    if (unit.isEmpty() || unit == QLatin1String("cal")) {
        return {};
    }
    return QStringLiteral(" [%1]").arg(unit);
}

// The value of an option that takes one (the parser refuses it given
// twice).
const QString& lastValue(const QStringList& values) {
    // QStringList::last needs at least one entry, so every callback that calls this relies on
    // being given a non-empty list of values.
    return values.last();
}

// A file name; an empty one would be silently ignored.
QString fileName(const QString& option, const QString& value) {
    // "--output ''" is refused with "--output needs a file name, not an empty text". Without this
    // check the empty text would reach the Invocation, where an empty QString means the option was
    // not given.
    if (value.isEmpty()) {
        throw UsageError(QStringLiteral("--%1 needs a file name, not an empty text").arg(option));
    }
    return value;
}

// "K/N": shard K (from 0) of N shards.
std::pair<std::size_t, std::size_t> shardOption(const QString& value) {
    const QStringList numbers = value.split(u'/');
    bool okShard = false;
    bool okCount = false;
    // When the text does not split into exactly two parts ("3" or "1/2/3"), both numbers stay 0
    // and both ok flags stay false, so the check below refuses it.
    const qulonglong shard = numbers.size() == 2 ? numbers[0].toULongLong(&okShard) : 0;
    const qulonglong shards = numbers.size() == 2 ? numbers[1].toULongLong(&okCount) : 0;
    constexpr qulonglong kMostShards = 100000000;
    // For "3/8", shard 3 and shards 8 pass. "8/8" is refused because K must be below N, "0/0"
    // because N must be at least 1, and "1/200000000" because N is above the cap.
    if (!okShard || !okCount || shards < 1 || shards > kMostShards || shard >= shards) {
        throw UsageError(QStringLiteral("--shard takes K/N, N from 1 to %1 and K from 0 to N-1, "
                                        "not %2")
                             .arg(kMostShards)
                             .arg(quotedArgument(value)));
    }
    return {static_cast<std::size_t>(shard), static_cast<std::size_t>(shards)};
}

// The index of one of the option's words; anything else is a usage error.
int wordIndex(const QString& option, const QStringList& words, const QString& value) {
    // The match is exact and case-sensitive, so "Plain" does not match "plain". The index follows
    // the order of words, and each caller relies on that order to map the index back onto its own
    // table.
    const auto index = words.indexOf(value);
    if (index < 0) {
        throw UsageError(QStringLiteral("--%1 must be %2, not %3")
                             .arg(option, words.join(QLatin1Char('|')), quotedArgument(value)));
    }
    return static_cast<int>(index);
}

// "mass=", "pressure=": the words, each with the character after it.
QStringList withSuffix(QStringList words, QChar suffix) {
    // The list is taken by value, so the caller's list is left as it was. For example, ["mass",
    // "pressure"] with '=' becomes ["mass=", "pressure="].
    for (QString& word : words) {
        word += suffix;
    }
    return words;
}

// The keys are kept in the array's order. This lets the index that wordIndex returns for these
// words also index the same choices array, which the bearings, material and position callbacks
// rely on.
template <std::size_t N>
QStringList choiceWords(const std::array<ChoiceInfo, N>& choices) {
    QStringList words;
    for (const ChoiceInfo& choice : choices) {
        words << QString::fromLatin1(choice.key);
    }
    return words;
}

// "Axle bearings ("Łożyska"): rolling (roller bearings, default) or plain
// (plain bearings)."
template <std::size_t N>
QString choiceMeaning(const char* what, const char* caption,
                      const std::array<ChoiceInfo, N>& choices) {
    QStringList items;
    // Only the entry at index 0 is labelled default, so the table must list its default first.
    // With three choices the result reads "a (…, default) or b (…) or c (…)", because every item
    // is joined with " or ".
    for (std::size_t i = 0; i < N; ++i) {
        items << QStringLiteral("%1 (%2%3)")
                     .arg(QString::fromLatin1(choices[i].key),
                          QString::fromUtf8(choices[i].meaningEn),
                          i == 0 ? QStringLiteral(", default") : QString());
    }
    return QStringLiteral("%1 (\"%2\"): %3.")
        .arg(QString::fromUtf8(what), QString::fromUtf8(caption),
             items.join(QStringLiteral(" or ")));
}

// The filling times in G the sheet takes, as the help states them.
QString gFillTimeRangeText(char helpSeparator) {
    // Both ends of kGFillTimeRangeS go through formatGeneral with the help separator. This way the
    // range in the g-fill-time and tolerance help uses the same decimal mark as the defaults
    // beside it.
    return QStringLiteral("%1 to %2 s")
        .arg(QString::fromStdString(formatGeneral(kGFillTimeRangeS.low, helpSeparator)),
             QString::fromStdString(formatGeneral(kGFillTimeRangeS.high, helpSeparator)));
}

// The formats each command writes, its default first.
QStringList formatsOf(Command command) {
    // The default is first. The list serves both the format callback, which refuses words outside
    // it, and the completion script, which offers it per command through OptionRow::wordsOf.
    switch (command) {
        case Command::Static:
            return {"text", "json"};
        case Command::Test:
            return {"text", "json", "csv"};
        case Command::Trace:
            return {"csv", "json"};
        case Command::Report:
            // Report writes no format and falls through to the empty list. The format row does not
            // include report in its mask, so neither its callback nor the completion script asks
            // for report's formats.
            break;
        case Command::Solve:
            return {"text", "json"};
        case Command::Margins:
        case Command::Assess:
        case Command::Etcs:
            return {"text", "json", "csv"};
    }
    return {};
}

// The brake assessment's conditions, for assess and the report's
// assessment, and for solve and margins where they enter the figure (the
// speeds of the lowest λ, the gradient of the stop, the curve of λ); their
// captions and defaults from the core's table.
void appendConditionRows(std::vector<OptionRow>& rows, char helpSeparator) {
    // The defaults are computed once with the help separator and shared by every condition row
    // below. The texts that are shown therefore use the decimal mark the user has chosen.
    const ConditionTexts defaults = defaultConditionTexts(helpSeparator);
    const auto caption = [](Condition condition) {
        return QString::fromUtf8(conditionInfo(condition).label);
    };
    rows.push_back({"speeds",
                    "list",
                    ValueKind::Text,
                    {},
                    kAssess | kReport | kSolve | kMargins | kEtcs,
                    false,
                    QStringLiteral("Curve speeds to assess in km/h, separated by commas (\"%1\"): "
                                   "100, 120, 140, 160; default: each one up to --max-speed.")
                        .arg(caption(Condition::Speeds)),
                    [](const QStringList& values, Invocation& call) {
                        const QString& list = lastValue(values);
                        const auto refuse = [&list] {
                            return UsageError(QStringLiteral("--speeds takes whole km/h separated "
                                                             "by commas (100,120), not %1")
                                                  .arg(quotedArgument(list)));
                        };
                        // Every item holds a speed: an empty list, or an
                        // empty item ("100,,120"), is a slip of the typist.
                        for (const QString& item : list.split(u',')) {
                            // An empty option splits into one empty item, so "--speeds ''" is
                            // refused here. So are "100,,120" and "100," (with an empty last
                            // item), before readSpeedList sees the list.
                            if (item.trimmed().isEmpty()) {
                                throw refuse();
                            }
                        }
                        // Any WelkorError from readSpeedList is replaced by this option's own
                        // message. The user then sees one wording with the whole list quoted,
                        // whatever item failed.
                        try {
                            call.conditionEdits.speedsKmh = readSpeedList(list.toStdString());
                        } catch (const WelkorError&) {
                            throw refuse();
                        }
                    }});
    // The member pointer lets one builder serve every free-text condition. The value is stored as
    // typed and is not checked here, so a wrong number is reported only when the edits are
    // applied.
    const auto textRow = [&](Condition condition, const char* meaning, const std::string& shown,
                             std::optional<std::string> ConditionEdits::*edit, Commands commands) {
        const ConditionInfo& info = conditionInfo(condition);
        // Reads the first character of info.unit, so the table must give a non-null text. An empty
        // unit adds nothing to the help.
        const QString unit =
            *info.unit ? QStringLiteral(" [%1]").arg(QString::fromUtf8(info.unit)) : QString();
        rows.push_back({QString::fromLatin1(info.key),
                        "text",
                        ValueKind::Text,
                        {},
                        commands,
                        false,
                        QStringLiteral("%1%2 (\"%3\"), default \"%4\".")
                            .arg(QString::fromUtf8(meaning), unit, caption(condition),
                                 QString::fromStdString(shown)),
                        [edit](const QStringList& values, Invocation& call) {
                            // Writes the member chosen when the row was built. The pointer is
                            // captured by value because the callback runs long after textRow has
                            // returned.
                            call.conditionEdits.*edit = lastValue(values).toStdString();
                        }});
    };
    // Permitted speed and gradient go to every command that computes λ or the figures. The
    // adhesion limit below leaves out solve and margins.
    const Commands figures = kAssess | kReport | kSolve | kMargins | kEtcs;
    textRow(Condition::PermittedSpeed, "Permitted speed of the vehicle", defaults.permittedSpeed,
            &ConditionEdits::permittedSpeed, figures);
    textRow(Condition::Gradient,
            "Gradient, positive uphill, negative downhill, at most 100 either way; λ always "
            "comes from the stop on level track",
            defaults.gradient, &ConditionEdits::gradient, figures);
    textRow(Condition::AdhesionLimit, "Largest adhesion a braked axle may demand",
            defaults.adhesionLimit, &ConditionEdits::adhesionLimit, kAssess | kReport | kEtcs);
    QStringList curves;
    for (const LambdaCurveInfo& curve : lambdaCurves()) {
        curves << QString::fromLatin1(curve.key);
    }
    // The words come from lambdaCurves() in its order, and the callback indexes the same
    // function's result with wordIndex. Both lists must therefore keep one order. The list is
    // captured by value so the callback does not outlive it.
    rows.push_back({QString::fromLatin1(conditionInfo(Condition::Curve).key), "curve",
                    ValueKind::Word, curves, kAssess | kReport | kSolve | kMargins | kEtcs, false,
                    QStringLiteral("The curve of λ (\"%1\"): single (a single vehicle, EN 16834, "
                                   "default) or train (a train, UIC 544-1).")
                        .arg(caption(Condition::Curve)),
                    [curves](const QStringList& values, Invocation& call) {
                        call.conditionEdits.curve =
                            lambdaCurves()[static_cast<std::size_t>(
                                               wordIndex("curve", curves, lastValue(values)))]
                                .curve;
                    }});
    // Train length and category are taken only by etcs and report, the two commands that produce
    // the ETCS braking data.
    textRow(Condition::TrainLength,
            "Length of the train the vehicle runs in, for the ETCS braking data; at most 900 "
            "(passenger) or 1500 (freight)",
            defaults.trainLength, &ConditionEdits::trainLength, kEtcs | kReport);
    QStringList categories;
    for (const TrainCategoryInfo& category : trainCategories()) {
        categories << QString::fromLatin1(category.key);
    }
    // Works as the curve row above does: the index of the word in categories selects the entry of
    // trainCategories() at that same position.
    rows.push_back({QString::fromLatin1(conditionInfo(Condition::Category).key), "category",
                    ValueKind::Word, categories, kEtcs | kReport, false,
                    QStringLiteral("The train's category (\"%1\") for the ETCS braking data: "
                                   "passenger (default) or freight.")
                        .arg(caption(Condition::Category)),
                    [categories](const QStringList& values, Invocation& call) {
                        call.conditionEdits.category =
                            trainCategories()[static_cast<std::size_t>(wordIndex(
                                                  "category", categories, lastValue(values)))]
                                .category;
                    }});
}

}  // namespace

// Built once on first use. Initialising a function-local static is thread-safe in C++11. The
// completion script lists commands in this order, not in the order of the Command enumerators.
const std::vector<CommandRow>& commandTable() {
    static const std::vector<CommandRow> commands = {
        {Command::Static, "static", "total block force (kN) and braking ratio (%) of the sheet"},
        {Command::Test, "test",
         "brake test run: one stop from --speed, or a sweep of stops at 0, 5, 10 ... km/h up "
         "to it; --plot draws its chart"},
        {Command::Trace, "trace",
         "the course of one stop from --speed, one row per model step (time, speed, brake "
         "pipe, cylinder, distance, block force)"},
        {Command::Report, "report",
         "a PDF report of the vehicle: its sheet, static results, the test's stops and chart "
         "(--output FILE.pdf)"},
        {Command::Solve, "solve",
         "the value of one field (--vary) that meets a target (--target): N/Q, a stopping "
         "distance, λ or τ; --write-sheet writes the vehicle with it"},
        {Command::Margins, "margins",
         "how a figure (--figure) moves with the fields' tolerances (--tolerance): the band of "
         "each field and a Monte Carlo study; --plot draws both; several --sheet: the same "
         "study of each vehicle, one after another"},
        {Command::Etcs, "etcs",
         "ETCS braking data from the vehicle's λ (the lowest over the assessed speeds): the "
         "deceleration steps and brake build-up times of the conversion model, and its stopping "
         "distances beside the simulated ones"},
        {Command::Assess, "assess",
         "brake assessment: braked weight percentage λ from the stops at the curve speeds, the "
         "adhesion an axle demands (τ), braking energy and power per wheel, on a gradient; "
         "several --sheet side by side in one table"},
    };
    return commands;
}

// Rebuilt on each call, because its help texts depend on helpSeparator. The rows are pushed in a
// fixed order, and the format row is changed through rows.back() right after it is pushed.
std::vector<OptionRow> optionTable(char helpSeparator) {
    std::vector<OptionRow> rows;
    rows.push_back({"sheet",
                    "file",
                    ValueKind::File,
                    {},
                    kEveryCommand,
                    true,
                    "Vehicle file to start from (instead of the default vehicle); give it "
                    "several times for a fleet; - for standard input.",
                    [](const QStringList& values, Invocation& call) {
                        // Every value is kept in the order given. This row's flag is set, as on
                        // tolerance and merge, whose callbacks also use every value instead of the
                        // last.
                        for (const QString& value : values) {
                            call.sheetFiles << fileName("sheet", value);
                        }
                        // "--sheet - --sheet -" is refused, because the second read would find
                        // standard input already used up. A single "-" among other files is
                        // accepted.
                        if (call.sheetFiles.count(QStringLiteral("-")) > 1) {
                            throw UsageError(
                                "--sheet - reads standard input, which can be read "
                                "once");
                        }
                    }});
    // The same keys appear in the help, in the completion words and in the error for an unknown
    // preset. The lookup itself goes through findPreset.
    QStringList presetKeys;
    for (const Preset& preset : presets()) {
        presetKeys << QString::fromLatin1(preset.key);
    }
    rows.push_back({"preset", "name", ValueKind::Word, presetKeys, kEveryCommand, false,
                    QStringLiteral("Known vehicle written first: %1.")
                        .arg(presetKeys.join(QStringLiteral(", "))),
                    [presetKeys](const QStringList& values, Invocation& call) {
                        const QString& key = lastValue(values);
                        const Preset* preset = findPreset(key.toStdString());
                        if (preset == nullptr) {
                            throw UsageError(QStringLiteral("unknown preset %1 (%2)")
                                                 .arg(quotedArgument(key),
                                                      presetKeys.join(QStringLiteral(", "))));
                        }
                        // Stores the preset table's own key pointer. Pointing into
                        // key.toStdString() would leave presetKey dangling once this statement
                        // ends, since presetKey is a plain const char*.
                        call.edits.presetKey = preset->key;
                    }});
    // The fields of the sheet, each set to its text as typed.
    for (const SheetFieldInfo& info : sheetFields()) {
        // The field is copied into the callback's capture; info refers to the table's entry and is
        // only used while the row is built.
        const SheetField field = info.field;
        rows.push_back({QString::fromLatin1(info.key),
                        "text",
                        ValueKind::Text,
                        {},
                        kEveryCommand,
                        false,
                        QStringLiteral("%1%2 (\"%3\"), default \"%4\".")
                            .arg(QString::fromUtf8(info.meaningEn), unitSuffix(info),
                                 QString::fromUtf8(info.label),
                                 QString::fromStdString(defaultFieldText(field, helpSeparator))),
                        [field](const QStringList& values, Invocation& call) {
                            // Appends instead of replacing, so texts keeps the order in which the
                            // field callbacks run. Each field option adds one entry, its last
                            // value.
                            call.edits.texts.emplace_back(field, lastValue(values).toStdString());
                        }});
    }
    const QStringList bearings = choiceWords(kBearingChoices);
    rows.push_back({"bearings", "kind", ValueKind::Word, bearings, kEveryCommand, false,
                    choiceMeaning("Axle bearings", "Łożyska", kBearingChoices),
                    [bearings](const QStringList& values, Invocation& call) {
                        // The index follows the order of kBearingChoices, because the words were
                        // taken from it in that order.
                        call.edits.bearingIndex =
                            wordIndex("bearings", bearings, lastValue(values));
                    }});
    const QStringList materials = choiceWords(kMaterialChoices);
    rows.push_back({"material", "name", ValueKind::Word, materials, kEveryCommand, false,
                    choiceMeaning("Brake block material", "Materiał", kMaterialChoices),
                    [materials](const QStringList& values, Invocation& call) {
                        // As with bearings, the index refers to the order of kMaterialChoices.
                        call.edits.materialIndex =
                            wordIndex("material", materials, lastValue(values));
                    }});
    // --law: five numbers or a named set. The list is separated by commas,
    // or by semicolons where the comma is the decimal separator.
    const QString listExample = helpSeparator == ',' ? QStringLiteral("0,055;200;50;150;75")
                                                     : QStringLiteral("0.055,200,50,150,75");
    // The names of the parametric sets; a value that matches one is taken as that set before any
    // attempt to read five numbers.
    QStringList lawSets;
    for (const ParametricPreset& preset : parametricPresets()) {
        lawSets << QString::fromLatin1(preset.key);
    }
    rows.push_back(
        {"law",
         "k1,k2,k3,k4,k5",
         ValueKind::Text,
         {},
         kEveryCommand,
         false,
         QStringLiteral("Coefficients of the parametric friction law mu = k1 (F+k2)/(F+k3) "
                        "(V+k4)/(V+k5), F kN on one block, V km/h, separated by %1 (%2), or a "
                        "named set: %3; selects --material parametric unless it is given.")
             .arg(helpSeparator == ',' ? QStringLiteral("semicolons") : QStringLiteral("commas"),
                  listExample, lawSets.join(QStringLiteral(", "))),
         [lawSets](const QStringList& values, Invocation& call) {
             const QString& value = lastValue(values);
             // A set name wins over parsing, and it clears any earlier coefficients. After this
             // callback only one of lawSet and lawCoefficients is set.
             if (const auto set = lawSets.indexOf(value); set >= 0) {
                 call.edits.lawSet = static_cast<std::size_t>(set);
                 call.edits.lawCoefficients.reset();
                 return;
             }
             // Any ';' makes the semicolon the separator. "0,055;200;50;150;75" gives five items,
             // while "0,055,200,50,150,75" has no ';', so it splits at each comma into six items
             // and is refused below.
             const QStringList items = value.split(value.contains(u';') ? u';' : u',');
             if (items.size() != 5) {
                 throw UsageError(
                     QStringLiteral("--law takes five coefficients k1,k2,k3,k4,k5 (commas, or "
                                    "semicolons under the decimal comma) or one of %1, not %2")
                         .arg(lawSets.join(QLatin1Char('|')), quotedArgument(value)));
             }
             std::array<std::string, 5> k;
             for (std::size_t i = 0; i < k.size(); ++i) {
                 // Items are trimmed, so "0.055, 200, 50, 150, 75" is accepted. They are kept as
                 // text, and reading them as numbers is left to whoever applies the edits.
                 k[i] = items[static_cast<qsizetype>(i)].trimmed().toStdString();
             }
             call.edits.lawCoefficients = k;
             // Clears the named set, so five coefficients given after a set name replace it.
             call.edits.lawSet.reset();
         }});
    rows.push_back({"law-table",
                    "file.csv",
                    ValueKind::File,
                    {},
                    kEveryCommand,
                    false,
                    "Friction against speed from a CSV file: a line per point, km/h and mu "
                    "separated by ; (or , under the decimal point), optional lines of "
                    "captions (no number in the first cell) above the first point; selects "
                    "--material table unless it is given.",
                    [](const QStringList& values, Invocation& call) {
                        // Only the file name is stored; the file is not opened here.
                        call.edits.lawTableFile = fileName("law-table", lastValue(values));
                    }});
    rows.push_back({"constant-mu",
                    "text",
                    ValueKind::Text,
                    {},
                    kEveryCommand,
                    false,
                    QStringLiteral("One friction coefficient (\"Stałe μ\"), default \"%1\"; "
                                   "selects --material constant unless it is given.")
                        .arg(QString::fromStdString(defaultLawTexts(helpSeparator).constantMu)),
                    [](const QStringList& values, Invocation& call) {
                        // Kept as typed; no number is read here.
                        call.edits.constantMu = lastValue(values).toStdString();
                    }});
    const QStringList positions = choiceWords(kPositionChoices);
    rows.push_back({"position", "P|G", ValueKind::Word, positions, kEveryCommand, false,
                    choiceMeaning("Brake position", kPositionCaption, kPositionChoices),
                    [positions](const QStringList& values, Invocation& call) {
                        // Casts the index straight to BrakePosition, so the order of
                        // kPositionChoices must match the enumerators' values.
                        call.edits.position = static_cast<BrakePosition>(
                            wordIndex("position", positions, lastValue(values)));
                    }});
    const QString gFillTimeHelp =
        QStringLiteral("Cylinder filling time in position G [s] (\"%1\"), %2, default \"%3\".")
            .arg(QString::fromUtf8(kGFillTimeCaption), gFillTimeRangeText(helpSeparator),
                 QString::fromStdString(defaultLawTexts(helpSeparator).gFillTime));
    rows.push_back({"g-fill-time",
                    "s",
                    ValueKind::Text,
                    {},
                    kEveryCommand,
                    false,
                    gFillTimeHelp,
                    [](const QStringList& values, Invocation& call) {
                        // Kept as typed. The range in the help is not checked here.
                        call.edits.gFillTime = lastValue(values).toStdString();
                    }});
    rows.push_back(
        {"r-mode",
         "state",
         ValueKind::Word,
         {"off", "on"},
         kEveryCommand,
         false,
         "R mode (\"R\"): on or off (default).",
         [](const QStringList& values, Invocation& call) {
             // Index 1 is "on", so rMode becomes true only for "on". Any word other than "off" or
             // "on" is refused by wordIndex.
             call.edits.rMode = wordIndex("r-mode", {"off", "on"}, lastValue(values)) == 1;
         }});
    rows.push_back({"speed",
                    "text",
                    ValueKind::Text,
                    {},
                    kTest | kTrace | kReport,
                    false,
                    "Start speed in km/h (\"Prędkość\"), default \"100\".",
                    [](const QStringList& values, Invocation& call) {
                        // Kept as typed, and only for test, trace and report.
                        call.speedText = lastValue(values).toStdString();
                    }});
    // A flag with ValueKind::None: its callback ignores the value list and only sets sweep.
    rows.push_back({"sweep",
                    "",
                    ValueKind::None,
                    {},
                    kTest | kReport,
                    false,
                    "Stops at 0, 5, 10 ... km/h up to the speed (\"Wykres\").",
                    [](const QStringList&, Invocation& call) { call.sweep = true; }});
    rows.push_back({"write-sheet",
                    "file",
                    ValueKind::File,
                    {},
                    kStatic | kTest | kSolve,
                    false,
                    "Write the sheet the options built to this vehicle file, after the "
                    "calculation (solve: with the value found); - for standard output.",
                    [](const QStringList& values, Invocation& call) {
                        // "-" passes fileName like any other name.
                        // Invocation::fileToStandardOutput treats it as standard output.
                        call.writeSheet = fileName("write-sheet", lastValue(values));
                    }});
    rows.push_back({"jobs",
                    "n",
                    ValueKind::Text,
                    {},
                    kEveryCommand,
                    false,
                    "Vehicles of a fleet computed at once, or the stops of one vehicle's sweep; "
                    "default: the number of cores.",
                    [](const QStringList& values, Invocation& call) {
                        bool ok = false;
                        call.jobs = lastValue(values).toInt(&ok);
                        // toInt fails on "4.5", "" or "8x", so ok is false. "0" and "2000" are
                        // read but fall outside 1 to 1024. All of these are refused.
                        if (!ok || call.jobs < 1 || call.jobs > 1024) {
                            throw UsageError(
                                QStringLiteral("--jobs takes a whole number from 1 to 1024, not %1")
                                    .arg(quotedArgument(lastValue(values))));
                        }
                    }});
    rows.push_back({"decimal-separator",
                    "char",
                    ValueKind::Word,
                    {",", "."},
                    kEveryCommand,
                    false,
                    "The decimal separator, \",\" or \".\" (default: that of the regional "
                    "settings).",
                    [](const QStringList& values, Invocation& call) {
                        const QString& value = lastValue(values);
                        // The words list also holds these two texts. This check keeps the refusal
                        // message specific to the option, and it guarantees that value.at(0)
                        // exists below.
                        if (value != QLatin1String(",") && value != QLatin1String(".")) {
                            throw UsageError(QStringLiteral("--decimal-separator takes ',' or "
                                                            "'.', not %1")
                                                 .arg(quotedArgument(value)));
                        }
                        // Only the option's value is stored here; decimalSeparator is resolved
                        // later by the caller.
                        call.separatorOption = value.at(0).toLatin1();
                    }});
    rows.push_back({"plot",
                    "file",
                    ValueKind::File,
                    {},
                    kTest | kMargins,
                    false,
                    "Draw the chart of the run (margins: the tolerance band and the histogram) "
                    "into this file after it: PNG, SVG or PDF by the extension, 1200 x 800; - "
                    "for a PNG on standard output. Several --sheet share one chart, a name that "
                    "repeats numbered in the legend (margins: one vehicle only).",
                    [](const QStringList& values, Invocation& call) {
                        // The file is named here; the chart is written only after the run.
                        call.plot = fileName("plot", lastValue(values));
                    }});
    rows.push_back({"output",
                    "file",
                    ValueKind::File,
                    {},
                    kReport | kMargins,
                    false,
                    "report: the PDF file (the folder, for several vehicles without --combined); "
                    "- for standard output. margins --shard of one vehicle: the part file of "
                    "the shard's samples (part-K.welkor-part; a file that is there is replaced "
                    "only when it is a part).",
                    [](const QStringList& values, Invocation& call) {
                        // Shared by report and margins; the help text describes how each uses it.
                        call.output = fileName("output", lastValue(values));
                    }});
    rows.push_back({"combined",
                    "",
                    ValueKind::None,
                    {},
                    kReport,
                    false,
                    "One document for all the vehicles.",
                    [](const QStringList&, Invocation& call) { call.combined = true; }});
    rows.push_back({"format",
                    "format",
                    ValueKind::Word,
                    {"text", "json", "csv"},
                    kStatic | kTest | kTrace | kSolve | kMargins | kAssess | kEtcs,
                    false,
                    "static, solve: text or json; test, margins, assess: text, json or csv; "
                    "trace: csv or json. Default text (trace: csv).",
                    [](const QStringList& values, Invocation& call) {
                        // Uses call.command, so the command must already be set when this runs.
                        // With static, "csv" is refused with a message that lists only
                        // "text|json".
                        const QStringList allowed = formatsOf(call.command);
                        const QString word =
                            allowed.at(wordIndex("format", allowed, lastValue(values)));
                        call.format = word == QLatin1String("json")  ? Format::Json
                                      : word == QLatin1String("csv") ? Format::Csv
                                                                     : Format::Text;
                        call.formatGiven = true;
                    }});
    // Only the format row gets wordsOf. Completion uses it to offer each command its own formats,
    // where the other word rows offer one fixed list.
    rows.back().wordsOf = formatsOf;
    // solve and margins
    const QStringList fieldKeys = designFieldKeys();
    rows.push_back(
        {"vary", "field", ValueKind::Word, fieldKeys, kSolve, false,
         QStringLiteral("The field whose value is sought: %1.").arg(fieldKeys.join(", ")),
         [fieldKeys](const QStringList& values, Invocation& call) {
             // The key is checked against fieldKeys by fieldOfOptionKey, the same list the help
             // and completion show.
             call.design.vary = fieldOfOptionKey("vary", values.last(), fieldKeys);
         }});
    rows.push_back(
        {"target", "figure=value", ValueKind::Leading, figureWords(true), kSolve, false,
         QStringLiteral("The target: %1; N/Q and λ in %, the distance in m from KMH km/h, the "
                        "largest adhesion demand τ of the stop from KMH km/h, the lowest λ over "
                        "the assessed speeds.")
             .arg(figureSyntax(true)),
         [](const QStringList& values, Invocation& call) {
             // The target is parsed with the same true as figureWords(true) and figureSyntax(true)
             // above, so the words offered, the syntax shown and the parser all agree.
             call.design.target = parseFigure("target", values.last(), true);
         }});
    rows.push_back({"low",
                    "value",
                    ValueKind::Text,
                    {},
                    kSolve,
                    false,
                    "The low bound of the search (default: the field's own range).",
                    [](const QStringList& values, Invocation& call) {
                        // Kept as typed, as is --high below; the bounds are not read as numbers
                        // here.
                        call.design.lowText = values.last().toStdString();
                    }});
    rows.push_back({"high",
                    "value",
                    ValueKind::Text,
                    {},
                    kSolve,
                    false,
                    "The high bound of the search (default: the field's own range).",
                    [](const QStringList& values, Invocation& call) {
                        call.design.highText = values.last().toStdString();
                    }});
    rows.push_back({"figure", "figure", ValueKind::Leading, figureWords(false), kMargins, false,
                    QStringLiteral("The figure of interest: %1.").arg(figureSyntax(false)),
                    [](const QStringList& values, Invocation& call) {
                        call.design.figure = parseFigure("figure", values.last(), false);
                    }});
    rows.push_back(
        {"tolerance", "field=amount", ValueKind::Leading,
         withSuffix(toleranceFieldKeys(true), u'='), kMargins, true,
         QStringLiteral("A field's tolerance, absolute or in % of its value, uniform (default) or "
                        "normal with σ half of it: pressure=0.1, mass=5%, mass=5%:normal; give it "
                        "once for each field (%1); k1 … k5 with --material parametric, "
                        "constant-mu with --material constant, g-fill-time with --position G. "
                        "A value drawn outside the field's physical range (a mass, the pressure, "
                        "the rigging ratio, k1, k3, k5 and μ above 0, the efficiency above 0 and "
                        "at most 1, a force, k2 and k4 0 or more, the filling time %2) is "
                        "drawn again; nothing else is cut. A band whose end lies outside that "
                        "range is refused.")
             .arg(toleranceFieldKeys(true).join(", "), gFillTimeRangeText(helpSeparator)),
         [](const QStringList& values, Invocation& call) {
             // Each occurrence is parsed and appended in the order given. A malformed amount fails
             // here, while the option values are being read.
             for (const QString& value : values) {
                 call.design.tolerances.push_back(parseTolerance(value));
             }
         }});
    rows.push_back({"samples",
                    "n",
                    ValueKind::Text,
                    {},
                    kMargins,
                    false,
                    "Monte Carlo samples, default 10000.",
                    [](const QStringList& values, Invocation& call) {
                        call.design.samples = wholeOptionNumber("samples", values.last(), 1);
                    }});
    rows.push_back({"seed",
                    "n",
                    ValueKind::Text,
                    {},
                    kMargins,
                    false,
                    "The seed of the samples' generator, default 1; the same seed gives the same "
                    "samples for any --jobs.",
                    [](const QStringList& values, Invocation& call) {
                        call.design.seed = wholeOptionNumber("seed", values.last(), 0);
                    }});
    rows.push_back({"shard",
                    "k/n",
                    ValueKind::Text,
                    {},
                    kMargins | kAssess,
                    false,
                    "Shard K of N (K from 0 to N-1, as a Slurm array's task id): margins of one "
                    "vehicle computes only its contiguous range of the samples into --output, to "
                    "be joined by --merge; assess, and margins over several --sheet files, take "
                    "only their contiguous range of the files in their order, and the outputs of "
                    "the shards 0 to N-1 put one after another are the whole fleet's (csv: the "
                    "header only in the first shard that has files; a shard of none prints "
                    "nothing).",
                    [](const QStringList& values, Invocation& call) {
                        // Only the last --shard counts; shardOption checks K and N.
                        call.design.shard = shardOption(values.last());
                    }});
    rows.push_back({"merge",
                    "part",
                    ValueKind::File,
                    {},
                    kMargins,
                    true,
                    "Join the parts of a study run with --shard (--merge part-*.welkor-part: the "
                    "parts may follow as further arguments) and write the study as one process "
                    "would, byte for byte, with --format and --plot; the study is the parts' "
                    "own, so no vehicle or study option is given.",
                    [](const QStringList& values, Invocation& call) {
                        // Every part file named is kept in order, each refused if empty. The parts
                        // are read by runMarginsMerge.
                        for (const QString& value : values) {
                            call.design.mergeParts << fileName("merge", value);
                        }
                    }});
    rows.push_back({"friction-sigma",
                    "amount",
                    ValueKind::Text,
                    {},
                    kMargins,
                    false,
                    "σ of the friction coefficient's factor, normal around 1: a per cent or a "
                    "fraction, 10% or 0.1 (default 10%; at most 50%; 0 keeps the formula's "
                    "friction). A factor not above 0 is drawn again from the sample's next "
                    "numbers; nothing else is cut, so the tails stay whole.",
                    [](const QStringList& values, Invocation& call) {
                        // Kept as typed; the limits in the help are not checked here.
                        call.design.frictionSigmaText = values.last().toStdString();
                    }});
    rows.push_back({"limit",
                    "value",
                    ValueKind::Text,
                    {},
                    kMargins,
                    false,
                    "The share of samples beyond this figure: a distance or τ above it, N/Q or "
                    "λ below it.",
                    [](const QStringList& values, Invocation& call) {
                        call.design.limitText = values.last().toStdString();
                    }});
    const QStringList methods = {QStringLiteral("monte-carlo"), QStringLiteral("subset")};
    rows.push_back({"method", "method", ValueKind::Word, methods, kMargins, false,
                    "How the share beyond --limit is found: monte-carlo (default) draws --samples "
                    "samples; subset finds small probabilities (one in a million) by subset "
                    "simulation in levels, and needs --limit.",
                    [methods](const QStringList& values, Invocation& call) {
                        // Only two words can pass wordIndex, so index 0 is monte-carlo and any
                        // other index is subset.
                        call.design.method = wordIndex("method", methods, lastValue(values)) == 0
                                                 ? MarginsMethod::MonteCarlo
                                                 : MarginsMethod::Subset;
                    }});
    rows.push_back({"level-samples",
                    "n",
                    ValueKind::Text,
                    {},
                    kMargins,
                    false,
                    "--method subset: the samples of each level, default 1000.",
                    [](const QStringList& values, Invocation& call) {
                        call.design.levelSamples =
                            wholeOptionNumber("level-samples", values.last(), 1);
                    }});
    rows.push_back({"level-probability",
                    "p",
                    ValueKind::Text,
                    {},
                    kMargins,
                    false,
                    "--method subset: the share of each level's samples that seeds the next, "
                    "from 0.05 to 0.2 (default 0.1).",
                    [](const QStringList& values, Invocation& call) {
                        // Kept as typed; the range 0.05 to 0.2 is not checked here.
                        call.design.levelProbabilityText = values.last().toStdString();
                    }});
    // The condition rows go last, so they come after the margins options in the table and in every
    // list built from it.
    appendConditionRows(rows, helpSeparator);
    return rows;
}

namespace {

// The completion of an option's value: a file name, the words it takes (of
// the command being typed, if they differ by command), the beginning of a
// value, or nothing for free text.
QString valueCompletion(const OptionRow& row) {
    QString text;
    // Files are completed by name. "-o filenames" makes bash treat the results as paths. compopt's
    // errors are discarded, so the line still works where compopt cannot be used.
    if (row.kind == ValueKind::File) {
        text += QStringLiteral(
                    "        --%1) COMPREPLY=($(compgen -f -- \"$cur\")); "
                    "compopt -o filenames 2>/dev/null; return ;;\n")
                    .arg(row.name);
    } else if (row.kind == ValueKind::Word && row.wordsOf) {
        // The words of the command being typed; all of them before it.
        text += QStringLiteral(
                    "        --%1)\n"
                    "            case $command in\n")
                    .arg(row.name);
        // One arm per command that takes the option, each with its own words. For format this
        // gives static 'text json', trace 'csv json', and so on. The "*)" arm below offers
        // row.words while no command has been typed.
        for (const CommandRow& command : commandTable()) {
            if (row.commands & commandBit(command.command)) {
                text += QStringLiteral("                %1) word='%2' ;;\n")
                            .arg(QString::fromLatin1(command.name),
                                 row.wordsOf(command.command).join(u' '));
            }
        }
        text += QStringLiteral(
                    "                *) word='%1' ;;\n"
                    "            esac\n"
                    "            COMPREPLY=($(compgen -W \"$word\" -- \"$cur\")); return ;;\n")
                    .arg(row.words.join(u' '));
    } else if (row.kind == ValueKind::Word) {
        text += QStringLiteral(
                    "        --%1) COMPREPLY=($(compgen -W '%2' -- \"$cur\")); "
                    "return ;;\n")
                    .arg(row.name, row.words.join(u' '));
    } else if (row.kind == ValueKind::Leading) {
        // Leading words such as "mass=" are offered without a trailing space, so the rest of the
        // value can be typed straight after them.
        text += QStringLiteral(
                    "        --%1) COMPREPLY=($(compgen -W '%2' -- \"$cur\")); "
                    "compopt -o nospace 2>/dev/null; return ;;\n")
                    .arg(row.name, row.words.join(u' '));
    } else if (row.kind == ValueKind::Text) {
        // Free text gets no candidates. Returning here keeps option names from being offered as
        // the value. A ValueKind::None row gets no arm at all, so the word after it is completed
        // as an option.
        text += QStringLiteral("        --%1) return ;;\n").arg(row.name);
    }
    return text;
}

}  // namespace

// Built with '.' as the separator. Among the option values that the separator changes, the script
// uses only the decimal-separator words, which stay ',' and '.' either way.
QString bashCompletion() {
    const std::vector<OptionRow> rows = optionTable('.');
    QStringList commandNames;
    for (const CommandRow& command : commandTable()) {
        commandNames << QString::fromLatin1(command.name);
    }
    // The first word after the program name that equals a command name becomes $command. The names
    // are joined with '|' to form one case pattern.
    QString script = QStringLiteral(
                         "# bash completion of welkor-cli, made from its own table of options\n"
                         "_welkor_cli() {\n"
                         "    local cur prev command word i\n"
                         "    cur=${COMP_WORDS[COMP_CWORD]}\n"
                         "    prev=${COMP_WORDS[COMP_CWORD-1]}\n"
                         "    command=\n"
                         "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
                         "        case ${COMP_WORDS[i]} in\n"
                         "            %1) command=${COMP_WORDS[i]}; break ;;\n"
                         "        esac\n"
                         "    done\n")
                         .arg(commandNames.join(u'|'));
    // bash splits a word at "=" and ":": after "--sheet=" the value of the
    // option, after "mass=" or "lambda@120:" the rest of a value, which is
    // free text.
    script += QStringLiteral(
        "    if [[ $prev == = || $prev == : ]]; then\n"
        "        case ${COMP_WORDS[COMP_CWORD-2]} in\n"
        "            --*) prev=${COMP_WORDS[COMP_CWORD-2]} ;;\n"
        "            *) return ;;\n"
        "        esac\n"
        "    fi\n");
    // The value of the option just typed.
    script += QStringLiteral("    case $prev in\n");
    // One case arm per option that takes a value, for the option just before the cursor; each arm
    // returns once it has filled COMPREPLY.
    for (const OptionRow& row : rows) {
        script += valueCompletion(row);
    }
    script += QStringLiteral("    esac\n");
    // A command first, then the options that command takes.
    script += QStringLiteral(
                  "    if [[ -z $command ]]; then\n"
                  "        COMPREPLY=($(compgen -W '%1 --help --help-all --version' -- \"$cur\"))\n"
                  "        return\n"
                  "    fi\n"
                  "    case $command in\n")
                  .arg(commandNames.join(u' '));
    // For each command, the options whose mask includes it. Once a command is found, only these
    // options, plus --help and --help-all, are offered.
    for (const CommandRow& command : commandTable()) {
        QStringList options;
        for (const OptionRow& row : rows) {
            if (row.commands & commandBit(command.command)) {
                options << QStringLiteral("--") + row.name;
            }
        }
        script += QStringLiteral("        %1) word='%2' ;;\n")
                      .arg(QString::fromLatin1(command.name), options.join(u' '));
    }
    // Reached only when the previous word is not an option with a value. The script then offers
    // the options of the command found.
    script += QStringLiteral(
        "    esac\n"
        "    COMPREPLY=($(compgen -W \"$word --help --help-all\" -- \"$cur\"))\n"
        "}\n"
        "complete -F _welkor_cli welkor-cli\n");
    return script;
}

}  // namespace welkor::cli
