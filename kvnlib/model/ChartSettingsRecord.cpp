/*
 * Writes one chart's settings to the journal and, on reading them back, hands them to the
 * callback. Write keeps the values in the members and jwrite sends those, so jread must take the
 * fields in the same order.
 */
#include "kvnlib/model/ChartSettingsRecord.h"

#include <cmath>

ChartSettingsRecord::ChartSettingsRecord() : cKVNobject(KvnTypes::KVN_CHART_SETTINGS, false) {}

ChartSettingsRecord::ChartSettingsRecord(Apply apply) : ChartSettingsRecord() { m_apply = std::move(apply); }

bool ChartSettingsRecord::Write(JOURNAL_OPERATIONS op, int chart, const ChartSettings& settings) {
  m_chart = chart;
  m_settings = settings;
  return jwrite(op);
}

bool ChartSettingsRecord::jwrite(JOURNAL_OPERATIONS op) {
  if (!startWrite(op, 0xFFFF)) return false;
  if (!writeI32(m_chart) || !writeString(m_settings.name) || !writeF32(m_settings.zoom) ||
      !writeBool(m_settings.fit)) {
    abandonWrite();
    return false;
  }
  return endWrite();
}

bool ChartSettingsRecord::jread(JOURNAL_OPERATIONS&) {
  std::int32_t chart = -1;
  ChartSettings read;
  if (!readI32(chart) || !readString(read.name) || !readF32(read.zoom) || !readBool(read.fit) || !endRead())
    return false;
  // A zoom that is no number (a damaged record) is not taken.
  if (chart < 0 || !std::isfinite(read.zoom)) return false;
  m_chart = chart;
  m_settings = read;
  // Without a callback the values are only kept, for Chart() and Settings(), and the read
  // succeeds.
  return !m_apply || m_apply(chart, read);
}
