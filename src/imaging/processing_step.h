// One committed change of the picture: the parameters of one stage, which it applies exactly
// like that stage, from one work buffer into another.
#pragma once

#include "imaging/blackbox_stage.h"
#include "imaging/filter_stage.h"
#include "imaging/grey_stage.h"
#include "imaging/pixel_layout.h"
#include "imaging/tone_stage.h"

#include <cstdint>
#include <variant>

class ProcessingStep {
public:
    enum class Kind { Tone, Filter, Grey, Blackbox };

    explicit ProcessingStep(const ToneStage& tone) : stage_(tone) {}
    explicit ProcessingStep(const FilterStage& filter) : stage_(filter) {}
    explicit ProcessingStep(const GreyStage& grey) : stage_(grey) {}
    explicit ProcessingStep(const BlackboxStage& blackbox) : stage_(blackbox) {}

    Kind kind() const { return static_cast<Kind>(stage_.index()); }
    // The stage's parameters; nullptr when the step is of another kind.
    const ToneStage* tone() const { return std::get_if<ToneStage>(&stage_); }
    const FilterStage* filter() const { return std::get_if<FilterStage>(&stage_); }
    const GreyStage* grey() const { return std::get_if<GreyStage>(&stage_); }
    const BlackboxStage* blackbox() const { return std::get_if<BlackboxStage>(&stage_); }

    // Source and destination must be different buffers of the given layout.
    void apply(const uint8_t* source, uint8_t* destination, const PixelLayout& layout) const;

private:
    // The order matches Kind.
    std::variant<ToneStage, FilterStage, GreyStage, BlackboxStage> stage_;
};
