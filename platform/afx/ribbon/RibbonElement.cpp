/*
 * Implements the tree of ribbon elements, its link to the bar, and the default look and behaviour
 * that the simple kinds inherit or replace. Only the topmost element of a tree stores a panel;
 * sub-items climb their parents to find it, and through it the bar. Setters compare first and then
 * report through Changed, saying whether the layout is affected as well. Sizes are computed before
 * painting, and Paint works in the element's own coordinates, so the widths added up in
 * SizeInPanel must agree with the offsets used in Paint.
 */
#include "platform/afx/ribbon/RibbonElement.h"

#include <QPainter>

#include <algorithm>

#include "platform/afx/ribbon/RibbonBar.h"
#include "platform/afx/ribbon/RibbonCategory.h"
#include "platform/afx/ribbon/RibbonLayout.h"
#include "platform/afx/ribbon/RibbonLook.h"

namespace afx {

// Doubles each ampersand so that it shows as a character instead of marking a shortcut: "R&D"
// becomes "R&&D". Going byte by byte is fine for UTF-8, where an ampersand byte is never part of a
// longer character.
std::string EscapeMenuText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    out += c;
    if (c == '&') out += '&';
  }
  return out;
}

// The reverse for display: single marks are dropped and doubled ones become one, so "&Save &&
// Close" gives "Save & Close". A lone mark at the end is dropped too.
QString StripMenuMarks(const std::string& text) {
  QString out;
  const QString in = QString::fromStdString(text);
  out.reserve(in.size());
  for (qsizetype i = 0; i < in.size(); ++i) {
    if (in[i] == u'&') {
      if (i + 1 < in.size() && in[i + 1] == u'&') {
        out += u'&';
        ++i;
      }
      continue;
    }
    out += in[i];
  }
  return out;
}

// ---- RibbonElement ----

RibbonElement::RibbonElement(RibbonElementKind kind, CommandId id, std::string text)
    : m_kind(kind), m_id(id), m_text(std::move(text)) {}

// By the time this body runs the derived part is already gone, so the bar receives only the base
// element, and virtual calls on it reach the base versions. A detached element finds no bar and
// reports nothing.
RibbonElement::~RibbonElement() {
  // Sub-items go first, each telling the bar; then this element.
  m_subItems.clear();
  if (RibbonBar* bar = Bar()) bar->ElementDestroyed(*this);
}

bool RibbonElement::SendsCommand() const {
  switch (m_kind) {
    case RibbonElementKind::Label:
    case RibbonElementKind::Separator:
    case RibbonElementKind::Spacer:
    case RibbonElementKind::Group:
      return false;
    default:
      return m_id != 0 && !m_placeholder;
  }
}

void RibbonElement::SetText(std::string text) {
  if (text == m_text) return;
  m_text = std::move(text);
  Changed(true);
}

QString RibbonElement::DisplayText() const { return StripMenuMarks(m_text); }

void RibbonElement::SetIconName(std::string name) {
  if (name == m_icon) return;
  m_icon = std::move(name);
  Changed(true);
}

void RibbonElement::SetAlwaysLarge(bool on) {
  if (on == m_alwaysLarge) return;
  m_alwaysLarge = on;
  Changed(true);
}

void RibbonElement::SetDefaultCommand(bool on) {
  if (on == m_defaultCommand) return;
  m_defaultCommand = on;
  Changed(true);
}

void RibbonElement::SetVisible(bool on) {
  if (on == m_visible) return;
  m_visible = on;
  Changed(true);
}

// Answers whether anything changed. Neither value enters the size computations here, so no layout
// is asked for.
bool RibbonElement::SetState(bool enabled, int check) {
  if (enabled == m_enabled && check == m_check) return false;
  m_enabled = enabled;
  m_check = check;
  Changed(false);
  return true;
}

// Must start from the root, because a sub-item gets only a parent when it is added, not a panel.
RibbonPanel* RibbonElement::Panel() const {
  const RibbonElement* e = this;
  while (e->m_parent) e = e->m_parent;
  return e->m_panel;
}

RibbonBar* RibbonElement::Bar() const {
  RibbonPanel* panel = Panel();
  return panel ? panel->Bar() : nullptr;
}

// A group's sub-items are the buttons of its row, so they do not count as a menu.
bool RibbonElement::HasMenu() const { return m_kind != RibbonElementKind::Group && !m_subItems.empty(); }

RibbonElement* RibbonElement::AddSubItem(Ptr item, int index) {
  if (!item) return nullptr;
  item->m_parent = this;
  RibbonElement* raw = item.get();
  if (index < 0 || index >= static_cast<int>(m_subItems.size()))
    m_subItems.push_back(std::move(item));
  else
    m_subItems.insert(m_subItems.begin() + index, std::move(item));
  // A group's row changes width with each item. For other kinds only the first item matters to the
  // layout, since it makes the menu arrow appear; a second one leaves the face as it was.
  Changed(m_kind == RibbonElementKind::Group || m_subItems.size() == 1);
  return raw;
}

RibbonElement::Ptr RibbonElement::TakeSubItem(int index) {
  if (index < 0 || index >= static_cast<int>(m_subItems.size())) return nullptr;
  Ptr item = std::move(m_subItems[index]);
  m_subItems.erase(m_subItems.begin() + index);
  // Told while it still knows its bar, then detached.
  if (RibbonBar* bar = Bar()) item->ForEach([bar](RibbonElement& e) { bar->ElementDestroyed(e); });
  item->m_parent = nullptr;
  // The counterpart of AddSubItem: outside a group, the layout changes only when the last item
  // goes and the arrow with it.
  Changed(m_kind == RibbonElementKind::Group || m_subItems.empty());
  return item;
}

void RibbonElement::RemoveAllSubItems() {
  if (m_subItems.empty()) return;
  std::vector<Ptr> old;
  // The list is emptied before the bar is told, so the element already shows no sub-items during
  // those calls.
  old.swap(m_subItems);
  if (RibbonBar* bar = Bar())
    for (Ptr& item : old) item->ForEach([bar](RibbonElement& e) { bar->ElementDestroyed(e); });
  // With the parent cut, the items' destructors find no bar and do not report the same items a
  // second time.
  for (Ptr& item : old) item->m_parent = nullptr;
  old.clear();
  Changed(true);
}

int RibbonElement::SubItemIndex(const RibbonElement* item) const {
  for (std::size_t i = 0; i < m_subItems.size(); ++i)
    if (m_subItems[i].get() == item) return static_cast<int>(i);
  return -1;
}

// Searches depth first, the element itself before its sub-items. A placeholder is never the match,
// but its sub-items are still searched. Id 0 gets no special treatment and matches the first other
// element that carries it.
RibbonElement* RibbonElement::FindById(CommandId id) {
  if (m_id == id && !m_placeholder) return this;
  for (const Ptr& item : m_subItems)
    if (RibbonElement* found = item->FindById(id)) return found;
  return nullptr;
}

// Does nothing without a bar, which lets constructors and set-up code call the setters freely
// before the element is inserted.
void RibbonElement::Changed(bool layout) const {
  if (RibbonBar* bar = Bar()) bar->ElementChanged(*this, layout);
}

void RibbonElement::OnMenuHighlight(RibbonElement*) {}

// ---- default button look and behaviour ----

bool RibbonElement::IsLargeInPanel() const { return m_alwaysLarge; }

QSize RibbonElement::SizeInPanel(const RibbonMetrics& m, bool large) const {
  const QString text = DisplayText();
  if (large) {
    const QStringList lines = LargeTextLines(text, m.fm, HasMenu());
    int w = m.largeIcon + 2 * m.padding;
    for (int i = 0; i < lines.size(); ++i) {
      int lw = m.TextWidth(lines[i]);
      // The arrow shares the last line of the text. With a last line of 40, arrow 8 and padding 3
      // that line needs 40 + 8 + 2 + 6 = 56, which beats the 38 of a 32-pixel icon.
      if (i == lines.size() - 1 && HasMenu()) lw += m.arrowWidth + 2;
      w = std::max(w, lw + 2 * m.padding);
    }
    return {w, m.contentHeight};
  }
  int w = 2 * m.padding;
  if (HasIcon()) w += m.smallIcon;
  if (!text.isEmpty()) w += (HasIcon() ? 4 : 0) + m.TextWidth(text);
  if (HasMenu()) w += m.arrowWidth + (DefaultCommand() ? 4 : 0);
  // Never narrower than a row is high, so a small button with only an icon is at least square.
  return {std::max(w, m.rowHeight), m.rowHeight};
}

QRect RibbonElement::ArrowRect() const {
  if (!HasMenu() || !m_defaultCommand) return {};
  const QRect r(QPoint(0, 0), m_rect.size());
  const RibbonBar* bar = Bar();
  if (!bar) return {};
  const RibbonMetrics& m = bar->Metrics();
  // Large is recognised by height alone, with the same test as in Paint; the two must stay alike
  // or the arrow is hit where it is not drawn. With a large icon of 32 and a height of 66 the
  // arrow part starts at 38 and is 28 high.
  if (r.height() > m.rowHeight + 2) return QRect(0, m.largeIcon + 6, r.width(), r.height() - m.largeIcon - 6);
  return QRect(r.width() - m.arrowWidth - 4, 0, m.arrowWidth + 4, r.height());
}

RibbonHitPart RibbonElement::HitTest(const QPoint& pos) const {
  if (!QRect(QPoint(0, 0), m_rect.size()).contains(pos)) return RibbonHitPart::None;
  const QRect arrow = ArrowRect();
  if (!arrow.isEmpty() && arrow.contains(pos)) return RibbonHitPart::Arrow;
  return RibbonHitPart::Face;
}

void RibbonElement::Activate(RibbonBar& bar, RibbonHitPart part, const QPoint& popupAt) {
  // An unsplit button with a menu opens it from anywhere; a split one only from its arrow. Without
  // a menu the command is executed.
  if (HasMenu() && (part == RibbonHitPart::Arrow || !m_defaultCommand)) {
    bar.OpenPopup(*this, popupAt);
    return;
  }
  bar.Execute(*this);
}

void RibbonElement::Paint(QPainter& p, const RibbonPaint& paint) const {
  const QRect r(QPoint(0, 0), m_rect.size());
  const RibbonMetrics& m = paint.m;
  const bool enabled = m_enabled;
  const bool large = r.height() > m.rowHeight + 2;
  const bool hot = paint.hot && enabled && IsHighlightable();
  const bool split = HasMenu() && m_defaultCommand;
  const QRect arrow = ArrowRect();
  if (hot || paint.pressed || m_check == 1 || paint.popupOpen) {
    // The arrow can be empty even for a split button, when no bar supplies the metrics; the whole
    // face is then framed as one.
    if (split && !arrow.isEmpty()) {
      QRect face = r;
      // QRect's bottom and right are inclusive, so ending one pixel before the arrow makes the two
      // frames touch without overlapping.
      if (large)
        face.setBottom(arrow.top() - 1);
      else
        face.setRight(arrow.left() - 1);
      const bool onArrow = paint.hotPart == RibbonHitPart::Arrow || paint.popupOpen;
      paint.look.DrawElementFrame(p, face, hot && !onArrow, paint.pressed && !onArrow, m_check == 1, paint.palette);
      paint.look.DrawElementFrame(p, arrow, hot && onArrow, paint.popupOpen, false, paint.palette);
      // While the face is hot the arrow half gets a frame of its own with no state set, so both
      // halves are framed together.
      if (hot && !onArrow) paint.look.DrawElementFrame(p, arrow, false, false, false, paint.palette);
    } else {
      paint.look.DrawElementFrame(p, r, hot, paint.pressed || paint.popupOpen, m_check == 1, paint.palette);
    }
  }
  const QIcon icon = HasIcon() ? paint.Icon(m_icon) : QIcon();
  const QString text = DisplayText();
  if (large) {
    paint.look.DrawLargeFace(p, m, r, icon, text, HasMenu(), enabled, paint.palette);
    return;
  }
  int x = m.padding;
  if (HasIcon()) {
    // An icon alone is centred: 16 pixels in a width of 24 start at 4. With text or an arrow
    // beside it, it stays at the left padding.
    const int iconX = text.isEmpty() && !HasMenu() ? (r.width() - m.smallIcon) / 2 : x;
    RibbonLook::DrawIcon(p, icon, QRect(iconX, (r.height() - m.smallIcon) / 2, m.smallIcon, m.smallIcon), enabled);
    x += m.smallIcon + 4;
  }
  if (!text.isEmpty()) {
    // The text stops before the arrow, and 4 pixels earlier when split, which is the extra width
    // SizeInPanel added.
    const int right = HasMenu() ? r.width() - m.arrowWidth - (split ? 4 : 0) : r.width();
    paint.look.DrawText(p, QRect(x, 0, right - x, r.height()), Qt::AlignLeft | Qt::AlignVCenter, text, enabled,
                        paint.palette);
  }
  if (HasMenu()) {
    const QRect a = split && !arrow.isEmpty() ? arrow : QRect(r.width() - m.arrowWidth - 2, 0, m.arrowWidth, r.height());
    paint.look.DrawArrow(p, a, enabled, paint.palette);
  }
}

// ---- kinds ----

RibbonButton::RibbonButton(CommandId id, std::string text, std::string icon)
    : RibbonElement(RibbonElementKind::Button, id, std::move(text)) {
  if (!icon.empty()) SetIconName(std::move(icon));
}

RibbonCheckBox::RibbonCheckBox(CommandId id, std::string text)
    : RibbonElement(RibbonElementKind::CheckBox, id, std::move(text)) {}

QSize RibbonCheckBox::SizeInPanel(const RibbonMetrics& m, bool) const {
  // The large form is ignored. The sum mirrors Paint: padding, box, a gap of 4, text, padding;
  // change both together.
  return {2 * m.padding + m.ScaledPx(13) + 4 + m.TextWidth(DisplayText()), m.rowHeight};
}

void RibbonCheckBox::Paint(QPainter& p, const RibbonPaint& paint) const {
  const QRect r(QPoint(0, 0), Rect().size());
  const RibbonMetrics& m = paint.m;
  const bool hot = paint.hot && IsEnabled();
  // The frame shows only hover and press; the check state goes to the box alone.
  if (hot || paint.pressed) paint.look.DrawElementFrame(p, r, hot, paint.pressed, false, paint.palette);
  const int box = m.ScaledPx(13);
  paint.look.DrawCheckBox(p, QRect(m.padding, (r.height() - box) / 2, box, box), CheckState(), IsEnabled(), hot,
                          paint.palette);
  const int x = m.padding + box + 4;
  paint.look.DrawText(p, QRect(x, 0, r.width() - x, r.height()), Qt::AlignLeft | Qt::AlignVCenter, DisplayText(),
                      IsEnabled(), paint.palette);
}

RibbonButtonGroup::RibbonButtonGroup() : RibbonElement(RibbonElementKind::Group) {}

// Combo boxes and labels keep their own size. With a row height of 22 and an arrow of 8, an icon
// button takes 22, or 30 with a menu.
QSize RibbonButtonGroup::ItemSize(const RibbonElement& item, const RibbonMetrics& m) {
  if (item.Kind() == RibbonElementKind::ComboBox || item.Kind() == RibbonElementKind::Label)
    return item.SizeInPanel(m, false);
  // A button of a row shows its icon alone, or its text when it has none.
  int w = m.rowHeight;
  if (!item.HasIcon() && !item.DisplayText().isEmpty()) w = m.TextWidth(item.DisplayText()) + 2 * m.padding;
  if (item.HasMenu()) w += m.arrowWidth;
  return {w, m.rowHeight};
}

QSize RibbonButtonGroup::SizeInPanel(const RibbonMetrics& m, bool) const {
  int w = 0;
  for (const Ptr& item : SubItems())
    if (item->TakesPlace()) w += ItemSize(*item, m).width();
  // The 2 extra pixels leave one on each side for the row's frame; PlaceItems starts one pixel in
  // to match.
  return {std::max(w + 2, m.rowHeight), m.rowHeight};
}

// Needs the group's own rectangle to be set first. Items are placed in the same coordinates as
// that rectangle, not relative to the group.
void RibbonButtonGroup::PlaceItems(const RibbonMetrics& m) {
  int x = Rect().left() + 1;
  for (const Ptr& item : SubItems()) {
    if (!item->TakesPlace()) {
      // An item that takes no place gets an empty rectangle, so its old position does not linger.
      item->SetRect({});
      continue;
    }
    const QSize s = ItemSize(*item, m);
    item->SetRect(QRect(x, Rect().top() + (Rect().height() - s.height()) / 2, s.width(), s.height()));
    x += s.width();
  }
}

void RibbonButtonGroup::Paint(QPainter& p, const RibbonPaint& paint) const {
  // The row's frame; its buttons paint themselves.
  bool buttons = false;
  for (const Ptr& item : SubItems())
    if (item->Kind() != RibbonElementKind::ComboBox) buttons = true;
  // A row of nothing but combo boxes gets no frame.
  if (buttons) paint.look.DrawGroupFrame(p, QRect(QPoint(0, 0), Rect().size()), paint.palette);
}

RibbonSeparator::RibbonSeparator() : RibbonElement(RibbonElementKind::Separator) {}

// Takes the full content height, so it does not share its column with row-high elements.
QSize RibbonSeparator::SizeInPanel(const RibbonMetrics& m, bool) const { return {m.ScaledPx(5), m.contentHeight}; }

void RibbonSeparator::Paint(QPainter& p, const RibbonPaint& paint) const {
  paint.look.DrawSeparator(p, QRect(QPoint(0, 0), Rect().size()), true, paint.palette);
}

RibbonLabel::RibbonLabel(std::string text) : RibbonElement(RibbonElementKind::Label, 0, std::move(text)) {}

QSize RibbonLabel::SizeInPanel(const RibbonMetrics& m, bool) const {
  return {m.TextWidth(DisplayText()) + 2 * m.padding, m.rowHeight};
}

void RibbonLabel::Paint(QPainter& p, const RibbonPaint& paint) const {
  // Passes true for enabled, so a label looks the same whatever its state.
  paint.look.DrawText(p, QRect(QPoint(paint.m.padding, 0), Rect().size()), Qt::AlignLeft | Qt::AlignVCenter,
                      DisplayText(), true, paint.palette);
}

RibbonSpacer::RibbonSpacer() : RibbonElement(RibbonElementKind::Spacer) {}

// One pixel wide but a full row high, so it fills a row's place and adds almost no width.
QSize RibbonSpacer::SizeInPanel(const RibbonMetrics& m, bool) const { return {1, m.rowHeight}; }

}  // namespace afx
