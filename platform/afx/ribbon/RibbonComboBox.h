#pragma once
// A combo box of the ribbon: a caption, an edit box (or a plain list
// button) of a fixed width and a drop-down list. Choosing an item, or
// typing a text and pressing Enter, sends the command; the handler reads
// the element's text and current item. The element owns the Qt combo box
// that the panel area shows for it while its category is active.
#include <QComboBox>
#include <QPointer>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/afx/ribbon/RibbonElement.h"

class QStyleOptionViewItem;

namespace afx {

class RibbonComboBox : public RibbonElement {
 public:
  struct Item {
    std::string text;
    std::intptr_t data = 0;
  };

  RibbonComboBox(CommandId id = 0, std::string text = {}, int width = 80, bool hasEditBox = true);
  ~RibbonComboBox() override;

  int BoxWidth() const { return m_width; }
  bool HasEditBox() const { return m_edit; }
  void SetHasEditBox(bool on) { m_edit = on; }
  int DropDownHeight() const { return m_dropHeight; }
  void SetDropDownHeight(int px) { m_dropHeight = px; }

  const std::vector<Item>& Items() const { return m_items; }
  void AddItem(std::string text, std::intptr_t data = 0);
  void RemoveAllItems();
  int FindItem(const std::string& text) const;
  int CurrentIndex() const { return m_current; }
  void SetCurrentIndex(int index);
  // The edit text (the current item's text when there is no edit box).
  const std::string& EditText() const { return m_editText; }
  void SetEditText(std::string text);

  // ---- hooks ----
  // Before the list opens (a box whose list is costly builds it now).
  virtual void OnDropDown() {}
  // Items drawn by the element itself (in their own font...).
  virtual bool DrawsListItems() const { return false; }
  virtual void PaintListItem(QPainter& p, const QStyleOptionViewItem& option, int index) const;
  virtual QSize ListItemSize(const QStyleOptionViewItem& option, int index) const;

  // ---- element ----
  QSize SizeInPanel(const RibbonMetrics& m, bool large) const override;
  void Paint(QPainter& p, const RibbonPaint& paint) const override;
  RibbonHitPart HitTest(const QPoint& pos) const override;
  void Activate(RibbonBar& bar, RibbonHitPart part, const QPoint& popupAt) override;
  // Where the box stands (element coordinates): right of the caption.
  QRect BoxRect() const;

  // The Qt box, made by the panel area on first show.
  QComboBox* Widget() const { return m_widget; }
  void SetWidget(QComboBox* widget) { m_widget = widget; }
  // Copies the items and the text into the Qt box.
  void SyncWidget();

 private:
  int m_width;
  bool m_edit;
  int m_dropHeight = 0;
  std::vector<Item> m_items;
  int m_current = -1;
  std::string m_editText;
  QPointer<QComboBox> m_widget;
  bool m_itemsChanged = true;
};

}  // namespace afx
