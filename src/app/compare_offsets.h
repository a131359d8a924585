// The clock offsets of a compare window, kept in the settings store per set of track files:
// the same files in the same order get their offsets back when they are compared again.
#pragma once

#include "platform/settings_store.h"

#include <cstdint>
#include <string>
#include <vector>

// The settings group of a set of tracks: "Compare/" and the SHA-256 of their absolute paths,
// so that no path (which may hold any character) becomes part of a key.
std::string compareOffsetsGroup(const std::vector<std::string>& paths);

// One offset per track, or none when nothing usable is stored (a settings file edited by hand
// is untrusted: a value that is not a plain number, or a count that does not match, is
// ignored).
std::vector<int64_t> loadCompareOffsets(platform::SettingsStore& store,
                                        const std::vector<std::string>& paths);
void saveCompareOffsets(platform::SettingsStore& store, const std::vector<std::string>& paths,
                        const std::vector<int64_t>& offsets);
