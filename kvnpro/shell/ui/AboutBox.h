#pragma once
// The about box: the program's picture across its top, the program file's
// version and the slide-program add-in's description (hidden when none is
// installed), the maker's address and a notice line. Any click, Enter or
// Escape closes it.
#include <QDialog>
#include <QImage>

class QLabel;

namespace kvn::shell {

class CAboutDlg : public QDialog {
  Q_OBJECT

 public:
  enum Control : int { kVersion = 1148, kAddin = 13813, kAddress = 13643, kNotice = 13644 };

  explicit CAboutDlg(QWidget* parent = nullptr);

  QLabel* Label(Control id) const;
  // "with ..." from the description: from its first "Add-in" on, or the
  // whole description without one.
  static QString AddinLine(const std::string& description);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QImage m_picture;
  int m_pictureHeight = 0;
};

}  // namespace kvn::shell
