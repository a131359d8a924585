/*
 * Carries the processing steps of a picture from an ImageProcessor into JSON, and from JSON back
 * into a processor. historyOf gathers the steps and historyToJson writes them; for a replay,
 * historyFromJson rebuilds them through stepFromJson and replayHistory applies them. Reading stops
 * at the first malformed value with a reason. Order matters throughout: the list is written, read
 * and replayed front to back.
 */
#include "evidence/processing_history.h"

#include <cmath>
#include <limits>

namespace {

using json = RecordJson;

// The index is the filter kind, so the order is part of the record format; filterKindName and the
// 0 to 5 check in stepFromJson depend on these six entries.
constexpr const char* kFilterNames[] = {"blur",      "edges",  "highpass1",
                                        "highpass2", "emboss", "none"};

json stepToJson(const HistoryStep& entry) {
    json out;
    const ProcessingStep& step = entry.step;
    if (const ToneStage* tone = step.tone()) {
        out = {{"step", "tone"},
               {"brightness", tone->brightness()},
               {"contrast", tone->contrast()},
               {"gamma", tone->gamma()}};
    } else if (const FilterStage* filter = step.filter()) {
        // The name only helps people who read the record: stepFromJson rebuilds the filter from
        // kind and strength and ignores it.
        out = {{"step", "filter"},
               {"kind", filter->kind()},
               {"name", filterKindName(filter->kind())},
               {"strength", filter->strength()}};
    } else if (const GreyStage* grey = step.grey()) {
        out = {{"step", "grey"},
               {"red", grey->red()},
               {"green", grey->green()},
               {"blue", grey->blue()}};
    } else if (const BlackboxStage* box = step.blackbox()) {
        out = {{"step", "blackbox"},
               {"left", box->left()},
               {"top", box->top()},
               {"right", box->right()},
               {"bottom", box->bottom()}};
    }
    out["committed"] = entry.committed;
    return out;
}

// Readers of one member; each fails with a reason naming the member.
bool readNumber(const json& object, const char* name, double low, double high, double& out,
                std::string& reason) {
    const auto it = object.find(name);
    // Whole numbers pass too. The finite test is needed because NaN compares false with both
    // limits and would get past them.
    if (it == object.end() || !it->is_number() || !std::isfinite(it->get<double>()) ||
        it->get<double>() < low || it->get<double>() > high) {
        reason = std::string("\"") + name + "\" is missing or out of range";
        return false;
    }
    out = it->get<double>();
    return true;
}

// The unsigned test comes first: 18446744073709551615 read as int64_t would wrap to -1 and pass a
// range that starts at kInt32Low. low and high must lie within int32_t for the final cast to keep
// the value, and high must not be negative.
bool readInteger(const json& object, const char* name, int64_t low, int64_t high, int32_t& out,
                 std::string& reason) {
    const auto it = object.find(name);
    if (it == object.end() || !it->is_number_integer() ||
        (it->is_number_unsigned() && it->get<uint64_t>() > static_cast<uint64_t>(high)) ||
        it->get<int64_t>() < low || it->get<int64_t>() > high) {
        reason = std::string("\"") + name + "\" is missing, not a whole number or out of range";
        return false;
    }
    out = static_cast<int32_t>(it->get<int64_t>());
    return true;
}

constexpr int64_t kInt32Low = std::numeric_limits<int32_t>::min();
constexpr int64_t kInt32High = std::numeric_limits<int32_t>::max();
// Tone values far beyond the sliders' ranges still give a defined table; any finite value is
// taken, within a bound that keeps the arithmetic finite.
constexpr double kToneLimit = 1e6;

// out.step is set only when the whole step is good, but out.committed may already have changed
// when a later member fails.
bool stepFromJson(const json& object, HistoryStep& out, std::string& reason) {
    if (!object.is_object()) {
        reason = "a step is not an object";
        return false;
    }
    const auto kind = object.find("step");
    const auto committed = object.find("committed");
    if (kind == object.end() || !kind->is_string()) {
        reason = "a step has no \"step\" name";
        return false;
    }
    if (committed != object.end() && !committed->is_boolean()) {
        reason = "\"committed\" is not true or false";
        return false;
    }
    // A step without the member counts as committed. Its type was checked above, so get does not
    // throw here.
    out.committed = committed == object.end() || committed->get<bool>();
    const std::string name = kind->get<std::string>();
    if (name == "tone") {
        double b = 0, c = 0, g = 0;
        if (!readNumber(object, "brightness", -kToneLimit, kToneLimit, b, reason) ||
            !readNumber(object, "contrast", -kToneLimit, kToneLimit, c, reason) ||
            !readNumber(object, "gamma", -kToneLimit, kToneLimit, g, reason)) {
            return false;
        }
        ToneStage tone;
        tone.setValues(b, c, g);
        out.step = ProcessingStep(tone);
    } else if (name == "filter") {
        int32_t filterKind = 0;
        double strength = 0;
        if (!readInteger(object, "kind", 0, 5, filterKind, reason) ||
            !readNumber(object, "strength", 0.0, 1.0, strength, reason)) {
            return false;
        }
        FilterStage filter;
        filter.select(filterKind, strength);
        out.step = ProcessingStep(filter);
    } else if (name == "grey") {
        int32_t r = 0, g = 0, b = 0;
        if (!readInteger(object, "red", kInt32Low, kInt32High, r, reason) ||
            !readInteger(object, "green", kInt32Low, kInt32High, g, reason) ||
            !readInteger(object, "blue", kInt32Low, kInt32High, b, reason)) {
            return false;
        }
        GreyStage grey;
        grey.setFixedWeights(r, g, b);
        // The weights are read back to see whether the stage holds them as given; a difference is
        // refused, so a replay does not run with other weights than the record states.
        if (grey.red() != r || grey.green() != g || grey.blue() != b) {
            reason = "a grey weight is out of range";
            return false;
        }
        out.step = ProcessingStep(grey);
    } else if (name == "blackbox") {
        int32_t l = 0, t = 0, r = 0, b = 0;
        if (!readInteger(object, "left", kInt32Low, kInt32High, l, reason) ||
            !readInteger(object, "top", kInt32Low, kInt32High, t, reason) ||
            !readInteger(object, "right", kInt32Low, kInt32High, r, reason) ||
            !readInteger(object, "bottom", kInt32Low, kInt32High, b, reason)) {
            return false;
        }
        BlackboxStage box;
        box.setRectangle(l, t, r, b);
        out.step = ProcessingStep(box);
    } else {
        reason = "unknown step \"" + name + "\"";
        return false;
    }
    return true;
}

} // namespace

// Kinds outside 0 to 5 share the name of kind 5, and the table is not read out of bounds: 6 and -1
// both give "none".
const char* filterKindName(int kind) {
    return kind >= 0 && kind <= 5 ? kFilterNames[kind] : "none";
}

std::vector<HistoryStep> historyOf(const ImageProcessor& processor) {
    std::vector<HistoryStep> out;
    for (const ProcessingStep& step : processor.steps()) {
        out.push_back({step, true});
    }
    // The live changes follow the steps, tone before filter, and a replay keeps that order. A
    // stage that is not active adds no entry.
    if (processor.tone().isActive()) {
        out.push_back({ProcessingStep(processor.tone()), false});
    }
    if (processor.filter().isActive()) {
        out.push_back({ProcessingStep(processor.filter()), false});
    }
    return out;
}

json historyToJson(const std::vector<HistoryStep>& steps) {
    // Made an array at once so that an empty history is written as [], which historyFromJson
    // accepts; a null would be refused as not a list.
    json out = json::array();
    for (const HistoryStep& step : steps) {
        out.push_back(stepToJson(step));
    }
    return out;
}

json regionToJson(const HistoryRegion& region) {
    return {{"left", region.left},
            {"top", region.top},
            {"width", region.width},
            {"height", region.height}};
}

// The parameter hides the json alias in this function. steps is cleared first and filled as
// entries pass, so after a false result it can hold the ones before the bad entry.
bool historyFromJson(const json& json, std::vector<HistoryStep>& steps, std::string& reason) {
    steps.clear();
    if (!json.is_array()) {
        reason = "\"history\" is not a list";
        return false;
    }
    if (json.size() > kMaxHistorySteps) {
        reason = "\"history\" holds more than " + std::to_string(kMaxHistorySteps) + " steps";
        return false;
    }
    for (const auto& object : json) {
        // The tone stage is a placeholder that stepFromJson replaces.
        HistoryStep step{ProcessingStep(ToneStage()), true};
        if (!stepFromJson(object, step, reason)) {
            return false;
        }
        steps.push_back(step);
    }
    return true;
}

// Width and height start at 1, so a HistoryRegion left at its defaults does not read back. The
// members are set in turn, and a failure leaves the later ones unchanged.
bool regionFromJson(const json& json, HistoryRegion& region, std::string& reason) {
    if (!json.is_object()) {
        reason = "\"region\" is not an object";
        return false;
    }
    return readInteger(json, "left", 0, kInt32High, region.left, reason) &&
           readInteger(json, "top", 0, kInt32High, region.top, reason) &&
           readInteger(json, "width", 1, kInt32High, region.width, reason) &&
           readInteger(json, "height", 1, kInt32High, region.height, reason);
}

// committed plays no part: a live filter change is replayed as a step like the others. On false,
// nothing here undoes the steps already applied, so the processor holds only part of the history.
bool replayHistory(ImageProcessor& processor, const std::vector<HistoryStep>& steps) {
    for (const HistoryStep& entry : steps) {
        if (!processor.replayStep(entry.step)) {
            return false;
        }
    }
    return true;
}
