// What the viewer's export dialog offers and what the chosen name means: the filter order and
// default extension proposed from the remembered export path, and the file format of a path.
#pragma once

#include "export/export_files.h"

#include <string>
#include <string_view>
#include <vector>

// The export path remembered between exports for as long as the viewer runs (never stored).
struct ExportState {
    std::string path;
};

// One entry of a save dialog's filter list.
struct FileFilter {
    std::string description;
    std::string pattern;
};

struct ExportProposal {
    std::string defaultExtension;    // without the dot
    std::vector<FileFilter> filters; // in the order the dialog lists them
};

// The filter lists of the export dialog, in the platform's "description|pattern|...||" form.
inline constexpr std::string_view kBitmapFirstFilters = "Bitmap|*.bmp|JPEG|*.jpg|*.*|*.*||";
inline constexpr std::string_view kJpegFirstFilters = "JPEG|*.jpg|Bitmap|*.bmp|*.*|*.*||";

// Without a remembered extension the dialog proposes "bmp" and lists bitmap first; otherwise
// it proposes the remembered extension as it was written and lists JPEG first when that names
// a JPEG file.
ExportProposal proposeExport(const std::string& rememberedPath);

// JPEG for the extensions "jpg" and "jpeg" in any letter case, bitmap for everything else.
PictureFormat exportFormatForPath(const std::string& path);

// The text after the last dot of the path's file name; empty when the name has no dot.
std::string fileExtension(const std::string& path);

// Splits "description|pattern|description|pattern||" into its pairs; an unpaired
// description at the end is dropped.
std::vector<FileFilter> parseFileFilters(std::string_view filters);
