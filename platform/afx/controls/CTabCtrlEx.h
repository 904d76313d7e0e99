#pragma once
// A tab control that shows child pages (the options pages, the timescale
// page, the search and attachment pages): each page's window title becomes
// its tab; one page is shown at a time. Ctrl+PageUp shows the previous page
// and Ctrl+PageDown the next, wrapping at both ends, wherever the focus is
// inside the control.
//
// Added pages become children of the control (and go with it);
// RemoveAllPages hands them back, hidden, to the control's parent.
#include <QStringList>
#include <QTabWidget>
#include <vector>

namespace afx {

class CTabCtrlEx : public QTabWidget {
 public:
  explicit CTabCtrlEx(QWidget* parent = nullptr);

  // Appends the page as the last tab (hidden until shown); its index.
  int AddPage(QWidget* page);
  // Shows the page; an index out of range shows page 0.
  void SetActivePage(int index);
  // Shows the page; a window that is not a page shows page 0.
  void SetActivePageByWindow(QWidget* page);
  void RemoveAllPages();

  int GetPageCount() const { return int(m_pages.size()); }
  // The shown page, or null.
  QWidget* GetActivePage() const;
  int GetActiveIndex() const { return m_active; }
  // The page, or null for an index out of range.
  QWidget* GetPage(int index) const;
  const QStringList& Titles() const { return m_titles; }

 private:
  void Step(int delta);

  std::vector<QWidget*> m_pages;
  QStringList m_titles;
  int m_active = -1;
};

}  // namespace afx
