#pragma once
// The vertical chart engine: class type 64, chart kind 4. The usable events
// run from top to bottom as flags in two columns, one on each side of a
// vertical date axis in the middle of the page: each flag goes below the
// previous flag of its column, events with the same start stand side by
// side, different starts are staggered, and the axis is stretched
// afterwards to span the flags. The layout can keep flags off page breaks,
// and the objects it does not place keep their place relative to the
// events. It shares the flag chart's parts and end-date connector setting
// and answers whoAmI as the engine base does.
#include <algorithm>
#include <vector>

#include "kvnlib/charts/CGFlagChart.h"

class CGVerticalChart : public CGFlagChart {
 public:
  // The narrowest flag column: a page too narrow for two columns beside the
  // axis still gets columns a flag can be drawn in.
  static constexpr double kMinColumnWidth = 0.5;

  CGVerticalChart();
  CGVerticalChart(const CGVerticalChart& other);
  // From another vertical chart only (null otherwise).
  CReportEngine* Copy(const CReportEngine* source) override;

  // The full layout; page-aware keeps flags off page breaks.
  bool Create(bool pageAware = true) override;
  // Every flag arranged anew (the legend stays), then Create.
  void Reshuffle() override;
  void ApplyOptions() override;
  // Straight connectors from the head to the axis, at the flag's own place.
  void BuildConnector(CGFlagEvent& flag) override;
  // The flag chart's look; flags of a shape other than the plain ones lose
  // their drop shadow.
  void SetEventDefaults() override;

  // The inner page less the outer margins.
  CTSize<double> GetWorkingPageArea() const;
  // Moves the object within the working page width, and narrows it when it
  // is still too wide (a picture keeps its proportions). True when it
  // changed.
  bool BringObjectInChart(CChartObject& object);
  // The objects the chart does not place that lie lower than y, but the
  // axis and the footer, move down by dy.
  void OffsetLowerChartObjects(double y, double dy);
  // Those objects, in the order they move: the list
  // getVerticallyLowerNonAutomatedChartObjects gives with the axis, the
  // footer and the background left out.
  void getLowerUnplacedChartObjects(double y, ObjectList& out);

  void ShuffleTitle() override;
  void ShuffleLegend() override;
  void ShuffleAxis() override;
  // fitAxis: the axis is first laid out at the length the flags are judged
  // to give it (FitAxisToFlagsLength), so that the columns beside it mostly
  // have their final width from the start.
  bool ShuffleEvents(bool pageAware, bool first, bool fitAxis = false);
  // The length the flags (in their order down the columns) will give the
  // axis, judged from a few automatically arranged ones shaped at the
  // column width and placed as if all were that high (0 when none is
  // automatically arranged), and the axis laid out at it, centred where it
  // stands.
  double EstimateFlagsLength(const std::vector<CGFlagEvent*>& flags, bool pageAware);
  void FitAxisToFlagsLength(const std::vector<CGFlagEvent*>& flags, bool pageAware);
  // The width of a flag column beside the axis as it stands.
  double ColumnWidthBeside();

  // The engine's own: the vertical chart lays its flags out anew anyway.
  bool InsertBreak(const tagBIGDATETIME& date, bool resize, bool dryRun) override {
    return CReportEngine::InsertBreak(date, resize, dryRun);
  }
  bool DeleteBreak(const tagBIGDATETIME& date, bool resize, bool dryRun) override {
    return CReportEngine::DeleteBreak(date, resize, dryRun);
  }
  // No breaks are placed automatically.
  void AutoBreak() override {}

  // The background, as wide as the inner page.
  void getBackgroundChartObjects(ObjectList& out) override;
  void getVerticallyAutomatedChartObjects(ObjectList& out) override;
  // The objects the layout does not place, the same list in the same order
  // as getVerticallyNonAutomatedChartObjects gives (the axis, the legend,
  // the pictures and the text boxes that are shown), made without listing
  // every flag and connector twice to take them out again.
  void getUnplacedChartObjects(ObjectList& out);
  void CompressEmptySpace() override;
  // The spacing between the flags of a column grows so that the longer
  // column grows by that much; one undo step. The next Create lays it out.
  void Expand(double by) override;
  void PostRebuildTimescale() override;

  double GetColumnWidth() const { return m_columnWidth; }
  double GetSpacing() const { return m_spacing; }
  // A negative spacing counts as 0.
  void SetSpacing(double spacing) { m_spacing = std::max(0.0, spacing); }
  // The events' area at the last layout (empty before the first): the next
  // layout moves the objects it does not place as far as the area moved.
  const CTRect<double>& GetPreviousEventArea() const { return m_prevEventArea; }
  void SetPreviousEventArea(const CTRect<double>& area) { m_prevEventArea = area; }
  int GetSortField() const { return m_sortField; }
  void SetSortField(int field) { m_sortField = field; }
  const std::vector<CGFlagEvent*>& LeftColumn() const { return m_left; }
  const std::vector<CGFlagEvent*>& RightColumn() const { return m_right; }
  // The vertical gap a flag keeps below the previous flag of its column:
  // its head's font height plus the spacing.
  double GapOf(const CGFlagEvent& flag) const;
  // The order of the flags down the columns: by the sort field (backwards
  // when the event order is descending), then by body text without regard
  // to case, then the automatically arranged first.
  bool EventGoesBefore(const CGBaseEvent* p, const CGBaseEvent* q) const;
  // The same order between two flags (the event order given).
  bool FlagGoesBefore(const CGFlagEvent& a, const CGFlagEvent& b, bool descending) const;
  // Sorts flags into that order (stable), by dates read once per flag when
  // the sort field is a start or end.
  void OrderFlags(std::vector<CGFlagEvent*>& flags) const;

  // After the flag chart's record: the column width, the previous event
  // area, the spacing and the sort field.
  bool SubJournalWrite(JOURNAL_OPERATIONS op) override;
  bool SubJournalRead(JOURNAL_OPERATIONS op) override;

 protected:
  void KeepWithinPageWidth(CChartObject& object) override { BringObjectInChart(object); }

 private:
  // The visible flag events; onlyFlags tells whether every visible event
  // is one. others, when given, receives the other usable events.
  void GatherVisibleFlags(std::vector<CGFlagEvent*>& flags, bool& onlyFlags,
                          std::vector<CGBaseEvent*>* others = nullptr);
  // What the flags' texts take from the chart and its axis as they stand:
  // read once for all the flags a layout shapes (the axis's start date is
  // worked out from its timescale at each asking).
  struct FlagTextSettings {
    bool use24Hour = false;
    DATETIME_UNIT_TYPES finest = DTU_MINUTES;
    bool relative = false;
    tagBIGDATETIME reference;
    DATETIME_UNIT_TYPES primary = DTU_YEARS;
  };
  FlagTextSettings CurrentFlagTextSettings() const;
  // The flag's captions and text settings as the chart shows them.
  void PrepareFlagText(CGFlagEvent& flag, const FlagTextSettings& settings);

  double m_columnWidth = 0;
  std::vector<CGFlagEvent*> m_left;
  std::vector<CGFlagEvent*> m_right;
  CTRect<double> m_prevEventArea;
  double m_spacing = 0;
  int m_sortField = 14;
};
