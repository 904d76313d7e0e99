/*
 * Keeps the unit words in two sets of tables, built-in English and localized, and finds the unit a
 * text begins with. InitUnitWords loads the localized set from a language module; a localized
 * table still unfilled when a getter asks for it is filled with English by Select. Loading
 * therefore has to come before the first use of the localized long singular words, or it is
 * skipped. g_fillMutex guards the filling of the localized tables.
 */
#include "kvnlib/foundation/UnitWords.h"

#include <strings.h>

#include <mutex>
#include <string_view>

#include "platform/win/Utf8.h"

namespace {

constexpr const char* kLongSingular[9] = {"", "year", "quarter", "month", "week", "day", "hour", "minute", "second"};
constexpr const char* kLongPlural[9] = {"",     "years", "quarters", "months", "weeks",
                                        "days", "hours", "minutes",  "seconds"};
constexpr const char* kShortSingular[9] = {"", "yr", "Q", "mo", "wk", "day", "hr", "min", "sec"};
constexpr const char* kShortPlural[9] = {"", "yrs", "Q", "mos", "wks", "days", "hrs", "mins", "secs"};
constexpr const char* kShortest[9] = {"", "y", "q", "mo", "w", "d", "h", "m", "s"};

// Table kinds, in the order of the storage arrays.
enum Kind { LONG_SINGULAR, LONG_PLURAL, SHORT_SINGULAR, SHORT_PLURAL, SHORTEST_SINGULAR, SHORTEST_PLURAL, KIND_COUNT };

constexpr const char* const* kEnglish[KIND_COUNT] = {kLongSingular,  kLongPlural, kShortSingular,
                                                     kShortPlural,   kShortest,   kShortest};

struct WordTables {
  UnitWordTable tables[KIND_COUNT];
  bool filled[KIND_COUNT] = {};
};

std::mutex g_fillMutex;

WordTables& Localized() {
  static WordTables t;
  return t;
}

void FillEnglish(UnitWordTable& table, Kind kind) {
  for (int u = 0; u < DATETIME_UNIT_COUNT; ++u) table[u] = kEnglish[kind][u];
}

const WordTables& BuiltIn() {
  // Built once by the thread-safe initialization of a local static and constant from then on,
  // which is why Select reads it without the lock.
  static const WordTables t = [] {
    WordTables w;
    for (int k = 0; k < KIND_COUNT; ++k) {
      FillEnglish(w.tables[k], static_cast<Kind>(k));
      w.filled[k] = true;
    }
    return w;
  }();
  return t;
}

const UnitWordTable& Select(bool builtIn, Kind kind) {
  if (builtIn) return BuiltIn().tables[kind];
  WordTables& loc = Localized();
  std::lock_guard<std::mutex> lock(g_fillMutex);
  // Each kind is defaulted by itself, so asking for one localized table leaves the others open to
  // a later load.
  if (!loc.filled[kind]) {
    FillEnglish(loc.tables[kind], kind);
    loc.filled[kind] = true;
  }
  return loc.tables[kind];
}

// English words of the compiled-in string table, by id.
class EnglishModule final : public LanguageModule {
 public:
  bool LoadString(unsigned id, std::string& text) const override {
    struct Block {
      unsigned first;
      const char* const* words;
    };
    static constexpr Block kBlocks[] = {
        {100, kLongSingular}, {125, kShortSingular}, {150, kShortest}, {175, kLongPlural}, {200, kShortPlural}};
    for (const Block& b : kBlocks) {
      if (id >= b.first && id < b.first + 8) {
        // The + 1 skips the empty word at index 0: id 127 lies in the block from 125, giving index
        // 3, "mo".
        text = b.words[id - b.first + 1];
        return true;
      }
    }
    return false;
  }
};

}  // namespace

const LanguageModule& EnglishLanguageModule() {
  static const EnglishModule module;
  return module;
}

void InitUnitWords(const LanguageModule* module, int longSingularFirst, int shortSingularFirst, int shortestFirst,
                   int longPluralFirst, int shortPluralFirst) {
  (void)BuiltIn();
  if (module == nullptr) return;
  WordTables& loc = Localized();
  std::lock_guard<std::mutex> lock(g_fillMutex);
  // The long singular table stands for the whole set: once it is filled, none of the kinds is
  // loaded.
  if (loc.filled[LONG_SINGULAR]) return;
  auto load = [&](Kind kind, int first) {
    for (int u = 1; u < DATETIME_UNIT_COUNT; ++u) {
      std::string word;
      // A negative first id means the module has no such words; the kind then gets empty words and
      // still counts as filled, so Select does not put English there.
      if (first < 0 || !module->LoadString(static_cast<unsigned>(first + u - 1), word)) word.clear();
      loc.tables[kind][u] = word.substr(0, kvn::utf8::CutPoint(word, 127));
    }
    loc.filled[kind] = true;
  };
  load(LONG_SINGULAR, longSingularFirst);
  load(SHORT_SINGULAR, shortSingularFirst);
  load(SHORTEST_SINGULAR, shortestFirst);
  // The shortest words have one range of ids, which serves singular and plural alike.
  load(SHORTEST_PLURAL, shortestFirst);
  load(LONG_PLURAL, longPluralFirst);
  load(SHORT_PLURAL, shortPluralFirst);
}

const UnitWordTable& GetLongUnitWords(bool builtIn, bool plural) {
  return Select(builtIn, plural ? LONG_PLURAL : LONG_SINGULAR);
}

const UnitWordTable& GetShortUnitWords(bool builtIn, bool plural) {
  return Select(builtIn, plural ? SHORT_PLURAL : SHORT_SINGULAR);
}

const UnitWordTable& GetShortestUnitWords(bool builtIn, bool plural) {
  return Select(builtIn, plural ? SHORTEST_PLURAL : SHORTEST_SINGULAR);
}

DATETIME_UNIT_TYPES FindUnitWord(const char* text, const UnitWordTable& table) {
  if (text == nullptr) return DTU_NONE;
  const std::string_view t(text);
  // The first match wins, so the order of units matters: among the shortest English words "mo" (3)
  // is tried before "m" (7), and "mo" gives months while "min" gives minutes.
  for (int u = DTU_YEARS; u <= DTU_SECONDS; ++u) {
    const std::string& w = table[u];
    // An empty word would match every text, so it is passed over.
    if (!w.empty() && t.size() >= w.size() && strncasecmp(text, w.c_str(), w.size()) == 0)
      return static_cast<DATETIME_UNIT_TYPES>(u);
  }
  return DTU_NONE;
}
