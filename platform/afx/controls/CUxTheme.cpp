/*
 * Looks up and draws themed parts through a QStyle, and decides whether controls on a themed page
 * let its background through. OpenThemeData turns a list of class names into a ThemeHandle,
 * DrawThemeBackground paints from that handle, and CloseThemeData empties it. All three check that
 * a style is held and report its absence by what they return. ThemedCtlColor opens a handle only
 * to learn whether a style is there, and draws nothing itself.
 */
#include "platform/afx/controls/CUxTheme.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTextEdit>

namespace afx {

namespace {

// Ignores case and surrounding spaces, so " tab " gives Tab; an unknown name gives None, which
// OpenThemeData skips.
ThemeHandle::Class ThemeClassOf(const QString& name) {
  const QString n = name.trimmed();
  if (n.compare("Tab", Qt::CaseInsensitive) == 0) return ThemeHandle::Class::Tab;
  if (n.compare("Button", Qt::CaseInsensitive) == 0) return ThemeHandle::Class::Button;
  if (n.compare("Window", Qt::CaseInsensitive) == 0) return ThemeHandle::Class::Window;
  return ThemeHandle::Class::None;
}

// Starts from enabled and changes one flag: 4 clears it and leaves no flags, while 1 and unlisted
// numbers add State_Off.
QStyle::State StyleStateOf(int state) {
  QStyle::State s = QStyle::State_Enabled;
  switch (state) {
    case 2: s |= QStyle::State_MouseOver; break;
    case 3: s |= QStyle::State_Sunken; break;
    case 4: s &= ~QStyle::State_Enabled; break;
    case 5: s |= QStyle::State_On; break;
    default: s |= QStyle::State_Off; break;
  }
  return s;
}

}  // namespace

CUxTheme::CUxTheme() {
  // An application object without widget support fails the cast, which leaves m_style null and the
  // theme unavailable.
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) m_style = QApplication::style();
}

CUxTheme::CUxTheme(QStyle* style) : m_style(style) {}

ThemeHandle CUxTheme::OpenThemeData(QWidget* window, const QString& classList) const {
  ThemeHandle handle;
  if (!IsAvailable()) return handle;
  // Names are tried in order: for "Foo; tab", Foo is skipped and tab is opened. With no match the
  // handle stays empty.
  for (const QString& name : classList.split(';', Qt::SkipEmptyParts)) {
    const ThemeHandle::Class cls = ThemeClassOf(name);
    if (cls == ThemeHandle::Class::None) continue;
    handle.style = m_style;
    handle.cls = cls;
    handle.window = window;
    break;
  }
  return handle;
}

int CUxTheme::CloseThemeData(ThemeHandle& handle) const {
  // Emptied before the check, so the handle is unusable afterwards whatever is returned.
  handle = ThemeHandle();
  return IsAvailable() ? 0 : 1;
}

int CUxTheme::DrawThemeBackground(const ThemeHandle& handle, QPainter& painter, int part, int state,
                                  const QRect& rect, const QRect* clip) const {
  if (!IsAvailable() || !handle) return 1;
  QWidget* window = handle.window;
  QStyleOption base;
  base.rect = rect;
  base.state = StyleStateOf(state);
  // The handle's window is a QPointer, so one destroyed since opening reads as null and the
  // application's palette is used.
  base.palette = window ? window->palette() : QApplication::palette();
  painter.save();
  // Intersecting keeps a clip the caller already set; replacing it could let the part paint
  // outside that area.
  if (clip) painter.setClipRect(*clip, Qt::IntersectClip);
  int result = 0;
  switch (handle.cls) {
    case ThemeHandle::Class::Tab:
      if (part == kTabPartPane) {
        QStyleOptionTabWidgetFrame frame;
        static_cast<QStyleOption&>(frame) = base;
        handle.style->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, window);
      } else if (part == kTabPartBody) {
        painter.fillRect(rect, base.palette.brush(QPalette::Window));
      } else {
        // Recorded, not returned, so that painter.restore() below still matches the save().
        result = 2;
      }
      break;
    case ThemeHandle::Class::Button: {
      QStyleOptionButton button;
      static_cast<QStyleOption&>(button) = base;
      if (part == kButtonPartPush) {
        handle.style->drawPrimitive(QStyle::PE_PanelButtonCommand, &button, &painter, window);
      } else if (part == kButtonPartRadio) {
        handle.style->drawPrimitive(QStyle::PE_IndicatorRadioButton, &button, &painter, window);
      } else if (part == kButtonPartCheck) {
        handle.style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &button, &painter, window);
      } else if (part == kButtonPartGroup) {
        QStyleOptionFrame frame;
        static_cast<QStyleOption&>(frame) = base;
        handle.style->drawPrimitive(QStyle::PE_FrameGroupBox, &frame, &painter, window);
      } else {
        result = 2;
      }
      break;
    }
    case ThemeHandle::Class::Window:
      painter.fillRect(rect, base.palette.brush(QPalette::Window));
      break;
    case ThemeHandle::Class::None:
      result = 1;
      break;
  }
  painter.restore();
  return result;
}

bool ThemedCtlColor(QWidget* control, const CUxTheme& theme) {
  if (!control) return false;
  // Edit controls keep their own opaque field.
  if (qobject_cast<QLineEdit*>(control) || qobject_cast<QTextEdit*>(control) ||
      qobject_cast<QPlainTextEdit*>(control) || qobject_cast<QAbstractSpinBox*>(control) ||
      qobject_cast<QComboBox*>(control))
    return false;
  const QLabel* label = qobject_cast<QLabel*>(control);
  const bool buttonLike = qobject_cast<QCheckBox*>(control) || qobject_cast<QRadioButton*>(control);
  const bool staticLike = label || qobject_cast<QGroupBox*>(control);
  if (!buttonLike && !staticLike) return false;
  // Labels that are centred, right-aligned or show a picture are treated
  // like buttons; plain left-aligned text is always transparent.
  const bool styledLabel =
      label && (!(label->alignment() & Qt::AlignLeft) || !label->pixmap().isNull());
  // Group boxes and plain left-aligned labels skip the lookup below, so they become transparent
  // even without a style.
  bool transparent = true;
  if (buttonLike || styledLabel) {
    // Check boxes and radio buttons show the page through only when the
    // style can draw buttons for the program's main window.
    QWidget* main = control->window();
    ThemeHandle h = theme.OpenThemeData(main, "Button");
    // Read before CloseThemeData, which empties the handle.
    transparent = static_cast<bool>(h);
    theme.CloseThemeData(h);
  }
  // Written in both cases, so a repeated call with another theme replaces the earlier choice.
  control->setAutoFillBackground(!transparent);
  if (!transparent) control->setBackgroundRole(QPalette::Window);
  return true;
}

}  // namespace afx
