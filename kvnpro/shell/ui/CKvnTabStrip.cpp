/*
 * A tab bar that paints its tabs through the program's look and adds drag reports and renaming in
 * place for charts. A press notes the tab and its data, and the release finds where that data
 * ended up and emits dragFinished. A rename runs from StartRenameTab to CommitRename or
 * CancelRename, with eventFilter choosing between them while m_editor is set. The strip only
 * reports a new name or order by signals; it does not set the tab's text itself. In the charts
 * strip the last tab is "+ New Chart" and cannot be renamed.
 */
#include "kvnpro/shell/ui/CKvnTabStrip.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionTab>

#include <cmath>

#include "kvnpro/shell/ui/look/CKVNVisualManager.h"

namespace kvn::shell {

QString CKvnTabStrip::PlainLabel(const QString& label) {
  // "&&" stands for "&"; a single "&" marks a mnemonic and is not shown.
  QString plain;
  plain.reserve(label.size());
  for (qsizetype i = 0; i < label.size(); ++i) {
    if (label[i] == QLatin1Char('&')) {
      // Skips the '&' and takes the next character as it is: "R&&D" gives "R&D" and "&File" gives
      // "File". A lone '&' at the end is dropped.
      if (++i == label.size()) break;
    }
    plain += label[i];
  }
  return plain;
}

CKvnTabStrip::CKvnTabStrip(Role role, QWidget* parent) : QTabBar(parent), m_role(role) {
  setObjectName(role == Role::Charts ? "chartStrip" : "dataStrip");
  setDrawBase(false);
  setExpanding(false);
  setUsesScrollButtons(true);
  setElideMode(Qt::ElideNone);
  setDocumentMode(true);
  setMovable(role == Role::Charts);
  setIconSize(QSize(16, 16));
  // The tab font: Arial, 20 pixels per line at 96 dots per inch.
  const double scale = logicalDpiY() / 96.0;
  m_regular = font();
  m_regular.setFamily(QStringLiteral("Arial"));
  // At 96 dots per inch this is 17.39 + 0.5, cut to 17 pixels; at 120 it is 21.74 + 0.5, cut to
  // 22.
  m_regular.setPixelSize(std::max(1, static_cast<int>(scale * 20 / 1.15 + 0.5)));
  setFont(m_regular);
}

CKvnTabStrip::~CKvnTabStrip() { CloseEditor(); }

int CKvnTabStrip::TabAreaHeight() const {
  const double scale = logicalDpiY() / 96.0;
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  // With a font height of 20 and a scroll bar of 14 at 96 dots per inch the result is 16 + 20 =
  // 36.
  return static_cast<int>(scale * 16) + std::max(QFontMetrics(m_regular).height(), bar);
}

void CKvnTabStrip::SetActiveTabColor(const QColor& colour) {
  setProperty(CKVNVisualManager::kActiveTabColorProperty, colour);
  update();
}

QSize CKvnTabStrip::tabSizeHint(int index) const {
  const QFontMetrics fm(m_regular);
  const QString text = tabText(index);
  int width = fm.horizontalAdvance(PlainLabel(text));
  if (CKVNVisualManager::IsNewChartLabel(text)) {
    width = CKVNVisualManager::NewChartLabelWidth(m_regular);
  }
  if (!tabIcon(index).isNull()) width += iconSize().width() + 4;
  const int h = TabAreaHeight();
  // Room for the sloped sides and the content margins.
  return QSize(width + 2 * ContentMargin() + h, h);
}

void CKvnTabStrip::SetActiveTabSilently(int index) {
  // Blocks currentChanged, so listeners do not take this for a user's choice of tab.
  const QSignalBlocker quiet(this);
  setCurrentIndex(index);
  update();
}

void CKvnTabStrip::SetHoldsCurrentView(bool holds) {
  if (m_holdsCurrentView == holds) return;
  m_holdsCurrentView = holds;
  update();
}

// ---- painting ----

void CKvnTabStrip::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Window));
  painter.setFont(m_regular);
  // The tabs are the look's, whatever the application's style: the active
  // one last, over its neighbours' edges.
  const CKVNVisualManager& look = ProgramLook();
  const int current = currentIndex();
  auto paintTab = [&](int index) {
    QStyleOptionTab tab;
    initStyleOption(&tab, index);
    look.drawControl(QStyle::CE_TabBarTabShape, &tab, &painter, this);
    look.drawControl(QStyle::CE_TabBarTabLabel, &tab, &painter, this);
  };
  for (int i = 0; i < count(); ++i) {
    if (i != current) paintTab(i);
  }
  if (current >= 0 && current < count()) {
    paintTab(current);
    // The strip that does not hold the shown view: its active tab is drawn
    // apart from the view below.
    if (!m_holdsCurrentView) {
      const QRect r = tabRect(current);
      painter.setRenderHint(QPainter::Antialiasing, false);
      painter.setPen(QPen(palette().color(QPalette::Button), 1));
      const int left = std::max(1, r.left() + 1);
      painter.drawLine(left, r.bottom() - 1, r.right(), r.bottom() - 1);
      painter.drawLine(left, r.bottom(), r.right(), r.bottom());
    }
  }
}

// ---- mouse ----

void CKvnTabStrip::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    // The data is kept besides the index because QTabBar reorders tabs during a drag, after which
    // the index may name another tab. This needs tab data that differs from tab to tab.
    m_dragStart = tabAt(event->position().toPoint());
    m_dragData = m_dragStart >= 0 ? tabData(m_dragStart) : QVariant();
  }
  QTabBar::mousePressEvent(event);
}

void CKvnTabStrip::mouseReleaseEvent(QMouseEvent* event) {
  // The base class goes first so that it can finish its own drag before the tabs are searched.
  QTabBar::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && m_dragStart >= 0) {
    const int from = m_dragStart;
    m_dragStart = -1;
    int to = -1;
    for (int i = 0; i < count(); ++i) {
      if (tabData(i) == m_dragData) to = i;
    }
    // A plain click ends where it began and emits no dragFinished, but released follows in either
    // case.
    if (to >= 0 && to != from) Q_EMIT dragFinished(from, to);
  }
  Q_EMIT released();
}

void CKvnTabStrip::mouseDoubleClickEvent(QMouseEvent* event) {
  const int index = tabAt(event->position().toPoint());
  // "+ New Chart" and the empty rest of the strip take no double click.
  if (m_role != Role::Charts || index < 0 || index == count() - 1) {
    event->accept();
    return;
  }
  StartRenameTab(index);
  event->accept();
}

void CKvnTabStrip::contextMenuEvent(QContextMenuEvent* event) {
  Q_EMIT contextMenuRequested(tabAt(event->pos()), event->globalPos());
  event->accept();
}

// ---- renaming in place ----

bool CKvnTabStrip::StartRenameTab(int index) {
  if (m_role != Role::Charts || index < 0 || index >= count() - 1) return false;
  // An edit still open on another tab is dropped here without a renameCommitted.
  CloseEditor();
  m_renamedTab = index;
  m_editor = new QLineEdit(PlainLabel(tabText(index)), this);
  m_editor->setObjectName("tabRenameEditor");
  m_editor->setFrame(true);
  m_editor->setGeometry(tabRect(index).adjusted(TabAreaHeight() / 2, 2, -TabAreaHeight() / 2, -2));
  m_editor->selectAll();
  m_editor->installEventFilter(this);
  // The filter on the application sees presses in other widgets too, which the editor's own filter
  // would miss. CloseEditor has to take it off again.
  qApp->installEventFilter(this);
  m_editor->show();
  m_editor->setFocus(Qt::OtherFocusReason);
  return true;
}

void CKvnTabStrip::CloseEditor() {
  if (!m_editor) return;
  qApp->removeEventFilter(this);
  QLineEdit* editor = m_editor;
  // Cleared before hide, because hiding takes the focus away and a FocusOut must not commit a
  // second time. The deletion is put off since this can run inside one of the editor's own events.
  m_editor = nullptr;
  editor->removeEventFilter(this);
  editor->hide();
  editor->deleteLater();
}

void CKvnTabStrip::CommitRename() {
  if (!m_editor) return;
  // Index and text are copied and the state is reset before the signal, so a slot may start
  // another rename at once. The text is as typed, with any '&' not doubled.
  const int index = m_renamedTab;
  const QString text = m_editor->text();
  CloseEditor();
  m_renamedTab = -1;
  Q_EMIT renameCommitted(index, text);
}

void CKvnTabStrip::CancelRename() {
  CloseEditor();
  m_renamedTab = -1;
}

bool CKvnTabStrip::eventFilter(QObject* watched, QEvent* event) {
  if (!m_editor) return QTabBar::eventFilter(watched, event);
  if (watched == m_editor) {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Escape) {
        CancelRename();
        return true;
      }
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        CommitRename();
        return true;
      }
    } else if (event->type() == QEvent::FocusOut) {
      CommitRename();
      // The name is committed, but the editor still gets the event to finish its own focus
      // handling.
      return false;
    }
    return QTabBar::eventFilter(watched, event);
  }
  // A press anywhere but in the editor commits the name and goes no further.
  if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
    auto* widget = qobject_cast<QWidget*>(watched);
    // Watched objects that are not widgets, such as window objects, pass through, so only a press
    // delivered to a widget outside the editor ends the rename.
    if (widget && widget != m_editor && !m_editor->isAncestorOf(widget)) {
      CommitRename();
      return true;
    }
  }
  return QTabBar::eventFilter(watched, event);
}

}  // namespace kvn::shell
