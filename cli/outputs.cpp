/*
 * Finds the drawing module beside the program or in its installed subfolder, loads it at run time
 * and hands back its four entry points as an OutputsModule.
 */
#include "outputs.h"

#include "errors.h"

#include <QFileInfo>
#include <QLibrary>

namespace welkor::cli {

namespace {

// Looks up one exported symbol; a missing one throws with the library's error text, so a module
// with a missing entry point never comes back.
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
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

}  // namespace

OutputsModule loadOutputsModule() {
    const QString folder = programFolder();
    // Beside the program in the build tree; in <libdir>/welkor when installed.
    const QStringList places = {
        folder + QStringLiteral("/" WELKOR_OUTPUTS_MODULE),
        folder + QStringLiteral("/" WELKOR_OUTPUTS_INSTALLED "/" WELKOR_OUTPUTS_MODULE),
    };
    // One object for the program's life, pointed in turn at each place tried.
    static QLibrary library;
    QString errors;
    for (const QString& place : places) {
        // A place with no file adds nothing to the error text.
        if (!QFileInfo::exists(place)) {
            continue;
        }
        library.setFileName(place);
        // A module that loads but lacks a symbol throws out of the loop at once, and later places
        // are not tried.
        if (library.load()) {
            OutputsModule module;
            module.makeApplication =
                resolve<MakeApplicationFunction>(library, "welkorOutputsApplication");
            module.plot = resolve<PlotFunction>(library, "welkorOutputsPlot");
            module.report = resolve<ReportFunction>(library, "welkorOutputsReport");
            module.marginsPlot = resolve<MarginsPlotFunction>(library, "welkorOutputsMarginsPlot");
            return module;
        }
        errors += library.errorString() + QLatin1Char(' ');
    }
    throw WelkorError(
        ("the drawing module " WELKOR_OUTPUTS_MODULE " cannot be loaded " +
         (errors.isEmpty() ? QStringLiteral("(not found beside the program)") : errors))
            .toStdString());
}

}  // namespace welkor::cli
