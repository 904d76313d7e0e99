/*
 * Fills the ribbon's menus and carries a choice made there back to the bar. A palette view turns
 * its owner's groups into a list of places, each a cell number with a rectangle; painting,
 * hit-testing, hover and keys all read that list, so a new column count has to rebuild it. The
 * resizable palette wraps such a view in a scroll area and derives the column count from its
 * width. A choice in a palette or the application menu closes the open menus before its command
 * runs, with the bar held by a guarded pointer.
 */
#include "platform/afx/ribbon/RibbonPopups.h"

#include <QApplication>
#include <QActionEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOption>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/afx/ribbon/RibbonBar.h"
#include "platform/afx/ribbon/RibbonColorButton.h"
#include "platform/afx/ribbon/RibbonGallery.h"
#include "platform/afx/ribbon/RibbonLook.h"

namespace afx {

namespace {

// Both lie below -1, which means no cell: a test for cell < 0 picks out these full-width entries,
// while a test for != -1 still accepts them as choices.
constexpr int kPaletteAutomatic = -2;
constexpr int kPaletteOther = -3;

// One chooser serves all the buttons and is created on first use. It starts empty, and while it is
// empty Activate asks with a dialog.
RibbonMoreButton::Chooser& MoreChooser() {
  static RibbonMoreButton::Chooser chooser;
  return chooser;
}

// The corner a resizable palette is dragged by.
class PaletteGrip : public QWidget {
 public:
  explicit PaletteGrip(RibbonResizablePalette& palette) : QWidget(&palette), m_palette(palette) {
    setObjectName(QStringLiteral("paletteGrip"));
    setFixedSize(14, 14);
    setCursor(Qt::SizeFDiagCursor);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QStyleOption option;
    option.initFrom(this);
    style()->drawControl(QStyle::CE_SizeGrip, &option, &p, this);
  }
  // The drag is measured in global coordinates because the grip moves along with the corner, which
  // would shift local ones under the pointer. The base handler is not called, so the event stays
  // accepted and does not travel on to the parents.
  void mousePressEvent(QMouseEvent* event) override {
    m_start = event->globalPosition().toPoint();
    m_startSize = m_palette.size();
  }
  // Each move asks for the size at the press plus the whole distance since, so a size that
  // ResizeTo had to clamp leaves no error behind. A press at (500, 400) on a 300 x 200 palette,
  // moved to (540, 390), asks for 340 x 190.
  void mouseMoveEvent(QMouseEvent* event) override {
    if (event->buttons() & Qt::LeftButton)
      m_palette.ResizeTo(m_startSize + QSize(event->globalPosition().toPoint().x() - m_start.x(),
                                             event->globalPosition().toPoint().y() - m_start.y()));
  }

 private:
  RibbonResizablePalette& m_palette;
  QPoint m_start;
  QSize m_startSize;
};

}  // namespace

// ---- palette ----

RibbonPaletteView::RibbonPaletteView(RibbonBar& bar, RibbonElement& owner, QWidget* parent)
    : QWidget(parent), m_bar(bar), m_owner(&owner) {
  // Must come before LayOut, which chooses its branch by these two pointers. An owner that is
  // neither kind gets a palette without places.
  m_color = dynamic_cast<RibbonColorButton*>(&owner);
  m_gallery = dynamic_cast<RibbonGallery*>(&owner);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setObjectName(QStringLiteral("palette"));
  LayOut();
}

// Stacks everything downwards with y as the running edge. The full-width rows get their width
// last, since it is known only after the cells have been counted.
void RibbonPaletteView::LayOut() {
  m_places.clear();
  m_headings.clear();
  const RibbonMetrics& m = m_bar.Metrics();
  const int margin = m.ScaledPx(4);
  int y = margin;
  int width = m.ScaledPx(120);
  // Moves y on through the capture; an empty label takes no room. The width stays 0 until the end
  // of LayOut.
  auto heading = [&](const std::string& label) {
    if (label.empty()) return;
    const QRect r(0, y, 0, m.fm.height() + m.ScaledPx(6));
    m_headings.push_back({StripMenuMarks(label), r});
    y += r.height() + m.ScaledPx(2);
  };
  if (m_color) {
    const int columns = std::max(1, m_color->Columns());
    const QSize cell = m_color->SwatchSize() * m.scale;
    if (!m_color->AutomaticLabel().empty()) {
      m_places.push_back({kPaletteAutomatic, QRect(margin, y, 0, m.rowHeight)});
      y += m.rowHeight + m.ScaledPx(3);
    }
    for (const RibbonColorButton::Group& g : m_color->Groups()) {
      heading(g.label);
      for (int i = 0; i < g.count; ++i) {
        // Cells fill row by row: with 10 columns, i = 23 lands in column 3 of row 2. The step is
        // the swatch plus 2 pixels, a gap that belongs to no cell.
        const int col = i % columns, row = i / columns;
        m_places.push_back({g.first + i, QRect(margin + col * (cell.width() + 2), y + row * (cell.height() + 2),
                                               cell.width(), cell.height())});
      }
      // Rounds up so that a partly filled row counts: 23 cells in 10 columns give (23 + 9) / 10 =
      // 3 rows.
      const int rows = (g.count + columns - 1) / columns;
      y += rows * (cell.height() + 2) + m.ScaledPx(3);
    }
    // No gap follows the last column, hence the - 2: ten swatches 16 wide with a margin of 4 need
    // 8 + 180 - 2 = 186.
    width = std::max(width, 2 * margin + columns * (cell.width() + 2) - 2);
    if (!m_color->OtherColorsLabel().empty()) {
      m_places.push_back({kPaletteOther, QRect(margin, y, 0, m.rowHeight)});
      y += m.rowHeight;
    }
  } else if (m_gallery) {
    const QSize cell = CellStep();
    int widest = 1;
    for (const RibbonGallery::Group& g : m_gallery->Groups()) {
      heading(g.label);
      // A gallery without a row length of its own puts each group in a single row. The max keeps
      // the column count, a divisor below, at 1 for an empty group.
      const int own = m_gallery->IconsPerRow() > 0 ? m_gallery->IconsPerRow() : std::max(1, g.count);
      // A requested count is cut to what the group can fill: when 6 are asked for, a group of 4
      // gets 4 columns and a group of 10 gets 6, and Columns() then reports 6.
      const int columns = m_columns > 0 ? std::min(m_columns, std::max(1, g.count)) : own;
      widest = std::max(widest, columns);
      for (int i = 0; i < g.count; ++i) {
        const int col = i % columns, row = i / columns;
        m_places.push_back(
            {g.first + i, QRect(margin + col * cell.width(), y + row * cell.height(), cell.width(), cell.height())});
      }
      y += ((g.count + columns - 1) / columns) * cell.height() + m.ScaledPx(3);
    }
    width = std::max(width, 2 * margin + widest * cell.width());
    m_columnsShown = widest;
  }
  // Entries and headings take the palette's whole width.
  for (Place& pl : m_places)
    if (pl.cell < 0) pl.rect.setWidth(width - 2 * margin);
  // Headings run from edge to edge, while the entries above keep both margins: at width 200 and
  // margin 4 that is 200 against 192.
  for (Heading& h : m_headings) h.rect.setWidth(width);
  m_size = QSize(width, y + margin);
}

QSize RibbonPaletteView::sizeHint() const { return m_size; }

// An icon of 32 x 32 at scale 1 makes a step of 38 x 38, with the cells laid edge to edge. An
// owner that is no gallery gives the invalid size -1 x -1, so a caller has to guard a division by
// it.
QSize RibbonPaletteView::CellStep() const {
  return m_gallery ? m_gallery->CellSize() * m_bar.Metrics().scale + QSize(6, 6) : QSize();
}

int RibbonPaletteView::Margin() const { return m_bar.Metrics().ScaledPx(4); }

// A request for the same count returns early, so dragging the grip within one column's width does
// not lay the cells out again.
void RibbonPaletteView::SetColumns(int columns) {
  if (columns == m_columns) return;
  m_columns = std::max(0, columns);
  LayOut();
  // The scroll area around a resizable palette is not set to resize its widget, so the view has to
  // take on its new size itself.
  resize(m_size);
  update();
}

// ---- resizable palette ----

RibbonResizablePalette::RibbonResizablePalette(RibbonBar& bar, RibbonElement& owner, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("resizablePalette"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // Created without a parent because setWidget below passes it to the scroll area, which owns it
  // from then on.
  m_view = new RibbonPaletteView(bar, owner);
  m_area = new QScrollArea(this);
  m_area->setFrameShape(QFrame::NoFrame);
  m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_area->setWidget(m_view);
  column->addWidget(m_area);
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->addStretch();
  m_grip = new PaletteGrip(*this);
  row->addWidget(m_grip);
  column->addLayout(row);
  // At first the whole palette, as high as two thirds of the screen.
  QSize start = m_view->sizeHint() + QSize(0, m_grip->height());
  if (const QScreen* screen = bar.screen()) start.setHeight(std::min(start.height(), screen->availableSize().height() * 2 / 3));
  ResizeTo(start);
}

// The columns are settled first because the whole height follows from them: fewer columns make
// more rows. A width of 200 with margins of 8, a scroll bar of 16 and a step of 38 leaves 176 / 38
// = 4 columns, and sizeHint is read only after the view has been laid out for those 4.
void RibbonResizablePalette::ResizeTo(QSize size) {
  const QSize step = m_view->CellStep();
  const int margins = 2 * m_view->Margin();
  const int scrollBar = m_area->verticalScrollBar()->sizeHint().width();
  // As many columns as the width holds, at least one.
  const int columns = std::max(1, (size.width() - margins - scrollBar) / std::max(1, step.width()));
  m_view->SetColumns(columns);
  const QSize whole = m_view->sizeHint();
  const int width = std::clamp(size.width(), margins + step.width(), whole.width() + scrollBar);
  // std::clamp needs a lower bound that does not exceed the upper one. The inner min keeps that
  // true for a palette lower than one cell with its margins, such as one without cells.
  const int height = std::clamp(size.height(), std::min(whole.height(), margins + step.height()) + m_grip->height(),
                                whole.height() + m_grip->height());
  setFixedSize(width, height);
  // The menu lays its entries out again for the new size.
  if (auto* menu = qobject_cast<QMenu*>(parentWidget()); menu && m_action) {
    // Nothing is sent until SetAction has been called, so the resize in the constructor stays
    // silent. sendEvent delivers before it returns, which lets the event live on the stack.
    QActionEvent changed(QEvent::ActionChanged, m_action);
    QCoreApplication::sendEvent(menu, &changed);
  }
}

// Headings, margins and the gaps between swatches belong to no place and give -1.
int RibbonPaletteView::CellAt(const QPoint& pos) const {
  for (const Place& pl : m_places)
    if (pl.rect.contains(pos)) return pl.cell;
  return -1;
}

QRect RibbonPaletteView::CellRect(int cell) const {
  for (const Place& pl : m_places)
    if (pl.cell == cell) return pl.rect;
  return {};
}

void RibbonPaletteView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const RibbonLook& look = m_bar.Look();
  const RibbonMetrics& m = m_bar.Metrics();
  p.setFont(m.font);
  for (const Heading& h : m_headings) {
    p.fillRect(h.rect, QColor(221, 231, 238));
    QFont bold = m.font;
    bold.setBold(true);
    p.save();
    p.setFont(bold);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(h.rect.adjusted(m.ScaledPx(6), 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, h.text);
    p.restore();
  }
  // The headings carry their own text and can be drawn without the owner. From here on the cells
  // are asked of the owner, so painting stops once Forget has been called.
  if (!m_owner) return;
  for (const Place& pl : m_places) {
    const bool hot = pl.cell == m_hot;
    if (pl.cell == kPaletteAutomatic) {
      if (hot || (m_color && m_color->IsAutomaticChecked()))
        look.DrawElementFrame(p, pl.rect, hot, false, m_color && m_color->IsAutomaticChecked(), palette());
      // Only the colour branch of LayOut adds this entry, so m_color is set here. A row 22 high
      // gives a swatch of 16 x 16 and text that starts 26 pixels in.
      const QRect swatch(pl.rect.left() + 3, pl.rect.top() + 3, pl.rect.height() - 6, pl.rect.height() - 6);
      p.fillRect(swatch, m_color->AutomaticColor().isValid() ? m_color->AutomaticColor() : QColor(Qt::black));
      if (m_color->AutomaticBordered()) {
        p.setPen(QColor(197, 197, 197));
        // drawRect strokes one pixel beyond the rectangle's width and height, so it is shrunk by
        // one to keep the border on the swatch.
        p.drawRect(swatch.adjusted(0, 0, -1, -1));
      }
      look.DrawText(p, pl.rect.adjusted(pl.rect.height() + 4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                    StripMenuMarks(m_color->AutomaticLabel()), true, palette());
    } else if (pl.cell == kPaletteOther) {
      if (hot) look.DrawElementFrame(p, pl.rect, true, false, false, palette());
      // Indented like the automatic entry, though there is no swatch, so that the two labels line
      // up.
      look.DrawText(p, pl.rect.adjusted(pl.rect.height() + 4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                    StripMenuMarks(m_color->OtherColorsLabel()), true, palette());
    } else if (m_color) {
      m_color->PaintCell(p, pl.cell, pl.rect, hot, m_color->IsCellChecked(pl.cell));
    } else if (m_gallery) {
      m_gallery->PaintCell(p, pl.cell, pl.rect, hot, pl.cell == m_gallery->SelectedItem());
    }
  }
}

// Mouse, keys and leaving all change the hot cell through here, and an unchanged cell returns
// early, so the owner is not told twice. The automatic and other-colours entries are no cells of
// the owner and reach it as -1, the same as nothing hot.
void RibbonPaletteView::SetHot(int cell) {
  if (cell == m_hot) return;
  m_hot = cell;
  if (m_owner) {
    if (m_color) m_color->OnCellHighlighted(cell >= 0 ? cell : -1);
    if (m_gallery) m_gallery->OnCellHighlighted(cell >= 0 ? cell : -1);
  }
  update();
  if (cell >= 0 && m_color) {
    const QString tip = m_color->CellToolTip(cell);
    if (!tip.isEmpty()) QToolTip::showText(mapToGlobal(CellRect(cell).bottomLeft()), tip, this);
  }
}

void RibbonPaletteView::mouseMoveEvent(QMouseEvent* event) { SetHot(CellAt(event->position().toPoint())); }

void RibbonPaletteView::leaveEvent(QEvent*) { SetHot(-1); }

// The cell under the release counts; where the button went down is not remembered.
void RibbonPaletteView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const int cell = CellAt(event->position().toPoint());
  if (cell != -1) Choose(cell);
}

void RibbonPaletteView::Choose(int cell) {
  RibbonElement* owner = m_owner;
  if (!owner) return;
  // Closing the menus may run code that destroys the bar. The reference m_bar could not show that,
  // but the QPointer turns null.
  QPointer<RibbonBar> bar(&m_bar);
  // The palette closes before the command runs, as a menu does.
  m_bar.CloseMenus();
  if (!bar) return;
  if (m_color) {
    if (cell == kPaletteAutomatic)
      m_color->OnAutomaticClicked(*bar);
    else if (cell == kPaletteOther)
      m_color->OnOtherColors(*bar);
    else
      m_color->OnCellClicked(*bar, cell);
  } else if (m_gallery && cell >= 0) {
    m_gallery->OnCellClicked(*bar, cell);
  }
}

void RibbonPaletteView::keyPressEvent(QKeyEvent* event) {
  std::vector<int> order;
  for (const Place& pl : m_places) order.push_back(pl.cell);
  if (order.empty()) return QWidget::keyPressEvent(event);
  // The keys walk the places in layout order, one at a time, and wrap at both ends; up and down
  // step by one cell as well, not by a row. With nothing hot i is -1, so Right goes to the first
  // place and Left to the last.
  auto pos = std::find(order.begin(), order.end(), m_hot);
  int i = pos == order.end() ? -1 : static_cast<int>(pos - order.begin());
  switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Down:
      SetHot(order[(i + 1) % order.size()]);
      return;
    case Qt::Key_Left:
    case Qt::Key_Up:
      SetHot(order[i <= 0 ? order.size() - 1 : i - 1]);
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      if (m_hot != -1) Choose(m_hot);
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}

// ---- application menu ----

RibbonApplicationMenuView::RibbonApplicationMenuView(RibbonBar& bar, const std::vector<RibbonElement*>& commands,
                                                     const std::vector<std::string>& recentTexts,
                                                     CommandId firstRecent, const std::string& recentLabel,
                                                     int recentWidth, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("applicationMenu"));
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(4, 4, 4, 4);
  grid->setHorizontalSpacing(8);
  auto* left = new QVBoxLayout;
  left->setSpacing(0);
  const RibbonMetrics& m = bar.Metrics();
  QPointer<RibbonBar> owner(&bar);
  for (RibbonElement* e : commands) {
    if (e->Kind() == RibbonElementKind::Separator) {
      auto* line = new QFrame(this);
      line->setFrameShape(QFrame::HLine);
      line->setFrameShadow(QFrame::Sunken);
      left->addWidget(line);
      continue;
    }
    auto* button = new QToolButton(this);
    // The command id serves as the object name, by which a button can be found with findChild.
    button->setObjectName(QString::number(e->Id()));
    button->setText(QString::fromStdString(e->Text()));
    button->setIcon(bar.Icon(e->IconName()));
    button->setIconSize(QSize(m.largeIcon, m.largeIcon));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setEnabled(e->IsEnabled());
    // The handler keeps the id and not the pointer e, which may be gone by the time of the click.
    const CommandId id = e->Id();
    connect(button, &QToolButton::clicked, this, [owner, id]() {
      if (!owner) return;
      owner->CloseMenus();
      // The element is looked up again: a handler may have rebuilt the menu.
      if (RibbonCategory* main = owner->Category(0))
        if (RibbonElement* again = main->FindById(id)) owner->Execute(*again);
    });
    left->addWidget(button);
  }
  left->addStretch(1);
  grid->addLayout(left, 0, 0);

  auto* right = new QVBoxLayout;
  right->setSpacing(0);
  auto* heading = new QLabel(QString::fromStdString(recentLabel), this);
  // Otherwise QLabel would guess the format and could render a label with tags as rich text.
  heading->setTextFormat(Qt::PlainText);
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  right->addWidget(heading);
  auto* rule = new QFrame(this);
  rule->setFrameShape(QFrame::HLine);
  rule->setFrameShadow(QFrame::Sunken);
  right->addWidget(rule);
  for (std::size_t i = 0; i < recentTexts.size(); ++i) {
    // Flat and read from the left, as a list of files is.
    auto* button = new QPushButton(this);
    // The id follows from the position alone: with firstRecent 100 the third text gets 102. The
    // texts must therefore stand in the order of their commands.
    const CommandId id = firstRecent + static_cast<CommandId>(i);
    button->setObjectName(QString::number(id));
    button->setText(QString::fromStdString(recentTexts[i]));
    button->setFlat(true);
    button->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 3px 6px; border: none; }"
                                         "QPushButton:hover { background: rgb(255, 231, 162); }"));
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Decided once, while the menu is built; without a router the button stays enabled, but a
    // click then runs nothing.
    if (bar.Router()) button->setEnabled(bar.Router()->IsEnabled(id));
    connect(button, &QPushButton::clicked, this, [owner, id]() {
      if (!owner) return;
      owner->CloseMenus();
      if (CommandRouter* router = owner->Router()) router->Execute(id);
    });
    right->addWidget(button);
  }
  right->addStretch(1);
  auto* rightBox = new QWidget(this);
  rightBox->setLayout(right);
  rightBox->setFixedWidth(static_cast<int>(recentWidth * m.scale));
  rightBox->setObjectName(QStringLiteral("recentFiles"));
  grid->addWidget(rightBox, 0, 1);
}

// ---- "More..." ----

RibbonMoreButton::RibbonMoreButton(std::string text) : RibbonElement(RibbonElementKind::Button, 0, std::move(text)) {}

void RibbonMoreButton::AddEntry(Ptr entry) {
  if (!entry) return;
  // Not a sub-item (never found by its id), but it knows its bar, which is
  // told when it goes.
  entry->m_parent = this;
  m_entries.push_back(std::move(entry));
}

void RibbonMoreButton::SetChooser(Chooser chooser) { MoreChooser() = std::move(chooser); }

void RibbonMoreButton::Activate(RibbonBar& bar, RibbonHitPart, const QPoint&) {
  if (m_entries.empty()) return;
  QStringList texts;
  // The texts keep the order of m_entries, so the index that comes back picks the entry directly.
  for (const Ptr& e : m_entries) texts << e->DisplayText();
  int chosen = -1;
  if (MoreChooser()) {
    chosen = MoreChooser()(texts, &bar);
  } else {
    bool ok = false;
    const QString item = QInputDialog::getItem(&bar, DisplayText(), QString(), texts, 0, false, &ok);
    if (ok) chosen = static_cast<int>(texts.indexOf(item));
  }
  // Covers a cancelled choice, which leaves -1, as well as an index out of range from an installed
  // chooser.
  if (chosen < 0 || chosen >= static_cast<int>(m_entries.size())) return;
  // The entry itself is executed rather than a bare id, so that data kept in it goes along with
  // the command.
  bar.Execute(*m_entries[chosen]);
}

}  // namespace afx
