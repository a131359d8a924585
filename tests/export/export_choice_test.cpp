/*
 * Checks how a path decides the export format and which extension and filters get proposed from a
 * remembered path. Tables of cases feed exportFormatForPath and proposeExport, and the last test
 * runs parseFileFilters directly. Format and leading filter both depend on the extension after the
 * last dot of the file name, regardless of letter case, with bitmap as the fallback.
 */
#include "export/export_choice.h"

#include <gtest/gtest.h>

namespace {

TEST(ExportChoice, FormatFollowsTheExtension) {
    // Near misses sit beside the hits: in /tmp/x.jpg/a the dot belongs to a directory and
    // /tmp/ajpg has no dot, so both fall back to bitmap.
    const struct {
        const char* path;
        PictureFormat format;
    } cases[] = {
        {"/tmp/a.jpg", PictureFormat::Jpeg},
        {"/tmp/a.JPG", PictureFormat::Jpeg},
        {"/tmp/a.jpeg", PictureFormat::Jpeg},
        {"/tmp/a.JpEg", PictureFormat::Jpeg},
        {"/tmp/a.bmp", PictureFormat::Bitmap},
        {"/tmp/a.png", PictureFormat::Bitmap},
        {"/tmp/a", PictureFormat::Bitmap},
        {"/tmp/a.jpg.bmp", PictureFormat::Bitmap},
        {"/tmp/x.jpg/a", PictureFormat::Bitmap},
        {"/tmp/ajpg", PictureFormat::Bitmap},
        {"", PictureFormat::Bitmap},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(exportFormatForPath(c.path), c.format) << c.path;
    }
}

TEST(ExportChoice, ProposalFollowsTheRememberedPath) {
    // The proposed extension keeps the remembered spelling, JPG or Bmp, although the filter choice
    // ignores case.
    const struct {
        const char* remembered;
        const char* extension;
        const char* firstFilter;
    } cases[] = {
        {"", "bmp", "Bitmap"},
        {"ab", "bmp", "Bitmap"},
        {"/home/u/x.JPG", "JPG", "JPEG"},
        {"/home/u/x.jpeg", "jpeg", "JPEG"},
        {"/home/u/x.bmp", "bmp", "Bitmap"},
        {"/home/u/x.Bmp", "Bmp", "Bitmap"},
        {"/home/u.d/x", "bmp", "Bitmap"},
    };
    for (const auto& c : cases) {
        const ExportProposal proposal = proposeExport(c.remembered);
        EXPECT_EQ(proposal.defaultExtension, c.extension) << c.remembered;
        ASSERT_EQ(proposal.filters.size(), 3u);
        EXPECT_EQ(proposal.filters[0].description, c.firstFilter) << c.remembered;
        EXPECT_EQ(proposal.filters[2].pattern, "*.*");
    }
}

TEST(ExportChoice, FilterStringsSplitIntoPairs) {
    const std::vector<FileFilter> filters = parseFileFilters(kJpegFirstFilters);
    ASSERT_EQ(filters.size(), 3u);
    EXPECT_EQ(filters[0].description, "JPEG");
    EXPECT_EQ(filters[0].pattern, "*.jpg");
    EXPECT_EQ(filters[1].description, "Bitmap");
    EXPECT_EQ(filters[1].pattern, "*.bmp");
    EXPECT_EQ(filters[2].description, "*.*");
    EXPECT_TRUE(parseFileFilters("").empty());
    // B has no pattern after it, so the half pair is dropped and one filter remains.
    EXPECT_EQ(parseFileFilters("A|*.a|B").size(), 1u);
}

} // namespace
