/*
 * Places a category's elements panel by panel from left to right and returns the x where a further
 * panel would start. Within a panel, large elements and separators are placed at once, while small
 * ones wait in a column until it is full or something else interrupts it. The last column
 * therefore needs a final Flush before the content width can be read. Only then can narrow content
 * be moved to the middle of its panel.
 */
#include "platform/afx/ribbon/RibbonLayout.h"

#include <algorithm>
#include <vector>

#include "platform/afx/ribbon/RibbonCategory.h"
#include "platform/afx/ribbon/RibbonElement.h"
#include "platform/afx/ribbon/RibbonLook.h"

namespace afx {

namespace {

// One column of small elements being filled.
struct LayoutColumn {
  // Borrowed pointers; sizes holds the measured size of each at the same index.
  std::vector<RibbonElement*> items;
  std::vector<QSize> sizes;
  int width = 0;
};

class PanelLayout {
 public:
  PanelLayout(const RibbonMetrics& m, bool justify, int left, int top)
      : m_m(m), m_justify(justify), m_x(left), m_top(top) {}

  void Place(RibbonElement& e) {
    // Returns before m_lastWasSeparator is reset, so separators with only hidden elements between
    // them still form one run.
    if (!e.TakesPlace()) {
      e.SetRect({});
      return;
    }
    switch (e.Kind()) {
      case RibbonElementKind::Separator: {
        Flush();
        // A run of separators draws as one line.
        if (m_lastWasSeparator) {
          // A repeated separator gets zero width at the first one's position, and m_x does not
          // move.
          e.SetRect(QRect(m_lastSeparator.topLeft(), QSize(0, m_lastSeparator.height())));
          return;
        }
        const QSize s = e.SizeInPanel(m_m, true);
        Gap();
        e.SetRect(QRect(m_x, m_top, s.width(), m_m.contentHeight));
        m_lastSeparator = e.Rect();
        m_x += s.width();
        m_lastWasSeparator = true;
        m_placed = true;
        return;
      }
      default:
        break;
    }
    m_lastWasSeparator = false;
    if (e.IsLargeInPanel()) {
      Flush();
      const QSize s = e.SizeInPanel(m_m, true);
      Gap();
      e.SetRect(QRect(m_x, m_top + (m_m.contentHeight - s.height()) / 2, s.width(), s.height()));
      m_x += s.width();
      m_placed = true;
      return;
    }
    const QSize s = e.SizeInPanel(m_m, false);
    m_column.items.push_back(&e);
    m_column.sizes.push_back(s);
    m_column.width = std::max(m_column.width, s.width());
    if (static_cast<int>(m_column.items.size()) == m_m.rows) Flush();
  }

  void Flush() {
    if (m_column.items.empty()) return;
    Gap();
    // Rows from the top, so that the rows of neighbouring columns line up.
    const int n = static_cast<int>(m_column.items.size());
    int y = m_top;
    for (int i = 0; i < n; ++i) {
      RibbonElement* e = m_column.items[i];
      // Justified columns widen their buttons, not rows of buttons or boxes.
      const bool stretch = m_justify && e->Kind() != RibbonElementKind::Spacer &&
                           e->Kind() != RibbonElementKind::Group && e->Kind() != RibbonElementKind::ComboBox;
      const int w = stretch ? m_column.width : m_column.sizes[i].width();
      e->SetRect(QRect(m_x, y, w, m_m.rowHeight));
      // The group must have its rectangle before its buttons are placed in it.
      if (e->Kind() == RibbonElementKind::Group) static_cast<RibbonButtonGroup*>(e)->PlaceItems(m_m);
      y += m_m.rowHeight;
    }
    m_x += m_column.width;
    m_column = LayoutColumn{};
    m_placed = true;
  }

  int Right() const { return m_x; }

 private:
  void Gap() {
    // Nothing goes before the first item, so the content starts exactly at the panel's left
    // margin.
    if (m_placed) m_x += m_m.ScaledPx(1);
  }

  const RibbonMetrics& m_m;
  bool m_justify;
  int m_x;
  int m_top;
  bool m_placed = false;
  bool m_lastWasSeparator = false;
  QRect m_lastSeparator;
  LayoutColumn m_column;
};

void OffsetElement(RibbonElement& e, int dx) {
  // A null rectangle marks an element without a place and must stay null. A group's buttons do not
  // follow the group's rectangle, so they are moved by the same distance below.
  if (!e.Rect().isNull()) e.SetRect(e.Rect().translated(dx, 0));
  if (e.Kind() == RibbonElementKind::Group)
    for (const auto& item : e.SubItems())
      if (!item->Rect().isNull()) item->SetRect(item->Rect().translated(dx, 0));
}

}  // namespace

int LayOutCategory(RibbonCategory& category, const RibbonMetrics& m, int left) {
  int x = left;
  const int top = m.ScaledPx(3);
  const int panelHeight = m.contentHeight + m.captionHeight + m.ScaledPx(4);
  for (const auto& panel : category.Panels()) {
    const int contentLeft = x + m.panelMargin;
    PanelLayout layout(m, panel->JustifyColumns(), contentLeft, top);
    for (const auto& e : panel->Elements()) layout.Place(*e);
    layout.Flush();
    int contentWidth = layout.Right() - contentLeft;
    const int captionWidth = m.TextWidth(QString::fromStdString(panel->Name())) + 2 * m.ScaledPx(8);
    // The wider of content and caption decides. Content of 30 with margins of 3 and a caption of
    // 60 gives a width of 60, and dx is then (60 - 6 - 30) / 2 = 12.
    int width = std::max(contentWidth + 2 * m.panelMargin, captionWidth);
    width = std::max(width, m.ScaledPx(40));
    // Elements narrower than the caption stand in the middle.
    const int dx = (width - 2 * m.panelMargin - contentWidth) / 2;
    if (dx > 0)
      for (const auto& e : panel->Elements()) OffsetElement(*e, dx);
    panel->SetRect(QRect(x, m.ScaledPx(1), width, panelHeight));
    x += width + m.ScaledPx(2);
  }
  return x;
}

QStringList LargeTextLines(const QString& text, const QFontMetrics& fm, bool withArrow) {
  if (text.isEmpty()) return {};
  const int arrow = withArrow ? 11 : 0;
  // The unbroken width is the one to beat, so a text is split only where that makes it narrower.
  int best = fm.horizontalAdvance(text) + arrow;
  qsizetype split = -1;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != u' ') continue;
    // The space at the break is dropped and the arrow counts with the second line. A text 54 wide
    // needs 65 with an arrow of 11; split into 30 and 20 it needs max(30, 31) = 31.
    const int w = std::max(fm.horizontalAdvance(text.left(i)), fm.horizontalAdvance(text.mid(i + 1)) + arrow);
    if (w < best) {
      best = w;
      split = i;
    }
  }
  if (split < 0) return {text};
  return {text.left(split), text.mid(split + 1)};
}

}  // namespace afx
