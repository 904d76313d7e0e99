#pragma once
// The undo record of a chart's own settings: its name, zoom and fit to
// window, which a rename or a zoom change is. The payload is the chart's
// place in the stack and the three values; a change is a pair of such
// images (before and after), and reading either applies its values
// through the callback the document gives (which reaches the working copy
// of an active chart too), so undo and redo both end on the right image.
// A change of settings is a few dozen bytes, however large the chart.
#include <cstdint>
#include <functional>
#include <string>

#include "kvnlib/base/cKVNobject.h"

struct ChartSettings {
  std::string name;
  float zoom = 1.0f;
  bool fit = false;
  bool operator==(const ChartSettings&) const = default;
};

class ChartSettingsRecord : public cKVNobject {
 public:
  // Applies a record's values to the chart at the place; false when the
  // place names no chart (the record then fails).
  using Apply = std::function<bool(int chart, const ChartSettings& settings)>;

  ChartSettingsRecord();
  explicit ChartSettingsRecord(Apply apply);
  const char* whoAmI() const override { return "ChartSettingsRecord"; }

  // The record of the chart's settings.
  bool Write(JOURNAL_OPERATIONS op, int chart, const ChartSettings& settings);
  bool jwrite(JOURNAL_OPERATIONS op) override;
  // Reads the payload of a record whose header the caller read, then
  // applies it; nothing is applied unless the whole record was read.
  bool jread(JOURNAL_OPERATIONS& op) override;

  int Chart() const { return m_chart; }
  const ChartSettings& Settings() const { return m_settings; }

 private:
  Apply m_apply;
  std::int32_t m_chart = -1;
  ChartSettings m_settings;
};
