/*
 * Rebuilds all latches from scratch: with button 1 latched, choosing 2 latches only 2, and
 * choosing 1 releases it, giving kind 5.
 */
#include "panel/filter_latches.h"

FilterLatches chooseFilterLatches(const std::array<bool, FilterLatches::kButtons>& latched,
                                  int kind) {
    FilterLatches result;
    for (int i = 0; i < FilterLatches::kButtons; ++i) {
        result.latched[i] = i == kind && !latched[i];
        if (result.latched[i])
            result.kind = i;
    }
    return result;
}
