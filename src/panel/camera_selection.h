// The cameras of the camera filter: bit n of a camera mask shows camera n + 1, for the 24
// cameras a track can hold; the filter dialog's boxes carry a fixed list of control ids.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int kCameraCount = 24;
inline constexpr uint32_t kAllCamerasMask = 0x00FFFFFF;

// The control id of camera 1 ... 24, in camera order (1022 and 1023 are the dialog's all-off
// and all-on buttons).
inline constexpr std::array<int, kCameraCount> kCameraControlIds = {
    1004, 1005, 1006, 1007, 1008, 1009, 1010, 1011, 1012, 1013, 1014, 1015,
    1016, 1017, 1018, 1019, 1020, 1021, 1024, 1025, 1026, 1027, 1028, 1029};

// Whether the mask shows camera 1 ... 24.
constexpr bool isCameraShown(uint32_t mask, int camera) {
    return (mask >> (camera - 1) & 1u) != 0;
}

// The mask that shows exactly the cameras checked, camera 1 first.
constexpr uint32_t cameraMaskOf(const std::array<bool, kCameraCount>& checked) {
    uint32_t mask = 0;
    for (int n = 0; n < kCameraCount; ++n) {
        mask |= checked[n] ? 1u << n : 0u;
    }
    return mask;
}
