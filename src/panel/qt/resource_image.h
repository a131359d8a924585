// Bitmap and icon resources as toolkit images.
#pragma once

#include <QImage>

// The embedded bitmap of this number, upright; a null image when the program holds no such
// bitmap or it cannot be read.
QImage bitmapResourceImage(int number);

// The embedded icon of this number (a PNG with transparency); a null image when there is none.
QImage iconResourceImage(int number);
