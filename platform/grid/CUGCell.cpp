/*
 * Reads a cell's text or number from whichever of the two is set, converting when needed, and lays
 * one cell over another property by property.
 */
#include "platform/grid/CUGCell.h"

#include <cstdio>
#include <cstdlib>

namespace grid {

std::string CUGCell::GetText() const {
  if (Has(kText)) return m_text;
  if (!Has(kNumber)) return {};
  char buffer[64];
  // %g keeps six significant digits: 1234567 becomes 1.23457e+06.
  std::snprintf(buffer, sizeof buffer, "%g", m_number);
  return buffer;
}

double CUGCell::GetNumber() const {
  if (Has(kNumber)) return m_number;
  if (!Has(kText)) return 0;
  // Reads as far as the text is numeric: "12 km" gives 12, "km" gives 0.
  return std::strtod(m_text.c_str(), nullptr);
}

void CUGCell::Overlay(const CUGCell& o) {
  // Going through the setters also sets the property bits here.
  if (o.Has(kText)) SetText(o.m_text);
  if (o.Has(kNumber)) SetNumber(o.m_number);
  if (o.Has(kCellType)) SetCellType(o.m_cellType);
  if (o.Has(kTypeOption)) SetCellTypeEx(o.m_typeOption);
  if (o.Has(kTextColour)) SetTextColor(o.m_textColour);
  if (o.Has(kBackColour)) SetBackColor(o.m_backColour);
  if (o.Has(kHighlightColours)) SetHighlightColors(o.m_hText, o.m_hBack);
  if (o.Has(kFont)) SetFont(o.m_font);
  if (o.Has(kAlignment)) SetAlignment(o.m_alignment);
  if (o.Has(kBorder)) SetBorder(o.m_border, o.m_borderColour);
  if (o.Has(kReadOnly)) SetReadOnly(o.m_readOnly);
  if (o.Has(kExtraData)) SetExtraData(o.m_extra);
}

}  // namespace grid
