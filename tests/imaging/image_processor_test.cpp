/*
 * Exercises the image processor from start to undo by comparing its output with pictures built
 * independently. The processor copies a decoded picture, keeps a list of committed steps, and
 * holds live tone and filter values that show only after render(). applyStep() turns the live
 * values into steps, while toGrey() and blacken() commit at once; undo() drops live values first
 * and otherwise replays the steps that remain. Most comparisons go through visible(), which strips
 * row padding, and undo progress is captured by a recording listener.
 */
#include "imaging/image_processor.h"
#include "test_picture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

namespace {

// Keeps the reports in call order, so a test can compare the whole sequence and not just the last
// pair.
class RecordedProgress : public UndoProgress {
public:
    void progress(int current, int total) override { reports.emplace_back(current, total); }
    std::vector<std::pair<int, int>> reports;
};

// The visible pixels of an output image, row by row.
std::vector<uint8_t> visible(const RgbImage& image) {
    std::vector<uint8_t> bytes;
    for (int32_t y = 0; y < image.height; ++y) {
        const uint8_t* row = image.pixels + y * image.bytesPerRow();
        // Taking width x 3 bytes per row leaves the padding out, so a padded output compares equal
        // to a tightly packed picture.
        bytes.insert(bytes.end(), row, row + image.width * 3);
    }
    return bytes;
}

// The const_cast is needed because the image takes a non-const pointer; the pixels are only read
// here. The row length counts pixels, so bytesPerRow must be a multiple of 3: 36 bytes give 12
// pixels, but 16 would be cut to 5 and shift every row after the first.
std::vector<uint8_t> visible(const TestPicture& picture) {
    return visible(RgbImage{const_cast<uint8_t*>(picture.data()), picture.layout.width,
                            picture.layout.bytesPerRow / 3, picture.layout.height, 0});
}

// A decoded picture of 9 x 7 pixels with random levels and tightly packed rows.
struct ProcessorTest : testing::Test {
    ProcessorTest() : decoded(9, 7) {
        decoded.randomise(7);
        // ASSERT_TRUE returns from the function and cannot be used in a constructor. A failed
        // start is therefore reported here, but the test body still runs.
        EXPECT_TRUE(processor.start(decoded.data(), 9, 9, 7, 4));
    }
    std::vector<uint8_t> shown() const { return visible(processor.output()); }

    TestPicture decoded;
    ImageProcessor processor;
};

TEST(ImageProcessorStart, RefusesPicturesItCannotWorkOn) {
    const TestPicture picture(4, 4);
    const uint8_t* pixels = picture.data();
    struct Case {
        const uint8_t* pixels;
        int32_t width, rowLength, height, alignment;
    };
    // The pointer leads to just 48 bytes, so the oversized cases must be refused before any pixel
    // is read. With INT32_MAX the row length times 3, or its rounding up to a multiple of four,
    // would overflow 32-bit arithmetic.
    const Case cases[] = {
        {nullptr, 4, 4, 4, 4},
        {pixels, 0, 4, 4, 4},
        {pixels, 4, 4, 0, 4},
        {pixels, -1, 4, 4, 4},
        {pixels, 4, 3, 4, 4},
        {pixels, 4, 4, 4, 5000},
        {pixels, 100000, 100000, 100000, 4}, // far beyond the buffer limit
        {pixels, INT32_MAX, INT32_MAX, 1, 4},
    };
    // One processor takes all the cases in turn, so a refused start must not leave anything behind
    // for the next.
    ImageProcessor processor;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " " << c.rowLength << " " << c.height);
        EXPECT_FALSE(processor.start(c.pixels, c.width, c.rowLength, c.height, c.alignment));
        EXPECT_FALSE(processor.isStarted());
        EXPECT_EQ(processor.output().pixels, nullptr);
    }
}

TEST(ImageProcessorStart, PadsRowsToAMultipleOfFourPixelsAndKeepsThePicture) {
    struct Case {
        int32_t width, rowLength, alignment, expectedRowLength;
    };
    // Row lengths count pixels. 90 rises to 92, an alignment of 8 takes 4 to 8, and alignments of
    // 0 and 1 still give a multiple of four, so 3 becomes 4.
    const Case cases[] = {
        {720, 720, 4, 720}, {90, 90, 4, 92}, {5, 6, 4, 8}, {3, 3, 1, 4},
        {4, 4, 8, 8},       {4, 4, 0, 4},    {1, 1, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " " << c.rowLength << " " << c.alignment);
        TestPicture source(c.width, 3, c.rowLength * 3);
        source.randomise(5); // the source's own padding too
        ImageProcessor processor;
        ASSERT_TRUE(processor.start(source.data(), c.width, c.rowLength, 3, c.alignment));
        const RgbImage out = processor.output();
        EXPECT_EQ(out.rowLength, c.expectedRowLength);
        EXPECT_EQ(out.width, c.width);
        EXPECT_EQ(out.height, 3);
        EXPECT_EQ(out.formatFlags, RgbImage::BottomUp);
        for (int32_t y = 0; y < 3; ++y) {
            const uint8_t* row = out.pixels + y * out.bytesPerRow();
            const uint8_t* in = source.data() + y * c.rowLength * 3;
            // The copy covers the source's full row length, not only its width. For width 5 and
            // row length 6, 18 bytes match the source, sixth pixel included, and bytes 18 to 23 of
            // the output row are zero.
            EXPECT_EQ(std::memcmp(row, in, c.rowLength * 3), 0) << y;
            for (int64_t i = c.rowLength * 3; i < out.bytesPerRow(); ++i) {
                EXPECT_EQ(row[i], 0);
            }
        }
    }
}

TEST(ImageProcessorStart, ClearForgetsEverything) {
    TestPicture source(4, 4);
    ImageProcessor processor;
    ASSERT_TRUE(processor.start(source.data(), 4, 4, 4, 4));
    processor.setToneValues(0.5, 0, 0);
    processor.selectFilter(FilterStage::Blur);
    processor.setStrength(0.5);
    // Equal weights store 21845 for red, so the neutral red expected below can only come from
    // clear().
    processor.toGrey(1, 1, 1);
    processor.clear();
    EXPECT_FALSE(processor.isStarted());
    EXPECT_FALSE(processor.hasChanges());
    EXPECT_EQ(processor.stepCount(true), 0);
    EXPECT_EQ(processor.output().pixels, nullptr);
    EXPECT_EQ(processor.grey().red(), GreyStage::kNeutralRed);
    EXPECT_EQ(processor.filter().kind(), FilterStage::NoFilter);
}

TEST(ImageProcessorStart, NotStartedOperationsOnlyStoreValues) {
    ImageProcessor processor;
    RecordedProgress progress;
    processor.setToneValues(0.5, 0, 0);
    processor.render();
    EXPECT_FALSE(processor.toGrey(1, 1, 1));
    EXPECT_FALSE(processor.blacken(0, 0, 5, 5));
    EXPECT_FALSE(processor.applyStep());
    processor.undo(&progress);
    // Set again so that undoAll() also meets a live tone, whatever undo() did with the first one.
    processor.setToneValues(0.5, 0, 0);
    processor.undoAll(&progress);
    EXPECT_TRUE(progress.reports.empty());
    EXPECT_EQ(processor.stepCount(false), 0);
    EXPECT_EQ(processor.output().pixels, nullptr);
}

TEST(ImageProcessorTiny, PicturesOfOnePixelOrOneRowGoThroughEveryOperation) {
    const std::pair<int32_t, int32_t> sizes[] = {{1, 1}, {1, 3}, {3, 1}, {2, 2}};
    for (const auto& [width, height] : sizes) {
        SCOPED_TRACE(testing::Message() << width << "x" << height);
        TestPicture source(width, height);
        source.randomise(9);
        ImageProcessor processor;
        ASSERT_TRUE(processor.start(source.data(), width, width, height, 4));
        processor.setToneValues(0.1, 0.2, 0.3);
        processor.selectFilter(FilterStage::Highpass2);
        processor.setStrength(1.0);
        processor.render();
        ASSERT_TRUE(processor.applyStep());
        const std::vector<uint8_t> applied = visible(processor.output());
        ASSERT_TRUE(processor.toGrey(0.299, 0.587, 0.114));
        // Clipped from -5..5, the box covers each of the sizes completely, which is why the
        // expected picture is all zeros.
        ASSERT_TRUE(processor.blacken(-5, -5, 5, 5));
        EXPECT_EQ(visible(processor.output()), std::vector<uint8_t>(width * height * 3, 0));
        // The first undo takes back the blackening and the second the grey step; tone and filter
        // remain committed.
        processor.undo(nullptr);
        processor.undo(nullptr);
        EXPECT_EQ(visible(processor.output()), applied);
        processor.undoAll(nullptr);
        EXPECT_EQ(visible(processor.output()), visible(source));
    }
}

TEST_F(ProcessorTest, RenderShowsToneThenFilterOverTheCommittedPicture) {
    processor.setToneValues(0.1, 0.5, 0.3);
    processor.selectFilter(FilterStage::Highpass1);
    processor.setStrength(0.6);
    processor.render();

    // The same stages applied by hand to the decoded picture in rows padded to 12 pixels.
    TestPicture committed(9, 7, 36), toned(9, 7, 36), expected(9, 7, 36);
    // Spreads the tightly packed 27-byte rows to 36 bytes, the stride the processor gives a
    // picture 9 pixels wide.
    for (int32_t y = 0; y < 7; ++y) {
        std::memcpy(committed.data() + y * 36, decoded.data() + y * 27, 27);
    }
    // The order matters: the filter has to see levels already mapped and limited by the tone
    // table.
    processor.tone().apply(committed.data(), toned.data(), toned.layout);
    processor.filter().apply(toned.data(), expected.data(), toned.layout);
    EXPECT_EQ(shown(), visible(expected));
    EXPECT_TRUE(processor.hasChanges());
    EXPECT_EQ(processor.stepCount(false), 0);
    // Live tone and live filter together count as one step here, although applyStep() would record
    // them as two.
    EXPECT_EQ(processor.stepCount(true), 1);

    // Neutral values again: the committed picture was not touched.
    processor.setToneValues(0, 0, 0);
    // Strength 0 is enough to make the filter inactive; its kind stays selected.
    processor.setStrength(0);
    processor.render();
    EXPECT_EQ(shown(), visible(decoded));
    EXPECT_FALSE(processor.hasChanges());
}

TEST_F(ProcessorTest, FilterKindAndStrengthAreKeptAcrossEachOther) {
    processor.setStrength(0.4);
    EXPECT_FALSE(processor.filter().isActive()); // still kind 5
    processor.selectFilter(FilterStage::Blur);
    // The strength set before a kind was chosen is still there and takes effect with the new kind.
    EXPECT_EQ(processor.filter().strength(), 0.4);
    EXPECT_TRUE(processor.filter().normalise());
    // Limited to 1.0, and the kind survives the change.
    processor.setStrength(3.0);
    EXPECT_EQ(processor.filter().kind(), FilterStage::Blur);
    EXPECT_EQ(processor.filter().strength(), 1.0);
    // A kind outside the known ones ends as NoFilter and also resets the strength, unlike the
    // switch to Blur above.
    processor.selectFilter(9);
    EXPECT_EQ(processor.filter().kind(), FilterStage::NoFilter);
    EXPECT_EQ(processor.filter().strength(), 0.0);
}

TEST_F(ProcessorTest, ApplyStepCommitsWhatWasShown) {
    processor.setToneValues(0.2, 0, 0);
    processor.selectFilter(FilterStage::Blur);
    processor.setStrength(1.0);
    processor.render();
    const std::vector<uint8_t> rendered = shown();
    EXPECT_TRUE(processor.applyStep());
    EXPECT_EQ(shown(), rendered);
    ASSERT_EQ(processor.stepCount(true), 2);
    EXPECT_EQ(processor.steps()[0].kind(), ProcessingStep::Kind::Tone);
    EXPECT_EQ(processor.steps()[0].tone()->brightness(), 0.2);
    EXPECT_EQ(processor.steps()[1].kind(), ProcessingStep::Kind::Filter);
    EXPECT_EQ(processor.steps()[1].filter()->strength(), 1.0);
    EXPECT_FALSE(processor.tone().isActive());
    EXPECT_FALSE(processor.filter().isActive());
    // Had the live values survived applyStep(), this call would apply tone and filter a second
    // time.
    processor.render(); // nothing live: shows the committed picture, now with both steps
    EXPECT_EQ(shown(), rendered);
}

// The expected picture comes from an ordinary render whose tone is then dropped. The same tone is
// set again and committed with no render in between, so applyStep() has to compute the result
// itself and cannot rely on the output buffer being up to date.
TEST_F(ProcessorTest, ApplyStepWithoutRenderStillCommitsTheLiveChanges) {
    processor.setToneValues(0.0, 0.0, 1.0);
    processor.render();
    const std::vector<uint8_t> expected = shown();
    processor.undo(nullptr); // drops the live tone

    processor.setToneValues(0.0, 0.0, 1.0);
    ASSERT_TRUE(processor.applyStep());
    EXPECT_EQ(shown(), expected);
    // Makes sure the tone changed something; otherwise the comparison above would also pass if
    // nothing had been applied.
    EXPECT_NE(shown(), visible(decoded));
}

TEST_F(ProcessorTest, UndoWithPendingChangesDropsOnlyThem) {
    ASSERT_TRUE(processor.toGrey(0.299, 0.587, 0.114));
    const std::vector<uint8_t> grey = shown();
    processor.setToneValues(0.3, 0, 0);
    processor.selectFilter(FilterStage::Edges);
    processor.setStrength(1.0);
    processor.render();
    // Without a visible change there would be nothing for undo() to take back, and the last check
    // would prove little.
    ASSERT_NE(shown(), grey);

    RecordedProgress progress;
    processor.undo(&progress);
    // The grey step stays committed, so no step has to be replayed and no progress is due.
    EXPECT_TRUE(progress.reports.empty());
    EXPECT_EQ(processor.stepCount(true), 1);
    EXPECT_FALSE(processor.tone().isActive());
    EXPECT_FALSE(processor.filter().isActive());
    EXPECT_EQ(shown(), grey);
}

TEST_F(ProcessorTest, UndoReplaysTheRemainingStepsWithProgress) {
    // Record the output after each of four committed steps of every kind.
    std::vector<std::vector<uint8_t>> after;
    processor.setToneValues(0.1, 0.2, 0.0);
    // Only the tone is live, so one step is recorded; the inactive filter adds none. The filter is
    // committed alone further down in the same way, which makes four steps in all.
    processor.applyStep();
    after.push_back(shown());
    processor.blacken(7, 5, 2, 1);
    after.push_back(shown());
    processor.selectFilter(FilterStage::Highpass2);
    processor.setStrength(0.7);
    processor.render();
    processor.applyStep();
    after.push_back(shown());
    processor.toGrey(1, 2, 3);
    after.push_back(shown());
    ASSERT_EQ(processor.stepCount(false), 4);

    RecordedProgress progress;
    processor.undo(&progress);
    // Three steps remain: one report opens the replay with 0 and one more follows for each step,
    // ending at (3, 3).
    EXPECT_EQ(progress.reports, (std::vector<std::pair<int, int>>{{0, 3}, {1, 3}, {2, 3}, {3, 3}}));
    EXPECT_EQ(shown(), after[2]);

    // Each round removes one more step. With remaining = 2 the reports run from (0, 2) to (2, 2)
    // and the picture must equal after[1], recorded after the second step.
    for (int remaining = 2; remaining >= 1; --remaining) {
        progress.reports.clear();
        processor.undo(&progress);
        EXPECT_EQ(processor.stepCount(false), remaining);
        EXPECT_EQ(progress.reports.front(), std::make_pair(0, remaining));
        EXPECT_EQ(progress.reports.back(), std::make_pair(remaining, remaining));
        EXPECT_EQ(shown(), after[remaining - 1]);
    }

    // The last step: nothing left to replay, so nothing is reported.
    progress.reports.clear();
    processor.undo(&progress);
    EXPECT_TRUE(progress.reports.empty());
    EXPECT_EQ(shown(), visible(decoded));
    // Undo with an empty history is allowed and leaves the decoded picture in place.
    processor.undo(nullptr);
    EXPECT_EQ(shown(), visible(decoded));
}

TEST_F(ProcessorTest, UndoOfTwoStepsReportsZeroOneAndOneOne) {
    processor.toGrey(0.299, 0.587, 0.114);
    const std::vector<uint8_t> first = shown();
    processor.blacken(0, 0, 3, 3);
    RecordedProgress progress;
    processor.undo(&progress);
    EXPECT_EQ(progress.reports, (std::vector<std::pair<int, int>>{{0, 1}, {1, 1}}));
    EXPECT_EQ(shown(), first);
}

TEST_F(ProcessorTest, UndoAllRestoresTheDecodedColours) {
    processor.toGrey(0.299, 0.587, 0.114);
    processor.blacken(1, 1, 4, 4);
    processor.setToneValues(0.5, 0, 0);
    processor.render();
    RecordedProgress progress;
    processor.undoAll(&progress);
    // Two steps and a live tone are discarded at once. No step is replayed, so a single opening
    // report is given and no closing (1, 1) follows.
    EXPECT_EQ(progress.reports, (std::vector<std::pair<int, int>>{{0, 1}}));
    EXPECT_EQ(shown(), visible(decoded));
    EXPECT_FALSE(processor.hasChanges());

    progress.reports.clear();
    processor.setToneValues(0.5, 0, 0);
    processor.render();
    processor.undoAll(&progress);
    EXPECT_TRUE(progress.reports.empty()); // no steps: nothing reported
    EXPECT_EQ(shown(), visible(decoded));
}

TEST_F(ProcessorTest, BlackenOrdersAndClipsAndRecordsTheClippedRectangle) {
    // Ordered to columns 6..20 and rows -3..5, then clipped to 6..8 and 0..5 for a picture of 9 x
    // 7. The recorded step must hold the clipped values.
    ASSERT_TRUE(processor.blacken(20, 5, 6, -3));
    const BlackboxStage* box = processor.steps().back().blackbox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->left(), 6);
    EXPECT_EQ(box->top(), 0);
    EXPECT_EQ(box->right(), 8);
    EXPECT_EQ(box->bottom(), 5);
    const RgbImage out = processor.output();
    for (int32_t y = 0; y < 7; ++y) {
        for (int32_t x = 0; x < 9; ++x) {
            const uint8_t* pixel = out.pixels + y * out.bytesPerRow() + x * 3;
            // The other two limits, x <= 8 and y >= 0, already follow from the loops.
            const bool inside = x >= 6 && y <= 5;
            const bool black = pixel[0] == 0 && pixel[1] == 0 && pixel[2] == 0;
            if (inside) {
                EXPECT_TRUE(black) << x << "," << y;
            } else {
                // The decoded rows are 27 bytes apart and the output rows 36, so each side needs
                // its own offset.
                EXPECT_EQ(std::memcmp(pixel, decoded.data() + y * 27 + x * 3, 3), 0);
            }
        }
    }
}

TEST_F(ProcessorTest, GreyAppliesToTheCommittedPictureWhileToneStaysLive) {
    processor.setToneValues(0.0, 0.0, 1.0);
    processor.render();
    ASSERT_TRUE(processor.toGrey(19595, 38469, 7471));
    EXPECT_EQ(processor.grey().red(), 19595);
    EXPECT_EQ(processor.grey().green(), 38469);
    EXPECT_EQ(processor.grey().blue(), 7471);
    EXPECT_TRUE(processor.tone().isActive());
    // One committed grey step plus the live tone.
    EXPECT_EQ(processor.stepCount(true), 2);

    TestPicture expected(9, 7);
    // Built from the decoded picture, not the toned one: a grey step computed from the displayed
    // output would carry the tone into the committed picture. The default weights equal those
    // passed to toGrey() above.
    GreyStage().apply(decoded.data(), expected.data(), decoded.layout);
    EXPECT_EQ(shown(), visible(expected)); // the grey picture, tone not yet rendered again
}

} // namespace
