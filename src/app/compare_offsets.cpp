/*
 * Turns a list of track paths into one settings group and keeps the offsets there as decimal
 * texts, one per track in the order of the paths. Saving and loading derive the group the same
 * way, so they meet only for the same list.
 */
#include "app/compare_offsets.h"

#include "base/sha256.h"

#include <charconv>
#include <filesystem>

std::string compareOffsetsGroup(const std::vector<std::string>& paths) {
    Sha256 hash;
    for (const std::string& path : paths) {
        // Normalising is purely textual: "a/../b.trk" and "b.trk" share a group, while a symbolic
        // link and its target do not.
        const std::string absolute = std::filesystem::absolute(path).lexically_normal().string();
        hash.update(absolute.data(), absolute.size() + 1); // with its NUL as the separator
    }
    return "Compare/" + Sha256::hex(hash.finish());
}

std::vector<int64_t> loadCompareOffsets(platform::SettingsStore& store,
                                        const std::vector<std::string>& paths) {
    const std::vector<std::string> stored = store.readStrings(compareOffsetsGroup(paths));
    if (stored.size() != paths.size()) {
        return {};
    }
    std::vector<int64_t> offsets;
    for (const std::string& text : stored) {
        int64_t value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // from_chars stops quietly at the first foreign character, so "12x" gives 12 without an
        // error; only the end pointer reveals the rest. One bad text discards the whole list.
        if (error != std::errc() || end != text.data() + text.size()) {
            return {};
        }
        offsets.push_back(value);
    }
    return offsets;
}

void saveCompareOffsets(platform::SettingsStore& store, const std::vector<std::string>& paths,
                        const std::vector<int64_t>& offsets) {
    std::vector<std::string> texts;
    for (const int64_t offset : offsets) {
        texts.push_back(std::to_string(offset));
    }
    store.writeStrings(compareOffsetsGroup(paths), texts);
}
