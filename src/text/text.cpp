/*
 * Finds the text for a key by going through kTextTable row by row and picking the column of the
 * language. lookupText takes the process-wide language from chosenLanguage, which asks the
 * platform on first use and then keeps the answer in an atomic; lookupTextIn takes the language
 * from the caller and touches no shared state. A key without a row comes back unchanged, so a
 * German text used as key still gives something readable.
 */
#include "text/text.h"

#include "platform/locale.h"
#include "text/text_table.h"

#include <atomic>

namespace {

// Folds only A to Z and does not depend on the C locale. Windows-1252 letters above 0x7F stay as
// they are, so \xD6 and \xF6 count as different.
char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool keysEqual(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (asciiLower(*a) != asciiLower(*b)) {
            return false;
        }
    }
    // At least one string has ended here. The keys are equal only if both have: "tip" against
    // "tip-play" compares the terminator with '-' and fails.
    return *a == *b;
}

// Unset until the first lookup. Two threads that choose at once store the same value.
constexpr int kUnset = -1;
// Relaxed order is enough, because the number stands for itself and no other data is handed over
// through it.
std::atomic<int> language{kUnset};

} // namespace

// The lower ten bits hold the primary language, the upper six the regional variant. The mask drops
// the variant: 0x0407 and 0x0807 both give 7, German, and 0x0C0C gives 12, French.
Language languageFromId(uint16_t languageId) {
    switch (languageId & 0x3FF) {
    case 7:
        return Language::German;
    case 12:
        return Language::French;
    default:
        return Language::English;
    }
}

// Once stored, the value is not asked for again, so a change of the system language has no effect
// on the running process.
Language chosenLanguage() {
    int value = language.load(std::memory_order_relaxed);
    if (value == kUnset) {
        value = static_cast<int>(languageFromId(platform::systemLanguageId()));
        language.store(value, std::memory_order_relaxed);
    }
    return static_cast<Language>(value);
}

const char* lookupText(TextKey key) {
    return lookupTextIn(key, chosenLanguage());
}

// The first matching row wins, which is why keys must differ by more than letter case. Neither the
// key nor a table key may be null, since both are read character by character.
const char* lookupTextIn(TextKey key, Language chosen) {
    for (const TextEntry& row : kTextTable) {
        if (keysEqual(key, row.key)) {
            switch (chosen) {
            case Language::German:
                return row.german;
            case Language::French:
                return row.french;
            case Language::English:
                return row.english;
            }
        }
    }
    // This is the caller's own pointer, so the result lives only as long as the key that was
    // passed in.
    return key;
}
