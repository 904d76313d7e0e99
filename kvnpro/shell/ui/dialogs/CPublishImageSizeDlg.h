#pragma once
// The choice of picture size before a chart is published as a picture:
// the original size and two reductions, each with the size of its file.
//
//   int RunPublishImageSizeDialog(QWidget* parent, const ImageSizeChoices& sizes, int& choice);
//
// An original or medium size whose file would be 0 bytes (too large to
// make) cannot be chosen, and a note says so. Answers 0 for OK with
// `choice` 0 original, 1 medium, 2 small; 1 for Cancel (`choice` untouched).
#include <QDialog>
#include <cstdint>

class QLabel;
class QPushButton;
class QRadioButton;

namespace kvn::ui {

struct ImageSizeOption {
  std::int32_t width = 0, height = 0;  // pixels
  std::uint64_t bytes = 0;             // 0: cannot be made
};

struct ImageSizeChoices {
  ImageSizeOption full, medium, small;
};

int RunPublishImageSizeDialog(QWidget* parent, const ImageSizeChoices& sizes, int& choice);

class CPublishImageSizeDlg : public QDialog {
 public:
  CPublishImageSizeDlg(const ImageSizeChoices& sizes, int choice, QWidget* parent = nullptr);

  // "1.5 KB", "5.0 MB", ...; empty for 0 bytes.
  static QString SizeText(std::uint64_t bytes);

  int Choice() const { return m_choice; }
  QRadioButton* Option(int index) const { return m_option[index]; }
  QLabel* Description() const { return m_text; }
  QLabel* Note() const { return m_note; }
  QPushButton* OkButton() const { return m_ok; }

  void accept() override;

 private:
  int m_choice;
  QRadioButton* m_option[3] = {};
  QLabel* m_text = nullptr;
  QLabel* m_note = nullptr;
  QPushButton* m_ok = nullptr;
};

}  // namespace kvn::ui
