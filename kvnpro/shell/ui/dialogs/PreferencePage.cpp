/*
 * Lays out what the preference pages share, a body for their own controls above a Reset button,
 * and gives them helpers for drop lists whose entries carry numbers. A reset asks first if the
 * page has a question, then passes a default record to the page's Show. Nothing is stored by it,
 * so Cancel still discards a reset.
 */
#include "kvnpro/shell/ui/dialogs/PreferencePage.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "kvnpro/shell/AppGlobals.h"
#include "platform/win/MessageBoxService.h"

namespace kvn::ui {

PreferencePage::PreferencePage(const QString& title, const QString& resetQuestion, QWidget* parent)
    : afx::CPropertyPageUx(title, parent), m_question(resetQuestion) {
  auto* outer = new QVBoxLayout(this);
  m_body = new QVBoxLayout;
  outer->addLayout(m_body);
  outer->addStretch(1);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  m_reset = new QPushButton("Reset", this);
  // Push buttons in a QDialog are auto-default, so Enter on a focused Reset would press it instead
  // of OK.
  m_reset->setAutoDefault(false);
  row->addWidget(m_reset);
  outer->addLayout(row);
  connect(m_reset, &QPushButton::clicked, this, [this] { Reset(); });
}

void PreferencePage::Reset() {
  if (!m_question.isEmpty() &&
      kvn::ShowMessageBox(m_question.toStdString(), kvn::shell::GetApplicationName(), MB_YESNO | MB_ICONQUESTION) !=
          IDYES)
    return;
  CAppOptions defaults;
  defaults.SetDefaults();
  Show(defaults);
}

std::optional<int> SelectedData(const QComboBox* combo) {
  if (combo->currentIndex() < 0) return std::nullopt;
  return combo->currentData().toInt();
}

// findData gives -1 when no entry matches, and index -1 clears the selection.
void SelectByData(QComboBox* combo, int data) { combo->setCurrentIndex(combo->findData(data)); }

void WidenDropDown(QComboBox* combo) {
  const QFontMetrics fm(combo->font());
  int widest = 0;
  for (int i = 0; i < combo->count(); ++i) widest = std::max(widest, fm.horizontalAdvance(combo->itemText(i)));
  // Leaves room for a scroll bar and 8 pixels: a widest text of 200 and a bar of 16 ask for 224.
  // Only the drop-down list grows, not the box itself.
  const int wanted = widest + combo->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, combo) + 8;
  if (combo->width() < wanted) combo->view()->setMinimumWidth(wanted);
}

}  // namespace kvn::ui
