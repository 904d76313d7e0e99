/*
 * Builds the program's status bar and links it to the command router. Clicks, zoom menu entries
 * and slider moves all pass through Send, which hands a command id to the router when there is
 * one. In the other direction, UpdateCommandElements and the zoom menu ask the router which
 * elements are enabled. The free functions at the end change texts, icon and progress; they find
 * their element by command id and do nothing when the bar is null.
 */
#include "kvnpro/shell/ui/statusbar/CKvnStatusBar.h"

#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>

#include <algorithm>
#include <cmath>

#include "kvnpro/shell/ui/statusbar/CKVNRibbonSlider.h"

namespace kvn::shell {

namespace {

// Plain text keeps Qt from reading markup in a message, so "<b>" shows as typed. The object name
// is the command id in decimal.
QLabel* StatusText(QWidget* parent, afx::CommandId id, const QString& text = {}) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setObjectName(QString::number(id));
  return label;
}

QLabel* StatusGap(QWidget* parent) {
  auto* label = new QLabel(QStringLiteral("  "), parent);
  label->setTextFormat(Qt::PlainText);
  return label;
}

// The icon of a date range the user set: a small pin, 14 x 14.
QIcon UserRangeIcon() {
  QPixmap pix(14, 14);
  pix.fill(Qt::transparent);
  QPainter p(&pix);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(60, 70, 90), 1.2));
  p.setBrush(QColor(220, 70, 60));
  p.drawEllipse(QRectF(3.5, 1.5, 7, 7));
  p.drawLine(QPointF(7, 8.5), QPointF(7, 13));
  return QIcon(pix);
}

struct ZoomEntry {
  afx::CommandId id;
  const char* text;
};
// The entries stand in menu order. The one with a null text becomes the separator before "Fit";
// its id is not used.
const ZoomEntry kZoomEntries[] = {{12941, "25%"},  {13285, "33%"},  {12940, "50%"},  {13286, "66%"},
                                  {12939, "75%"},  {12938, "100%"}, {13287, "125%"}, {13183, "150%"},
                                  {12937, "200%"}, {13288, "300%"}, {12936, "400%"}, {0, nullptr},
                                  {12935, "Fit"}};

}  // namespace

// Being a class of its own lets SetStatusBarPaneIcon recognise the pane by a cast. It starts
// without an icon.
CKvnRibbonStatusBarPane::CKvnRibbonStatusBarPane(QWidget* parent) : QToolButton(parent) {
  setAutoRaise(true);
  setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  setObjectName(QString::number(kStatusDateRange));
}

// The icon is painted once here and kept for reuse. Painting a QPixmap needs the Qt application to
// exist, so the bar cannot be made before it.
CKvnStatusBar::CKvnStatusBar(QWidget* parent) : QStatusBar(parent), m_paneIcon(UserRangeIcon()) {
  setObjectName(QStringLiteral("statusBar"));
  setSizeGripEnabled(false);
  // Left: a gap, the date range, the progress bar.
  addWidget(StatusGap(this));
  m_dateRange = new CKvnRibbonStatusBarPane(this);
  addWidget(m_dateRange);
  m_progress = new QProgressBar(this);
  m_progress->setObjectName(QString::number(kStatusProgress));
  m_progress->setRange(0, 100);
  m_progress->setFixedSize(90, 22);
  m_progress->setTextVisible(false);
  addWidget(m_progress);
  // Stays hidden until SetStatusBarProgress gets a fraction strictly between 0 and 1.
  m_progress->hide();
  // Stops the long work whose progress shows; there only while it can.
  m_progressCancel = new QToolButton(this);
  m_progressCancel->setObjectName(QStringLiteral("progressCancel"));
  m_progressCancel->setText(QStringLiteral("Cancel"));
  m_progressCancel->setToolTip(QStringLiteral("Stop (Esc)"));
  m_progressCancel->setAutoRaise(true);
  addWidget(m_progressCancel);
  // SetStatusBarCancellable shows it, independently of the progress bar.
  m_progressCancel->hide();
  // Right: the message, the event count, the zoom and its slider.
  m_message = StatusText(this, kStatusMessage);
  // Permanent widgets stay in view while a temporary QStatusBar message covers those on the left.
  addPermanentWidget(m_message);
  addPermanentWidget(StatusGap(this));
  m_eventCount = StatusText(this, kStatusEventCount);
  addPermanentWidget(m_eventCount);
  addPermanentWidget(StatusGap(this));
  m_zoom = new QToolButton(this);
  m_zoom->setObjectName(QString::number(kStatusZoom));
  m_zoom->setText(QStringLiteral("100%"));
  m_zoom->setAutoRaise(true);
  // A press opens the menu at once, so the button sends no command itself; its entries do.
  m_zoom->setPopupMode(QToolButton::InstantPopup);
  m_zoomMenu = new QMenu(m_zoom);
  m_zoomMenu->setObjectName(QStringLiteral("zoomMenu"));
  for (const ZoomEntry& z : kZoomEntries) {
    if (!z.text) {
      m_zoomMenu->addSeparator();
      continue;
    }
    QAction* a = m_zoomMenu->addAction(QString::fromLatin1(z.text));
    a->setObjectName(QString::number(z.id));
    const afx::CommandId id = z.id;
    connect(a, &QAction::triggered, this, [this, id]() { Send(id); });
  }
  m_zoom->setMenu(m_zoomMenu);
  // Entry states are fetched each time the menu opens, with the command id read back from the
  // object name. A check state of 0 gives a plain entry, 1 a checked one, and another value a
  // checkable entry without a mark. Without a router the entries stay as they were.
  connect(m_zoomMenu, &QMenu::aboutToShow, this, [this]() {
    if (!m_router) return;
    for (QAction* a : m_zoomMenu->actions()) {
      if (a->isSeparator()) continue;
      afx::CCmdUI ui(a->objectName().toUInt());
      m_router->Update(ui);
      a->setEnabled(ui.Enabled());
      a->setCheckable(ui.Check() != 0);
      a->setChecked(ui.Check() == 1);
    }
  });
  addPermanentWidget(m_zoom);
  addPermanentWidget(StatusGap(this));
  m_slider = new CKVNRibbonSlider(this);
  addPermanentWidget(m_slider);
  addPermanentWidget(StatusGap(this));
  connect(m_dateRange, &QToolButton::clicked, this, [this]() { Send(kStatusDateRange); });
  // The new position is dropped because Send carries the id alone; it can be read from the
  // slider's Position.
  connect(m_slider, &CKVNRibbonSlider::PositionChanged, this, [this](int) { Send(kStatusZoomSlider); });
}

void CKvnStatusBar::Send(afx::CommandId id) {
  if (m_router) m_router->Execute(id);
}

// Maps an id to its widget, or null for an unknown id. The cancel button and the gaps have no id
// here and cannot be reached this way.
QWidget* CKvnStatusBar::Element(afx::CommandId id) const {
  switch (id) {
    case kStatusDateRange: return m_dateRange;
    case kStatusProgress: return m_progress;
    case kStatusMessage: return m_message;
    case kStatusEventCount: return m_eventCount;
    case kStatusZoom: return m_zoom;
    case kStatusZoomSlider: return m_slider;
    default: return nullptr;
  }
}

// The progress bar and the slider are neither labels nor buttons, so they give an empty string, as
// does an unknown id, because qobject_cast passes null through.
QString CKvnStatusBar::ElementText(afx::CommandId id) const {
  if (auto* label = qobject_cast<QLabel*>(Element(id))) return label->text();
  if (auto* button = qobject_cast<QAbstractButton*>(Element(id))) return button->text();
  return {};
}

// A hidden bar skips the router, so its states can be out of date until the next pass after it is
// shown. Zoom menu entries are not handled here but when their menu opens.
void CKvnStatusBar::UpdateCommandElements(afx::CommandRouter& router) {
  if (!isVisible()) return;
  m_zoom->setEnabled(router.IsEnabled(kStatusZoom));
  m_slider->setEnabled(router.IsEnabled(kStatusZoomSlider));
  m_dateRange->setEnabled(router.IsEnabled(kStatusDateRange));
}

QWidget* FindStatusBarElement(afx::CommandId id, CKvnStatusBar* bar) { return bar ? bar->Element(id) : nullptr; }

// Takes UTF-8 text. An element that holds no text, such as the progress bar, is left untouched.
void SetStatusBarElementText(CKvnStatusBar* bar, afx::CommandId id, const std::string& text) {
  QWidget* e = FindStatusBarElement(id, bar);
  if (!e) return;
  const QString t = QString::fromStdString(text);
  if (auto* label = qobject_cast<QLabel*>(e))
    label->setText(t);
  else if (auto* button = qobject_cast<QAbstractButton*>(e))
    button->setText(t);
  else
    return;
  // Tells the layout that the size hint may have changed, so the element can grow or shrink with
  // its text.
  e->updateGeometry();
}

void SetStatusBarMessage(CKvnStatusBar* bar, const std::string& text) { SetStatusBarElementText(bar, kStatusMessage, text); }

void SetStatusBarDateRange(CKvnStatusBar* bar, const std::string& text) {
  SetStatusBarElementText(bar, kStatusDateRange, text);
}

void SetStatusBarEventCount(CKvnStatusBar* bar, const std::string& text) {
  SetStatusBarElementText(bar, kStatusEventCount, text);
}

void SetStatusBarPaneIcon(CKvnStatusBar* bar, bool show) {
  auto* pane = bar ? qobject_cast<CKvnRibbonStatusBarPane*>(bar->Element(kStatusDateRange)) : nullptr;
  if (!pane) return;
  // An empty QIcon removes the pin and leaves the text alone.
  pane->setIcon(show ? bar->PaneIcon() : QIcon());
  pane->updateGeometry();
}

void SetStatusBarCancellable(CKvnStatusBar* bar, bool cancellable) {
  if (bar && bar->ProgressCancel()) bar->ProgressCancel()->setVisible(cancellable);
}

// A fraction of 0 or less, 1 or more, or NaN hides the bar, so finished work needs no separate
// call. In between, the percentage is cut, not rounded: 0.999 shows 99 and 0.005 shows an empty
// bar at 0.
void SetStatusBarProgress(CKvnStatusBar* bar, double fraction) {
  QProgressBar* progress = bar ? qobject_cast<QProgressBar*>(bar->Element(kStatusProgress)) : nullptr;
  if (!progress) return;
  if (fraction > 0 && fraction < 1) {
    progress->setValue(std::min(100, static_cast<int>(std::trunc(fraction * 100))));
    progress->show();
  } else {
    progress->hide();
  }
}

}  // namespace kvn::shell
