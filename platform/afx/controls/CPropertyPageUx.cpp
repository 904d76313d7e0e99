#include "platform/afx/controls/CPropertyPageUx.h"

#include <QChildEvent>
#include <QPainter>
#include <QPaintEvent>

namespace afx {

CPropertyPageUx::CPropertyPageUx(const QString& title, QWidget* parent) : CPropertyPageUx(title, CUxTheme(), parent) {}

CPropertyPageUx::CPropertyPageUx(const QString& title, const CUxTheme& theme, QWidget* parent)
    : QWidget(parent), m_theme(theme) {
  setWindowTitle(title);
}

void CPropertyPageUx::paintEvent(QPaintEvent* event) {
  if (!m_theme.IsAvailable()) return QWidget::paintEvent(event);
  QPainter painter(this);
  ThemeHandle tab = m_theme.OpenThemeData(this, "Tab");
  const QRect clip = event->rect();
  m_theme.DrawThemeBackground(tab, painter, kTabPartBody, 1, rect(), &clip);
  m_theme.CloseThemeData(tab);
}

bool CPropertyPageUx::event(QEvent* event) {
  // Controls are themed when the page is first polished (before it shows)
  // and as controls added later are polished.
  if (event->type() == QEvent::Polish) {
    for (QWidget* inner : findChildren<QWidget*>()) ThemedCtlColor(inner, m_theme);
  } else if (event->type() == QEvent::ChildPolished) {
    ThemeChild(static_cast<QChildEvent*>(event)->child());
  }
  return QWidget::event(event);
}

void CPropertyPageUx::ThemeChild(QObject* child) {
  auto* widget = qobject_cast<QWidget*>(child);
  if (!widget) return;
  ThemedCtlColor(widget, m_theme);
  // Controls inside group boxes belong to the page's look too.
  for (QWidget* inner : widget->findChildren<QWidget*>()) ThemedCtlColor(inner, m_theme);
}

}  // namespace afx
