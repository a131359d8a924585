// The text record that describes the shown picture to the panel and to printing. Texts are
// Windows-1252, always NUL-terminated and cut to their field size minus one.
#pragma once

#include "base/picture_damage.h"

#include <cstdint>

struct PictureInfo {
    int32_t width = 0;
    int32_t height = 0;
    int32_t index = 0;
    char date[16] = {};
    char time[16] = {};
    char milliseconds[8] = {};
    char camera[32] = {};
    char info[72] = {};
    char indexText[8] = {};
    char marker[2] = {};
    char serialNumber[24] = {};
    uint8_t modified = 0;
    // The damage decoding found in the picture at this position.
    PictureDamage damage = PictureDamage::None;
};
