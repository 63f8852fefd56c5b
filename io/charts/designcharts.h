#pragma once
// Charts of a margin study, drawn with Qt Charts from the figures the study
// computed: the tolerance band (a tornado: for each field a bar from the
// figure at its low end to the figure at its high end, around the sheet's
// figure, the widest on top) and the histogram of the Monte Carlo samples'
// figures, with the sheet's figure and the limit marked.

#include <QSize>
#include <QString>

#include "designstudy.h"

QT_BEGIN_NAMESPACE
class QChart;
QT_END_NAMESPACE

namespace welkor {

// A new chart of the study's tornado; an empty chart without one.
QChart* makeTornadoChart(const MarginsStudy& study, char decimalSeparator);
// A new chart of the study's Monte Carlo figures; an empty chart without
// them.
QChart* makeHistogramChart(const MarginsStudy& study, char decimalSeparator);

// Both charts side by side in one file (PNG, SVG or PDF by the extension,
// as saveRunChart writes), `size` pixels in all. Needs a QApplication.
// Throws FileError.
void saveMarginsCharts(const MarginsStudy& study, const QString& path, char decimalSeparator,
                       QSize size = QSize(1200, 800));

}  // namespace welkor
