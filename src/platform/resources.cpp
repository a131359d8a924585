/*
 * Scans the embedded table in order and returns a view of the first match's own bytes, so nothing
 * is copied or freed.
 */
#include "platform/resources.h"

namespace platform {

namespace {

// Bytes outside a to z pass unchanged, whatever the locale, so accented letters must match
// exactly.
char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i]))
            return false;
    return true;
}

} // namespace

std::span<const uint8_t> findResource(std::string_view type, std::string_view name) {
    // Numbered resources have empty names, so an empty name would match the first of its type.
    if (name.empty())
        return {};
    for (const Resource& resource : embeddedResources())
        if (type == resource.type && sameName(name, resource.name))
            return {resource.data, resource.size};
    return {};
}

std::span<const uint8_t> findResource(std::string_view type, int number) {
    // Named resources carry number 0; the empty-name test keeps them from answering a lookup of 0.
    for (const Resource& resource : embeddedResources())
        if (type == resource.type && resource.name[0] == '\0' && resource.number == number)
            return {resource.data, resource.size};
    return {};
}

std::span<const uint8_t> findFont(std::string_view name) {
    return findResource("FONTS", name);
}

std::span<const uint8_t> findBitmap(int number) {
    return findResource("BITMAP", number);
}

std::span<const uint8_t> findIcon(int number) {
    return findResource("ICON", number);
}

} // namespace platform
