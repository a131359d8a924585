/*
 * Checks the text table and the lookup over it: a system identifier gives the language, a key
 * finds its row whatever its ASCII case, and a miss hands back the argument itself. lookupTextIn
 * takes the language as a parameter, so its checks do not depend on the machine's locale, while
 * lookupText goes by the choice that chosenLanguage keeps for the process.
 */
#include "text/text.h"
#include "text/text_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

// Folds A to Z only and leaves bytes from 0x80 up alone, as the lookup does, so two keys that
// become equal here would compete for the same lookup.
std::string lower(const char* text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

TEST(TextTable, HasUniqueKeysWithoutRegardToCase) {
    std::set<std::string> keys;
    for (const TextEntry& row : kTextTable) {
        EXPECT_TRUE(keys.insert(lower(row.key)).second) << row.key;
    }
    EXPECT_EQ(keys.size(), kTextTableRows);
}

TEST(LookupText, LanguageFromTheSystemIdentifier) {
    struct Case {
        uint16_t id;
        Language language;
    };
    // The low ten bits name the language and the bits above them the region: 0x0407, 0x0807 and
    // 0x0C07 reduce to 0x07. Languages other than German and French fall back to English.
    for (const Case& c : {Case{0x0407, Language::German}, Case{0x0807, Language::German},
                          Case{0x0C07, Language::German}, Case{0x040C, Language::French},
                          Case{0x0C0C, Language::French}, Case{0x0409, Language::English},
                          Case{0x0410, Language::English}, Case{0x0413, Language::English}}) {
        EXPECT_EQ(languageFromId(c.id), c.language) << std::hex << c.id;
    }
}

TEST(LookupText, KeysMatchWithoutRegardToAsciiCase) {
    EXPECT_STREQ(lookupTextIn("TIP-PLAY", Language::English), "Play");
    EXPECT_STREQ(lookupTextIn("Tip-Play", Language::German), "Wiedergabe");
    EXPECT_STREQ(lookupTextIn("tip-play", Language::French), "Lecture");
}

TEST(LookupText, UnknownKeysComeBackAsTheVeryArgument) {
    const char* key = "no such key";
    // Compares the pointers, not the characters, so returning a copy of the key would fail.
    EXPECT_EQ(lookupText(key), key);
    EXPECT_EQ(lookupTextIn(key, Language::French), key);
    const char* prefix = "tip-pla";
    EXPECT_EQ(lookupTextIn(prefix, Language::English), prefix);
}

TEST(LookupText, NonAsciiBytesMatchExactly) {
    // The literal is split because the escape would otherwise take in the hex digits "ff" that
    // follow it.
    const char* key = "Fehler beim \xF6"
                      "ffnen des Druckertreibers!";
    const char* german = lookupTextIn(key, Language::German);
    ASSERT_NE(german, key);
    EXPECT_EQ(static_cast<unsigned char>(german[12]), 0xD6); // upper-case O with diaeresis
    const char* upperKey = "Fehler beim \xD6"
                           "ffnen des Druckertreibers!";
    EXPECT_EQ(lookupTextIn(upperKey, Language::German), upperKey);
}

TEST(LookupText, TextsStandAsTheTableHasThem) {
    EXPECT_STREQ(lookupTextIn("Kamera:", Language::English), "Camera");
    EXPECT_STREQ(lookupTextIn("Kamera:", Language::French), "Cam\xE9ra");
    EXPECT_STREQ(lookupTextIn("tip-full", Language::French),
                 " Commuter entre les modes trame / image pleine");
    EXPECT_STREQ(lookupTextIn("Skalierung", Language::German), "Skalierung");
    EXPECT_STREQ(lookupTextIn("Skalierung", Language::English), "Scaling");
    EXPECT_STREQ(lookupTextIn("Skalierung", Language::French), "Compression");
    EXPECT_STREQ(lookupTextIn("cantreadpic", Language::English),
                 "The frame can't be read.\nFile error!");
    EXPECT_STREQ(lookupTextIn("this", Language::French), "CD Video Player");
}

TEST(LookupText, ChoiceIsMadeOnceAndKept) {
    const Language first = chosenLanguage();
    // Picks a locale unlike the first choice, so reading the environment a second time would show.
    setenv("LC_ALL", first == Language::German ? "fr_FR" : "de_DE", 1);
    EXPECT_EQ(chosenLanguage(), first);
    EXPECT_STREQ(lookupText("tip-stop"), lookupTextIn("tip-stop", first));
    unsetenv("LC_ALL");
}

} // namespace
