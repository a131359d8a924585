// Seeds for fuzz_export_record: a record as vidoria-cli writes it, with every kind of step,
// and nearly valid ones.
#include "seed_registry.h"

#include <string>

namespace {

testkit::Bytes bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

std::vector<seeds::NamedInput> exportRecordSeeds() {
    // Sixty-four characters is the length of a SHA-256 in hexadecimal; the track and the output
    // share this one value.
    const std::string hash(64, 'e');
    const std::string head = R"({"program": {"name": "vidoria", "version": "0.1.0"},
 "utcTime": "2026-12-19T17:10:00.000Z",
 "timeZone": {"name": "Europe/Berlin", "utcOffsetSeconds": 3600, "utcOffset": "+01:00"},
 "track": {"path": "/cases/t.trk", "size": 983140, "sha256": ")" +
                             hash + R"("},
 "record": "export",
 "picture": {"position": 3, "slot": 15, "condition": "intact", "intact": true},
 "view": {"fieldPairing": true, "pairShown": true, "scaleStep": 1, "core": "simd"},
)";
    // The comma opens this piece because the history and region piece ends without one, while head
    // ends with its own. The pieces join into valid JSON only in the order head, steps, tail.
    const std::string tail = R"(,
 "output": {"file": "f.bmp", "format": "bmp", "width": 684, "height": 568, "sha256": ")" +
                             hash + R"("}})";
    // The black box has its left edge at 700, beyond its right edge at 2, and a negative top, so
    // its corners are out of order and partly outside the picture. Only the last step is
    // uncommitted.
    const std::string steps = R"( "history": [
  {"step": "tone", "brightness": 0.25, "contrast": -0.5, "gamma": 3.5, "committed": true},
  {"step": "filter", "kind": 3, "name": "highpass2", "strength": 0.75, "committed": true},
  {"step": "grey", "red": 19595, "green": 38469, "blue": 7471, "committed": true},
  {"step": "blackbox", "left": 700, "top": -5, "right": 2, "bottom": 3, "committed": true},
  {"step": "filter", "kind": 0, "name": "blur", "strength": 1, "committed": false}],
 "region": {"left": 0, "top": 0, "width": 6, "height": 8})";
    std::vector<seeds::NamedInput> out;
    out.push_back({"all_steps", bytesOf(head + steps + tail)});
    out.push_back({"no_steps", bytesOf(head + R"( "history": [],
 "region": {"left": 1, "top": 2, "width": 3, "height": 4})" +
                                       tail)});
    // Balanced brackets nested 64 deep: well-formed JSON, but an array instead of an object.
    out.push_back({"deep", bytesOf(std::string(64, '[') + std::string(64, ']'))});
    // Byte 300 falls inside the track's hash, after 56 of its 64 digits, so the text ends in an
    // unterminated string.
    out.push_back({"cut", bytesOf((head + steps + tail).substr(0, 300))});
    return out;
}

} // namespace

VIDORIA_SEEDS(export_record, exportRecordSeeds)
