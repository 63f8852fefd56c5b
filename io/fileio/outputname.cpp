/*
 * Reads from an output name alone, before any work is done, which chart format it asks for and
 * whether a file could be made under it, checking the name and its folder on disk.
 */
#include "outputname.h"

#include <QFileInfo>

#include "fileerror.h"

namespace welkor {

std::optional<ChartFile> chartFileOf(const QString& path) {
    if (isStandardStream(path)) {
        return ChartFile::Png;
    }
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png")) {
        return ChartFile::Png;
    }
    if (suffix == QLatin1String("svg")) {
        return ChartFile::Svg;
    }
    if (suffix == QLatin1String("pdf")) {
        return ChartFile::Pdf;
    }
    return std::nullopt;
}

QString outputFolderOf(const QString& path) {
    return QFileInfo(path).path();
}

OutputPlace outputPlaceOf(const QString& path) {
    if (isStandardStream(path)) {
        return OutputPlace::Usable;
    }
    const QFileInfo file(path);
    if (file.exists()) {
        return file.isDir() ? OutputPlace::IsAFolder : OutputPlace::Usable;
    }
    // A new name needs an existing folder: "out/a.pdf" with no "out" gives FolderMissing, while a
    // bare "a.pdf" has the folder ".", which exists, so it is Usable.
    const QFileInfo folder(file.path());
    if (!folder.exists()) {
        return OutputPlace::FolderMissing;
    }
    return folder.isDir() ? OutputPlace::Usable : OutputPlace::FolderNotAFolder;
}

}  // namespace welkor
