/*
 * Builds the JSON record of an exported picture and reads such a record back for a replay.
 * shownPictureEvidence describes the picture the reader holds, and exportRecord joins that with
 * the identity, history and output. In the other direction, readExportRecord loads the file and
 * hands its text to parseExportRecord, which fetches members by path through small readers that
 * name the path when they fail. The first failure ends the parse, so the result may be partly
 * filled and counts only when true is returned.
 */
#include "evidence/export_record.h"

#include "decode/field_codec_core.h"
#include "track/local_track_access.h"

#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>

namespace {

using json = RecordJson;

// Deeper nesting than any record has is refused before it is built.
constexpr int kMaxDepth = 16;

json pictureOf(const PictureHeader& header, uint32_t computed) {
    return {{"header", headerToJson(header)}, {"checksum", checksumToJson(header, computed)}};
}

// The member at a path of names, or null when a name is missing or a step is not an object.
const json* member(const json& root, std::initializer_list<const char*> names) {
    const json* at = &root;
    for (const char* name : names) {
        if (!at->is_object()) {
            return nullptr;
        }
        const auto it = at->find(name);
        if (it == at->end()) {
            return nullptr;
        }
        // at points into root, not to a copy, so the result is good only while root lives
        // unchanged.
        at = &*it;
    }
    return at;
}

// Joins the names for a reason text: picture and position give "picture.position", quotes
// included.
std::string pathText(std::initializer_list<const char*> names) {
    std::string out;
    for (const char* name : names) {
        out += out.empty() ? "" : ".";
        out += name;
    }
    return "\"" + out + "\"";
}

bool readString(const json& root, std::initializer_list<const char*> names, std::string& out,
                std::string& reason) {
    const json* at = member(root, names);
    if (at == nullptr || !at->is_string()) {
        reason = pathText(names) + " is missing or not a text";
        return false;
    }
    out = at->get<std::string>();
    return true;
}

bool readInt(const json& root, std::initializer_list<const char*> names, int64_t low, int64_t high,
             int64_t& out, std::string& reason) {
    const json* at = member(root, names);
    if (at == nullptr || !at->is_number_integer() ||
        (at->is_number_unsigned() && at->get<uint64_t>() > static_cast<uint64_t>(high)) ||
        at->get<int64_t>() < low || at->get<int64_t>() > high) {
        reason = pathText(names) + " is missing, not a whole number or out of range";
        return false;
    }
    out = at->get<int64_t>();
    return true;
}

bool readBool(const json& root, std::initializer_list<const char*> names, bool& out,
              std::string& reason) {
    const json* at = member(root, names);
    if (at == nullptr || !at->is_boolean()) {
        reason = pathText(names) + " is missing or not true or false";
        return false;
    }
    out = at->get<bool>();
    return true;
}

// out is filled before the digits are checked, so after a false result it can hold a malformed
// hash.
bool readHash(const json& root, std::initializer_list<const char*> names, std::string& out,
              std::string& reason) {
    if (!readString(root, names, out, reason)) {
        return false;
    }
    if (!isSha256Text(out)) {
        reason = pathText(names) + " is not 64 lowercase hex digits";
        return false;
    }
    return true;
}

} // namespace

// shot.bmp gives shot.bmp.json, so shot.bmp and shot.jpg in one folder keep separate records.
std::string recordPathFor(const std::string& outputPath) {
    return outputPath + ".json";
}

// Upper case is refused, which leaves one spelling per hash and lets two hashes be compared as
// plain text.
bool isSha256Text(const std::string& text) {
    if (text.size() != 64) {
        return false;
    }
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

json shownPictureEvidence(const CLocalTrackAccessOrlo& reader, PictureCondition condition) {
    // The shown picture's own position: after moves that ended filtered, the current one is
    // another picture's.
    const TrackPosition position = reader.shownPosition();
    const bool pair = reader.pairShown();
    json picture = {{"position", position}, {"slot", slotOfPosition(reader.layout(), position)}};
    picture.update(pictureOf(reader.currentHeader(), reader.dataChecksum1()));
    // A header without a usable stored checksum yields None, which does not count as a mismatch.
    bool mismatch =
        checksumState(reader.currentHeader(), reader.dataChecksum1()) == ChecksumState::Mismatch;
    // The partner member exists only for a pair, and a mismatch in either of the two marks the
    // whole picture.
    if (pair) {
        picture["partner"] = pictureOf(reader.partnerHeader(), reader.dataChecksum2());
        mismatch = mismatch || checksumState(reader.partnerHeader(), reader.dataChecksum2()) ==
                                   ChecksumState::Mismatch;
    }
    // Damaged stays Damaged even with a mismatch, as only Intact is changed here.
    if (condition == PictureCondition::Intact && mismatch) {
        condition = PictureCondition::Altered;
    }
    picture["condition"] = conditionName(condition);
    picture["intact"] = condition == PictureCondition::Intact;
    const fieldcodec::FieldCodecCore& core = fieldcodec::activeCore();
    json view = {{"fieldPairing", reader.fieldPairing()},
                 {"pairShown", pair},
                 {"scaleStep", reader.decoderScaleStep()},
                 {"core", core.kind == fieldcodec::CoreKind::Plain ? "plain" : "simd"},
                 {"coreLevel", core.name}};
    return {{"picture", std::move(picture)}, {"view", std::move(view)}};
}

// Starts from a copy of identity, so members there named record, picture, view, history, region or
// output are overwritten. identity has to bring track.sha256, which parseExportRecord requires and
// nothing here adds. at throws when shown lacks picture or view.
json exportRecord(const json& identity, const json& shown, const ProcessingHistory& history,
                  const ExportOutput& output) {
    json record = identity;
    record["record"] = "export";
    record["picture"] = shown.at("picture");
    record["view"] = shown.at("view");
    record["history"] = historyToJson(history.steps);
    record["region"] = regionToJson(history.region);
    // The folder is dropped: out/shot.bmp is recorded as shot.bmp.
    record["output"] = {{"file", std::filesystem::path(output.path).filename().string()},
                        {"format", output.format},
                        {"width", output.width},
                        {"height", output.height},
                        {"sha256", output.sha256}};
    return record;
}

bool parseExportRecord(std::string_view text, RecordedExport& out, std::string& reason) {
    if (text.size() > kMaxRecordBytes) {
        reason = "the record is larger than " + std::to_string(kMaxRecordBytes) + " bytes";
        return false;
    }
    // A value refused by the callback is dropped while parsing goes on, so the remaining tree
    // could still look valid; this flag is what reveals the excess depth.
    bool tooDeep = false;
    const json::parser_callback_t limitDepth = [&tooDeep](int depth, json::parse_event_t, json&) {
        if (depth > kMaxDepth) {
            tooDeep = true;
            return false;
        }
        return true;
    };
    // The last argument turns exceptions off, so malformed text comes back as a discarded value.
    const json root = json::parse(text.begin(), text.end(), limitDepth, false);
    if (tooDeep) {
        reason = "the record nests deeper than " + std::to_string(kMaxDepth) + " levels";
        return false;
    }
    if (root.is_discarded() || !root.is_object()) {
        reason = "the record is not a JSON object";
        return false;
    }
    std::string kind;
    if (!readString(root, {"record"}, kind, reason)) {
        return false;
    }
    if (kind != "export") {
        reason = "the record is not an export record";
        return false;
    }
    int64_t position = 0;
    int64_t scale = 0;
    // The calls run left to right and stop at the first failure, whose reason is returned. The
    // limits on position and scaleStep make the narrowing casts at the end lossless. Members not
    // listed, such as view.coreLevel, are not checked.
    if (!readInt(root, {"picture", "position"}, 0, std::numeric_limits<int32_t>::max(), position,
                 reason) ||
        !readBool(root, {"view", "fieldPairing"}, out.fieldPairing, reason) ||
        !readInt(root, {"view", "scaleStep"}, 0, 3, scale, reason) ||
        !readString(root, {"view", "core"}, out.core, reason) ||
        !readString(root, {"output", "format"}, out.format, reason) ||
        !readHash(root, {"track", "sha256"}, out.trackSha256, reason) ||
        !readHash(root, {"output", "sha256"}, out.outputSha256, reason)) {
        return false;
    }
    if (out.core != "plain" && out.core != "simd") {
        reason = "\"view.core\" is neither plain nor simd";
        return false;
    }
    if (out.format != "bmp" && out.format != "jpg") {
        reason = "\"output.format\" is neither bmp nor jpg";
        return false;
    }
    const json* history = member(root, {"history"});
    const json* region = member(root, {"region"});
    if (history == nullptr || region == nullptr) {
        reason = history == nullptr ? "\"history\" is missing" : "\"region\" is missing";
        return false;
    }
    if (!historyFromJson(*history, out.history.steps, reason) ||
        !regionFromJson(*region, out.history.region, reason)) {
        return false;
    }
    out.position = static_cast<int32_t>(position);
    out.scaleStep = static_cast<int>(scale);
    return true;
}

bool readExportRecord(const std::string& path, RecordedExport& out, std::string& reason) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                               std::fclose);
    if (!file) {
        reason = "cannot open " + path;
        return false;
    }
    // One byte over the limit is asked for, so an oversized file yields 1048577 bytes and fails
    // the size test in parseExportRecord. A buffer of exactly the limit would cut the file and
    // pass it on as if whole.
    std::string text(kMaxRecordBytes + 1, '\0');
    const size_t got = std::fread(text.data(), 1, text.size(), file.get());
    // A short count is normal at the end of the file; ferror tells that apart from a failed read.
    if (std::ferror(file.get())) {
        reason = "cannot read " + path;
        return false;
    }
    text.resize(got);
    return parseExportRecord(text, out, reason);
}
