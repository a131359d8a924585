// Seeds for fuzz_panel_resources: the built-in fonts and logo, each behind its mode byte.
#include "seed_registry.h"

#include "platform/resources.h"

#include <algorithm>

namespace {

// The resource follows the mode byte unchanged, so an empty resource still gives an input of one
// byte.
testkit::Bytes withMode(uint8_t mode, std::span<const uint8_t> resource) {
    testkit::Bytes out(resource.size() + 1);
    out[0] = mode;
    std::copy(resource.begin(), resource.end(), out.begin() + 1);
    return out;
}

std::vector<seeds::NamedInput> panelResourceSeeds() {
    std::vector<seeds::NamedInput> out;
    for (const char* font : {"ARIAL8", "PIXEL10"})
        out.push_back({font, withMode(0, platform::findFont(font))});
    // The shift binds tighter than the or: 1 | 4 << 2 is 0x11, and the mode of the mirrored seed,
    // 1 | 2 << 2 | 0x20, is 0x29.
    out.push_back({"logo", withMode(1 | 4 << 2, platform::findBitmap(206))});
    out.push_back(
        {"logo_mirrored_bottom_up", withMode(1 | 2 << 2 | 0x20, platform::findBitmap(206))});
    return out;
}

} // namespace

VIDORIA_SEEDS(panel_resources, panelResourceSeeds)
