/*
 * Keeps the ownership tree of the ribbon and the links that lead back up it. An owner sets the
 * back pointer of each child it takes in, so an element reaches the bar through its panel and its
 * category. Changes to a panel's elements are reported along that path, and nothing is reported
 * while a link of it is still null. An element that leaves is reported first and loses its panel
 * link afterwards.
 */
#include "platform/afx/ribbon/RibbonCategory.h"

#include "platform/afx/ribbon/RibbonBar.h"

namespace afx {

// ---- panel ----

RibbonPanel::RibbonPanel(std::string name, bool justifyColumns) : m_name(std::move(name)), m_justify(justifyColumns) {}

RibbonPanel::~RibbonPanel() {
  // Elements go while the panel still knows its bar.
  while (!m_elements.empty()) m_elements.pop_back();
}

RibbonBar* RibbonPanel::Bar() const { return m_category ? m_category->Bar() : nullptr; }

// The parent is cleared because RibbonElement::Panel climbs the parents first and reads m_panel
// only at the root; a leftover parent would hide this panel.
void RibbonPanel::Adopt(RibbonElement& element) {
  element.m_panel = this;
  element.m_parent = nullptr;
}

RibbonElement* RibbonPanel::Insert(int index, RibbonElement::Ptr element) {
  if (!element) return nullptr;
  Adopt(*element);
  RibbonElement* raw = element.get();
  if (index < 0 || index >= static_cast<int>(m_elements.size()))
    m_elements.push_back(std::move(element));
  else
    m_elements.insert(m_elements.begin() + index, std::move(element));
  raw->Changed(true);
  return raw;
}

RibbonElement::Ptr RibbonPanel::Take(int index) {
  if (index < 0 || index >= static_cast<int>(m_elements.size())) return nullptr;
  RibbonElement::Ptr element = std::move(m_elements[index]);
  m_elements.erase(m_elements.begin() + index);
  // The element is reported as destroyed although the caller receives it alive. m_panel is cut
  // only after both calls, so the bar can still trace the element to its panel.
  if (RibbonBar* bar = Bar()) {
    element->ForEach([bar](RibbonElement& e) { bar->ElementDestroyed(e); });
    bar->ElementChanged(*element, true);
  }
  element->m_panel = nullptr;
  return element;
}

RibbonElement::Ptr RibbonPanel::Replace(int index, RibbonElement::Ptr element) {
  if (!element || index < 0 || index >= static_cast<int>(m_elements.size())) return nullptr;
  RibbonElement::Ptr old = std::move(m_elements[index]);
  if (RibbonBar* bar = Bar()) old->ForEach([bar](RibbonElement& e) { bar->ElementDestroyed(e); });
  old->m_panel = nullptr;
  // The old element is already reported and unlinked here, so the new one can take its slot; one
  // layout change, sent for the new element, covers the swap.
  Adopt(*element);
  m_elements[index] = std::move(element);
  m_elements[index]->Changed(true);
  return old;
}

int RibbonPanel::IndexOf(const RibbonElement* element) const {
  for (std::size_t i = 0; i < m_elements.size(); ++i)
    if (m_elements[i].get() == element) return static_cast<int>(i);
  return -1;
}

RibbonElement* RibbonPanel::FindById(CommandId id) const {
  for (const auto& e : m_elements)
    if (RibbonElement* found = e->FindById(id)) return found;
  return nullptr;
}

// ---- category ----

RibbonCategory::RibbonCategory(std::string name, CommandId contextId)
    : m_name(std::move(name)), m_contextId(contextId) {}

// Panels go while m_bar can still be read, so the destructors of their elements can reach the bar.
RibbonCategory::~RibbonCategory() {
  while (!m_panels.empty()) m_panels.pop_back();
}

void RibbonCategory::SetName(std::string name) {
  if (name == m_name) return;
  m_name = std::move(name);
  if (m_bar) m_bar->RecalcLayout();
}

RibbonPanel* RibbonCategory::AddPanel(std::unique_ptr<RibbonPanel> panel) {
  if (!panel) return nullptr;
  panel->m_category = this;
  m_panels.push_back(std::move(panel));
  m_layoutValid = false;
  return m_panels.back().get();
}

RibbonElement* RibbonCategory::FindById(CommandId id) const {
  for (const auto& panel : m_panels)
    if (RibbonElement* found = panel->FindById(id)) return found;
  return nullptr;
}

}  // namespace afx
