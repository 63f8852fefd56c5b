#pragma once
// What welkor-cli draws: the chart of a run (test --plot), the PDF report
// (report) and the charts of a margin study (margins --plot). Drawing needs
// Qt Gui, Qt Charts and a QApplication, whose libraries take longer to load
// than the whole of a short calculation; they live in a module of their
// own, loaded only by a call that draws, so that every other call starts
// with Qt Core alone.

#include <QCoreApplication>
#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "designstudy.h"
#include "errors.h"
#include "vehicles.h"

namespace welkor::cli {

// The module's entry points (cli/outputsmodule.cpp).
using MakeApplicationFunction = QCoreApplication* (*)(int& argc, char** argv);
// Nothing, or the error of what could not be drawn or written.
// The runs of several vehicles share one chart, each named in the legend.
using PlotFunction = std::optional<WelkorError> (*)(
    const std::vector<const VehicleOutcome*>& vehicles, const QString& path);
using ReportFunction = std::optional<WelkorError> (*)(
    const std::vector<const VehicleOutcome*>& vehicles, const QString& path);

// The charts of a margin study (margins --plot).
using MarginsPlotFunction = std::optional<WelkorError> (*)(const MarginsStudy& study,
                                                           const QString& path);

struct OutputsModule {
    MakeApplicationFunction makeApplication = nullptr;
    PlotFunction plot = nullptr;
    ReportFunction report = nullptr;
    MarginsPlotFunction marginsPlot = nullptr;
};

// Where the call's files go, checked before anything is computed: each
// can be written (a chart's kind known by its extension, the folder it
// goes in there, no folder under its name), no two outputs name one file,
// none overwrites a vehicle file the call reads (--write-sheet may write
// back the one it started from), and at most one goes to standard output.
// Throws UsageError naming the option and the file.
void checkOutputs(const Invocation& call);

// Loads the module from beside the program, or from the library folder it
// is installed in. Throws WelkorError with the loader's message.
OutputsModule loadOutputsModule();

}  // namespace welkor::cli
