// The skin's pictures as toolkit images: a bitmap resource loaded once, shown opaque, or with
// every pixel of its top-left colour left transparent (the colour key of the slider images).
#pragma once

#include "panel/skin_image.h"

#include <QImage>

// A copy of the picture; a null image when it is empty.
QImage toQImage(const SkinImage& image);
// The bitmap resource of this number; a null image when the program holds none.
QImage skinBitmap(int number);
// The picture with its key colour's pixels fully transparent and all others opaque, so that
// drawing it gives exactly the keyed copy. Built once per image and kept by its user.
QImage keyedImage(const QImage& image);
