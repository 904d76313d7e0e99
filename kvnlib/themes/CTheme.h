#pragma once
// A theme: a complete set of looks for every kind of chart object. Fifteen
// style pools (one per style type), the pictures the styles' fills use,
// twelve theme colours and a bottom-axis setting. Themes are stored in
// theme files, which may also carry the category fills of a timeline.
//
// Theme file (little-endian int32 unless stated):
//   signature           32 ASCII bytes, no terminator
//   version             6..17
//   image section       i32 n; n entries: i32 size (negative: an empty
//                       entry), then an embedded-file value of that size
//   theme colours       12 x i32 (0xFFFFFFFF: empty slot)
//   bottom-axis setting from version 13
//   pool sections       i32 style type, i32 count, count style records;
//                       until the last pool of the version (9 before
//                       version 8, 12 before 12, else 14)
//   category fills      i32 n; n times a counted name and a fill record
//   trailer table       i32 sub-version, i32 m, m x {i32 kind, i32 offset}
//   trailer             i32 offset of the table, the signature again
// The category fills and the trailers are written only with a fill map.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "kvnlib/foundation/BUFF_FILE.h"
#include "kvnlib/base/KvnTypes.h"
#include "kvnlib/base/cKVNobject.h"
#include "kvnlib/themes/CStylePool.h"

// Category name -> the fill its events show.
using CategoryFills = std::map<std::string, CFillStyle>;

class CTheme : public cKVNobject {
 public:
  static constexpr std::int32_t CURR_VER = 17;
  static constexpr std::int32_t SUB_VER = 0;
  static constexpr std::int32_t kOldestVersion = 6;
  static constexpr char kSignature[33] = "BE859B1035D54ef595DC1166FF6C7139";
  static constexpr int kColorCount = 12;
  // Results of the stream reader besides a byte count.
  static constexpr int kBadSignature = -1;
  static constexpr int kTooNew = -2;
  static constexpr int kTooOld = -3;
  // Embedded pictures larger than this are not stored in a theme.
  static constexpr std::int64_t kMaxEmbeddedImage = 32ll << 20;

  struct ImageMap {
    std::string stored;  // the picture's path when the theme was written
    std::string local;   // the extracted copy
  };
  using Colors = std::array<std::int32_t, kColorCount>;

  CTheme();
  CTheme(const CTheme& other);
  CTheme& operator=(const CTheme& other);
  ~CTheme() override;

  using cKVNobject::jread;
  using cKVNobject::jwrite;
  const char* whoAmI() const override { return "CTheme"; }

  // Empties every pool, the colours (all empty) and the pictures; the
  // bottom-axis setting becomes 1.
  void Clear();

  CStylePool& Pool(unsigned type) { return m_pools[type < 15 ? type : 0]; }
  const CStylePool& Pool(unsigned type) const { return m_pools[type < 15 ? type : 0]; }
  Colors& ThemeColors() { return m_colors; }
  const Colors& ThemeColors() const { return m_colors; }
  const Colors& SavedThemeColors() const { return m_savedColors; }
  void SetSavedThemeColors(const Colors& colors) { m_savedColors = colors; }
  std::int32_t GetBottomAxis() const { return m_bottomAxis; }
  void SetBottomAxis(std::int32_t setting) { m_bottomAxis = setting; }
  const std::vector<ImageMap>& Images() const { return m_images; }

  // A new default style of the type (null above 14); the caller owns it.
  static CGBaseObjectStyle* TypeToStyle(unsigned type);
  // Whether a chart kind uses styles of a type.
  static bool IsValidReportStyle(KvnTypes::KVN_REPORT_TYPES kind, int type);

  // ---- theme files ----
  // folder + "/" + name + an extension: ".thm" for kinds other than 0 and
  // 2; for those ".thms" (a package), else the first of ".thm4", ".thm3",
  // ".thm" that exists. With mustExist an absent file gives "".
  static std::string GetFullThemePath(const std::string& folder, const std::string& name, bool mustExist,
                                      unsigned long kind);
  // A theme package that exists, or a file with the signature and a
  // version above 5.
  static bool IsValidThemeFile(const std::string& path);
  // Adds to names (kept sorted, without repeats) the names, without the
  // extension, of the valid theme files of the folder ending in extension.
  static void EnumThemeFiles(const std::string& folder, const std::string& extension,
                             std::vector<std::string>& names);

  // Reads a theme file into this theme (unchanged on failure). fills, when
  // given, receives the file's category fills. Returns the bytes read, 0
  // on failure with the reason in error.
  int Read(const std::string& path, CategoryFills* fills, std::string& error);
  // Writes this theme to path (beside it first; the old file stays until
  // the new one is complete). version -1: the current one. Returns the
  // bytes written, 0 on failure with the reason in error.
  int Write(const std::string& path, const CategoryFills* fills, std::string& error, int version = -1,
            int subVersion = -1);

  // The stream forms: bytes, or kBadSignature, kTooNew, kTooOld (reason in
  // error). A short or malformed file raises CReadWriteException. Without
  // upgrades the theme comes back exactly as written (undo and redo).
  int Read(BUFF_FILE* stream, CategoryFills* fills, std::string& error, bool upgrades = true);
  int Write(BUFF_FILE* stream, const CategoryFills* fills, int version = -1, int subVersion = -1) const;

  // ---- undo journal ----
  // A style edit: kind byte 0, the chart-object positions, then every
  // pool's section. The record is abandoned on failure.
  bool jwrite(JOURNAL_OPERATIONS op, std::vector<std::int32_t> positions);
  // Replays the pool sections of a style edit whose kind byte and
  // positions the caller has read.
  bool jread(JOURNAL_OPERATIONS op, std::vector<CGBaseObjectStyle*>& before,
             std::vector<const CGBaseObjectStyle*>& after);
  // A theme application: kind byte 1, the whole theme in file form, the
  // saved theme colours.
  bool apply_jwrite(JOURNAL_OPERATIONS op);
  // Reads what apply_jwrite wrote after the kind byte; this theme is left
  // unchanged on failure.
  bool apply_jread(JOURNAL_OPERATIONS op);

  // ---- upgrades and adjustments ----
  void BuildProjectStylesFromBarStyles();
  void BuildProjectStylesFromFlagStyles();
  void BuildBarStylesFromFlagStyles();
  void BuildFlagStylesFromBarStyles();
  void BuildBarStylesFromProjectStyles();
  void BuildFlagStylesFromProjectStyles();
  void BuildMilestoneStylesFromBarStyles();
  void BuildPrjMilestoneStylesFromBarStyles();
  void FixGTableStyles();
  void FixConnectorStyles();
  void MoveConnectorStylesToFlags();
  void MakeTimescalesVertical(bool vertical);
  void SquareOffTimescales();
  void FixAxisStyles();
  // Vertical timescales for a vertical chart, square ones for a project
  // chart.
  void FixForChart(KvnTypes::KVN_REPORT_TYPES kind);
  void TurnOffNonApplicableDefaults();
  void MoveDefaultsToLastSlot();
  void Simplify();
  void LockAllStyles(bool lock);
  // Removes from every pool the styles of the listed types that no chart
  // object uses (the engine's purge of unused styles).
  void PurgeStyles(const std::vector<unsigned>& types, const std::vector<const CGBaseObjectStyle*>& used);
  static int GetMostCommonBarShape(const CStylePool* pool);
  static int GetMostCommonMilestoneShape(const CStylePool* pool);
  // Adds the complete styles of the list (milestone-shaped bar and project
  // task shapes squared to the pool's most common task shape) and drops
  // the unlocked, non-default styles no listed style matched.
  void FreshenFromChartStyles(const std::vector<const CGBaseObjectStyle*>& styles);

 private:
  // Everything but the journal identity.
  void AssignContent(const CTheme& other);
  void ReadImages(kvn::styles::RecordReader& in, BUFF_FILE* stream);
  void WriteImages(BUFF_FILE* stream, kvn::styles::RecordWriter& out) const;
  std::vector<std::string> BuildImageList() const;
  void UpdateFills();
  void ReadPools(kvn::styles::RecordReader& in, int version);
  void ReadCategoryFills(BUFF_FILE* stream, CategoryFills& fills, int version) const;
  void RunUpgrades(int version);

  std::vector<ImageMap> m_images;
  std::array<CStylePool, 15> m_pools;
  Colors m_colors{};
  Colors m_savedColors{};
  std::int32_t m_bottomAxis = 1;
};
