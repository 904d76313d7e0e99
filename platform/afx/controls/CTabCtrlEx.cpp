#include "platform/afx/controls/CTabCtrlEx.h"

#include <QShortcut>

namespace afx {

CTabCtrlEx::CTabCtrlEx(QWidget* parent) : QTabWidget(parent) {
  // Shortcuts, not key presses: a focused drop list or edit would take
  // Page Up and Page Down for itself before the tab control saw them.
  auto* next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown), this);
  next->setContext(Qt::WidgetWithChildrenShortcut);
  connect(next, &QShortcut::activated, this, [this] { Step(+1); });
  auto* previous = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp), this);
  previous->setContext(Qt::WidgetWithChildrenShortcut);
  connect(previous, &QShortcut::activated, this, [this] { Step(-1); });
  connect(this, &QTabWidget::currentChanged, this, [this](int index) {
    if (index >= 0 && index != m_active) SetActivePage(index);
  });
}

int CTabCtrlEx::AddPage(QWidget* page) {
  if (!page) return -1;
  m_titles.append(page->windowTitle());
  m_pages.push_back(page);
  page->hide();
  // Pages are plain children here, whatever window flags they came with.
  page->setWindowFlags(Qt::Widget);
  const bool wasEmpty = m_pages.size() == 1;
  // Adding the first tab makes it current; keep "no page shown" until asked.
  blockSignals(true);
  const int index = addTab(page, page->windowTitle());
  blockSignals(false);
  if (wasEmpty) m_active = -1;
  return index;
}

void CTabCtrlEx::SetActivePage(int index) {
  if (m_pages.empty()) return;
  if (index < 0 || index >= GetPageCount()) index = 0;
  m_active = index;
  if (currentIndex() != index) setCurrentIndex(index);
  QWidget* page = m_pages[std::size_t(index)];
  page->setEnabled(true);
  page->show();
}

void CTabCtrlEx::SetActivePageByWindow(QWidget* page) {
  for (std::size_t i = 0; i < m_pages.size(); ++i) {
    if (m_pages[i] == page) return SetActivePage(int(i));
  }
  SetActivePage(0);
}

void CTabCtrlEx::RemoveAllPages() {
  blockSignals(true);
  while (count() > 0) removeTab(0);
  blockSignals(false);
  for (QWidget* page : m_pages) {
    page->hide();
    page->setParent(parentWidget());
  }
  m_pages.clear();
  m_titles.clear();
  m_active = -1;
}

QWidget* CTabCtrlEx::GetActivePage() const { return m_active >= 0 ? m_pages[std::size_t(m_active)] : nullptr; }

QWidget* CTabCtrlEx::GetPage(int index) const {
  return index >= 0 && index < GetPageCount() ? m_pages[std::size_t(index)] : nullptr;
}

void CTabCtrlEx::Step(int delta) {
  const int n = GetPageCount();
  if (n == 0) return;
  const int from = m_active < 0 ? 0 : m_active;
  SetActivePage(((from + delta) % n + n) % n);
}

}  // namespace afx
