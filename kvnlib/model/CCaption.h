#pragma once
// The caption text of one event, composed from an ordered list of caption
// parts (which fields are shown, each with its lead-in) and the date
// settings of the graphic event that shows it; cut to a room of bytes when
// it is too long. Also keeps its settings in the graphic event's journal
// record, and maps format items to the rectangles they occupy inside the
// wrapped text (caption regions).
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "kvnlib/foundation/ARRAY.h"
#include "kvnlib/foundation/CTRect.h"
#include "kvnlib/foundation/DateUnits.h"
#include "kvnlib/foundation/tagBIGDATETIME.h"
#include "kvnlib/model/FieldPart.h"
#include "kvnlib/model/SharedText.h"

class cEVENT;
class CFuzzyDateTime;

// One format item: values carried through unchanged, except the first and
// last character index of the item in the caption, which caption regions
// read.
class CFormatItem {
 public:
  CFormatItem() = default;
  virtual ~CFormatItem() = default;

  std::int32_t m_nValue1 = -1;
  std::int32_t m_nValue2 = 0;
  std::string m_strText;
  std::int32_t m_nFirst = -1;  // the index of the item's first character
  std::int32_t m_nLast = -1;   // the index of its last character
  std::int32_t m_nValue5 = 0;
  std::int32_t m_nValue6 = -1;
};

// Where a format item lies inside a wrapped text, in inches.
class CCaptionRegion {
 public:
  CCaptionRegion() = default;
  explicit CCaptionRegion(const CFormatItem* item) : m_pItem(item) {}
  const CFormatItem* m_pItem = nullptr;  // not owned
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
};

// One wrapped line of a text, as its text primitive measured it: its
// first and last character index, its height and width and the advance of
// each of its characters, in pixels.
struct CaptionLine {
  int first = 0;
  int last = -1;
  double height = 0;
  double width = 0;
  std::vector<double> advances;  // from the first character on
};

class CCaption {
 public:
  // Without a template the library's date template joined with the
  // 12-hour time template.
  explicit CCaption(const char* dateTemplate = nullptr, bool dateParenthesis = false);
  CCaption(const CCaption&) = default;
  CCaption& operator=(const CCaption&) = default;
  virtual ~CCaption() = default;

  // No format items, relative mode off (unit 0), the default template when
  // none is set; the other settings stay.
  void init();

  void set_date_format(const char* tmpl) { m_dateFormat.Set(tmpl ? tmpl : ""); }
  // The same template as the other text, held once for both.
  void set_date_format(const SharedText& tmpl) { m_dateFormat.Share(tmpl); }
  const std::string& date_format() const { return m_dateFormat.str(); }
  void set_date_parenthesis(bool on) { m_bDateParenthesis = on; }
  void set_id_postfix(bool on) { m_bIdPostfix = on; }
  void set_military_time_mode(bool on) { m_bMilitaryTime = on; }
  void set_ideal_datetime_precision(DATETIME_UNIT_TYPES precision) { m_nPrecision = precision; }
  // The reference date and unit are stored only when switched on.
  void set_relative_date_mode(bool on, const tagBIGDATETIME& reference, DATETIME_UNIT_TYPES unit);
  bool date_parenthesis() const { return m_bDateParenthesis; }
  bool id_postfix() const { return m_bIdPostfix; }
  bool military_time_mode() const { return m_bMilitaryTime; }
  DATETIME_UNIT_TYPES ideal_datetime_precision() const { return m_nPrecision; }
  bool relative_date_mode() const { return m_bRelative; }
  const tagBIGDATETIME& reference_date() const { return m_refDate; }
  DATETIME_UNIT_TYPES relative_unit() const { return m_nRelativeUnit; }

  // The caption of the event: the text of each part's field after its
  // lead-in (the first part's lead-in only when asked for), dates by the
  // template (in parentheses when set, a start and the end right after it
  // sharing one pair), durations in brackets. When longer than maxLength
  // bytes, the longer pieces are cut (at a character boundary) and end in
  // "..." so that the whole fits. The lead-in of an end-date part may be
  // changed in parts.
  std::string build(const cEVENT& event, std::vector<FieldPart>& parts, int maxLength, bool leadInFirst) const;

  const ARRAY<CFormatItem>& format_map() const { return m_formatMap ? *m_formatMap : NoFormatItems(); }

  // One region per format item, in order, inside a text whose rectangle
  // (inches) and alignment (0x10 centred, 0x08 right, else left) are given,
  // wrapped into the lines given.
  std::unique_ptr<ARRAY<CCaptionRegion>> getCaptionRegions(const CTRect<double>& textRect, int alignment,
                                                           const std::vector<CaptionLine>& lines) const;

  // The journal form: template, parenthesis, id postfix, relative mode,
  // relative unit, reference date (19 bytes), 24-hour flag, precision, the
  // count of format items and each item (values 1, 2, 4, 5, 3, 6, then its
  // text). Both return the bytes processed, or the file layer's error code
  // when it failed; a failed read leaves the caption unchanged.
  int write(std::FILE* stream) const;
  int read(std::FILE* stream);

 protected:
  std::string format_date(const CFuzzyDateTime& date, bool isEnd) const;
  CCaptionRegion getCaptionRegion(const CTRect<double>& textRect, int alignment,
                                  const std::vector<CaptionLine>& lines, const CFormatItem& item) const;

 private:
  static const ARRAY<CFormatItem>& NoFormatItems();
  // The library's date and time template, one text for every caption
  // made while the library's date template stays the same.
  static const SharedText& LibraryDateTimeTemplate();

  // Empty for nearly every caption (only a journal record fills it): none
  // is held until an item comes. Never changed once made, so copies share
  // it.
  std::shared_ptr<const ARRAY<CFormatItem>> m_formatMap;
  SharedText m_dateFormat;
  bool m_bDateParenthesis = false;
  bool m_bIdPostfix = false;
  bool m_bMilitaryTime = false;
  DATETIME_UNIT_TYPES m_nPrecision = DTU_NONE;
  bool m_bRelative = false;
  tagBIGDATETIME m_refDate;
  DATETIME_UNIT_TYPES m_nRelativeUnit = DTU_NONE;
};

namespace kvn::caption {

// Cuts the pieces, longest first, so that their total fits maxLength
// bytes: every piece at least as long as the fair share is cut to the
// share (grown by the room shorter pieces leave) and ends in "..." (fewer
// dots when the share is below 3). Cuts fall on UTF-8 character
// boundaries, so a cut piece may come out shorter than its share.
void FitPieces(std::vector<std::string>& pieces, int maxLength);

// The text cut to at most room bytes, the last three of them "...".
std::string Ellipsize(const std::string& text, int room);

}  // namespace kvn::caption
