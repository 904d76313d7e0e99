/*
 * Carries six check boxes to and from the record, four of them independent and two showing
 * opposite sides of the single flag EventsAreTasks. The click handlers keep that pair opposite
 * while the page is open, so Store needs to read only one of them.
 */
#include "kvnpro/shell/ui/dialogs/CPropPagePrefGeneral.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

namespace kvn::ui {

CPropPagePrefGeneral::CPropPagePrefGeneral(QWidget* parent)
    : PreferencePage("General", "Reset to the default general settings?", parent) {
  m_openLast = new QCheckBox("Open last used file", this);
  m_launchPdf = new QCheckBox("Auto-launch PDF Viewer", this);
  m_welcome = new QCheckBox("Show Welcome Screen at startup", this);
  m_updates = new QCheckBox("Check for updates at startup", this);
  m_tasks = new QCheckBox("Label as \"Tasks\"", this);
  m_events = new QCheckBox("Label as \"Events\"", this);
  for (QCheckBox* box : {m_openLast, m_launchPdf, m_welcome, m_updates}) Body()->addWidget(box);
  Body()->addSpacing(12);
  auto* planning = new QLabel("Optimize for Planning:", this);
  planning->setTextFormat(Qt::PlainText);
  Body()->addWidget(planning);
  Body()->addWidget(m_tasks);
  auto* documenting = new QLabel("Optimize for Documenting Events:", this);
  documenting->setTextFormat(Qt::PlainText);
  Body()->addWidget(documenting);
  Body()->addWidget(m_events);
  // The two label boxes are one choice: a click checks the one clicked and
  // clears the other.
  connect(m_tasks, &QCheckBox::clicked, this, [this] {
    // The click has already toggled the box, so a click on the checked one would leave both clear
    // without this line. setChecked does not send clicked, so the two handlers cannot set each
    // other off.
    m_tasks->setChecked(true);
    m_events->setChecked(false);
  });
  connect(m_events, &QCheckBox::clicked, this, [this] {
    m_events->setChecked(true);
    m_tasks->setChecked(false);
  });
}

void CPropPagePrefGeneral::Show(const CAppOptions& o) {
  m_openLast->setChecked(o.OpenLastUsedFile);
  m_launchPdf->setChecked(o.LaunchPdfViewer);
  m_welcome->setChecked(o.ShowWizard);
  m_updates->setChecked(o.CheckForUpates);
  m_tasks->setChecked(o.EventsAreTasks);
  // Derived from the same flag, so exactly one of the pair is checked from the start, as the
  // handlers expect.
  m_events->setChecked(!o.EventsAreTasks);
}

void CPropPagePrefGeneral::Store(CAppOptions& o) const {
  o.OpenLastUsedFile = m_openLast->isChecked();
  o.LaunchPdfViewer = m_launchPdf->isChecked();
  o.ShowWizard = m_welcome->isChecked();
  o.CheckForUpates = m_updates->isChecked();
  // The "Events" box is not read, being the opposite of this one.
  o.EventsAreTasks = m_tasks->isChecked();
}

}  // namespace kvn::ui
