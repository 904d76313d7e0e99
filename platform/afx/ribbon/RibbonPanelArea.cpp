/*
 * Shows the active category's panels in one widget, scrolls them sideways when they are wider than
 * the widget, and turns mouse events into actions on ribbon elements. Element rectangles are in
 * content coordinates; painting shifts them by m_scroll, and ElementAt converts a mouse position
 * the other way. The bar holds the hot, pressed and focused element, while this widget keeps only
 * the scroll offset and the pressed part and cell. A press records the element, and the release
 * acts only if it lands on the same one. Combo boxes are real child widgets, so PlaceCombos has to
 * move them whenever the content moves.
 */
#include "platform/afx/ribbon/RibbonPanelArea.h"

#include <QAbstractItemView>

#include <algorithm>
#include <QComboBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QWheelEvent>

#include "platform/afx/ribbon/RibbonBar.h"
#include "platform/afx/ribbon/RibbonComboBox.h"
#include "platform/afx/ribbon/RibbonGallery.h"
#include "platform/afx/ribbon/RibbonLook.h"

namespace afx {

namespace {

// The Qt box of a ribbon combo box: the element builds its list when it
// opens, and may draw the list's items itself.
class RibbonQtComboBox : public QComboBox {
 public:
  // The box keeps a reference and owns nothing, so the element must outlive it.
  RibbonQtComboBox(RibbonComboBox& element, QWidget* parent) : QComboBox(parent), m_element(element) {}

  void showPopup() override {
    // The order matters: the element may change its list in OnDropDown, SyncWidget then brings the
    // box up to date, and only after that does Qt open the list.
    m_element.OnDropDown();
    m_element.SyncWidget();
    if (m_element.DropDownHeight() > 0) view()->setMinimumHeight(0);
    QComboBox::showPopup();
  }

 private:
  RibbonComboBox& m_element;
};

// Used only for a combo box that draws its own items; the row in the list is passed on as the
// item's index.
class RibbonComboDelegate : public QStyledItemDelegate {
 public:
  RibbonComboDelegate(RibbonComboBox& element, QObject* parent) : QStyledItemDelegate(parent), m_element(element) {}

  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The base class's paint is not called, so the selection has to be filled here, before the
    // element draws over it.
    if (option.state & QStyle::State_Selected) p->fillRect(option.rect, option.palette.highlight());
    m_element.PaintListItem(*p, option, index.row());
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return m_element.ListItemSize(option, index.row());
  }

 private:
  RibbonComboBox& m_element;
};

}  // namespace

RibbonPanelArea::RibbonPanelArea(RibbonBar& bar) : QWidget(&bar), m_bar(bar) {
  setObjectName(QStringLiteral("ribbonPanels"));
  // Without tracking, move events would come only while a button is held, and nothing would turn
  // hot under a passing mouse.
  setMouseTracking(true);
  setFocusPolicy(Qt::NoFocus);
  // Clicks do not give the area the focus, and focus set on it by code goes to the bar.
  setFocusProxy(&bar);
}

// With content 66, caption 19 and scale 1 this is 66 + 19 + 8 = 93.
int RibbonPanelArea::AreaHeight() const {
  const RibbonMetrics& m = m_bar.Metrics();
  return m.contentHeight + m.captionHeight + m.ScaledPx(8);
}

QSize RibbonPanelArea::sizeHint() const { return {400, AreaHeight()}; }

// Reads the width of the last layout and does not call EnsureLayout, so a caller that needs a
// current value must do that first, as ScrollButtonRect does.
int RibbonPanelArea::ContentWidth() const {
  const RibbonCategory* category = m_bar.ActiveCategory();
  return category ? category->LaidOutWidth() : 0;
}

// Answers an empty rectangle when nothing is hidden on that side. An empty rectangle contains no
// point, so callers can test a position without asking first whether the button is there. The
// buttons lie over the panels and take no room from them.
QRect RibbonPanelArea::ScrollButtonRect(bool left) const {
  m_bar.EnsureLayout();
  const int w = m_bar.Metrics().ScaledPx(13);
  if (left) return m_scroll > 0 ? QRect(0, 0, w, height()) : QRect();
  return m_scroll + width() < ContentWidth() ? QRect(width() - w, 0, w, height()) : QRect();
}

void RibbonPanelArea::ScrollBy(int dx) {
  // The extra button width lets the content go a little past its end. With content 1000, width 600
  // and scale 1 the limit is 413, while the right button disappears from 400 on.
  const int most = std::max(0, ContentWidth() - width() + m_bar.Metrics().ScaledPx(13));
  const int scroll = std::clamp(m_scroll + dx, 0, most);
  if (scroll == m_scroll) return;
  m_scroll = scroll;
  // Painting shifts the elements by itself, but the combo boxes are widgets and would stay behind
  // without this.
  PlaceCombos();
  update();
}

void RibbonPanelArea::EnsureVisible(const QRect& content) {
  // The margin of 16 is wider than a scroll button's 13, so the rectangle also comes clear of the
  // button. In an area 600 wide at scroll 0, a right edge at 650 scrolls by 650 + 16 - 600 = 66.
  // If both edges stick out, the left one wins.
  const int margin = m_bar.Metrics().ScaledPx(16);
  if (content.left() - margin < m_scroll)
    ScrollBy(content.left() - margin - m_scroll);
  else if (content.right() + margin > m_scroll + width())
    ScrollBy(content.right() + margin - m_scroll - width());
}

RibbonElement* RibbonPanelArea::ElementAt(const QPoint& areaPos, RibbonHitPart* part, int* cell) const {
  m_bar.EnsureLayout();
  // Both results are set before the first return after layout, because the mouse handlers pass in
  // variables they have not initialised.
  if (part) *part = RibbonHitPart::None;
  if (cell) *cell = -1;
  // The scroll buttons cover elements, so they are tested first and hide what lies under them.
  if (ScrollButtonRect(true).contains(areaPos) || ScrollButtonRect(false).contains(areaPos)) return nullptr;
  const QPoint pos = ToContent(areaPos);
  RibbonCategory* category = m_bar.ActiveCategory();
  if (!category) return nullptr;
  for (const auto& panel : category->Panels()) {
    if (!panel->Rect().contains(pos)) continue;
    for (const auto& e : panel->Elements()) {
      if (!e->IsVisible() || !e->Rect().contains(pos)) continue;
      RibbonElement* hit = e.get();
      if (e->Kind() == RibbonElementKind::Group) {
        // A group itself is never hit: a position between its items answers nullptr. Should items
        // overlap, the later one wins, as it is also painted last.
        hit = nullptr;
        for (const auto& item : e->SubItems())
          if (item->IsVisible() && item->Rect().contains(pos)) hit = item.get();
        if (!hit) return nullptr;
      }
      // HitTest and CellAt expect positions relative to the element's own corner.
      const QPoint local = pos - hit->Rect().topLeft();
      const RibbonHitPart p = hit->HitTest(local);
      if (p == RibbonHitPart::None) return nullptr;
      if (part) *part = p;
      if (cell && p == RibbonHitPart::Cell)
        if (auto* gallery = dynamic_cast<RibbonGallery*>(hit)) *cell = gallery->CellAt(local);
      return hit;
    }
  }
  return nullptr;
}

void RibbonPanelArea::paintEvent(QPaintEvent*) {
  m_bar.EnsureLayout();
  QPainter p(this);
  const RibbonLook& look = m_bar.Look();
  const RibbonMetrics& m = m_bar.Metrics();
  p.setFont(m.font);
  look.DrawPanelArea(p, rect(), palette());
  RibbonCategory* category = m_bar.ActiveCategory();
  if (!category) return;
  p.save();
  // From here to the restore everything is drawn in content coordinates. The background is painted
  // before, so it does not scroll.
  p.translate(-m_scroll, 0);
  for (const auto& panel : category->Panels()) {
    look.DrawPanel(p, panel->Rect(), QString::fromStdString(panel->Name()), m, palette());
    for (const auto& e : panel->Elements()) {
      if (!e->IsVisible() || e->Rect().isEmpty()) continue;
      // A group is painted before its items, which would otherwise disappear under it.
      PaintElement(p, *e);
      if (e->Kind() == RibbonElementKind::Group)
        for (const auto& item : e->SubItems())
          if (item->IsVisible() && !item->Rect().isEmpty()) PaintElement(p, *item);
    }
  }
  // The tips come after all the elements, so that no neighbour painted later covers them.
  if (m_bar.KeyTipLevel() == 2) {
    QFont tipFont = m.font;
    for (RibbonElement* e : m_bar.NavigableElements()) {
      if (e->KeyTip().empty()) continue;
      const QString tip = QString::fromStdString(e->KeyTip());
      const int w = m.TextWidth(tip) + m.ScaledPx(8), h = m.fm.height() + m.ScaledPx(2);
      const QRect r = e->Rect();
      // With rows of 22, an element of 22 counts as small and one of 66 as large.
      const bool large = r.height() > m.rowHeight + 2;
      // Under a large element's middle; at the left of a small one's row.
      const QPoint at = large ? QPoint(r.center().x() - w / 2, r.bottom() - h / 2)
                              : QPoint(r.left() + m.ScaledPx(1), r.bottom() - h + m.ScaledPx(3));
      look.DrawKeyTip(p, QRect(at, QSize(w, h)), tip, tipFont, palette());
    }
  }
  p.restore();
  // Drawn after the restore, in area coordinates, so the buttons stay at the edges and on top of
  // the panels.
  for (bool left : {true, false}) {
    const QRect b = ScrollButtonRect(left);
    if (b.isEmpty()) continue;
    look.DrawElementFrame(p, b, true, false, false, palette());
    const QPoint c = b.center();
    QPolygon arrow;
    if (left)
      arrow << QPoint(c.x() + 2, c.y() - 4) << QPoint(c.x() - 2, c.y()) << QPoint(c.x() + 2, c.y() + 4);
    else
      arrow << QPoint(c.x() - 2, c.y() - 4) << QPoint(c.x() + 2, c.y()) << QPoint(c.x() - 2, c.y() + 4);
    p.setBrush(look.TextColor(true, palette()));
    p.setPen(Qt::NoPen);
    p.drawPolygon(arrow);
  }
}

void RibbonPanelArea::PaintElement(QPainter& p, const RibbonElement& e) const {
  RibbonPaint paint{m_bar, m_bar.Look(), m_bar.Metrics(), palette()};
  paint.hot = m_bar.HotElement() == &e;
  paint.hotPart = paint.hot ? m_bar.HotPart() : RibbonHitPart::None;
  paint.hotCell = paint.hot ? m_bar.HotCell() : -1;
  // Pressed shows only while the mouse is still on the element: dragging off shows it released,
  // coming back shows it pressed again.
  paint.pressed = m_bar.PressedElement() == &e && paint.hot;
  paint.focused = m_bar.FocusedElement() == &e;
  paint.popupOpen = m_bar.PopupElement() == &e && m_bar.OpenMenu();
  p.save();
  // An element paints with its corner at (0, 0) and cannot draw outside its size. DrawLargeFace
  // depends on this shift.
  p.translate(e.Rect().topLeft());
  p.setClipRect(QRect(QPoint(0, 0), e.Rect().size()));
  e.Paint(p, paint);
  if (paint.focused) m_bar.Look().DrawFocusFrame(p, QRect(QPoint(0, 0), e.Rect().size()), palette());
  p.restore();
}

void RibbonPanelArea::mousePressEvent(QMouseEvent* event) {
  // Called for every mouse button, before the others are turned away.
  m_bar.ClickStarts();
  if (event->button() != Qt::LeftButton) return;
  m_bar.HideKeyTips();
  // A third of the width, but at least 40: an area 600 wide scrolls by 200, one 90 wide by 40.
  const int step = std::max(40, width() / 3);
  if (ScrollButtonRect(true).contains(event->position().toPoint())) {
    ScrollBy(-step);
    return;
  }
  if (ScrollButtonRect(false).contains(event->position().toPoint())) {
    ScrollBy(step);
    return;
  }
  RibbonHitPart part;
  int cell;
  RibbonElement* e = ElementAt(event->position().toPoint(), &part, &cell);
  if (!e || !e->IsEnabled()) {
    m_bar.SetPressed(nullptr);
    return;
  }
  m_bar.SetPressed(e);
  m_pressedPart = part;
  m_pressedCell = cell;
  // Pressed is painted only for the hot element, so the element is made hot here even if no move
  // event came first.
  m_bar.SetHot(e, part, cell);
  // Menus and palettes open on the press, as menus do.
  if (part == RibbonHitPart::Arrow || part == RibbonHitPart::More ||
      (part == RibbonHitPart::Face && e->HasMenu() && !e->DefaultCommand()) ||
      (part == RibbonHitPart::Face && e->Kind() == RibbonElementKind::ColorButton && !e->DefaultCommand()) ||
      (part == RibbonHitPart::Face && e->Kind() == RibbonElementKind::Gallery)) {
    // The pressed state is cleared before the popup opens, so the release that follows finds no
    // pressed element and does not activate it a second time. A face that has a default command is
    // not handled here and waits for the release.
    m_bar.SetPressed(nullptr);
    m_pressedPart = RibbonHitPart::None;
    const QRect r = ToArea(e->Rect());
    e->Activate(m_bar, part, mapToGlobal(QPoint(r.left(), r.bottom() + 1)));
  }
}

void RibbonPanelArea::mouseMoveEvent(QMouseEvent* event) {
  RibbonHitPart part;
  int cell;
  RibbonElement* e = ElementAt(event->position().toPoint(), &part, &cell);
  m_bar.SetHot(e, part, cell);
}

void RibbonPanelArea::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // Read before it is cleared in the next line; with no pressed element the release does nothing.
  RibbonElement* pressed = m_bar.PressedElement();
  m_bar.SetPressed(nullptr);
  if (!pressed) return;
  RibbonHitPart part;
  int cell;
  RibbonElement* e = ElementAt(event->position().toPoint(), &part, &cell);
  // Releasing on another element or part cancels the click, for example a press on the face let go
  // on the arrow. This also covers a release over nothing, since pressed is not null here.
  if (e != pressed || part != m_pressedPart) {
    update();
    return;
  }
  if (part == RibbonHitPart::Cell) {
    // The cell must be the same too, so sliding from cell 3 to cell 4 chooses neither.
    if (auto* gallery = dynamic_cast<RibbonGallery*>(e); gallery && cell >= 0 && cell == m_pressedCell)
      gallery->OnCellClicked(m_bar, cell);
    return;
  }
  if (part == RibbonHitPart::ScrollUp || part == RibbonHitPart::ScrollDown) {
    if (auto* gallery = dynamic_cast<RibbonGallery*>(e)) gallery->ScrollRows(part == RibbonHitPart::ScrollUp ? -1 : 1);
    return;
  }
  const QRect r = ToArea(e->Rect());
  e->Activate(m_bar, part, mapToGlobal(QPoint(r.left(), r.bottom() + 1)));
}

void RibbonPanelArea::leaveEvent(QEvent*) { m_bar.SetHot(nullptr, RibbonHitPart::None, -1); }

// Clears the highlight so that no element still looks hot when the area is shown again.
void RibbonPanelArea::hideEvent(QHideEvent*) { m_bar.SetHot(nullptr, RibbonHitPart::None, -1); }

void RibbonPanelArea::wheelEvent(QWheelEvent* event) {
  RibbonHitPart part;
  RibbonElement* e = ElementAt(event->position().toPoint(), &part, nullptr);
  // A gallery shown in the ribbon gets the wheel before the area does, and the event is accepted
  // whether or not its rows can move further. When ElementAt finds nothing, the cast of nullptr
  // gives nullptr.
  if (auto* gallery = dynamic_cast<RibbonGallery*>(e); gallery && !gallery->ButtonMode()) {
    gallery->ScrollRows(event->angleDelta().y() > 0 ? -1 : 1);
    event->accept();
    return;
  }
  if (ContentWidth() > width()) {
    // Only the sign of the wheel's delta counts: each event moves 60 pixels, to the left when the
    // wheel turns up.
    ScrollBy(event->angleDelta().y() > 0 ? -60 : 60);
    event->accept();
    return;
  }
  QWidget::wheelEvent(event);
}

bool RibbonPanelArea::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    RibbonElement* e = ElementAt(help->pos());
    const QString tip = e ? m_bar.ToolTipOf(*e) : QString();
    // The tip is empty whenever e is null, so e can be used in the other branch. Passing the
    // element's rectangle makes Qt hide the tip once the mouse leaves it.
    if (tip.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(help->globalPos(), tip, this, ToArea(e->Rect()));
    return true;
  }
  return QWidget::event(event);
}

// Makes the Qt box once, when the element is first shown; later calls return at once.
void RibbonPanelArea::EnsureComboWidget(RibbonComboBox& combo) {
  if (combo.Widget()) return;
  auto* box = new RibbonQtComboBox(combo, this);
  box->setObjectName(QString::number(combo.Id()));
  box->setEditable(combo.HasEditBox());
  // Typed text goes to the element when Return is pressed and is not added to the list by Qt.
  box->setInsertPolicy(QComboBox::NoInsert);
  box->setFont(m_bar.Metrics().font);
  box->setFocusPolicy(Qt::ClickFocus);
  // A combo box does not own its delegate, so the box is made its parent and deletes it.
  if (combo.DrawsListItems()) box->setItemDelegate(new RibbonComboDelegate(combo, box));
  combo.SetWidget(box);
  combo.SyncWidget();
  RibbonBar* bar = &m_bar;
  RibbonComboBox* element = &combo;
  // Qt sends activated only for a choice by the user, so filling the box from code does not
  // execute the command. The connection ends with the box, but bar and element are plain pointers
  // and must live as long as it does.
  connect(box, qOverload<int>(&QComboBox::activated), box, [bar, element](int index) {
    element->SetCurrentIndex(index);
    bar->Execute(*element);
  });
  // There is a line edit only when the box is editable.
  if (QLineEdit* edit = box->lineEdit()) {
    connect(edit, &QLineEdit::returnPressed, box, [bar, element, edit]() {
      element->SetEditText(edit->text().toStdString());
      bar->Execute(*element);
    });
  }
}

// Goes through every category, not just the active one, because the boxes of a category that was
// left must be hidden. It has to run again after a change of layout, scroll offset, active
// category, visibility or enabled state.
void RibbonPanelArea::PlaceCombos() {
  RibbonCategory* active = m_bar.ActiveCategory();
  for (int i = 0; i < m_bar.CategoryCount(); ++i) {
    RibbonCategory* category = m_bar.Category(i);
    for (const auto& panel : category->Panels()) {
      for (const auto& top : panel->Elements()) {
        top->ForEach([&](RibbonElement& e) {
          if (e.Kind() != RibbonElementKind::ComboBox) return;
          // Only boxes that stand in the panel (not in a menu).
          if (e.Parent() && e.Parent()->Kind() != RibbonElementKind::Group) return;
          auto& combo = static_cast<RibbonComboBox&>(e);
          const bool show = category == active && e.IsVisible() && !e.Rect().isEmpty();
          // A box that was never shown has no widget and needs none yet. The return leaves only
          // the lambda, so the walk goes on.
          if (!show && !combo.Widget()) return;
          if (show) EnsureComboWidget(combo);
          QComboBox* box = combo.Widget();
          if (show) {
            // BoxRect is relative to the element, so it is first moved to the element's corner in
            // the content and then converted to area coordinates, where the scroll offset counts.
            box->setGeometry(ToArea(combo.BoxRect().translated(e.Rect().topLeft())));
            box->setEnabled(e.IsEnabled());
            box->show();
          } else {
            box->hide();
          }
        });
      }
    }
  }
}

}  // namespace afx
