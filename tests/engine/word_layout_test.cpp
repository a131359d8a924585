#include "engine/word_layout.h"

#include <gtest/gtest.h>

namespace {

// Every character 6 pixels wide, lines 14 high.
TextSize measure(std::string_view text) {
    return {static_cast<int>(text.size()) * 6, 14};
}

struct Expected {
    std::string_view text;
    int x;
    int y;
};

void expectLayout(std::string_view text, int clientWidth, std::vector<Expected> expected) {
    const std::vector<PlacedWord> words = layoutWords(text, clientWidth, measure);
    ASSERT_EQ(words.size(), expected.size()) << text;
    for (size_t i = 0; i < words.size(); ++i) {
        EXPECT_EQ(words[i].text, expected[i].text) << text;
        EXPECT_EQ(words[i].x, expected[i].x) << words[i].text;
        EXPECT_EQ(words[i].y, expected[i].y) << words[i].text;
    }
}

TEST(WordLayout, PlacesWordsWithOneGapAndKeepsLineFeeds) {
    expectLayout("", 300, {});
    expectLayout("Error!\nno picture", 300,
                 {{"Error!", 10, 10}, {"no", 10, 24}, {"picture", 28, 24}});
    // Several blanks still make one gap; a leading line feed leaves the first line empty.
    expectLayout("\na   b", 300, {{"a", 10, 24}, {"b", 22, 24}});
}

TEST(WordLayout, WrapsBeforeTheRightMargin) {
    // "aaaa" ends at 34; "bbbb" would end at 34 + 6 + 24 = 64, which reaches 74 - 10.
    expectLayout("aaaa bbbb", 74, {{"aaaa", 10, 10}, {"bbbb", 10, 24}});
    expectLayout("aaaa bbbb", 75, {{"aaaa", 10, 10}, {"bbbb", 40, 10}});
}

TEST(WordLayout, AWordWiderThanTheWindowStandsAlone) {
    expectLayout("x wideword y", 40, {{"x", 10, 10}, {"wideword", 10, 24}, {"y", 10, 38}});
    expectLayout("wideword", 20, {{"wideword", 10, 10}});
}

} // namespace
