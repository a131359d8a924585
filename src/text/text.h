// User-visible texts by key, in the language of the system. Texts are Windows-1252.
#pragma once

#include <cstdint>

// A key of the text table: a technical key ("tip-play") or the German text itself ("Kontrast").
using TextKey = const char*;

// The position of a text within a row after the key.
enum class Language { German = 0, English = 1, French = 2 };

// The text of the chosen language for the key, or the argument itself (the very pointer) when
// no row holds the key. Keys match without regard to the case of A-Z; other bytes match
// exactly. Never fails and never allocates. The first call chooses the language.
const char* lookupText(TextKey key);

// The same lookup in a given language.
const char* lookupTextIn(TextKey key, Language language);

// The language of a Windows language identifier: primary language 7 is German, 12 French,
// everything else English.
Language languageFromId(uint16_t languageId);

// The process-wide language, chosen once from the system's language identifier.
Language chosenLanguage();
