/*
 * Lets the chart views read and rebuild ribbon menus without holding ribbon elements themselves.
 * Calls go to the guarded bar pointer, and a menu lookup points one reusable adapter at the
 * element it found, through which the view then edits the sub-items.
 */
#include "kvnpro/shell/ui/RibbonViewsAccess.h"

#include "platform/afx/ribbon/RibbonBar.h"
#include "platform/afx/ribbon/RibbonCategory.h"
#include "platform/afx/ribbon/RibbonElement.h"

namespace kvn::shell {

// One ribbon element seen as a menu button; labels are sub-items with
// command id 0.
class RibbonViewsAccess::MenuButton final : public views::RibbonMenuButton {
 public:
  // Must run before the other methods, which use m_element unchecked. The element is borrowed, so
  // the binding holds only while the ribbon keeps it.
  void Bind(afx::RibbonElement* element) { m_element = element; }
  int SubItemCount() const override { return static_cast<int>(m_element->SubItems().size()); }
  afx::CommandId SubItemId(int index) const override { return Item(index) ? Item(index)->Id() : 0; }
  std::string SubItemText(int index) const override { return Item(index) ? Item(index)->Text() : std::string(); }
  void RemoveSubItems() override { m_element->RemoveAllSubItems(); }
  void AddLabel(const std::string& text) override {
    m_element->AddSubItem(std::make_unique<afx::RibbonLabel>(text));
  }
  void AddSubItem(afx::CommandId id, const std::string& text) override {
    m_element->AddSubItem(std::make_unique<afx::RibbonButton>(id, text));
  }
  void SetText(const std::string& text) override { m_element->SetText(text); }

 private:
  // Null for an index outside the list, which the callers turn into id 0 or empty text. With three
  // sub-items, 0 to 2 are found while -1 and 3 give null.
  const afx::RibbonElement* Item(int index) const {
    const auto& items = m_element->SubItems();
    return index >= 0 && index < static_cast<int>(items.size()) ? items[static_cast<std::size_t>(index)].get()
                                                                 : nullptr;
  }

  afx::RibbonElement* m_element = nullptr;
};

RibbonViewsAccess::RibbonViewsAccess(CKvnRibbonBar& bar) : m_bar(&bar), m_button(std::make_unique<MenuButton>()) {}
RibbonViewsAccess::~RibbonViewsAccess() = default;

bool RibbonViewsAccess::IsMinimized() const { return m_bar && m_bar->IsMinimized(); }
int RibbonViewsAccess::CategoryCount() const { return m_bar ? m_bar->CategoryCount() : 0; }
int RibbonViewsAccess::ActiveCategory() const { return m_bar ? m_bar->ActiveCategoryIndex() : -1; }
void RibbonViewsAccess::SetActiveCategory(int index) {
  if (m_bar) m_bar->SetActiveCategory(index);
}

views::RibbonMenuButton* RibbonViewsAccess::FindMenuButton(afx::CommandId id) {
  // Only the active category is searched, so a button on another tab gives null until that tab is
  // activated.
  const afx::RibbonCategory* category = m_bar ? m_bar->ActiveCategory() : nullptr;
  afx::RibbonElement* element = category ? category->FindById(id) : nullptr;
  if (!element) return nullptr;
  // Rebinding also redirects a pointer returned earlier, since both are the same adapter.
  m_button->Bind(element);
  return m_button.get();
}

void RibbonViewsAccess::RecalcLayout() {
  if (m_bar) m_bar->RecalcLayout();
}

}  // namespace kvn::shell
