// A picture's information with every printed field set, for the printed page's tests.
#pragma once

#include "base/picture_info.h"

#include <cstring>

inline PictureInfo samplePictureInfo() {
    PictureInfo info;
    std::strcpy(info.serialNumber, "4711");
    std::strcpy(info.camera, "Eingang");
    std::strcpy(info.date, "04.03.1999");
    std::strcpy(info.time, "05:00:10");
    std::strcpy(info.milliseconds, ".250");
    std::strcpy(info.info, "Alarm");
    info.modified = 1;
    return info;
}
