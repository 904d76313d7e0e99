/*
 * Offers a picture in three sizes as radio buttons and answers with the index of the one checked.
 * The constructor turns the byte counts into button texts, disables sizes of 0 bytes and checks
 * the largest one left; accept then turns the checked button into the choice. The Run function
 * copies that choice to the caller only after OK.
 */
#include "kvnpro/shell/ui/dialogs/CPublishImageSizeDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "kvnpro/shell/ui/dialogs/DialogButtons.h"

namespace kvn::ui {

namespace {

constexpr const char* kReduceSentence = "You can reduce its size by scaling the image to one of the sizes below.";
constexpr const char* kTooLargeNote =
    "** This timeline is too large to be published at the original size. Please choose from the available options "
    "above.";

}  // namespace

QString CPublishImageSizeDlg::SizeText(std::uint64_t bytes) {
  if (bytes == 0) return QString();
  const char* const units[] = {"KB", "MB", "GB", "TB"};
  // Counting starts in kilobytes, so 1536 bytes give "1.5 KB" and 100 bytes "0.1 KB"; 5242880
  // bytes are 5120 KB, divided once more to "5.0 MB".
  double value = double(bytes) / 1024;
  int unit = 0;
  // Past gigabytes the count goes on in terabytes rather than wrapping to 0.
  while (value >= 1024 && unit < 3) {
    value /= 1024;
    ++unit;
  }
  return QLocale().toString(value, 'f', 1) + " " + units[unit];
}

CPublishImageSizeDlg::CPublishImageSizeDlg(const ImageSizeChoices& sizes, int choice, QWidget* parent)
    : QDialog(parent), m_choice(choice) {
  setWindowTitle("Publish to Image");
  // The order here fixes the meaning of the indexes everywhere else: 0 original, 1 medium, 2
  // small.
  const ImageSizeOption* options[] = {&sizes.full, &sizes.medium, &sizes.small};
  const char* names[] = {"Original", "Medium", "Small"};
  m_text = new QLabel(this);
  m_text->setTextFormat(Qt::PlainText);
  m_text->setWordWrap(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_text);
  bool disabled = false;
  for (int i = 0; i < 3; ++i) {
    const QString size = SizeText(options[i]->bytes);
    m_option[i] = new QRadioButton(size.isEmpty() ? QString(names[i]) : QString("%1 (%2)").arg(names[i], size), this);
    // A size that cannot be made cannot be chosen; the small one always can.
    if (i < 2 && options[i]->bytes == 0) {
      m_option[i]->setEnabled(false);
      disabled = true;
    }
    layout->addWidget(m_option[i]);
  }
  // Checks the first size with a file: with 0 bytes for the original and some for the medium one,
  // button 1 is checked.
  for (int i = 0; i < 3; ++i) {
    if (options[i]->bytes != 0) {
      m_option[i]->setChecked(true);
      break;
    }
  }
  m_note = new QLabel(kTooLargeNote, this);
  m_note->setTextFormat(Qt::PlainText);
  m_note->setWordWrap(true);
  m_note->setVisible(disabled);
  layout->addWidget(m_note);
  // The size is named only when nothing was disabled; the original then has a byte count and its
  // text is not empty.
  m_text->setText(disabled ? QString(kReduceSentence)
                           : "This image is " + SizeText(sizes.full.bytes) + ". " + kReduceSentence);
  layout->addWidget(AddOkCancelButtons(this, &m_ok));
}

void CPublishImageSizeDlg::accept() {
  // If no button is checked, the choice given to the constructor stands.
  if (m_option[2]->isChecked()) m_choice = 2;
  else if (m_option[1]->isChecked()) m_choice = 1;
  else if (m_option[0]->isChecked()) m_choice = 0;
  QDialog::accept();
}

int RunPublishImageSizeDialog(QWidget* parent, const ImageSizeChoices& sizes, int& choice) {
  CPublishImageSizeDlg dialog(sizes, choice, parent);
  if (dialog.exec() != QDialog::Accepted) return 1;
  choice = dialog.Choice();
  return 0;
}

}  // namespace kvn::ui
