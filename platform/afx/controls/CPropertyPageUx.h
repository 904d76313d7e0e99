#pragma once
// A page of a paged dialog (shown by CTabCtrlEx) with the tab control's
// themed body as its background: when the style is there to ask it paints
// the body of the "Tab" class behind its controls and lets its labels,
// check boxes and radio buttons show that background (ThemedCtlColor);
// otherwise it paints nothing of its own. The page's window title becomes
// its tab's text.
#include <QWidget>

#include "platform/afx/controls/CUxTheme.h"

namespace afx {

class CPropertyPageUx : public QWidget {
 public:
  explicit CPropertyPageUx(const QString& title, QWidget* parent = nullptr);
  // The same with the theme given (tests, or a style of the caller's).
  CPropertyPageUx(const QString& title, const CUxTheme& theme, QWidget* parent = nullptr);

  const CUxTheme& Theme() const { return m_theme; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void ThemeChild(QObject* child);

  CUxTheme m_theme;
};

}  // namespace afx
