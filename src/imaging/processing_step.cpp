/*
 * Passes each call on to whichever stage the step holds.
 */
#include "imaging/processing_step.h"

void ProcessingStep::apply(const uint8_t* source, uint8_t* destination,
                           const PixelLayout& layout) const {
    std::visit([&](const auto& stage) { stage.apply(source, destination, layout); }, stage_);
}
