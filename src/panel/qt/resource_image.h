// Icon resources as toolkit images.
#pragma once

#include <QImage>

// The embedded icon of this number (a PNG with transparency); a null image when there is none.
QImage iconResourceImage(int number);
