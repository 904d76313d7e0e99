#pragma once
// How the ribbon draws its parts: the measures every element is laid out
// with, what an element is told when it paints, and the look itself. The
// default look is a light blue ribbon with warm highlights; a program
// that wants its own draws the parts it cares about by deriving its
// application style from RibbonLook as well as from QStyle (the bar asks
// its style first).
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QIcon>
#include <QPalette>
#include <QRect>
#include <QString>

#include "platform/afx/ribbon/RibbonElement.h"

class QPainter;
class QWidget;

namespace afx {

// Sizes in pixels for the screen's resolution (96 dots per inch: scale 1).
struct RibbonMetrics {
  explicit RibbonMetrics(const QFont& font, double scale = 1.0);

  QFont font;
  QFontMetrics fm;
  double scale;
  int rowHeight;       // a small element's row
  int rows = 3;        // rows of small elements in a panel
  int contentHeight;   // a panel's elements: rows x rowHeight plus margins
  int captionHeight;   // a panel's name under its elements
  int smallIcon;
  int largeIcon;
  int arrowWidth;      // a menu arrow beside a small element's text
  int padding;         // inside an element, left and right
  int panelMargin;     // inside a panel, left and right
  int tabHeight;
  int topRowHeight;    // the quick-access row with the context captions
  int ScaledPx(int px) const { return static_cast<int>(px * scale + 0.5); }
  int TextWidth(const QString& text) const { return fm.horizontalAdvance(text); }
};

// What an element paints with.
struct RibbonPaint {
  const RibbonBar& bar;
  const class RibbonLook& look;
  const RibbonMetrics& m;
  const QPalette& palette;
  bool hot = false;                       // under the mouse
  RibbonHitPart hotPart = RibbonHitPart::None;
  int hotCell = -1;                       // a gallery's cell under the mouse
  bool pressed = false;
  bool focused = false;                   // the keyboard's element
  bool popupOpen = false;                 // its menu or palette is open

  QIcon Icon(const std::string& name) const;
};

class RibbonLook {
 public:
  virtual ~RibbonLook() = default;

  // The look a widget draws with: its style when that is a RibbonLook,
  // otherwise the default look.
  static const RibbonLook& For(const QWidget* widget);
  static const RibbonLook& Default();

  // ---- the bar ----
  virtual void DrawBarBackground(QPainter& p, const QRect& topRow, const QRect& tabRow, const QPalette& pal) const;
  virtual void DrawPanelArea(QPainter& p, const QRect& r, const QPalette& pal) const;
  virtual void DrawApplicationButton(QPainter& p, const QRect& r, bool highlighted, const QPalette& pal) const;
  // A context's caption over its tabs; answers the caption's text colour.
  // An invalid colour: a context without colour (nothing is drawn).
  virtual QColor DrawContextCaption(QPainter& p, const QRect& r, const QColor& contextColor,
                                    const QPalette& pal) const;
  // A category's tab; contextColor is valid for a context's tab.
  virtual void DrawTab(QPainter& p, const QRect& r, const QString& text, bool active, bool hot,
                       const QColor& contextColor, const RibbonMetrics& m, const QPalette& pal) const;
  virtual void DrawPanel(QPainter& p, const QRect& r, const QString& caption, const RibbonMetrics& m,
                         const QPalette& pal) const;

  // ---- elements ----
  // The frame of a hot, pressed or checked element (or part).
  virtual void DrawElementFrame(QPainter& p, const QRect& r, bool hot, bool pressed, bool checked,
                                const QPalette& pal) const;
  virtual void DrawArrow(QPainter& p, const QRect& r, bool enabled, const QPalette& pal) const;
  virtual void DrawCheckBox(QPainter& p, const QRect& box, int state, bool enabled, bool hot,
                            const QPalette& pal) const;
  virtual void DrawSeparator(QPainter& p, const QRect& r, bool vertical, const QPalette& pal) const;
  virtual void DrawGroupFrame(QPainter& p, const QRect& r, const QPalette& pal) const;
  virtual void DrawGalleryFrame(QPainter& p, const QRect& r, const QPalette& pal) const;
  virtual void DrawFocusFrame(QPainter& p, const QRect& r, const QPalette& pal) const;
  virtual void DrawKeyTip(QPainter& p, const QRect& r, const QString& tip, const QFont& font,
                          const QPalette& pal) const;
  virtual QColor TextColor(bool enabled, const QPalette& pal) const;

  // ---- helpers for elements ----
  // Text in the rectangle, one line, mnemonic marks resolved.
  void DrawText(QPainter& p, const QRect& r, int flags, const QString& text, bool enabled,
                const QPalette& pal) const;
  static void DrawIcon(QPainter& p, const QIcon& icon, const QRect& r, bool enabled);
  // A large element's face: the icon at the top, the text in one or two
  // lines under it, the menu arrow after the last line.
  void DrawLargeFace(QPainter& p, const RibbonMetrics& m, const QRect& r, const QIcon& icon, const QString& text,
                     bool withArrow, bool enabled, const QPalette& pal) const;
};

}  // namespace afx
