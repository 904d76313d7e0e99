#pragma once
// A one-line edit with a square icon area on its left, as high as the
// edit: the text starts right of it. The icon (16 x 16, set by the user of
// the control) is drawn on the edit's background and stretched to fill the
// square; without an icon the square shows the background only.
#include <QIcon>
#include <QLineEdit>

namespace afx {

class CEditPlusBitmap : public QLineEdit {
 public:
  explicit CEditPlusBitmap(QWidget* parent = nullptr);

  void SetIcon(const QIcon& icon);
  const QIcon& Icon() const { return m_icon; }
  // The icon square in the edit's coordinates.
  QRect IconRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void UpdateMargins();

  QIcon m_icon;
};

}  // namespace afx
