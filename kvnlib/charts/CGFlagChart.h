#pragma once
// The flag chart engine: class type 29, chart kind 2. Every usable event
// shows as a flag (head and body) standing above or below a horizontal date
// axis, tied to its date by a connector. Flags are centred on their time
// spans and collisions are resolved by stacking flags away from the axis,
// alternating between the two sides; the title stays above the flags, the
// legend below them, the footer at the foot of the content. It answers
// whoAmI as the engine base does.
#include <cstdint>
#include <memory>
#include <vector>

#include "kvnlib/charts/CGTimeLineOptions.h"
#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/objects/CConnector.h"
#include "kvnlib/styles/CConnectorProperties.h"

class CGFlagEvent;
class ChartObjectRegionMap;
class ChartSpaceCompressor;

class CGFlagChart : public CReportEngine {
 public:
  // The most moves one flag makes past single obstacles: a flag still
  // colliding then jumps beyond every flag over its stretch of the axis,
  // on the side where that is nearer the axis, so stacks of any depth are
  // passed at once and every flag finds a free place.
  static constexpr int kMaxPlacementSteps = 1024;
  // All flags of one layout share this many such moves: once a chart has
  // used most of them (thousands of flags stacked deep), each remaining
  // flag gets its share, but never fewer than kMinPlacementSteps, before
  // it jumps, so the layout stays near linear in the number of flags.
  static constexpr long long kPlacementBudget = 500000;
  static constexpr int kMinPlacementSteps = 32;
  // The most jumps of one flag (one that slides along past connector legs
  // may meet other stacks): a flag still colliding then keeps its last
  // place, since an arrangement of obstacles could otherwise keep it
  // moving for ever.
  static constexpr int kMaxPlacementJumps = 8;

  CGFlagChart();
  CGFlagChart(const CGFlagChart& other);
  ~CGFlagChart() override;
  // From a chart of the same kind only (null otherwise).
  CReportEngine* Copy(const CReportEngine* source) override;
  // The engine cleared, the legend cleared.
  void Clear() override;

  bool GetShowEndDateConnector() const override { return m_bShowEndDateConnector; }
  // Journals the change (before and after image in a transaction of its
  // own) unless journaling is suppressed on the engine or a whole-chart
  // operation is under way. The usable events ignore end dates exactly when
  // they are hidden, and the next layout keeps the axis at its length.
  void ShowEndDateConnector(bool show) override;

  // The look that the chart's connectors share: the chart-wide connector
  // commands act on it. A loaded document takes it from the chart's first
  // visible flag (CChartStack::SetMastConnectorPropertiesFromConnectors).
  CConnectorProperties& GetMasterConnector() { return m_masterConnector; }
  const CConnectorProperties& GetMasterConnector() const { return m_masterConnector; }
  // The master connector becomes the connector of the chart's first
  // visible flag event; nothing changes when no flag is visible.
  void SetMasterConnectorFromFirstVisibleFlag() override;
  // The template every flag's connector is built from.
  CConnector& GetConnectorPrototype() { return m_connector; }

  // ---- life ----
  // Options, the chart size a, the wider of a and b as the initial size,
  // the view port (0, 0, a), initialised.
  void Init(CKvnOptions* options, const CTSize<double>& a, const CTSize<double>& b) override;
  // The full layout; the cached drawing is dropped. The argument is not used.
  bool Create(bool pageGridlines = true) override;
  // Every flag and the legend arranged anew, then Create.
  virtual void Reshuffle();
  // While Create refreshes the shown events, the list stands when
  // KeepBrosListIfCurrent finds it current; otherwise the engine's reset.
  void ResetBrosList() override;

  // ---- options ----
  const CGTimeLineOptions& GetTimeLineOptions() const { return m_current; }
  void QueueOptions(const CGTimeLineOptions& options) { m_queued = options; }
  virtual void ApplyOptions();

  // ---- connectors ----
  // The flag's connector built from the prototype against the main axis
  // (cleared when the axis is hidden).
  virtual void BuildConnector(CGFlagEvent& flag);
  // Every flag's connector; a hidden or unusable flag's is cleared. With
  // onlyUnbuilt, connectors already built stay.
  void BuildConnectors(bool onlyUnbuilt);
  void GetConnectors(std::vector<CConnector*>& out) override;

  // ---- layout steps ----
  // The fill-if-unset look of the flags: the category's fill in the head,
  // white bodies, centred cell texts, then the engine's flag defaults.
  virtual void SetEventDefaults();
  using CReportEngine::SetEventDefaults;
  // The fill-if-unset look of the chart's own parts: the engine's
  // defaults for the axis, legend, title, footer and the prototype
  // connector, whose lines are the chart's own.
  void SetDefaults();
  static void ClearLayout(CDeviceAxis& axis);
  void SetInitialAxisLayout(CDeviceAxis& axis);
  virtual void ShuffleTitle();
  virtual void ShuffleFooter();
  virtual void ShuffleLegend();
  virtual void ShuffleAxis();
  bool ShuffleEvents();
  // The band around the axis that the last ShuffleEvents kept flags off,
  // where it lies now (it moves with the axis).
  CTRect<double> GetAxisBand() const;
  void PositionFlagsAgainstTime();
  // The band at the foot of the working area that the footer occupies.
  CTRect<double> GetFooterRect() const;
  // The axis positions of start and of one second after end.
  void TimeSpanToChartSpan(const CDeviceAxis& axis, const tagBIGDATETIME& start, const tagBIGDATETIME& end,
                           double& startPos, double& endPos) const;
  // The usable flags, in usable-event order.
  void GetFlagEvents(std::vector<CGFlagEvent*>& out);
  // Some usable graphic event is arranged automatically.
  bool HasAnyAutoArrangeEvents();
  // Every graphic event of the chart back to automatic arrangement.
  void ResetEventsAutoArrange();

  // ---- timescale ----
  // The axis stretched by that much (within the margins) as one undo step.
  void Expand(double by) override;
  // Breaks placed where the events leave the timescale empty, the placed
  // objects kept on their dates; one undo step.
  void AutoBreak() override;
  // The objects around the zone are noted before a timescale rebuild and
  // put back around the rebuilt zone afterwards: what lay below it follows
  // its new bottom, and the zone keeps its top.
  void PreRebuildTimescale() override;
  void PostRebuildTimescale() override;

  // ---- the zone of flags, connectors and axis ----
  // Sorts the foreground objects: flags, connectors and the axis into
  // zoned; the others above the zone into above and below it into below.
  // The result is the zone's bounds.
  CTRect<double> GetZonedChartObjects(ObjectList& zoned, ObjectList& above, ObjectList& below) override;

  // ---- helpers for callers that order or find flags ----
  // By start, then end date: -1, 0 or 1.
  static int CompareDates(const CGFlagEvent& a, const CGFlagEvent& b);
  // By left edge, then by dates.
  static int CompareHPos(const CGFlagEvent& a, const CGFlagEvent& b);
  // For every usable flag, the along position that centres it on its dates.
  void CalcEventPositionList(std::vector<double>& out);
  // Every graphic event whose start and end differ arranged anew.
  void PrepShuffleEndDateConnectorEvs();
  // Among the visible legend, text boxes and flags: the highest, and the
  // lowest reaching one (null when there is none).
  CChartObject* GetFirstChartObjectUnderTitle();
  CChartObject* GetFirstChartObjectAboveFooter();

  // ---- breaks (one undo step each unless quiet) ----
  // The axis's break at the date made or removed; the placed objects keep
  // their dates. False when there is none to make or remove.
  bool InsertBreak(const tagBIGDATETIME& date, bool resize, bool quiet) override;
  bool DeleteBreak(const tagBIGDATETIME& date, bool resize, bool quiet) override;

  // ---- chart objects ----
  // The background, drawn over the chart's bounds.
  void getBackgroundChartObjects(ObjectList& out) override;
  void getForegroundChartObjects(ObjectList& out) override;
  void backgroundAsVector(std::shared_ptr<Penrune::VectorQueue>& q) override;
  void foregroundAsVector(std::shared_ptr<Penrune::VectorQueue>& q) override;

  // The flag chart's record: whether end-date connectors show and the
  // master connector, then the engine's payload, then the view-port
  // listener key (8 bytes, always -1).
  bool SubJournalWrite(JOURNAL_OPERATIONS op) override;
  bool SubJournalRead(JOURNAL_OPERATIONS op) override;
  std::int64_t GetViewPortListenerKey() const { return m_viewPortListenerKey; }

 protected:
  CGFlagChart(std::uint16_t journalType, unsigned int chartKind);
  // The members of a chart of this kind taken from the source.
  void CopyFlagChartPart(const CGFlagChart& source);
  // The last steps of a layout: footer, text boxes re-wrapped, the legend
  // fixed, connectors (unless the caller has just built them, for nothing
  // these steps move), the chart's rectangle, metrics; the drawing dropped.
  void FinishLayout(bool moveToMargin, bool buildConnectors = true);
  // The axis rectangle as thick across as its zones, the zones laid out in it.
  static void FitAxisAcross(CDeviceAxis& axis);
  // Keeps a title or footer that has just been placed within the page's
  // width; the flag chart lets it run as wide as the chart.
  virtual void KeepWithinPageWidth(CChartObject&) {}
  bool ChangeBreak(bool insert, const tagBIGDATETIME& date, bool resize, bool quiet);
  // One flag placed against the obstacles (see ShuffleEvents).
  struct PlacementState;
  // How a flag's placement ended.
  enum class FlagPlacement { Free, Jumped, Stuck };
  // Makes at most maxSteps single moves before each jump; used counts them.
  FlagPlacement PlaceFlag(CGFlagEvent& flag, PlacementState& state, int maxSteps, long long& used);

  CGTimeLineOptions m_queued;
  CGTimeLineOptions m_current;
  CConnector m_connector;
  bool m_bKeepAxisLength = false;
  CTRect<double> m_axisBand;
  CTPoint<double> m_axisBandOrigin;  // the axis's top-left corner when the band was taken

 private:
  // The flag chart's own ApplyOptions; true when it built every connector
  // (on a built axis).
  bool ApplyFlagChartOptions();

  CConnectorProperties m_masterConnector;
  bool m_bShowEndDateConnector = true;
  std::int64_t m_viewPortListenerKey = -1;
  // Create is refreshing the shown events (see ResetBrosList).
  bool m_keepCurrentBros = false;
  // Only between PreRebuildTimescale and PostRebuildTimescale; it borrows
  // the chart's objects and is never copied with the chart.
  std::unique_ptr<ChartSpaceCompressor> m_spaceCompressor;
};
