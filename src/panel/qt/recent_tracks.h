// The tracks opened last, most recent first, at most eight and each once, kept in the settings
// group "RecentTracks" beside the placements.
#pragma once

#include "platform/settings_store.h"

#include <string>
#include <vector>

inline constexpr size_t kRecentTrackCount = 8;

// The list as stored, cleaned of empty entries, repeats and what exceeds eight.
std::vector<std::string> recentTracks(platform::SettingsStore& settings);
// Puts the path first, removing its earlier place and the oldest beyond eight.
void rememberTrack(platform::SettingsStore& settings, const std::string& path);
