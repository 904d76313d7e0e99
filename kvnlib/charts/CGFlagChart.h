#pragma once
// The flag chart engine: class type 29, chart kind 2. It answers whoAmI as
// the engine base does.
#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/styles/CConnectorProperties.h"

class CGFlagChart : public CReportEngine {
 public:
  CGFlagChart() : CReportEngine(KvnTypes::KVN_FLAG_CHART, nullptr, KvnTypes::KVN_RT_FLAG_CHART) {}
  CGFlagChart(const CGFlagChart& other)
      : CReportEngine(other),
        m_masterConnector(other.m_masterConnector),
        m_bShowEndDateConnector(other.m_bShowEndDateConnector) {}
  CReportEngine* Copy(const CReportEngine* source) override;

  bool GetShowEndDateConnector() const override { return m_bShowEndDateConnector; }
  // Journals the change (before and after image in a transaction of its
  // own) unless journaling is suppressed on the engine.
  void ShowEndDateConnector(bool show) override;

  // The look that the chart's connectors share: the chart-wide connector
  // commands act on it. A loaded document takes it from the chart's first
  // visible flag (CChartStack::SetMastConnectorPropertiesFromConnectors).
  CConnectorProperties& GetMasterConnector() { return m_masterConnector; }
  const CConnectorProperties& GetMasterConnector() const { return m_masterConnector; }
  // The master connector becomes the connector of the chart's first
  // visible flag event; nothing changes when no flag is visible.
  void SetMasterConnectorFromFirstVisibleFlag() override;

  // The flag chart's record: whether end-date connectors show and the
  // master connector, then the engine's payload.
  bool SubJournalWrite(JOURNAL_OPERATIONS op) override;
  bool SubJournalRead(JOURNAL_OPERATIONS op) override;

 protected:
  CGFlagChart(std::uint16_t journalType, unsigned int chartKind) : CReportEngine(journalType, nullptr, chartKind) {}

 private:
  CConnectorProperties m_masterConnector;
  bool m_bShowEndDateConnector = true;
};
