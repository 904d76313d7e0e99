#pragma once
// The wizard: the mapping page with Cancel and Import below it. It owns the
// job the page fills. Closing it any other way than by Import (Cancel, the
// close box, Escape) is a Cancel.
#include <QWizard>

#include "Gathermere/core/CImportJob.h"
#include "Gathermere/core/WizardCommandLine.h"

namespace gathermere {

class CImageButton;
class CMapPage;

class CGathermereSheet : public QWizard {
 public:
  // The ids the sheet ends with.
  static constexpr int kFinished = 12325;
  static constexpr int kCancelled = 2;

  explicit CGathermereSheet(const FieldTable& fields, QWidget* parent = nullptr);
  ~CGathermereSheet() override;

  CImportJob& Job() { return m_job; }
  CMapPage& Page() { return *m_page; }
  CImageButton& ImportButton() { return *m_import; }
  CImageButton& CancelButton() { return *m_cancel; }
  // kFinished after Import, kCancelled after a Cancel, 0 while open.
  int ResultId() const { return m_resultId; }

  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  CImportJob m_job;
  CMapPage* m_page;
  CImageButton* m_import;
  CImageButton* m_cancel;
  int m_resultId = 0;
};

}  // namespace gathermere
