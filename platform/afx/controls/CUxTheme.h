#pragma once
// Optional access to the look of the current widget style, for controls
// that paint themed backgrounds: whether a style is there to ask, theme data
// for a class of control ("Tab", "Button", "Window"), and drawing a part of
// it. Without a style (no application object, or one given as none) every
// call answers as "not themed" and controls draw their plain look.
//
// ThemedCtlColor decides whether a label, check box or radio button on a
// themed page lets the page's background show through.
#include <QPointer>
#include <QRect>
#include <QString>

class QPainter;
class QStyle;
class QWidget;

namespace afx {

// Part numbers of the classes (those of the platform's visual styles).
constexpr int kTabPartPane = 9;
constexpr int kTabPartBody = 10;
constexpr int kButtonPartPush = 1;
constexpr int kButtonPartRadio = 2;
constexpr int kButtonPartCheck = 3;
constexpr int kButtonPartGroup = 4;

// Theme data of one class; empty (false) when none could be opened.
struct ThemeHandle {
  enum class Class { None, Tab, Button, Window };
  QStyle* style = nullptr;
  Class cls = Class::None;
  QPointer<QWidget> window;
  explicit operator bool() const { return style != nullptr && cls != Class::None; }
};

class CUxTheme {
 public:
  // Over the application's style; unavailable without an application.
  CUxTheme();
  // Over the given style; unavailable for none.
  explicit CUxTheme(QStyle* style);

  bool IsAvailable() const { return !m_style.isNull(); }
  QStyle* Style() const { return m_style; }

  // The first class of the semicolon-separated list that is known; empty
  // when unavailable or when no class is known.
  ThemeHandle OpenThemeData(QWidget* window, const QString& classList) const;
  // 0; 1 when unavailable. The handle is emptied.
  int CloseThemeData(ThemeHandle& handle) const;
  // Draws the part in its state (1 normal, 2 hot, 3 pressed, 4 disabled,
  // 5 checked) into rect, clipped to clip when given: 0 when drawn, 1 when
  // unavailable or the handle is empty, 2 for a part the class lacks.
  int DrawThemeBackground(const ThemeHandle& handle, QPainter& painter, int part, int state, const QRect& rect,
                          const QRect* clip = nullptr) const;

 private:
  QPointer<QStyle> m_style;
};

// For a label, check box or radio button on a themed page: true when
// handled, with the control made transparent (the page shows through) when
// themes are available and the "Button" class can be opened for the main
// window, else given an opaque background. Edit controls and other widgets
// are left alone (false).
bool ThemedCtlColor(QWidget* control, const CUxTheme& theme);

}  // namespace afx
