/*
 * Keeps the items, the current index and the edit text of a ribbon combo box, and copies them into
 * a Qt box when there is one. The element's own fields are the master copy, so it can be filled
 * and read before the Qt box exists. Changes to the list only raise a flag; the next SyncWidget
 * rebuilds the Qt list from it, and setting the index or the text triggers that call.
 */
#include "platform/afx/ribbon/RibbonComboBox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyleOptionViewItem>

#include <algorithm>

#include "platform/afx/ribbon/RibbonBar.h"
#include "platform/afx/ribbon/RibbonLook.h"

namespace afx {

RibbonComboBox::RibbonComboBox(CommandId id, std::string text, int width, bool hasEditBox)
    : RibbonElement(RibbonElementKind::ComboBox, id, std::move(text)), m_width(width), m_edit(hasEditBox) {}

// The QPointer turns null if Qt has already deleted the box, for instance along with its parent
// widget, so the box is not deleted twice.
RibbonComboBox::~RibbonComboBox() { delete m_widget.data(); }

void RibbonComboBox::AddItem(std::string text, std::intptr_t data) {
  m_items.push_back({std::move(text), data});
  m_itemsChanged = true;
}

// The edit text survives, and the Qt box keeps its old list until the next SyncWidget.
void RibbonComboBox::RemoveAllItems() {
  m_items.clear();
  m_current = -1;
  m_itemsChanged = true;
}

// Compares exactly, case included; of equal texts the first one wins.
int RibbonComboBox::FindItem(const std::string& text) const {
  for (std::size_t i = 0; i < m_items.size(); ++i)
    if (m_items[i].text == text) return static_cast<int>(i);
  return -1;
}

void RibbonComboBox::SetCurrentIndex(int index) {
  // Any index outside the list becomes -1, which clears the selection but leaves the edit text as
  // it was.
  if (index < -1 || index >= static_cast<int>(m_items.size())) index = -1;
  m_current = index;
  if (index >= 0) m_editText = m_items[index].text;
  SyncWidget();
}

void RibbonComboBox::SetEditText(std::string text) {
  m_editText = std::move(text);
  // A text that matches no item is kept as typed, with the current index at -1.
  m_current = FindItem(m_editText);
  SyncWidget();
}

void RibbonComboBox::SyncWidget() {
  if (!m_widget) return;
  // Blocks the box's signals so that this copy is not taken for a choice by the user.
  const QSignalBlocker block(m_widget);
  if (m_itemsChanged) {
    m_widget->clear();
    for (const Item& item : m_items) m_widget->addItem(QString::fromStdString(item.text));
    m_itemsChanged = false;
  }
  // The index goes first: on an editable box, setting it replaces the edit line with the item's
  // text, which would wipe out a free text set earlier.
  m_widget->setCurrentIndex(m_current);
  if (m_widget->isEditable()) m_widget->setEditText(QString::fromStdString(m_editText));
  if (m_dropHeight > 0 && !m_items.empty()) {
    const int rowHeight = std::max(1, m_widget->fontMetrics().height() + 4);
    // With a drop height of 200 and a font height of 16 a row takes 20 pixels, so 10 items show.
    // Both lower bounds of 1 keep the division valid and at least one row visible.
    m_widget->setMaxVisibleItems(std::max(1, m_dropHeight / rowHeight));
  }
}

void RibbonComboBox::PaintListItem(QPainter& p, const QStyleOptionViewItem& option, int index) const {
  if (index < 0 || index >= static_cast<int>(m_items.size())) return;
  p.drawText(option.rect.adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
             QString::fromStdString(m_items[index].text));
}

QSize RibbonComboBox::ListItemSize(const QStyleOptionViewItem& option, int index) const {
  if (index < 0 || index >= static_cast<int>(m_items.size())) return {};
  // The 8 pixels are the 4 that PaintListItem indents on the left plus 4 on the right.
  return {option.fontMetrics.horizontalAdvance(QString::fromStdString(m_items[index].text)) + 8,
          option.fontMetrics.height() + 4};
}

QSize RibbonComboBox::SizeInPanel(const RibbonMetrics& m, bool) const {
  const bool inGroup = Parent() && Parent()->Kind() == RibbonElementKind::Group;
  const QString caption = DisplayText();
  int w = m.ScaledPx(m_width);
  // In a group's row a box shows without its caption.
  if (!inGroup && !caption.isEmpty()) w += m.TextWidth(caption) + m.ScaledPx(6);
  return {w, m.rowHeight};
}

QRect RibbonComboBox::BoxRect() const {
  const RibbonBar* bar = Bar();
  const int boxWidth = bar ? bar->Metrics().ScaledPx(m_width) : m_width;
  // Set against the right edge, so the space left over holds the caption. In a group SizeInPanel
  // asks for the box width alone, and the box then starts at 0.
  return QRect(Rect().width() - boxWidth, 1, boxWidth, Rect().height() - 2);
}

void RibbonComboBox::Paint(QPainter& p, const RibbonPaint& paint) const {
  const bool inGroup = Parent() && Parent()->Kind() == RibbonElementKind::Group;
  // Nothing is left to paint in a group, where the caption is dropped and the Qt box draws itself.
  if (inGroup) return;
  const QRect box = BoxRect();
  paint.look.DrawText(p, QRect(paint.m.padding, 0, box.left() - paint.m.padding, Rect().height()),
                      Qt::AlignLeft | Qt::AlignVCenter, DisplayText(), IsEnabled(), paint.palette);
}

RibbonHitPart RibbonComboBox::HitTest(const QPoint& pos) const {
  // The Qt box takes its own clicks; the caption is part of the element.
  return QRect(QPoint(0, 0), Rect().size()).contains(pos) ? RibbonHitPart::Face : RibbonHitPart::None;
}

void RibbonComboBox::Activate(RibbonBar&, RibbonHitPart, const QPoint&) {
  if (m_widget) m_widget->setFocus(Qt::OtherFocusReason);
}

}  // namespace afx
