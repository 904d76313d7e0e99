#pragma once
// The program's look, one per process: the application style over the base
// style (Fusion), drawing what the program draws its own way: the ribbon's
// application button, the captions of the contextual FORMAT tabs, the
// caption buttons of docking panes, and the tabs of every tab bar (sides
// curved by Bézier curves; the chart tabs' "+ New Chart" with its large
// green plus; a round highlight behind a close button).
#include <QPainterPath>
#include <QProxyStyle>

#include "platform/afx/ribbon/RibbonLook.h"

class QStyleOptionTab;

namespace kvn::shell {

class CKVNVisualManager : public QProxyStyle, public afx::RibbonLook {
  Q_OBJECT

 public:
  // Over the Fusion style.
  CKVNVisualManager();
  explicit CKVNVisualManager(QStyle* base);

  // ---- the ribbon ----
  void DrawApplicationButton(QPainter& p, const QRect& r, bool highlighted, const QPalette& pal) const override;
  QColor DrawContextCaption(QPainter& p, const QRect& r, const QColor& contextColor,
                            const QPalette& pal) const override;

  // ---- tabs and pane buttons ----
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget = nullptr) const override;
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget = nullptr) const override;
  int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr) const override;
  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override;

  // The outline of a tab (above or below its content) with curved sides
  // half its height wide.
  static QPainterPath TabShape(const QRect& r, bool above);
  // Where a tab's icon and label go: inside the curved sides, a third of
  // the tab's height in from them.
  static QRect TabContentRect(const QRect& r, bool above);
  // The font of the large plus on "+ New Chart", made from the label's.
  static QFont NewChartPlusFont(const QFont& label);
  // The width "+ New Chart" takes in a label font: the large plus, a gap,
  // and the rest of the label.
  static int NewChartLabelWidth(const QFont& label);
  // A tab bar's own colour for its active tab (a QColor in this property
  // of the bar); without one the active tab has the face colour too.
  static constexpr const char* kActiveTabColorProperty = "kvnActiveTabColor";
  // A label drawn as the chart tabs' "new chart" tab ("+ New Chart" in any
  // letter case).
  static bool IsNewChartLabel(const QString& text);
  // The caption buttons of a docking pane's title bar.
  static bool IsPaneCaptionButton(const QWidget* widget);

 private:
  void DrawTabShape(const QStyleOptionTab& tab, QPainter& p, const QWidget* widget) const;
  void DrawTabLabel(const QStyleOptionTab& tab, QPainter& p, const QWidget* widget) const;
};

// Makes the program's look the application's style, over the style the
// desktop chose (once; nothing when it is already).
void UseProgramLook();
// The program's look: the application's style when it is the look, else
// one made over Fusion for the widgets that always draw in it (the chart
// tabs).
CKVNVisualManager& ProgramLook();

}  // namespace kvn::shell
