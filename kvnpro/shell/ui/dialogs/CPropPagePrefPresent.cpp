/*
 * Builds the page of presentation settings and carries five of them between an options record and
 * its controls. The constructor puts the controls into the base class's body, above the Reset
 * button. Show fills them from a record and Store writes them back; a reset in the base class also
 * goes through Show, so the defaults reach a record only with a later Store.
 */
#include "kvnpro/shell/ui/dialogs/CPropPagePrefPresent.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>

namespace kvn::ui {

CPropPagePrefPresent::CPropPagePrefPresent(QWidget* parent)
    : PreferencePage("Presentation", "Reset to the default presentation settings?", parent) {
  m_fit = new QCheckBox("Fit to height of screen", this);
  m_step = new QCheckBox("Step Through", this);
  m_order = new QComboBox(this);
  m_order->addItem("by Event", 0);
  m_order->addItem("by Category", 1);
  m_highlight = new QComboBox(this);
  // The data is what gets stored, not the position: "None" stands first but is stored as 2.
  m_highlight->addItem("None", 2);
  m_highlight->addItem("Glow", 1);
  m_highlight->addItem("Fade", 0);
  m_include = new QCheckBox("Include new chart in presentation", this);
  Body()->addWidget(m_fit);
  Body()->addWidget(m_step);
  auto* form = new QFormLayout;
  form->addRow("Order", m_order);
  form->addRow("Highlight", m_highlight);
  Body()->addLayout(form);
  Body()->addWidget(m_include);
}

void CPropPagePrefPresent::Show(const CAppOptions& o) {
  m_fit->setChecked(o.ChartToHeight);
  m_step->setChecked(o.ChartStep);
  // A value outside the entries shows no selection (and is kept on OK).
  SelectByData(m_order, o.EventStepOrder);
  SelectByData(m_highlight, o.ChartHighlight);
  m_include->setChecked(o.ChartPresent);
}

void CPropPagePrefPresent::Store(CAppOptions& o) const {
  o.ChartToHeight = m_fit->isChecked();
  o.ChartStep = m_step->isChecked();
  // With nothing selected the field is left alone, so a highlight of 7, which has no entry,
  // survives.
  if (const auto v = SelectedData(m_order)) o.EventStepOrder = *v;
  if (const auto v = SelectedData(m_highlight)) o.ChartHighlight = *v;
  o.ChartPresent = m_include->isChecked();
}

}  // namespace kvn::ui
