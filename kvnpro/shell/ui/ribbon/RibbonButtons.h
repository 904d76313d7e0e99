#pragma once
// The program's small ribbon button classes: the application button with
// its word, a button that keeps its place while hidden, a button that never
// lights up, the category menus' button that remembers the entry last
// under the mouse, and the menu entries that carry what their command
// works on (a date format, an event field, a theme, a chart, a column).
// A command handler reads that from the entry it was sent by
// (afx::RibbonBar::InvokedElement), never from the id's neighbours.
#include <cstdint>
#include <string>

#include "kvnlib/model/FieldPart.h"
#include "platform/afx/ribbon/RibbonBar.h"

namespace kvn::shell {

class CKVNRibbonApplicationButton : public afx::RibbonApplicationButton {
 public:
  CKVNRibbonApplicationButton();
  // The look's face with "FILE" in white bold over it.
  void DrawImage(QPainter& p, const QRect& r, bool highlighted, const afx::RibbonLook& look,
                 const QPalette& pal) const override;
};

// Keeps its place in the panel while hidden (the chronology's "Columns",
// shown only for a chronology).
class CKvnRibbonButton : public afx::RibbonButton {
 public:
  using afx::RibbonButton::RibbonButton;
  bool KeepsPlaceWhenHidden() const override { return true; }
};

// Never lights up under the mouse; its menu still opens.
class CRibbonFakeButton : public afx::RibbonButton {
 public:
  using afx::RibbonButton::RibbonButton;
  bool IsHighlightable() const override { return false; }
};

// "Category Names" and "Category Colors": the command id of the entry last
// under the mouse in its menu (0 when none), which the category commands
// (Rename, Delete, Gradient...) work on.
class CRibbonCategoriesButton : public afx::RibbonButton {
 public:
  using afx::RibbonButton::RibbonButton;
  afx::CommandId HotItemId() const { return m_hotItem; }
  void OnMenuHighlight(afx::RibbonElement* hot) override;

 private:
  afx::CommandId m_hotItem = 0;
};

// A date or time format of the date-format menus.
class CRibbonFormatButton : public afx::RibbonButton {
 public:
  CRibbonFormatButton(afx::CommandId id, std::string text, std::string format);
  const std::string& GetFormat() const { return m_format; }

 private:
  std::string m_format;
};

// An event field of the "Show Fields" and "Sort By" menus.
class CRibbonCaptionButton : public afx::RibbonButton {
 public:
  CRibbonCaptionButton(afx::CommandId id, std::string text, FieldPart part);
  const FieldPart& GetFieldPart() const { return m_part; }

 private:
  FieldPart m_part;
};

// A theme of the theme list, in the themes gallery or a theme menu.
class CRibbonThemeItem : public afx::RibbonButton {
 public:
  CRibbonThemeItem(afx::CommandId id, std::string text, int index, std::string path);
  int ThemeIndex() const { return m_index; }
  const std::string& ThemePath() const { return m_path; }

 private:
  int m_index;
  std::string m_path;
};

// One of the document's charts whose theme can be taken ("Current
// Timeline Charts").
class CRibbonChartItem : public afx::RibbonButton {
 public:
  CRibbonChartItem(afx::CommandId id, std::string text, int chartIndex);
  int ChartIndex() const { return m_chart; }

 private:
  int m_chart;
};

// A column of the "Columns" menu: the column's property and its position
// in the map.
class CRibbonColumnItem : public afx::RibbonButton {
 public:
  CRibbonColumnItem(afx::CommandId id, std::string text, int property, int mapIndex);
  int Property() const { return m_property; }
  int MapIndex() const { return m_mapIndex; }

 private:
  int m_property;
  int m_mapIndex;
};

}  // namespace kvn::shell
