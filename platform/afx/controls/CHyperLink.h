#pragma once
// A text that looks and acts like a link: underlined, in the link colour
// (RGB 23, 88, 178), bold when asked; the hand cursor shows over the text
// itself (not over the empty rest of the control); a click anywhere on the
// control is reported by clicked, after the event has been handled.
// The text is plain text, never read as markup.
#include <QColor>
#include <QWidget>

namespace afx {

class CHyperLink : public QWidget {
  Q_OBJECT

 public:
  explicit CHyperLink(const QString& text = QString(), QWidget* parent = nullptr);

  void SetText(const QString& text);
  QString Text() const { return m_text; }
  void SetBold(bool bold);
  bool Bold() const { return m_bold; }
  // Centred in the control, or from its top-left corner.
  void SetCentred(bool centred);
  QColor Color() const { return m_color; }
  void SetColor(const QColor& color);

  // Where the text is drawn, in the control's coordinates.
  QRect TextRect() const;
  QSize sizeHint() const override;

 Q_SIGNALS:
  void clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  QFont LinkFont() const;

  QString m_text;
  QColor m_color{23, 88, 178};
  bool m_bold = false;
  bool m_centred = false;
};

}  // namespace afx
