#pragma once
// The containers of the ribbon: a category (a tab) holds panels, a panel
// holds elements. A category that belongs to a context is shown only while
// its context is; a context has a caption and a colour drawn over its tabs.
#include <QColor>
#include <QRect>

#include <memory>
#include <string>
#include <vector>

#include "platform/afx/ribbon/RibbonElement.h"

namespace afx {

class RibbonCategory;

class RibbonPanel {
 public:
  explicit RibbonPanel(std::string name, bool justifyColumns = false);
  ~RibbonPanel();
  RibbonPanel(const RibbonPanel&) = delete;
  RibbonPanel& operator=(const RibbonPanel&) = delete;

  const std::string& Name() const { return m_name; }
  // Small elements of one column take the column's width.
  bool JustifyColumns() const { return m_justify; }
  RibbonCategory* Category() const { return m_category; }
  RibbonBar* Bar() const;

  const std::vector<RibbonElement::Ptr>& Elements() const { return m_elements; }
  RibbonElement* Add(RibbonElement::Ptr element) { return Insert(-1, std::move(element)); }
  // index -1 or past the end: appended.
  RibbonElement* Insert(int index, RibbonElement::Ptr element);
  RibbonElement::Ptr Take(int index);
  void Remove(int index) { Take(index); }
  // Puts element in the place of the element at index; the old one is
  // answered (null for an index outside the panel).
  RibbonElement::Ptr Replace(int index, RibbonElement::Ptr element);
  int IndexOf(const RibbonElement* element) const;
  // The first element with the id among the panel's elements, their rows
  // and their menus.
  RibbonElement* FindById(CommandId id) const;

  const QRect& Rect() const { return m_rect; }
  void SetRect(const QRect& r) { m_rect = r; }

 private:
  friend class RibbonCategory;
  void Adopt(RibbonElement& element);

  std::string m_name;
  bool m_justify;
  RibbonCategory* m_category = nullptr;
  std::vector<RibbonElement::Ptr> m_elements;
  QRect m_rect;
};

class RibbonCategory {
 public:
  // contextId 0: a standing category.
  explicit RibbonCategory(std::string name, CommandId contextId = 0);
  ~RibbonCategory();
  RibbonCategory(const RibbonCategory&) = delete;
  RibbonCategory& operator=(const RibbonCategory&) = delete;

  const std::string& Name() const { return m_name; }
  void SetName(std::string name);
  CommandId ContextId() const { return m_contextId; }
  // Its run-time index in the bar (-1 before it is added).
  int Index() const { return m_index; }
  RibbonBar* Bar() const { return m_bar; }
  // A standing category is always shown; a context's only while the
  // context is.
  bool IsShown() const { return m_contextId == 0 || m_shown; }

  const std::vector<std::unique_ptr<RibbonPanel>>& Panels() const { return m_panels; }
  RibbonPanel* AddPanel(std::unique_ptr<RibbonPanel> panel);
  // The first element with the id in the category (menus included).
  RibbonElement* FindById(CommandId id) const;
  // fn(panel, element) for every element of every panel in order (the
  // panels' own elements, not their rows or menus).
  template <class F>
  void ForEachElement(F&& fn) const {
    for (const auto& panel : m_panels)
      for (const auto& element : panel->Elements()) fn(*panel, *element);
  }

  // The width its panels take, as last laid out.
  int LaidOutWidth() const { return m_width; }

 private:
  friend class RibbonBar;
  friend class RibbonPanel;

  std::string m_name;
  CommandId m_contextId;
  int m_index = -1;
  bool m_shown = false;
  bool m_layoutValid = false;
  int m_width = 0;
  RibbonBar* m_bar = nullptr;
  std::vector<std::unique_ptr<RibbonPanel>> m_panels;
};

struct RibbonContext {
  CommandId id = 0;
  std::string caption;
  QColor color;  // invalid: no colour
};

}  // namespace afx
