/*
 * Derives the picture format, the default extension and the dialog's filter order from the text of
 * a path alone; no file is touched. proposeExport and exportFormatForPath both take the extension
 * from fileExtension, so the filter listed first matches the format that the same path would be
 * written in.
 */
#include "export/export_choice.h"

namespace {

bool equalsIgnoringCase(std::string_view text, std::string_view lowerCase) {
    if (text.size() != lowerCase.size()) {
        return false;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        const char c =
            text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (c != lowerCase[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

std::string fileExtension(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a directory: "/a.b/c" has no extension, while
    // "/a/.jpg" yields "jpg".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return {};
    }
    return path.substr(dot + 1);
}

PictureFormat exportFormatForPath(const std::string& path) {
    const std::string extension = fileExtension(path);
    return equalsIgnoringCase(extension, "jpg") || equalsIgnoringCase(extension, "jpeg")
               ? PictureFormat::Jpeg
               : PictureFormat::Bitmap;
}

ExportProposal proposeExport(const std::string& rememberedPath) {
    const std::string extension = fileExtension(rememberedPath);
    if (extension.empty()) {
        return {"bmp", parseFileFilters(kBitmapFirstFilters)};
    }
    const bool jpegFirst = exportFormatForPath(rememberedPath) == PictureFormat::Jpeg;
    return {extension, parseFileFilters(jpegFirst ? kJpegFirstFilters : kBitmapFirstFilters)};
}

std::vector<FileFilter> parseFileFilters(std::string_view filters) {
    std::vector<std::string_view> fields;
    while (!filters.empty()) {
        const size_t bar = filters.find('|');
        fields.push_back(filters.substr(0, bar));
        filters = bar == std::string_view::npos ? std::string_view() : filters.substr(bar + 1);
    }
    std::vector<FileFilter> pairs;
    // The text "A|*.a||" splits into A, *.a and an empty field, which finds no partner; an empty
    // description further forward also ends the list.
    for (size_t i = 0; i + 1 < fields.size() && !fields[i].empty(); i += 2) {
        pairs.push_back({std::string(fields[i]), std::string(fields[i + 1])});
    }
    return pairs;
}
