#pragma once
// The mapping page's grid window: a header strip (38 pixels high) that
// holds one field box per column and follows horizontal scrolling only,
// and a body below it with the preview cells, which scrolls both ways.
#include <QAbstractScrollArea>

namespace gathermere {

// A widget that paints its own ground in one colour: grounds set through
// palettes do not survive everywhere (the platform's palette may replace
// them).
class GroundWidget : public QWidget {
 public:
  GroundWidget(const QColor& colour, QWidget* parent) : QWidget(parent), m_colour(colour) {}

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor m_colour;
};

class CKvnScrollWnd : public QAbstractScrollArea {
 public:
  static constexpr int kStripHeight = 38;

  explicit CKvnScrollWnd(QWidget* parent = nullptr);

  // The widgets the page fills: the strip's and the body's contents.
  QWidget* Strip() const { return m_strip; }
  QWidget* Body() const { return m_body; }
  // The size of the contents: the width of all columns and the height of
  // the body's rows. Sets the scroll ranges.
  void SetContentSize(int width, int bodyHeight);
  // While the page's controls are on, the window shows its grey ground.
  void SetSwitchedOn(bool on);

 protected:
  void scrollContentsBy(int dx, int dy) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Place();

  QWidget* m_stripClip;
  QWidget* m_strip;
  QWidget* m_bodyClip;
  QWidget* m_body;
  int m_width = 0;
  int m_bodyHeight = 0;
  bool m_on = false;
};

}  // namespace gathermere
