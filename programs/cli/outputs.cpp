/*
 * Checks, before anything is computed, that every output a call names can be written, and loads
 * the drawing module at run time. checkOutputs gathers the outputs as option and file pairs:
 * --write-sheet, --plot, then either each fleet report file or the single --output. It tests each
 * pair against the vehicle files read, against the outputs before it, and through checkOutputName.
 * loadOutputsModule tries each candidate place in turn, keeps the library object in a
 * function-local static that outlives the call, and throws with every loader message it gathered.
 */
#include "outputs.h"

#include <QFileInfo>
#include <QLibrary>
#include <QList>

#include <utility>

#include "errors.h"
#include "filewriter.h"
#include "outputname.h"

namespace welkor::cli {

namespace {

// Looks up an exported symbol and casts it to the entry point's pointer type. A missing symbol
// throws WelkorError with the loader's message, so a returned module never holds a null entry
// point.
template <typename Function>
Function resolve(QLibrary& library, const char* name) {
    auto function = reinterpret_cast<Function>(library.resolve(name));
    if (function == nullptr) {
        throw WelkorError(library.errorString().toStdString());
    }
    return function;
}

// The program's own folder, from the kernel: no application object exists
// yet when the module is loaded.
QString programFolder() {
    // canonicalPath follows the /proc/self/exe link to the running executable and returns the
    // folder that holds it.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

// An output that could never be written: a chart of an unknown kind, a
// folder that is missing or no folder, a name that is a folder. A fleet's
// reports go into the folder --output, which is made when missing.
void checkOutputName(const QString& option, const QString& file, bool inMadeFolder) {
    // Only a --plot file must have a chart extension, and it is rejected before its place is
    // looked at.
    if (option == u"--plot" && !chartFileOf(file)) {
        throw UsageError(
            QStringLiteral("%1 '%2': a chart is written as .png, .svg or .pdf").arg(option, file));
    }
    switch (outputPlaceOf(file)) {
        case OutputPlace::Usable:
            return;
        case OutputPlace::IsAFolder:
            throw UsageError(QStringLiteral("%1 '%2' is a folder, not a file").arg(option, file));
        case OutputPlace::FolderMissing:
            // Report files of a fleet go into a folder made later, so only there is a missing
            // folder accepted; an existing non-folder still throws below.
            if (inMadeFolder) {
                return;
            }
            throw UsageError(QStringLiteral("%1 '%2': the folder '%3' does not exist")
                                 .arg(option, file, outputFolderOf(file)));
        case OutputPlace::FolderNotAFolder:
            throw UsageError(QStringLiteral("%1 '%2': '%3' is not a folder")
                                 .arg(option, file, outputFolderOf(file)));
    }
}

}  // namespace

void checkOutputs(const Invocation& call) {
    // The order of appending fixes which option a duplicate error names first.
    QList<std::pair<QString, QString>> outputs;  // option, file
    if (!call.writeSheet.isEmpty()) {
        outputs.append({QStringLiteral("--write-sheet"), call.writeSheet});
    }
    if (!call.plot.isEmpty()) {
        outputs.append({QStringLiteral("--plot"), call.plot});
    }
    // With report files, each vehicle's report is its own --output entry and call.output itself is
    // not checked.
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
        // Standard output is counted, not checked as a file. For example, --plot - with --output -
        // counts 2 and throws only after the loop, so errors on later files come first.
        if (isStandardStream(file)) {
            ++toStandardOutput;
            continue;
        }
        // --write-sheet is left out so it may write back the vehicle file it read; sheets read
        // from a standard stream are skipped.
        for (const QString& sheet : call.sheetFiles) {
            if (!isStandardStream(sheet) && option != QLatin1String("--write-sheet") &&
                sameFile(file, sheet)) {
                throw UsageError(
                    QStringLiteral("%1 '%2' would overwrite the vehicle file '%3' it reads")
                        .arg(option, file, sheet));
            }
        }
        // Each output is compared only with earlier ones, so each pair is checked once. Report
        // files a, b, a throw at the third, naming --output twice.
        for (qsizetype j = 0; j < i; ++j) {
            if (!isStandardStream(outputs[j].second) && sameFile(file, outputs[j].second)) {
                throw UsageError(QStringLiteral("%1 and %2 both name the file '%3'")
                                     .arg(outputs[j].first, option, file));
            }
        }
        // inMadeFolder holds only for the report files of a fleet.
        checkOutputName(option, file, !call.reportFiles.isEmpty() && option == u"--output");
    }
    if (toStandardOutput > 1) {
        throw UsageError("only one output can go to standard output (-)");
    }
}

OutputsModule loadOutputsModule() {
    const QString folder = programFolder();
    // Beside the program in the build tree; in <libdir>/welkor when installed.
    const QStringList places = {
        folder + QStringLiteral("/" WELKOR_OUTPUTS_MODULE),
        folder + QStringLiteral("/" WELKOR_OUTPUTS_INSTALLED "/" WELKOR_OUTPUTS_MODULE),
    };
    // One library object serves every call; each place found is set as its file name before
    // loading.
    static QLibrary library;
    QString errors;
    for (const QString& place : places) {
        // A place that does not exist adds no message, so empty errors means no file was found.
        if (!QFileInfo::exists(place)) {
            continue;
        }
        library.setFileName(place);
        if (library.load()) {
            OutputsModule module;
            module.makeApplication =
                resolve<MakeApplicationFunction>(library, "welkorOutputsApplication");
            module.plot = resolve<PlotFunction>(library, "welkorOutputsPlot");
            module.report = resolve<ReportFunction>(library, "welkorOutputsReport");
            module.marginsPlot = resolve<MarginsPlotFunction>(library, "welkorOutputsMarginsPlot");
            return module;
        }
        // Messages of places that exist but fail to load are joined with spaces.
        errors += library.errorString() + QLatin1Char(' ');
    }
    throw WelkorError(
        ("the drawing module " WELKOR_OUTPUTS_MODULE " cannot be loaded " +
         (errors.isEmpty() ? QStringLiteral("(not found beside the program)") : errors))
            .toStdString());
}

}  // namespace welkor::cli
