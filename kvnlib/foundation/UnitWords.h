#pragma once
// The words of the date units in durations: long ("year", "years"), short
// ("yr", "yrs") and shortest ("y"), singular and plural, each a table of nine
// words indexed by DATETIME_UNIT_TYPES (index 0 empty). There are two sets:
// the localized words, loaded once from the library's language module, and
// the built-in English words.
#include <array>
#include <string>

#include "kvnlib/foundation/DateUnits.h"

// A string table of a language module: the text under a string id.
class LanguageModule {
 public:
  virtual ~LanguageModule() = default;
  // False when the module has no string under the id.
  virtual bool LoadString(unsigned id, std::string& text) const = 0;
};

// The compiled-in English string table: the unit words under the ids 100-107
// (long singular), 125-132 (short singular), 150-157 (shortest), 175-182
// (long plural) and 200-207 (short plural).
const LanguageModule& EnglishLanguageModule();

using UnitWordTable = std::array<std::string, DATETIME_UNIT_COUNT>;

// Fills the localized tables from the module, word n of a kind under the
// kind's first id + n - 1 (a missing string gives an empty word, which never
// matches and prints as nothing), and the built-in tables with the English
// words. Does nothing when the localized long words were filled before in
// the process (loaded, or defaulted to English on first use). A null module
// leaves the localized tables to be defaulted on first use.
void InitUnitWords(const LanguageModule* module, int longSingularFirst, int shortSingularFirst,
                   int shortestFirst, int longPluralFirst, int shortPluralFirst);

// The selected table; builtIn selects the English words.
const UnitWordTable& GetLongUnitWords(bool builtIn, bool plural);
const UnitWordTable& GetShortUnitWords(bool builtIn, bool plural);
const UnitWordTable& GetShortestUnitWords(bool builtIn, bool plural);

// The first unit 1..8 whose word is not empty and with which the text
// begins, compared without regard to ASCII case over the word's length; 0
// when none.
DATETIME_UNIT_TYPES FindUnitWord(const char* text, const UnitWordTable& table);
