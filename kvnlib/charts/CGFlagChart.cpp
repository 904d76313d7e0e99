#include "kvnlib/charts/CGFlagChart.h"

#include "kvnlib/model/CGraphicEvs.h"
#include "kvnlib/model/EVENT_ARRAY.h"
#include "kvnlib/objects/CGFlagEvent.h"

CReportEngine* CGFlagChart::Copy(const CReportEngine* source) {
  if (CReportEngine::Copy(source) == nullptr) return nullptr;
  if (const auto* flag = dynamic_cast<const CGFlagChart*>(source)) {
    m_masterConnector = flag->m_masterConnector;
    m_bShowEndDateConnector = flag->m_bShowEndDateConnector;
  }
  return this;
}

void CGFlagChart::SetMasterConnectorFromFirstVisibleFlag() {
  const int n = GevLength();
  for (int e = 0; e < n; ++e) {
    // A graphic event not made yet is hidden: no need to make it.
    const CGraphicEvs* set = GraphicEvents((*GetEventArray())[e]);
    if (set == nullptr || !set->IsGevMade()) continue;
    const auto* flag = dynamic_cast<const CGFlagEvent*>(Gev(e));
    if (flag && flag->isVisible()) {
      m_masterConnector = flag->GetConnector();
      return;
    }
  }
}

void CGFlagChart::ShowEndDateConnector(bool show) {
  bool journal = !IsJournalingSuppressed();
  if (journal) {
    jstartTransaction();
    jwrite(JOURNAL_OPERATIONS::ChangeBefore);
  }
  m_bShowEndDateConnector = show;
  if (journal) jwrite(JOURNAL_OPERATIONS::ChangeAfter);
}

bool CGFlagChart::SubJournalWrite(JOURNAL_OPERATIONS op) {
  if (!IsJournalOpen()) return true;
  return writeBool(m_bShowEndDateConnector) && m_masterConnector.jwrite(*this, op) &&
         CReportEngine::SubJournalWrite(op);
}

bool CGFlagChart::SubJournalRead(JOURNAL_OPERATIONS op) {
  bool show = true;
  CConnectorProperties master;
  JOURNAL_OPERATIONS applied = op;
  if (!readBool(show) || !master.jread(*this, applied) || !CReportEngine::SubJournalRead(op)) return false;
  m_bShowEndDateConnector = show;
  m_masterConnector = master;
  return true;
}
