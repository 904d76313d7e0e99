#pragma once
// The General page: start-up choices, the PDF viewer, and whether texts
// call events "tasks" (a pair of boxes that act as one choice).
#include "kvnpro/shell/ui/dialogs/PreferencePage.h"

class QCheckBox;

namespace kvn::ui {

class CPropPagePrefGeneral : public PreferencePage {
 public:
  explicit CPropPagePrefGeneral(QWidget* parent = nullptr);

  void Show(const CAppOptions& options) override;
  void Store(CAppOptions& options) const override;

  QCheckBox* OpenLastUsedFile() const { return m_openLast; }
  QCheckBox* LaunchPdfViewer() const { return m_launchPdf; }
  QCheckBox* ShowWelcome() const { return m_welcome; }
  QCheckBox* CheckForUpdates() const { return m_updates; }
  QCheckBox* LabelAsTasks() const { return m_tasks; }
  QCheckBox* LabelAsEvents() const { return m_events; }

 private:
  QCheckBox* m_openLast;
  QCheckBox* m_launchPdf;
  QCheckBox* m_welcome;
  QCheckBox* m_updates;
  QCheckBox* m_tasks;
  QCheckBox* m_events;
};

}  // namespace kvn::ui
