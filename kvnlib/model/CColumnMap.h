#pragma once
// The columns of the event grid and of the chart tables that list events:
// one column per event property with its caption, place, visibility, width
// and sort order, plus the grid's sort settings and date-time template.
// Journaled as a whole, each column as a nested record.
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "kvnlib/base/cKVNobject.h"

class CColumnMap;

class CColumnMapColumn : public cKVNobject {
 public:
  // The place of a column that has none.
  static constexpr std::int32_t kNoPlace = std::numeric_limits<std::int32_t>::min();

  CColumnMapColumn();
  // Journal state (not the class type) and every member.
  CColumnMapColumn(const CColumnMapColumn& other);
  CColumnMapColumn& operator=(const CColumnMapColumn& other);
  ~CColumnMapColumn() override = default;

  const char* whoAmI() const override { return "CColumnMapColumn"; }

  // Shown and placed.
  bool isVisible() const { return m_nColumn != kNoPlace && m_bShown != 0; }
  bool isDateColumn() const;
  bool isDurationColumn() const { return m_nProperty == 16; }
  // The caption is "id" in any letter case.
  bool isNumericColumn() const;
  bool operator<(const CColumnMapColumn& other) const { return m_nColumn < other.m_nColumn; }
  // Sort direction 1 becomes 2 and 2 becomes 1.
  void flipOrder();

  // The width (or the screen fraction of at most 1600 pixels), at most the
  // available width.
  float compute_width(float available);
  // A width of 2 or more is in pixels, below 2 a fraction of a total width.
  float convert_col_width_to_ratio(int total) const;
  float convert_col_ratio_to_width(int total) const;

  std::int32_t m_nProperty = -1;
  std::int32_t m_nAfter = -1;
  std::string m_strName;
  std::int32_t m_nColumn = kNoPlace;
  std::uint8_t m_bGridFlag1 = 0;
  float m_fScreenFraction = 0.0f;
  float m_fWidth = 0.0f;
  std::uint8_t m_bSizable = 0;
  std::uint8_t m_bGridFlag2 = 0;
  std::uint8_t m_bShown = 0;
  std::uint8_t m_bGridFlag3 = 0;
  std::uint8_t m_bMultiLine = 0;
  std::int32_t m_nSortOrder = -1;

 private:
  friend class CColumnMap;
  // Only the column map writes and reads columns, as records nested in its own.
  bool jwrite(JOURNAL_OPERATIONS op) override;
  bool jread(JOURNAL_OPERATIONS& op) override;
};

class CColumnMap : public std::map<int, CColumnMapColumn>, public cKVNobject {
 public:
  static constexpr double kideal_screen_width = 1600.0;

  CColumnMap();
  CColumnMap(const CColumnMap& other);
  // Settings and columns; the reference width and the journal state stay.
  const CColumnMap& operator=(const CColumnMap& other);
  ~CColumnMap() override = default;

  const char* whoAmI() const override { return "CColumnMap"; }

  // The place of the column with that property (whatever its visibility),
  // -1 when there is none.
  int GetColNumFromProperty(int property) const;
  // The property of the first column (ascending property) at that place.
  int GetPropertyFromColNum(int place) const;
  // The place where the property shows: its own when visible, else that of
  // the nearest shown column along its chain of after-links; -1 when none or
  // on a loop.
  int GetWhere(int property) const;
  // The last property of the chain of columns that name each other as their
  // predecessor, starting at property; -1 on a loop.
  int GetAfter(int property) const;
  int num_visible() const;
  float compute_visible_width() const;
  // Adds delta to every place at or after from (placeless columns stay).
  void rreindex(int from, int delta);
  // Copies of all columns, sorted by caption without regard to case.
  void flatten(std::vector<CColumnMapColumn>& out) const;
  // Same columns by property, caption and shown flag.
  bool IsEqual(CColumnMap other) const;
  // Same columns with the same places.
  bool CompareOrder(CColumnMap other) const;

  // The map's record (class type 0) with every column nested in it.
  bool jwrite(JOURNAL_OPERATIONS op) override;
  // Reads the map's record from its header on and replaces the columns and
  // settings. Nothing changes when the record cannot be read whole.
  bool jread(JOURNAL_OPERATIONS& op) override;

  std::int32_t m_nSortProperty = -1;
  std::int32_t m_nSortColumn = 0;
  std::int32_t m_nReserved = 0;
  std::int32_t m_nReferenceWidth = 0;
  std::uint8_t m_bNumericSort = 0;
  std::string m_strDateTimeFormat;

 protected:
  // The member defaults (not the columns).
  void init();
};
