/*
 * Reads and rewrites the stored list through one filter, append, so that reading and remembering
 * alike drop empty paths, repeats and whatever exceeds the limit.
 */
#include "panel/qt/recent_tracks.h"

#include <algorithm>

namespace {

const std::string kGroup = "RecentTracks";

void append(std::vector<std::string>& list, const std::string& path) {
    if (!path.empty() && list.size() < kRecentTrackCount &&
        std::find(list.begin(), list.end(), path) == list.end()) {
        list.push_back(path);
    }
}

} // namespace

std::vector<std::string> recentTracks(platform::SettingsStore& settings) {
    std::vector<std::string> list;
    for (const std::string& path : settings.readStrings(kGroup)) {
        append(list, path);
    }
    return list;
}

void rememberTrack(platform::SettingsStore& settings, const std::string& path) {
    std::vector<std::string> list;
    append(list, path);
    // The new path is already first, so its earlier place counts as a repeat: remembering B over
    // A, B, C stores B, A, C.
    for (const std::string& earlier : recentTracks(settings)) {
        append(list, earlier);
    }
    settings.writeStrings(kGroup, list);
}
