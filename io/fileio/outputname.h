#pragma once
// What the name of an output says before anything is computed: the kind of
// chart a name asks for, and whether a file can be made under it at all
// (its folder exists and is a folder, the name is no folder), so that a
// call that could never write its files is refused at once, not after its
// work.

#include <QString>

#include <cstdint>
#include <optional>

namespace welkor {

enum class ChartFile : std::uint8_t { Png, Svg, Pdf };

// The kind of chart file by the name's extension (any case); standard
// output ("-") takes a PNG. Nothing for another extension.
std::optional<ChartFile> chartFileOf(const QString& path);

enum class OutputPlace : std::uint8_t {
    Usable,            // an existing file or device, or a new name in an existing folder
    FolderMissing,     // the folder the file would go in does not exist
    FolderNotAFolder,  // what should be its folder is a file
    IsAFolder,         // the name is that of a folder
};

// Where a file named `path` would go; standard output is usable.
OutputPlace outputPlaceOf(const QString& path);

// The folder a file named `path` goes in, as given ("." for a bare name).
QString outputFolderOf(const QString& path);

}  // namespace welkor
