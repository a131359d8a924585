/*
 * Turns a built index, its anomalies and a set of counts into one JSON object, on top of a copy of
 * the identity record. Missing times are written as null, and cameras, 0-based in the index, are
 * written from 1. The anomalies and summary counts are taken as passed, so they must come from the
 * same index as the pictures for the parts to agree.
 */
#include "evidence/track_report.h"

#include "evidence/record_identity.h"
#include "track/local_track_access.h"

#include <map>

namespace {

using json = RecordJson;

json timeOf(const IndexEntry& e) {
    return e.hasTime ? json(localTimeText(e.local)) : json(nullptr);
}

json utcOf(const IndexEntry& e) {
    return e.hasTime ? json(unixMsOf(e.timeMs)) : json(nullptr);
}

json calendarText(const std::optional<CalendarTime>& t) {
    return t ? json(localTimeText(*t)) : json(nullptr);
}

// Altered is tested before readable: a header that fails its own check makes readable() false, yet
// the picture is reported as altered, with intact and readable both false. A valid header whose
// record could not be read gives unreadable and a null computed checksum.
json pictureJson(const IndexEntry& e) {
    return {{"position", e.position},
            {"slot", e.slot},
            {"camera", e.camera >= 0 ? json(e.camera + 1) : json(nullptr)},
            {"localTime", timeOf(e)},
            {"utcMs", utcOf(e)},
            {"kind", pictureKindName(e.kind)},
            {"storedChecksum", crcText(e.storedCrc)},
            {"computedChecksum", e.recordRead ? json(crcText(e.computedCrc)) : json(nullptr)},
            {"checksum", checksumStateName(e.checksum)},
            {"condition", e.altered() ? "altered" : (e.readable() ? "intact" : "unreadable")},
            {"intact", e.intact()},
            {"readable", e.readable()}};
}

} // namespace

const char* trackFormName(TrackForm form) {
    switch (form) {
    case TrackForm::Version5:
        return "v5";
    case TrackForm::Early:
        return "early";
    case TrackForm::SinglePicture:
        break;
    }
    return "single";
}

std::vector<CameraSummary> summarizeCameras(const TrackIndex& index) {
    std::map<int, CameraSummary> cameras;
    for (const IndexEntry& e : index.entries()) {
        if (e.camera < 0) {
            // An entry without a parsed header belongs to no camera, so the counts may add up to
            // less than the number of entries.
            continue;
        }
        CameraSummary& c = cameras[e.camera];
        c.camera = e.camera;
        ++c.count;
        if (e.hasTime) {
            // The strict comparisons keep the entry that comes first in the index when times are
            // equal. The pointers go into the index's own entries and hold only until it is
            // rebuilt or destroyed; a camera without times keeps both null.
            if (c.first == nullptr || e.timeMs < c.first->timeMs) {
                c.first = &e;
            }
            if (c.last == nullptr || e.timeMs > c.last->timeMs) {
                c.last = &e;
            }
        }
    }
    std::vector<CameraSummary> out;
    for (const auto& [camera, summary] : cameras) {
        out.push_back(summary);
    }
    return out;
}

json trackReport(const json& identity, const CLocalTrackAccessOrlo& reader,
                 const ReportRequest& request, const TrackIndex& index,
                 const std::vector<Anomaly>& anomalies, const ReportSummary& summary) {
    const TrackLayout& layout = reader.layout();
    json report = identity;
    report["record"] = "report";
    json& track = report["track"];
    track["form"] = trackFormName(layout.form);
    track["slotSize"] = layout.slotSize;
    track["slotCount"] = layout.header.slotCount;
    track["slotsInFile"] = index.heldSlots();
    track["writeIndex"] = layout.range.writeIndex;
    track["wrapped"] = layout.wrapped;
    // An empty recording gives last -1 with count 0.
    track["recorded"] = {
        {"first", 0}, {"last", reader.pictureCount() - 1}, {"count", reader.pictureCount()}};
    track["firstTime"] = calendarText(reader.firstPictureTime());
    track["lastTime"] = calendarText(reader.lastPictureTime());

    // The from and to values are what is left after the cut to the recording and the times, while
    // the mask and the texts are as asked for. An empty range shows to as from - 1.
    json range = {
        {"from", index.from()}, {"to", index.to()}, {"cameraMask", request.range.cameraMask}};
    if (!request.startText.empty()) {
        range["start"] = request.startText;
    }
    if (!request.endText.empty()) {
        range["end"] = request.endText;
    }
    report["range"] = range;

    json cameras = json::array();
    for (const CameraSummary& c : summarizeCameras(index)) {
        cameras.push_back({{"camera", c.camera + 1},
                           {"count", c.count},
                           {"first", c.first ? timeOf(*c.first) : json(nullptr)},
                           {"last", c.last ? timeOf(*c.last) : json(nullptr)}});
    }
    report["cameras"] = std::move(cameras);

    json pictures = json::array();
    for (const IndexEntry& e : index.entries()) {
        pictures.push_back(pictureJson(e));
    }
    report["pictures"] = std::move(pictures);

    json list = json::array();
    for (const Anomaly& a : anomalies) {
        json item = {
            {"kind", anomalyKindName(a.kind)}, {"positions", a.positions}, {"text", a.text}};
        if (a.kind == AnomalyKind::BeyondFile) {
            item["count"] = a.count;
        }
        list.push_back(std::move(item));
    }
    report["anomalies"] = std::move(list);

    json counts = json::object();
    // Each kind gets a key even when its count is 0. The cast needs the kinds numbered from 0
    // without gaps, in the order of summary.anomalies.
    for (int k = 0; k < kAnomalyKinds; ++k) {
        counts[anomalyKindName(static_cast<AnomalyKind>(k))] = summary.anomalies[k];
    }
    report["summary"] = {{"pictures", summary.pictures},     {"intact", summary.intact},
                         {"altered", summary.altered},       {"unreadable", summary.unreadable},
                         {"beyondFile", summary.beyondFile}, {"anomalies", counts}};
    return report;
}
