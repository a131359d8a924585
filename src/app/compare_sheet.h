// The compare window's grid as one picture, for export and print: each tile's picture at its
// own resolution in a cell of the grid (2 side by side, 3 or 4 as 2 x 2), its data in lines
// below it (file name, camera, own time, position, offset, difference to the master time),
// and the master time above the grid.
#pragma once

#include "base/picture_info.h"

#include <QImage>
#include <QSize>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

class QPrinter;

struct SheetTile {
    std::optional<QImage> picture; // none: the tile shows no picture at the master time
    QStringList lines;
};

// A picture of at least one tile's cell; every cell is as large as the largest picture (or
// 720 x 576 without any) and at least minimumCell, with room for at least minimumLines lines
// below it; a smaller picture is centred in its cell at its own size.
QImage composeCompareSheet(const std::vector<SheetTile>& tiles, const QString& heading,
                           QSize minimumCell = {}, int minimumLines = 0);

// The master time, local, with milliseconds: "15.07.2005 12:00:00.250".
std::string masterTimeAnsi(int64_t masterMs);
// The heading of the sheet: the master time with its label (Windows-1252).
std::string masterTimeHeading(int64_t masterMs);
// What a tile says of the picture it shows: the file name, the camera, the picture's own time,
// its difference to the master time, and whether it was modified or is damaged.
QStringList describePicture(const QString& fileName, const PictureInfo& info,
                            std::optional<int64_t> differenceMs);
// The sheet's lines of a tile from its description: the first three, then the position and
// offset with the rest of it on one line.
QStringList sheetLines(const QStringList& description, int32_t position, int64_t offsetMs);
// The offset as the tile's box shows it.
QString offsetText(int64_t offsetMs);

// Writes the sheet as a JPEG file (quality 100) or a bitmap by the name's extension, through
// the export writers (an existing file is replaced only by a complete one). False when it
// cannot be written.
bool writeCompareSheet(const QImage& sheet, const std::string& path);

// Paints the sheet on one page of a printer already set up, scaled to the page and centred;
// false when the printer cannot be opened.
bool printCompareSheet(QPrinter& printer, const QImage& sheet);
