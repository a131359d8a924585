// The four filter buttons of the processing row act as one choice: clicking a released button
// latches it alone, clicking the latched one releases it, leaving no filter.
#pragma once

#include <array>

struct FilterLatches {
    static constexpr int kButtons = 4;
    static constexpr int kNoFilter = 5;

    std::array<bool, kButtons> latched{};
    // The filter kind to select: the index of the latched button, or kNoFilter.
    int kind = kNoFilter;
};

// The buttons' states after choosing kind (0 ... 3 for a button, anything else for none):
// button i is latched exactly when i is the kind and it was not latched before.
FilterLatches chooseFilterLatches(const std::array<bool, FilterLatches::kButtons>& latched,
                                  int kind);
