#pragma once
// One cell of the grid kit as it is drawn and asked about: its text or
// number, the cell type that draws it and that type's option, its font,
// colours, alignment, border and read-only mark, and 32 bits of extra data
// for its owner. Each member counts only when its property bit is set, so
// a cell can be laid over another (a column's default, the owner's values,
// a stored cell) and only what it sets replaces what lies below.
#include <QColor>
#include <Qt>

#include <cstdint>
#include <string>

namespace grid {

class CUGCell {
 public:
  // Which members are set.
  enum Property : std::uint32_t {
    kText = 1u << 0,
    kNumber = 1u << 1,
    kCellType = 1u << 2,
    kTextColour = 1u << 3,
    kBackColour = 1u << 4,
    kFont = 1u << 5,
    // The type's option value (cell type ex): the check-box options, the
    // sort arrow's direction (16 up, 32 down), the text's ellipsis (4).
    kTypeOption = 1u << 6,
    kAlignment = 1u << 7,
    kBorder = 1u << 8,
    kReadOnly = 1u << 9,
    kExtraData = 1u << 10,
    kHighlightColours = 1u << 11,
  };
  // Border sides drawn with the border pen (a thin line each).
  enum Border : std::uint8_t { kBorderLeft = 1, kBorderTop = 2, kBorderRight = 4, kBorderBottom = 8 };
  // Option bit of a text cell: a text too long for the cell ends in "...".
  static constexpr long kEllipsis = 4;

  void Clear() { *this = CUGCell(); }
  std::uint32_t Properties() const { return m_props; }
  bool Has(Property p) const { return (m_props & p) != 0; }

  void SetText(std::string text) {
    m_text = std::move(text);
    m_props |= kText;
  }
  // The text, or the number as text when only a number is set.
  std::string GetText() const;
  void SetNumber(double value) {
    m_number = value;
    m_props |= kNumber;
  }
  // The number, or the text read as a number (0 when it is none).
  double GetNumber() const;

  void SetCellType(int index) { Set(m_cellType, index, kCellType); }
  int GetCellType() const { return Has(kCellType) ? m_cellType : 0; }
  void SetCellTypeEx(long option) { Set(m_typeOption, option, kTypeOption); }
  long GetCellTypeEx() const { return Has(kTypeOption) ? m_typeOption : 0; }

  void SetTextColor(QColor c) { Set(m_textColour, c, kTextColour); }
  QColor GetTextColor() const { return m_textColour; }
  void SetBackColor(QColor c) { Set(m_backColour, c, kBackColour); }
  QColor GetBackColor() const { return m_backColour; }
  void SetHighlightColors(QColor text, QColor back) {
    m_hText = text;
    m_hBack = back;
    m_props |= kHighlightColours;
  }
  QColor GetHTextColor() const { return m_hText; }
  QColor GetHBackColor() const { return m_hBack; }

  // An index into the grid's font table; -1: the grid's default font.
  void SetFont(int index) { Set(m_font, index, kFont); }
  int GetFont() const { return Has(kFont) ? m_font : -1; }
  void SetAlignment(Qt::Alignment a) { Set(m_alignment, a, kAlignment); }
  Qt::Alignment GetAlignment() const { return Has(kAlignment) ? m_alignment : (Qt::AlignLeft | Qt::AlignVCenter); }
  void SetBorder(std::uint8_t sides, QColor pen) {
    m_border = sides;
    m_borderColour = pen;
    m_props |= kBorder;
  }
  std::uint8_t GetBorder() const { return Has(kBorder) ? m_border : 0; }
  QColor GetBorderColor() const { return m_borderColour; }
  void SetReadOnly(bool on) { Set(m_readOnly, on, kReadOnly); }
  bool GetReadOnly() const { return Has(kReadOnly) && m_readOnly; }
  void SetExtraData(std::int32_t value) { Set(m_extra, value, kExtraData); }
  bool HasExtraData() const { return Has(kExtraData); }
  std::int32_t GetExtraData() const { return m_extra; }

  // Takes every member the other cell sets.
  void Overlay(const CUGCell& other);

 private:
  template <class T, class V>
  void Set(T& member, V value, Property p) {
    member = value;
    m_props |= p;
  }

  std::uint32_t m_props = 0;
  std::string m_text;
  double m_number = 0;
  int m_cellType = 0;
  long m_typeOption = 0;
  int m_font = -1;
  Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
  QColor m_textColour;
  QColor m_backColour;
  QColor m_hText;
  QColor m_hBack;
  QColor m_borderColour;
  std::uint8_t m_border = 0;
  bool m_readOnly = false;
  std::int32_t m_extra = 0;
};

}  // namespace grid
