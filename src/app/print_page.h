// Paints the printed page of a picture onto any paint device: a printer, a PDF file or, in
// tests, an image of a printer's size. The layout comes from export/print_layout.
#pragma once

#include "base/picture_info.h"
#include "text/text.h"

class QImage;
class QPainter;

// picture: the exported region, top row first; it is stretched over the picture rectangle
// with nearest samples, its aspect ratio not kept. The table shows info with the labels of
// the language. Reads the printable size from the painter's device; false, painting nothing,
// when the device does not report one.
bool paintPrintedPage(QPainter& painter, const QImage& picture, const PictureInfo& info,
                      Language language);
