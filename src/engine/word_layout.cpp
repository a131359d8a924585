/*
 * Places words with a running position and a pending gap: a run of spaces counts as one blank,
 * added only if the next word stays on the line.
 */
#include "engine/word_layout.h"

namespace {

constexpr int kMargin = 10;

bool separates(char c) {
    return c == ' ' || c == '\n';
}

} // namespace

std::vector<PlacedWord> layoutWords(std::string_view text, int clientWidth,
                                    const std::function<TextSize(std::string_view)>& measure) {
    std::vector<PlacedWord> words;
    const TextSize blank = measure(" ");
    int lineHeight = blank.height;
    int x = kMargin;
    int y = kMargin;
    int gap = 0;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        if (text[i] == '\n') {
            y += lineHeight;
            x = kMargin;
            gap = 0;
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && !separates(text[end])) {
            ++end;
        }
        const std::string_view word = text.substr(i, end - i);
        const TextSize size = measure(word);
        lineHeight = size.height;
        // A word at the start of a line is never wrapped, or an overlong one would leave an empty
        // line above it. With client width 100, x = 60, gap 5 and width 25 reach 90, the margin,
        // so the word wraps.
        const bool lineStart = x == kMargin && gap == 0;
        if (!lineStart && x + gap + size.width >= clientWidth - kMargin) {
            y += lineHeight;
            x = kMargin;
        } else {
            x += gap;
        }
        words.push_back({word, x, y});
        x += size.width;
        gap = blank.width;
        i = end;
    }
    return words;
}
