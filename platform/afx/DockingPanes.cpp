/*
 * Docks panes at the left or right of a main window and auto-hides them: the pane then leaves a
 * tab in a bar at the edge, and its contents move to a frame that slides out over the window. Each
 * pane has a slot with its tab, frame and last width, created on demand by Track. SetAutoHide
 * moves the contents between pane and frame, while SlideOut and SlideIn only show and hide the
 * frame. A frame slides in on a tab click, a focus change, another pane sliding out, or a timer
 * driven by the event filter.
 */
#include "platform/afx/DockingPanes.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace afx {

namespace {

// Shared by all managers; at 0 SlideOut places the frame at full width without an animation.
int g_slideMs = 150;
// How long the contents stay out after the mouse has left them.
constexpr int kSlideInDelayMs = 400;

// The caption line of a pane, docked or sliding: its name, a pin button
// (auto-hide, or dock again) and a close button.
class PaneTitleBar : public QWidget {
 public:
  // The pinned argument is the state the pane is in now, so the tool tip and icon show the
  // opposite, which is what a click brings about.
  PaneTitleBar(const QString& caption, bool pinned, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 2, 2, 2);
    row->setSpacing(2);
    auto* label = new QLabel(caption, this);
    label->setTextFormat(Qt::PlainText);
    row->addWidget(label, 1);
    pin = new QToolButton(this);
    pin->setAutoRaise(true);
    pin->setObjectName("pin");
    pin->setToolTip(pinned ? QStringLiteral("Auto Hide") : QStringLiteral("Dock"));
    pin->setIcon(style()->standardIcon(pinned ? QStyle::SP_TitleBarShadeButton : QStyle::SP_TitleBarUnshadeButton));
    close = new QToolButton(this);
    close->setAutoRaise(true);
    close->setObjectName("close");
    close->setToolTip(QStringLiteral("Close"));
    close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    row->addWidget(pin);
    row->addWidget(close);
  }
  QToolButton* pin;
  QToolButton* close;
};

}  // namespace

// The pin and close buttons of a caption line: pin makes the pane
// auto-hidden (or docks it again, from its sliding window), close hides it.
void DockingManager::ConnectTitle(QWidget* titleBar, CDockablePane* pane, bool autoHideOnPin) {
  // The cast is unchecked, so the widget must be a PaneTitleBar, as it is from Track and
  // MakeFlyout.
  auto* title = static_cast<PaneTitleBar*>(titleBar);
  connect(title->pin, &QToolButton::clicked, this, [this, pane, autoHideOnPin]() {
    // The edge is read at the click, not when connecting, so a pane dragged to the other side
    // hides at that side.
    SetAutoHide(pane, autoHideOnPin, pane->m_edge);
    // Sent from the buttons and not from SetAutoHide, so a change made by a direct call is not
    // reported as the user's.
    Q_EMIT pane->UserChangedState();
  });
  connect(title->close, &QToolButton::clicked, this, [this, pane]() {
    Show(pane, false);
    Q_EMIT pane->UserChangedState();
  });
}

namespace {

// A widget counts as inside itself, and a null w is inside nothing, so the focus widget can be
// passed unchecked.
bool Contains(QWidget* outer, QWidget* w) {
  for (; w; w = w->parentWidget())
    if (w == outer) return true;
  return false;
}

}  // namespace

// ---- pane ----

CDockablePane::CDockablePane(const QString& caption, int id, int storedState, QWidget* parent)
    : QDockWidget(caption, parent), m_id(id), m_storedState(storedState) {
  // QMainWindow's saveState and restoreState tell docks apart by object name, so ids must differ
  // within a window.
  setObjectName(QStringLiteral("pane%1").arg(id));
  setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
  setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
  hide();
}

void CDockablePane::SetContents(QWidget* contents) {
  if (m_contents == contents) return;
  // The pane owns its contents: the old ones are deleted wherever they sit, in the pane or in the
  // sliding frame.
  delete m_contents.data();
  m_contents = contents;
  if (contents && !m_autoHide) setWidget(contents);
}

// ---- tab ----

AutoHideTab::AutoHideTab(const QString& caption, QWidget* parent) : QAbstractButton(parent) {
  setText(caption);
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
}

// The caption is drawn turned by a quarter, so the text height gives the width and the text length
// the height: a text 60 long in a font 16 high makes a tab 26 wide and 84 high.
QSize AutoHideTab::sizeHint() const {
  const QFontMetrics fm(font());
  return QSize(fm.height() + 10, fm.horizontalAdvance(text()) + 24);
}

void AutoHideTab::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QPalette pal = palette();
  const bool hot = underMouse() || isDown();
  p.fillRect(rect(), hot ? pal.color(QPalette::Midlight) : pal.color(QPalette::Button));
  p.setPen(pal.color(QPalette::Mid));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  p.setPen(pal.color(QPalette::ButtonText));
  // The caption reads from top to bottom on either edge.
  p.translate(width(), 0);
  p.rotate(90);
  // With the origin at the top right and the axes turned, x runs down the tab and y to the left,
  // so a rectangle of height by width covers it.
  const QRect r(0, 0, height(), width());
  p.drawText(r, Qt::AlignCenter, text());
}

// ---- manager ----

void DockingManager::SetSlideDuration(int ms) { g_slideMs = std::max(0, ms); }

DockingManager::DockingManager(QMainWindow* frame) : QObject(frame), m_frame(frame) {
  auto makeBar = [frame](Qt::ToolBarArea area, const char* name) {
    auto* bar = new QToolBar(QString::fromUtf8(name), frame);
    bar->setObjectName(QString::fromUtf8(name));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setOrientation(Qt::Vertical);
    // Keeps the bar out of the main window's context menu, where the user could switch it against
    // UpdateBars.
    bar->toggleViewAction()->setVisible(false);
    bar->setContentsMargins(0, 0, 0, 0);
    frame->addToolBar(area, bar);
    bar->hide();
    return bar;
  };
  m_leftBar = makeBar(Qt::LeftToolBarArea, "autoHideLeft");
  m_rightBar = makeBar(Qt::RightToolBarArea, "autoHideRight");
  m_slideInTimer.setSingleShot(true);
  m_slideInTimer.setInterval(kSlideInDelayMs);
  connect(&m_slideInTimer, &QTimer::timeout, this, &DockingManager::SlideInUnused);
  frame->installEventFilter(this);
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    // There is no focus widget when, for example, another program becomes active; a frame that is
    // out then stays out.
    if (!now) return;
    for (Slot& s : m_slots) {
      // Focus on the pane's own tab is let be: pressing the tab can give it the focus, and sliding
      // in at that moment would make the click that follows slide the frame out again.
      if (s.flyout && s.flyout->isVisible() && !Contains(s.flyout, now) && !Contains(s.tab, now)) SlideIn(s.pane);
    }
  });
}

DockingManager::~DockingManager() = default;

QToolBar* DockingManager::EdgeBar(Qt::DockWidgetArea edge) const {
  return edge == Qt::RightDockWidgetArea ? m_rightBar : m_leftBar;
}

DockingManager::Slot* DockingManager::Find(const CDockablePane* pane) {
  for (Slot& s : m_slots)
    if (s.pane == pane) return &s;
  return nullptr;
}

const DockingManager::Slot* DockingManager::Find(const CDockablePane* pane) const {
  for (const Slot& s : m_slots)
    if (s.pane == pane) return &s;
  return nullptr;
}

// Returns the pane's slot, making it on first use. The early return also ensures that the title
// bar and the connections are set up once per pane.
DockingManager::Slot& DockingManager::Track(CDockablePane* pane) {
  if (Slot* s = Find(pane)) return *s;
  m_slots.push_back(Slot{pane, {}, {}, nullptr, 0});
  // The docked pane's own caption line, with the pin that auto-hides it.
  auto* title = new PaneTitleBar(pane->windowTitle(), true, pane);
  pane->setTitleBarWidget(title);
  ConnectTitle(title, pane, true);
  connect(pane, &QDockWidget::dockLocationChanged, this, [pane](Qt::DockWidgetArea area) {
    // Other areas are ignored, so the pane keeps the last side it was docked at.
    if (area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea) pane->m_edge = area;
  });
  // The signal comes from the QObject destructor, when the pane's own part is already gone, so its
  // address is only compared here and not followed.
  connect(pane, &QObject::destroyed, this, [this, pane]() {
    auto it = std::find_if(m_slots.begin(), m_slots.end(), [pane](const Slot& s) { return s.pane == pane; });
    if (it == m_slots.end()) return;
    delete it->tab.data();
    delete it->flyout.data();
    m_slots.erase(it);
    UpdateBars();
  });
  return m_slots.back();
}

void DockingManager::Dock(CDockablePane* pane, Qt::DockWidgetArea edge) {
  if (!pane) return;
  Track(pane);
  pane->m_edge = edge == Qt::RightDockWidgetArea ? Qt::RightDockWidgetArea : Qt::LeftDockWidgetArea;
  // SetAutoHide does the docking itself when it brings an auto-hidden pane back.
  if (pane->m_autoHide) {
    SetAutoHide(pane, false, pane->m_edge);
    return;
  }
  m_frame->addDockWidget(pane->m_edge, pane);
  pane->show();
}

QFrame* DockingManager::MakeFlyout(Slot& slot) {
  // A child of the main window outside its layout, so it lies over the central area and moves
  // nothing aside.
  auto* flyout = new QFrame(m_frame);
  flyout->setObjectName(QStringLiteral("flyout%1").arg(slot.pane->Id()));
  flyout->setFrameShape(QFrame::StyledPanel);
  flyout->setAutoFillBackground(true);
  auto* column = new QVBoxLayout(flyout);
  column->setContentsMargins(1, 1, 1, 1);
  column->setSpacing(0);
  auto* title = new PaneTitleBar(slot.pane->windowTitle(), false, flyout);
  column->addWidget(title);
  ConnectTitle(title, slot.pane, false);
  slot.body = column;
  flyout->installEventFilter(this);
  flyout->hide();
  return flyout;
}

// Switches a pane between docked and auto-hidden. With on for a pane already auto-hidden, only its
// tab is shown, at the given edge; with off for one that is not, only the edge is noted.
void DockingManager::SetAutoHide(CDockablePane* pane, bool on, Qt::DockWidgetArea edge) {
  if (!pane) return;
  Slot& slot = Track(pane);
  pane->m_edge = edge == Qt::RightDockWidgetArea ? Qt::RightDockWidgetArea : Qt::LeftDockWidgetArea;
  if (on) {
    if (!pane->m_autoHide) {
      if (pane->isFloating()) pane->setFloating(false);
      // A hidden or very narrow pane has no useful width, so its size hint serves, but at least
      // 200: a hint of 120 gives 200, one of 260 stays 260. A visible pane 310 wide keeps 310.
      slot.width = pane->isHidden() || pane->width() < 50 ? std::max(200, pane->sizeHint().width()) : pane->width();
      if (m_frame->dockWidgetArea(pane) == Qt::NoDockWidgetArea) m_frame->addDockWidget(pane->m_edge, pane);
      pane->hide();
      if (!slot.flyout) slot.flyout = MakeFlyout(slot);
      if (QWidget* contents = pane->Contents()) {
        slot.body->addWidget(contents, 1);
        // Even so the contents stay out of sight until the frame around them is shown.
        contents->show();
      }
      pane->m_autoHide = true;
    }
    if (slot.tab && slot.tab->parentWidget() != EdgeBar(pane->m_edge)) {
      // Deleting the tab also clears slot.tab, so the block below makes a new one in the right
      // bar.
      delete slot.tab.data();
    }
    if (!slot.tab) {
      auto* tab = new AutoHideTab(pane->windowTitle());
      tab->setObjectName(QStringLiteral("tab%1").arg(pane->Id()));
      EdgeBar(pane->m_edge)->addWidget(tab);
      connect(tab, &QAbstractButton::clicked, this, [this, pane]() {
        if (IsSlidOut(pane))
          SlideIn(pane);
        else
          SlideOut(pane);
      });
      tab->installEventFilter(this);
      slot.tab = tab;
    }
    slot.tab->show();
  } else {
    if (!pane->m_autoHide) return;
    // Comes before the rest because it notes the width of a frame that is out, which resizeDocks
    // below then gives to the docked pane.
    SlideIn(pane);
    pane->m_autoHide = false;
    // Takes the contents out of the frame, which stays, empty, for the next auto-hide.
    if (QWidget* contents = pane->Contents()) pane->setWidget(contents);
    delete slot.tab.data();
    m_frame->addDockWidget(pane->m_edge, pane);
    if (slot.width > 0) m_frame->resizeDocks({pane}, {slot.width}, Qt::Horizontal);
    pane->show();
  }
  UpdateBars();
}

// For an auto-hidden pane this shows or hides the tab; showing it does not slide the frame out.
void DockingManager::Show(CDockablePane* pane, bool show) {
  if (!pane) return;
  Slot& slot = Track(pane);
  if (pane->m_autoHide) {
    if (!show) SlideIn(pane);
    if (slot.tab) slot.tab->setVisible(show);
    UpdateBars();
    return;
  }
  if (show) {
    if (m_frame->dockWidgetArea(pane) == Qt::NoDockWidgetArea && !pane->isFloating())
      m_frame->addDockWidget(pane->m_edge, pane);
    pane->show();
  } else {
    pane->hide();
  }
}

// Tests isHidden and not isVisible, so a pane counts as shown even while the main window itself is
// not on the screen yet.
bool DockingManager::IsShown(const CDockablePane* pane) const {
  if (!pane) return false;
  if (pane->m_autoHide) {
    const Slot* s = Find(pane);
    return s && s->tab && !s->tab->isHidden();
  }
  return !pane->isHidden();
}

// Gives 0 for hidden, 1 for docked or floating, 2 for auto-hidden. An auto-hidden pane whose tab
// is hidden gives 0.
int DockingManager::StateOf(const CDockablePane* pane) const {
  if (!IsShown(pane)) return 0;
  return pane->m_autoHide ? 2 : 1;
}

void DockingManager::ApplyState(CDockablePane* pane, int state) {
  if (!pane) return;
  if (state == 2) {
    SetAutoHide(pane, true, pane->m_edge);
    Show(pane, true);
  } else {
    Show(pane, state != 0);
  }
}

AutoHideTab* DockingManager::TabOf(const CDockablePane* pane) const {
  const Slot* s = Find(pane);
  return s && pane->m_autoHide ? s->tab.data() : nullptr;
}

QWidget* DockingManager::FlyoutOf(const CDockablePane* pane) const {
  const Slot* s = Find(pane);
  return s ? s->flyout.data() : nullptr;
}

bool DockingManager::IsSlidOut(const CDockablePane* pane) const {
  const Slot* s = Find(pane);
  return s && s->flyout && !s->flyout->isHidden();
}

// Puts the frame against the inner side of its bar, as high as the bar. In a window 800 wide with
// bars of 26, a width of 200 starts at x 26 on the left and at 774 - 200 = 574 on the right; the
// width is capped at 774.
void DockingManager::PlaceFlyout(Slot& slot, int width) {
  QToolBar* bar = EdgeBar(slot.pane->m_edge);
  const QRect b = bar->geometry();
  const int w = std::max(0, std::min(width, m_frame->width() - b.width()));
  const int x = slot.pane->m_edge == Qt::RightDockWidgetArea ? b.left() - w : b.right() + 1;
  slot.flyout->setGeometry(x, b.top(), w, b.height());
}

void DockingManager::SlideOut(CDockablePane* pane) {
  Slot* slot = Find(pane);
  if (!slot || !pane->m_autoHide || !slot->flyout || !slot->tab || slot->tab->isHidden()) return;
  // At most one frame is out at a time.
  for (Slot& other : m_slots)
    if (&other != slot) SlideIn(other.pane);
  const int full = std::max(slot->width, 150);
  slot->flyout->raise();
  slot->flyout->show();
  if (g_slideMs == 0) {
    PlaceFlyout(*slot, full);
    return;
  }
  auto* slide = new QVariantAnimation(slot->flyout);
  slide->setDuration(g_slideMs);
  slide->setStartValue(0);
  slide->setEndValue(full);
  QPointer<QFrame> flyout = slot->flyout;
  connect(slide, &QVariantAnimation::valueChanged, this, [this, pane, flyout](const QVariant& v) {
    // The slot is looked up at each step, because the pane or its frame may be deleted while the
    // animation runs.
    if (Slot* s = Find(pane); s && flyout) PlaceFlyout(*s, v.toInt());
  });
  slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void DockingManager::SlideIn(CDockablePane* pane) {
  Slot* slot = Find(pane);
  if (!slot || !slot->flyout || slot->flyout->isHidden()) return;
  // A frame of 50 or less, as at the start of a slide, leaves the noted width alone.
  if (slot->flyout->width() > 50) slot->width = slot->flyout->width();
  slot->flyout->hide();
}

void DockingManager::UpdateBars() {
  for (QToolBar* bar : {m_leftBar, m_rightBar}) {
    bool any = false;
    // A tab in a hidden bar is never visible, so isVisible in this test would keep a hidden bar
    // from coming back; isHidden asks only about the tab itself.
    for (const Slot& s : m_slots)
      if (s.tab && s.tab->parentWidget() == bar && !s.tab->isHidden()) any = true;
    bar->setVisible(any);
  }
}

// Starting a running timer restarts it, so the delay counts from the last time the mouse left.
void DockingManager::ScheduleSlideIn() { m_slideInTimer.start(); }

void DockingManager::SlideInUnused() {
  QWidget* focus = QApplication::focusWidget();
  for (Slot& s : m_slots) {
    if (!s.flyout || s.flyout->isHidden()) continue;
    // A frame kept out by the focus alone is slid in later by the focusChanged handler, once the
    // focus moves elsewhere.
    if (s.flyout->underMouse() || (s.tab && s.tab->underMouse()) || Contains(s.flyout, focus)) continue;
    SlideIn(s.pane);
  }
}

// Watches the main window, the frames and the tabs without consuming their events. Moving the
// mouse from a tab to its frame gives a Leave and then an Enter, which stops the timer before the
// frame slides in.
bool DockingManager::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Leave:
      if (watched != m_frame) ScheduleSlideIn();
      break;
    case QEvent::Enter:
      if (watched != m_frame) m_slideInTimer.stop();
      break;
    case QEvent::Resize:
      if (watched == m_frame) {
        for (Slot& s : m_slots)
          if (s.flyout && !s.flyout->isHidden()) PlaceFlyout(s, s.flyout->width());
      }
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace afx
