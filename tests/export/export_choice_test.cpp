#include "export/export_choice.h"

#include <gtest/gtest.h>

namespace {

TEST(ExportChoice, FormatFollowsTheExtension) {
    const struct {
        const char* path;
        ExportFormat format;
    } cases[] = {
        {"/tmp/a.jpg", ExportFormat::Jpeg},
        {"/tmp/a.JPG", ExportFormat::Jpeg},
        {"/tmp/a.jpeg", ExportFormat::Jpeg},
        {"/tmp/a.JpEg", ExportFormat::Jpeg},
        {"/tmp/a.bmp", ExportFormat::Bitmap},
        {"/tmp/a.png", ExportFormat::Bitmap},
        {"/tmp/a", ExportFormat::Bitmap},
        {"/tmp/a.jpg.bmp", ExportFormat::Bitmap},
        {"/tmp/x.jpg/a", ExportFormat::Bitmap},
        {"/tmp/ajpg", ExportFormat::Bitmap},
        {"", ExportFormat::Bitmap},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(exportFormatForPath(c.path), c.format) << c.path;
    }
}

TEST(ExportChoice, ProposalFollowsTheRememberedPath) {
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
    EXPECT_EQ(parseFileFilters("A|*.a|B").size(), 1u);
}

} // namespace
