#include "Gathermere/ui/CGathermereSheet.h"

#include "Gathermere/core/WizardStrings.h"
#include "Gathermere/ui/CImageButton.h"
#include "Gathermere/ui/CMapPage.h"

namespace gathermere {

CGathermereSheet::CGathermereSheet(const FieldTable& fields, QWidget* parent)
    : QWizard(parent),
      m_page(new CMapPage(m_job)),
      m_import(new CImageButton("Import", CImageButton::Face::Import)),
      m_cancel(new CImageButton("Cancel", CImageButton::Face::Cancel)) {
  setWindowTitle(QString::fromUtf8(kWizardCaption));
  setWizardStyle(QWizard::ClassicStyle);
  setOptions(QWizard::NoBackButtonOnStartPage | QWizard::NoBackButtonOnLastPage);
  m_page->SetFieldTable(fields);
  addPage(m_page);
  // Cancel stands left of Import.
  setButton(QWizard::FinishButton, m_import);
  setButton(QWizard::CancelButton, m_cancel);
  setButtonLayout({QWizard::Stretch, QWizard::CancelButton, QWizard::FinishButton});
}

void CGathermereSheet::showEvent(QShowEvent* event) {
  QWizard::showEvent(event);
  // The page has a fixed layout: the wizard opens at its full size, known
  // once it is laid out.
  setMinimumSize(sizeHint());
  resize(sizeHint());
}

CGathermereSheet::~CGathermereSheet() = default;

void CGathermereSheet::done(int result) {
  // The wizard validates the page on Import and stays open when the page
  // says no: only a dialog that really closed has a result.
  QWizard::done(result);
  if (result != QDialog::Accepted)
    m_resultId = kCancelled;
  else if (this->result() == QDialog::Accepted)
    m_resultId = kFinished;
}

}  // namespace gathermere
