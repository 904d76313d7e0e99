#pragma once
// The engine common to the five chart kinds (bar timeline, chronology, flag
// chart, project chart, vertical chart). It owns every part of one chart
// except the events themselves: the list of usable events, title, footer,
// free text boxes, legend, the two date axes, the chart's theme, the page
// set-up, the event metrics and the cached drawing; it journals all of
// this as one undo image and keeps dirty flags per part. The container
// that holds it gives the chart's index in every event's graphic event
// sets. The model reaches it through ChartEngine.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kvnlib/axis/CDeviceAxis.h"
#include "kvnlib/base/KvnTypes.h"
#include "kvnlib/base/TextCompare.h"
#include "kvnlib/base/cKVNobject.h"
#include "kvnlib/charts/CChartPage.h"
#include "kvnlib/charts/CEventArrayMetrics.h"
#include "kvnlib/charts/Chart.h"
#include "kvnlib/foundation/CFuzzyDateTime.h"
#include "kvnlib/foundation/tagBIGDATETIME.h"
#include "kvnlib/model/ChartEngine.h"
#include "kvnlib/model/UseableEvents.h"
#include "kvnlib/objects/CGAnnotation.h"
#include "kvnlib/objects/CGBackground.h"
#include "kvnlib/objects/CGTodayLine.h"
#include "kvnlib/primitives/CGImage.h"
#include "kvnlib/objects/CGLegend.h"
#include "kvnlib/styles/CFillStyle.h"
#include "kvnlib/themes/CTheme.h"
#include "kvnlib/themes/ThemeApplication.h"

namespace Penrune {
class VectorQueue;
}
namespace kvn::gdi {
class DeviceContext;
}
class CRect;
class cEVENT;
class CChartContainer;
class CChartObject;
class CCategoryList;
class CGBaseEvent;
class CGraphicEvs;
class CShadow;
class CKvnOptions;
class EVENT_ARRAY;

// Where a chart object lies in time on the main axis.
struct TimescaleSpan {
  tagBIGDATETIME start, middle, end;
  double length = 0;  // end − start in the axis's primary unit
  bool valid = false;
};

class CReportEngine : public Chart, public ChartEngine {
 public:
  // A borrowed list of chart objects for one engine operation.
  using ObjectList = std::vector<CChartObject*>;
  // Case-insensitive, as the document's category list compares names; the
  // stored keys keep the spelling they were made with.
  struct CategoryLess {
    bool operator()(const std::string& a, const std::string& b) const {
      return kvn::styles::CompareNoCase(a, b) < 0;
    }
  };
  using CategoryFillTable = std::map<std::string, CFillStyle, CategoryLess>;

  CReportEngine(std::uint16_t journalType, CKvnOptions* options, unsigned int chartKind);
  ~CReportEngine() override;

  const char* whoAmI() const override { return "CReportEngine"; }

  // The chart kind: 0 bar timeline, 1 chronology, 2 flag chart, 3 project
  // chart, 4 vertical chart.
  unsigned int GetID() const override { return m_nChartKind; }

  // Assigns another engine (through the virtual Copy).
  CReportEngine& operator=(const CReportEngine& other);
  // Copies the other engine's settings and parts; null for a null source.
  virtual CReportEngine* Copy(const CReportEngine* source);
  // Copy from another engine of this class or a class derived from it.
  void Assign(const ChartEngine& other) override;
  // Options and event list gone, parts cleared, margins reset, metrics
  // dropped.
  virtual void Clear();

  // Stores the options, sets the size to a, keeps the wider of a and b as
  // the initial chart size and marks the chart initialised. Kinds that need
  // more (a view port, margins) extend it.
  virtual void Init(CKvnOptions* options, const CTSize<double>& a, const CTSize<double>& b);
  // Lays the chart out: usable events, metrics, the kind's own layout,
  // chart rectangle, closing metrics, then the cached drawing is dropped.
  // Every kind that lays out replaces it; the base lays out nothing and
  // answers false, which publishing takes as "this kind cannot be drawn".
  virtual bool Create(bool pageGridlines);
  // Initialises the chart at the default size when it never was, then lays
  // it out and answers its drawing; null when the kind does not lay out.
  std::shared_ptr<Penrune::VectorQueue> LayoutAsVector();

  // The default size of a new chart: 10 by 7.5 inches.
  static CTSize<double> GetDefaultChartSize() { return CTSize<double>(10.0, 7.5); }
  CTSize<double> GetSize() const { return CTSize<double>(bounds().Width(), bounds().Height()); }
  // Keeps the bounds' top-left corner.
  void SetSize(const CTSize<double>& size);
  const CTSize<double>& GetInitialChartSize() const { return m_initialSize; }

  // The container that holds the engine (set by the container).
  void SetChartContainer(CChartContainer* container) override { m_pContainer = container; }
  void SlotMoved() override;
  CChartContainer* GetChartContainer() const { return m_pContainer; }
  // The chart's index in the chart stack (0 without a container).
  int GetViewIndex() const;

  // ---- events ----
  // Stores the event list and, when both are set, rebuilds the list of
  // usable events.
  void SetEventArray(EVENT_ARRAY* events, bool reset) override;
  EVENT_ARRAY* GetEventArray() const { return m_pEvents; }
  // Rebuilds the list of events this chart may show: the events of the
  // list shown in this chart within the requested dates (each side only
  // when the user set it), in date order (by start and end for project and
  // vertical charts), backwards when the event order is descending. A flag
  // chart without end-date connectors lets each event's start stand in for
  // its end, and its frame ends at the earliest moment of the requested end.
  virtual void ResetBrosList();
  // Keeps the usable-event list when a reset now would build the very same
  // list (same inputs and frame, the same events qualifying, in an order
  // the reset's sort would not change), showing and hiding the events as
  // the reset would; false when a reset is needed. The reset count stays.
  bool KeepBrosListIfCurrent();
  UseableEvents& GetUseableEvents() { return m_bros; }
  int BrosLength();
  CGBaseEvent* GetBros(int i);
  int GevLength() const;
  CGBaseEvent* Gev(int i) const;
  // The graphic event of event i when it has been made (one never asked
  // for is new and hidden), else null.
  CGBaseEvent* MadeGev(int i) const;
  CGraphicEvs* GraphicEvents(cEVENT& event) const;
  CGBaseEvent* GraphicEvent(cEVENT& event) const;
  EV_USEABLE GetUseable(const cEVENT& event) const override;
  EV_USEABLE SetUseable(cEVENT& event, EV_USEABLE useable) override;
  // The event is shown here, has a date and a duration that is not negative.
  bool CanAddToBrosList(const CGBaseEvent& gev) const;
  // The number of events whose start has a date part.
  int GetPotentialUseableCount() const;
  bool DoEventsHaveAnyUserEnteredDates();
  // Makes exactly the listed events (indices into the event list) visible
  // within the current timescale, then rebuilds the usable events.
  void SetVisibleEvents(std::vector<long> indices);
  // The events checked for this chart become the visible ones.
  void RefreshVisibleEvents();
  // Every usable graphic event, in usable-event order.
  void GetGraphicEvents(std::vector<CGBaseEvent*>& out);
  // How many times the usable-event list has been reset: a list derived
  // from it stays right while the count stays (within a layout pass).
  std::uint64_t BrosResets() const { return m_brosResets; }
  bool InLayoutPass() const { return m_bLayoutPass; }

  // ---- requested dates ----
  const tagBIGDATETIME& GetReqStartDate() const { return m_reqStart; }
  void SetReqStartDate(const tagBIGDATETIME& date) { m_reqStart = date; }
  const tagBIGDATETIME& GetReqEndDate() const { return m_reqEnd; }
  void SetReqEndDate(const tagBIGDATETIME& date) { m_reqEnd = date; }
  bool IsUserStartDate() const { return m_bUserStartDate; }
  void SetUserStartDate(bool set) { m_bUserStartDate = set; }
  bool IsUserEndDate() const { return m_bUserEndDate; }
  void SetUserEndDate(bool set) { m_bUserEndDate = set; }
  // Journaled: both flags, and each date only when its flag is set.
  void SetReqStartEndDate(bool userStart, bool userEnd, const tagBIGDATETIME& start, const tagBIGDATETIME& end);
  // The events run from the latest date to the earliest.
  virtual bool IsDescendingEventOrder() const { return m_bDescendingOrder; }
  void SetDescendingEventOrder(bool descending) { m_bDescendingOrder = descending; }

  // ---- flags (journaled setters: one undo step each) ----
  bool GetBorder() const { return m_bBorder; }
  bool GetShowAttachments() const { return m_bAttachments; }
  bool* GetGridlines() { return &m_bGridlines; }
  bool GetPageGridlines() const { return m_bPageGridlines; }
  bool GetRelativeTimescale() const { return m_bRelativeTimescale; }
  bool GetRelativeEvents() const { return m_bRelativeEvents; }
  bool GetAutomaticTimescaleBreaks() const { return m_bAutoBreaks; }
  void SetAutomaticTimescaleBreaks(bool on) { m_bAutoBreaks = on; }
  bool GetUse24Hour() const { return m_bUse24Hour; }
  bool GetWideBars() const { return m_bWideBars; }
  void SetWideBars(bool on) { m_bWideBars = on; }
  void ShowBorder(bool on);
  void ShowAttachments(bool on);
  void ShowGridlines(bool on);
  void ShowPageGridlines(bool on);
  void SetPageOrientationLandscape(bool on);
  bool GetPageOrientationLandscape() const { return m_page.landscape(); }
  void SetRelativeTimescale(bool relative, bool alsoEvents);
  void SetRelativeEvents(bool relative);
  // Sets the engine's and both axes' 24-hour flag.
  void SetUse24Hour(bool on);
  const std::string& GetBrosDateTimeFormat() const { return m_strDateFormat; }
  // Stores the format in the engine and every graphic event; a format with
  // an hour field switches the 24-hour setting to match it.
  void SetBrosDateTimeFormat(const std::string& format, bool journal);
  // Runs fn as one undo step: one before- and one after-image of the whole
  // engine, with every per-setter image suppressed inside. Nested calls
  // leave the outer bracket in progress.
  void FullJournalOperation(const std::function<void()>& fn);
  bool IsInFullJournalOperation() const { return m_bInFullOperation; }

  // ---- parts ----
  CGAnnotation& GetTitle() { return m_title; }
  CGAnnotation& GetFooter() { return m_footer; }
  bool IsTitle(const CGAnnotation& a) const { return &a == &m_title; }
  bool IsFooter(const CGAnnotation& a) const { return &a == &m_footer; }
  CGLegend& GetLegend() { return m_legend; }
  CDeviceAxis& GetMainAxis() { return m_axis; }
  const CDeviceAxis& GetMainAxis() const { return m_axis; }
  CDeviceAxis& GetSecondAxis() { return m_axis2; }
  CTheme& GetTheme() { return m_theme; }
  CChartPage& GetPage() { return m_page; }
  const CChartPage& GetPage() const { return m_page; }
  std::vector<std::unique_ptr<CGAnnotation>>& Annotations() { return m_annotations; }
  // The chart's free pictures, in drawing order.
  std::vector<std::unique_ptr<CGImage>>& Pictures() { return m_images; }
  // Appends a copy; its index.
  int AddPicture(const CGImage& picture);
  // Takes the picture out of the list; an index outside is ignored.
  void RemovePicture(int index);
  // The chart's background (drawn first, over the chart's bounds) and the
  // marker of today's date.
  CGBackground& GetBackground() { return m_background; }
  CGTodayLine& GetTodayLine() { return m_todayLine; }
  // Journaled (one undo step): shows or hides the today line.
  void ShowTodayBar(bool show);
  CKvnOptions* GetOptions() const { return m_pOptions; }
  // The document's options (not owned); a file read points every chart at
  // them.
  void SetOptions(CKvnOptions* options) { m_pOptions = options; }
  // Appends a copy; its index.
  int AddAnnotation(const CGAnnotation& box);
  // Clears the box and takes it out of the list; an index outside is ignored.
  void RemoveAnnotation(int index);
  // Every visible text box wraps its text into its box again and places
  // it there (the box keeps its size).
  void FitAnnotationsToBindingObj();
  // Journals and removes the listed boxes that are the chart's: one
  // transaction for the whole call, started here unless the caller already
  // started one (started is set when this call started it).
  // False when a box's record could not be written (it and those after
  // it stay).
  bool deleteAnnotations(bool& started, const std::vector<CGAnnotation*>& boxes);
  // The same for pictures: each of the chart's listed pictures is journaled
  // as deleted, loses its fill and leaves the list; pictures that are not
  // the chart's are passed over. One transaction for the call, started
  // here unless started says the caller started one.
  bool deleteImages(bool& started, const std::vector<CGImage*>& pictures);

  // ---- geometry ----
  const CTRect<double>& GetOuterMargins() const { return m_outerMargins; }
  void SetOuterMargins(const CTRect<double>& m) { m_outerMargins = m; }
  void ResetOuterMargin() { m_outerMargins = CTRect<double>(0.125, 0.125, 0.125, 0.125); }
  CTRect<double> GetWorkingRect() const;
  virtual CTRect<double> GetInnermostRect() const { return GetWorkingRect(); }
  double GetMaximumTimescaleWidth() const;
  // The bounds become the objects' bounding rectangle (the background
  // excepted) plus the outer margins; with moveToMargin the objects first
  // move so that they start at the top-left margins; true when they moved.
  bool UpdateChartRect(bool moveToMargin);

  // ---- chart objects (filled by the kinds) ----
  // The kinds that lay out supply these; the base lists no background, the
  // visible parts it owns and the usable graphic events as foreground, and
  // automates nothing.
  virtual void getBackgroundChartObjects(ObjectList&) {}
  virtual void getForegroundChartObjects(ObjectList& out);
  virtual void getVerticallyAutomatedChartObjects(ObjectList&) {}
  virtual void getHorizontallyAutomatedChartObjects(ObjectList&) {}
  // The chart's zone (the objects its own layout keeps together, such as a
  // flag chart's flags, connectors and axis) appended to zoned, the chart's
  // other objects not lower than the zone's top to above and those not
  // higher than its bottom to below; answers the zone's rectangle. The base
  // has no zone: an all-zero rectangle, nothing listed. ChartSpaceCompressor
  // keeps the objects around the zone in place across a rebuild.
  virtual CTRect<double> GetZonedChartObjects(ObjectList& /*zoned*/, ObjectList& /*above*/, ObjectList& /*below*/) {
    return CTRect<double>();
  }
  void getChartObjects(ObjectList& out);
  void getVerticallyNonAutomatedChartObjects(ObjectList& out);
  // The union of every chart object's bounds but the excluded ones.
  CTRect<double> calcBoundingRect(const ObjectList& excluded);
  // The union of the usable graphic events' bounds; all zero without any.
  CTRect<double> calcEventBoundingRect();
  // The non-automated objects whose top lies below y (out is replaced);
  // their number.
  int getVerticallyLowerNonAutomatedChartObjects(double y, const ObjectList& excluded, ObjectList& out);
  // The non-automated objects whose top lies above y (out is replaced),
  // highest first; their number.
  int getVerticallyHigherNonAutomatedChartObjects(double y, const ObjectList& excluded, ObjectList& out);
  int VerticallyOffsetLowerChartObjects(double y, double dy, const ObjectList& excluded);
  // Closes the gap below the object down to gap (never widens it).
  void CompressEmptySpace(CChartObject& object, double gap);
  // True when rect overlaps none of list[from..to) (own excepted); touching
  // counts as overlapping. The first blocker goes to out.
  static bool CanMoveRect(const CTRect<double>& rect, const std::vector<CTRect<double>>& list, int own, int from,
                          int to, CTRect<double>* out);
  // Gives every usable graphic event its index in top-edge order.
  void UpdateVerticalLayoutOrdinals();
  const std::vector<CChartObject*>& VerticalOrder() const { return m_verticalOrder; }

  // ---- metrics ----
  void PreGatherMetrics();
  void PostGatherMetrics();
  CEventArrayMetrics* GetMetrics(bool create);
  void ClearMetrics();
  bool MetricsChanged() const { return m_bMetricsChanged; }

  // ---- timescale (one undo step) ----
  DATETIME_UNIT_TYPES GetMaxPrecision();
  DATETIME_UNIT_TYPES GetActiveMaxPrecision();
  DATETIME_UNIT_TYPES GetActiveMinPrecision() const;
  bool UseInclusiveEndDates() const;
  void FindDateRange(CFuzzyDateTime& start, CFuzzyDateTime& end);
  void FindDataDateRange(CFuzzyDateTime& start, CFuzzyDateTime& end);
  void GetDataDateRange(CFuzzyDateTime& start, CFuzzyDateTime& end, bool useFrame);
  void GetDataDateRange(const CFuzzyDateTime& fuzzyStart, const CFuzzyDateTime& fuzzyEnd, tagBIGDATETIME& start,
                        tagBIGDATETIME& end, bool interpreted);
  void GetDataDateRange(tagBIGDATETIME& start, tagBIGDATETIME& end, bool interpreted, bool useFrame);
  bool RebuildTimescale(DATETIME_UNIT_TYPES unit, const tagBIGDATETIME& start, const tagBIGDATETIME& end,
                        bool relative, bool use24Hour);
  bool RebuildAxis(DATETIME_UNIT_TYPES unit, DATETIME_UNIT_TYPES maxUnit, tagBIGDATETIME start, tagBIGDATETIME end,
                   bool autoBreaks, CDeviceAxis* axis, bool relative, bool use24Hour, bool keepObjects, double width);
  bool CanRebuildAxis(DATETIME_UNIT_TYPES unit, const tagBIGDATETIME& start, const tagBIGDATETIME& end,
                      bool relative, bool use24Hour, double width);
  bool LayoutTimeline(CDeviceAxis& axis, const tagBIGDATETIME& start, const tagBIGDATETIME& end, double origin,
                      double length, double maximum, bool automatic, bool autoBreaks, bool build, bool adjust,
                      bool trimStart, bool trimEnd, bool unitChanged);
  bool BuildOptimizedAxis(const tagBIGDATETIME& start, const tagBIGDATETIME& end, double length, double maximum,
                          bool automatic, bool autoBreaks, CDeviceAxis& axis, bool unitChanged);
  bool IsFirstAxis(const tagBIGDATETIME& start, const tagBIGDATETIME& end);
  int DetermineTimescaleRoundingAlgorithm(const tagBIGDATETIME& start, const tagBIGDATETIME& end);
  TimescaleSpan ComputeTimescaleSpan(CChartObject& object) const;
  virtual void PreRebuildTimescale() {}
  virtual void PostRebuildTimescale() {}
  virtual void CompressEmptySpace() {}
  // ---- breaks ----
  // The usable events' dates within the main axis (each start, and each
  // end that differs from it where end dates count), in usable order.
  void GetVisibleEventDates(std::vector<tagBIGDATETIME>& dates);
  // The gap between visible dates that holds the date; false without any.
  bool FindBreakSpan(const tagBIGDATETIME& date, tagBIGDATETIME& from, tagBIGDATETIME& to);
  // A break over the empty gap holding the date, in whole tics; with
  // resize the axis gives up the gap's length and takes the break's. The
  // second axis follows. False (nothing changed) without a gap.
  virtual bool InsertBreak(const tagBIGDATETIME& date, bool resize, bool dryRun);
  // Removes the break at the date (a dry run tries it on a copy, which
  // must stay within 240 inches); the second axis follows.
  virtual bool DeleteBreak(const tagBIGDATETIME& date, bool resize, bool dryRun);
  // Breaks over every empty stretch, as the kinds do it; nothing in the base.
  virtual void AutoBreak() {}
  // Lengthens the timescale by the given inches; nothing in the base.
  virtual void Expand(double) {}

  // The placed objects' time spans, and moving them back onto their dates
  // after the axis changed.
  void GetPlacedChartObjectTimespans(std::map<CChartObject*, TimescaleSpan>& spans);
  bool RedistributeChartObjects(const CTRect<double>& oldAxis, const CTRect<double>& newAxis,
                                const std::map<CChartObject*, TimescaleSpan>& spans, bool noDates);

  // ---- rendering ----
  // The chart's drawing, built once and kept until the layout changes.
  std::shared_ptr<Penrune::VectorQueue> asVector();
  virtual void backgroundAsVector(std::shared_ptr<Penrune::VectorQueue>&) {}
  virtual void foregroundAsVector(std::shared_ptr<Penrune::VectorQueue>&) {}
  // The objects from..to of the list, each run of one journal type as its
  // shadows' queue under its objects' queue. A chart whose objects can put
  // their drawing straight into the run's queue passes drawOwn, which
  // answers false for the objects it leaves to the engine's way.
  using OwnDrawing = std::function<bool(CChartObject&, Penrune::VectorQueue&)>;
  void addChartObjectVectors(const ObjectList& objects, int from, int to, std::shared_ptr<Penrune::VectorQueue>& q,
                             const OwnDrawing& drawOwn = {});
  void addChartObjectVectors(const ObjectList& objects, std::shared_ptr<Penrune::VectorQueue>& q);
  static void groupChartObjectsByType(const ObjectList& objects, int from, int to,
                                      std::vector<std::vector<CChartObject*>>& groups);
  bool addChartObjectVector(CChartObject& object, std::shared_ptr<Penrune::VectorQueue>& q);
  // The object's drop shadow under its outline (an axis: under each
  // unbroken stretch) as one queue; false, nothing appended, for no shadow,
  // a hidden shadow or object, or an outline without area.
  bool addShadowVector(CChartObject& object, const CShadow* shadow, std::shared_ptr<Penrune::VectorQueue>& q);
  // addShadowVector for objects from..to with each object's own shadow.
  void addChartObjectShadowVectors(const ObjectList& objects, int from, int to,
                                   std::shared_ptr<Penrune::VectorQueue>& q);
  void addChartObjectShadowVectors(const ObjectList& objects, std::shared_ptr<Penrune::VectorQueue>& q);
  std::shared_ptr<Penrune::VectorQueue> BorderAsVector() const;
  static void ClipOutRect(const CTRect<double>& rect, std::shared_ptr<Penrune::VectorQueue>& q);
  // The task table frozen at the left of a view showing r (inches): where
  // the table is drawn (r moved left until it starts at most a quarter of
  // its width before the table's right edge, as wide as that edge is from
  // the page's left plus a pixel), and the part of the drawing that shows
  // there (the table's top to bottom). For a chart without a table both
  // are a pixel wide.
  CTRect<double> ComputeTableDest(CTRect<double> r) const;
  CTRect<double> ComputeTableClip(const CTRect<double>& r) const;
  // The bounds of the chart's task table; empty for a chart without one.
  virtual CTRect<double> TableBounds() const { return CTRect<double>(); }
  void ResetVectorCache() { m_vector.reset(); }
  // Plays the chart's drawing onto the context: the target (pixels at
  // screen resolution) is the part of the drawing the context shows, its
  // corner at the device origin. Nothing for a null context or target.
  void DrawAll(kvn::gdi::DeviceContext* dc, const CRect* target);

  // ---- dirty flags ----
  void SetAllDirty() override;
  // Marks what a layout takes over from the chart as it stands: the engine
  // itself (its settings), the axes, the objects placed on the page and the
  // flags the user placed by hand. A change after which the chart lays out
  // afresh journals these; the layout after its undo makes the rest again
  // as it was. Graphic events arranged automatically are not marked.
  void SetLayoutStateDirty() override;
  // Clears every part's mark; the engine's own stays.
  void ClearDirty() override;
  bool IsAnyDirty() const;
  void DirtyAllChartObjects(bool flag);

  // ---- category fills ----
  const CFillStyle* FindCategoryFill(const std::string& name) const override;
  CFillStyle& MakeCategoryFill(const std::string& name) override;
  bool RemoveCategoryFill(const std::string& name) override;
  const CategoryFillTable& CategoryFills() const { return m_categoryFills; }
  // The table's fill for the name when it has one of a kind other than 0.
  const CFillStyle* GetCategoryDefaultFillStyle(const std::string& name) const;
  // The category's fill: the table's when it has one of a kind other than
  // 0, else the next colour of the default palette, made into the table so
  // that every event, flag and legend swatch of the category shares it.
  const CFillStyle* CategoryFillOrDefault(const std::string& name);
  // The usable graphic events whose category matches the name (no regard
  // to case).
  void EnumerateEvents(const char* category, std::vector<CGBaseEvent*>& out);

  // ==== category styles (defaults6) ====
  // Which named event style each category's events take. Only the three
  // event styles (flag events 0, bar events 1, project tasks 10) carry a
  // category fill: the fill of their body node. Styles built here from
  // chart objects are deleted before a call returns; shared styles handed
  // out belong to their holders.
  using StyleGroups = std::vector<std::pair<CGBaseObjectStyle*, std::vector<CChartObject*>>>;
  using EventStyleGroups = std::vector<std::pair<std::shared_ptr<CGBaseObjectStyle>, std::vector<CGBaseEvent*>>>;
  using FillGroups = std::vector<std::pair<const CFillStyle*, std::vector<CGBaseEvent*>>>;
  using StyleUsageTable = std::map<std::string, std::vector<std::pair<std::shared_ptr<CGBaseObjectStyle>, int>>>;
  // The theme pool the kind's events (or milestones) take their styles
  // from; null for the chronology.
  CStylePool* GetEventStylePool(bool milestone);
  // The style's category fill (may be null); null for any other style.
  static const CFillStyle* GetStyleCategoryFill(const CGBaseObjectStyle* style);
  // A copy of the style whose category fill is fill (null clears it);
  // empty for a null style.
  static std::shared_ptr<CGBaseObjectStyle> SetStyleCategoryFill(const CGBaseObjectStyle* style,
                                                                 const CFillStyle* fill);
  // SetStyleCategoryFill with a fill, a plain copy without one.
  static std::shared_ptr<CGBaseObjectStyle> OverrideStyleCategoryFill(const CGBaseObjectStyle* style,
                                                                      const CFillStyle* fill);
  // The event pool's styles whose category fill equals fill, in pool order.
  void GetDefaultStyles(const CFillStyle* fill, std::vector<CGBaseObjectStyle*>& out);
  // The event pool's styles showing the category's table fill; false
  // without any.
  bool FindCategoryStylesInTheme(const std::string& name, std::vector<CGBaseObjectStyle*>& out);
  // One group per distinct pool style with the objects whose look equals
  // it, most used first; objects matching no pool style join no group.
  static void GroupChartObjectsByStyle(const CStylePool& pool, const ObjectList& objects, StyleGroups& groups);
  // The category's events (no regard to case) grouped by their looks.
  virtual bool ExtractCategoryStyles(const std::string& name, EventStyleGroups& groups);
  // The category's events grouped by category fill, most events first.
  virtual bool ExtractCategoryColors(const std::string& name, FillGroups& groups);
  // Per table category: its looks with the number of events showing each.
  virtual bool ExtractStyleUsageCounts(StyleUsageTable& table);
  // The table holds exactly the list's categories; fills already set stay.
  void RefreshCategories(const CCategoryList& list);
  // Entries (only those without a fill when onlyUnset) take the given
  // fill of their name, else with extract the fill most of their events
  // show.
  void RefreshCategoryColors(const ::CategoryFills* fills, bool onlyUnset, bool extract);
  // A category without a fill takes its default style's fill (the theme
  // is not used); the second form does so for every category shown.
  void SetCategoryDefaults(const std::string& name, const CTheme* theme);
  void SetCategoryDefaults(const CTheme* theme);
  // The category's events (all, or those still showing its old fill)
  // take fill, and so does the table's entry when there is one.
  void ReplaceCategoryFill(const std::string& name, const CFillStyle& fill, bool all);
  // The event's category fill becomes its category's (none: cleared).
  void ApplyDefaultCategoryFill(CGBaseEvent& event);
  // After the event's category changed: when it still shows the old
  // category's fill it takes the new category's default style.
  void ResetCategoryFill(cEVENT* event, const std::string& previousName);
  // Every event takes a theme style showing its category's fill.
  void ResetEventsToCategoryStyles();
  // The style an event of the category takes; empty without an event pool.
  std::shared_ptr<CGBaseObjectStyle> GetDefaultStyle(const std::string& name, bool useEvents, bool useCategoryFill);
  // The first pool style no event shows, other than exclude, with a
  // category fill no table entry has; the pooled style itself, or null.
  CGBaseObjectStyle* GetFirstUnusedEventStyle(const CGBaseObjectStyle* exclude, bool milestone);
  // Every event without a complete coloured look takes its category's
  // default style (the theme is not used).
  void SetEventsDefaultStyles(const CTheme* theme);
  // The colours the default theme's bar styles give categories, in order.
  static const std::vector<unsigned long>& DefaultCategoryColours();

 private:
  struct EventStyleUse;
  std::shared_ptr<CGBaseObjectStyle> DefaultStyleFor(const std::string& name, bool useEvents, bool useCategoryFill,
                                                     const EventStyleUse* use);
  CGBaseObjectStyle* FirstUnusedEventStyle(const CGBaseObjectStyle* exclude, bool milestone,
                                           const EventStyleUse* use);
  void CategoryDefaultsFor(const std::string& name, const EventStyleUse* use);
  static bool GroupEventsByFill(const std::vector<CGBaseEvent*>& events, FillGroups& groups);
  std::unique_ptr<EventStyleUse> CountEventStyleUse();

 public:
  // ==== end of category styles ====

  // ---- fill-if-unset look ----
  // The axis's unset outline, tic and label properties get black thin
  // lines (minor tics half as wide), a box band and Arial 8 labels; what
  // is set stays.
  virtual void SetAxisDefaults(CDeviceAxis& axis);

  // ==== theme: default styles, refreshing, extracting, applying (themes2) ====
  // Style types are the theme's pool indices (0 flag events … 14 project
  // milestones). The "defaults" theme is the program's own default styles,
  // installed as "defaults.thm" in the installed themes folder.
  static constexpr const char* kDefaultThemeName = "defaults";
  // Gives the object the style when the look it has now is incomplete;
  // true when it did.
  bool SetDefault(CChartObject& object, const CGBaseObjectStyle* style);
  // The theme takes the looks the chart's objects show now.
  void RefreshTheme();
  // Derives the styles of the other chart kinds from those of chartKind.
  static void PatchTheme(CTheme& theme, unsigned chartKind);
  // Each pool's default style is flagged, and locked when it is alone.
  void FixThemeDefaults();
  // Every empty pool takes the theme's; unset category fills take fills.
  void MergeDefaultTheme(const CTheme* theme, const ::CategoryFills* fills);
  // Drops the styles of theme that none of this chart's objects use (the
  // most used, else the first, of each pool stays), except for the listed
  // style types; then patches theme for this chart's kind.
  void PurgeTheme(CTheme& theme, const std::vector<int>& untouched = {});
  // theme becomes this chart's theme, ready to be saved as a theme file.
  void ExtractTheme(CTheme& theme, bool purge);
  // Restyles the chart from theme as one undo step (nothing for null);
  // false when a record of the step could not be written (the chart is
  // then restyled only as far as its records reach).
  bool ApplyTheme(const CTheme* theme, const kvn::themes::CategoryStatistics* usage, const ::CategoryFills* fills,
                  bool refreshColours);
  // The chart objects that a style type governs.
  virtual void GetChartObjectsByStyleType(int type, ObjectList& out);
  // The connectors of the chart's events (none in the base: only the flag
  // and vertical charts join their events to the axis).
  virtual void GetConnectors(std::vector<class CConnector*>&) {}
  // Gives every connector of the chart the style when it is a connector
  // style (style type 9); any other style, or none, changes nothing.
  void SetConnectorStyle(const CGBaseObjectStyle* style);
  // "Bar", "Flag", "Project", "Vertical"; empty for any other kind.
  static std::string ChartTypeToString(unsigned long chartKind);
  std::vector<unsigned long> GetThemeColors() const;
  std::vector<CFillStyle> GetThemeFills() const;
  // The program's default styles: what a bar timeline's objects look like
  // with every unset property given its default, the other kinds' styles
  // derived from them.
  static void BuildDefaultTheme(CTheme& theme);
  // The "defaults" theme of folder (empty: the installed themes folder);
  // when it is missing or damaged, the built default styles, with the
  // reason in error (empty on success).
  static CTheme LoadDefaultTheme(std::string& error, const std::string& folder = {});
  // Writes the default styles as folder/defaults.thm; false with error.
  static bool WriteDefaultTheme(const std::string& folder, std::string& error);
  // Makes newStyle the default style of its type (0..14). When no chart
  // object shows oldStyle, oldStyle takes newStyle's values; else newStyle
  // joins the pool (or the equal style there is taken) and the default and
  // locked marks move to it from oldStyle. With journal, the changed styles
  // are recorded in the theme's journal records (inside the caller's
  // transaction). Null styles or a type outside 0..14 change nothing.
  void KVNBChangeStyle(unsigned long type, CGBaseObjectStyle* oldStyle, const CGBaseObjectStyle* newStyle,
                       bool journal);
  // Every type whose pool and theme's pool both have a default style takes
  // theme's default (KVNBChangeStyle); with journal, as one transaction.
  void KVNBMergeDefaultTheme(const CTheme* theme, bool journal);
  // Every picture fill of the background, the title, the footer, both
  // timescales, the text boxes and the events' heads becomes solid white;
  // other fills stay. Not journaled.
  void RemoveGraphicFills();

  // ---- fill-if-unset defaults ----
  // The default look's font: Arial, 8 points, weight 400.
  static LOGFONTA DefaultStyleFont();
  // Each gives the properties the object leaves unset the default look
  // (Arial 8 in black, one-point black outlines) and keeps what is set;
  // calling one again changes nothing. The chart kinds call them while
  // they build their objects. (The classes named here are the objects'.)
  // The legend: a black rounded box with a two-point outline, "Legend:" on
  // white as the left cap, the right cap hidden without a background.
  virtual void SetLegendDefaults(CGLegend& legend);
  // A title of no width and no text reads "Untitled"; a box shape.
  virtual void SetTitleDefaults(CGAnnotation& title);
  // A footer of no width and no text takes the options' footer text.
  virtual void SetFooterDefaults(CGAnnotation& footer);
  // The connector ends in the first standard mark.
  virtual void SetConnectorDefaults(class CConnector& connector);
  // A bar event's captions are built again; its caption and outline take
  // the defaults and its shape barShape when it has none, or when it has a
  // milestone shape but cannot be a milestone. The kinds choose both
  // shapes; milestoneShape is not used here.
  virtual void SetEventDefaults(class CGEVENT& event, NODE_TYPE milestoneShape, NODE_TYPE barShape);
  // The same for a project task's bar, without building captions.
  virtual void SetEventDefaults(class CGProjectEvent& event, NODE_TYPE milestoneShape, NODE_TYPE barShape);
  // A flag's attachment icons follow the chart's setting; shape 8, the
  // captions " - " Start (head) and " - " Event (body), texts and outlines.
  virtual void SetEventDefaults(class CGFlagEvent& event);
  // ==== end of theme block ====

  // ---- readable text colour over one, two or three backgrounds ----
  static unsigned long GetFgColor(const unsigned long& bg, const unsigned long& fg);
  static unsigned long GetFgColor(const unsigned long& bg1, const unsigned long& bg2, const unsigned long& fg);
  static unsigned long GetFgColor(const unsigned long& bg1, const unsigned long& bg2, const unsigned long& bg3,
                                  const unsigned long& fg);

  // ---- journal ----
  // The engine's record: see SubJournalWrite.
  bool jwrite(JOURNAL_OPERATIONS op) override;
  bool jread(JOURNAL_OPERATIONS& op) override;
  // The payload alone, inside a record the caller opened: bounds, margins,
  // previous title rectangle, requested dates and flags, the display flags,
  // the event date format, automatic breaks, page grid lines, 24-hour
  // labels and minimum event width, the page set-up, every
  // graphic event, then each part behind a marker byte (1 when it is dirty
  // and its record follows), then the category fills.
  virtual bool SubJournalWrite(JOURNAL_OPERATIONS op);
  virtual bool SubJournalRead(JOURNAL_OPERATIONS op);
  // The ids of the chart objects the last record read carried (graphic
  // events, placed objects, axes), to tell what an undo step changed.
  const std::vector<std::uint32_t>& ObjectsLastRead() const { return m_objectsRead; }

  // ==== queries and small services (CReportEngineQueries.cpp) ====
  // The title's / footer's content cleared.
  void ClearHeaders();
  void ClearFooters();
  // Shows or hides the main axis's minor tics: one undo step.
  void ShowMinorAxis(bool show);
  // Every graphic event's mark (flag and vertical charts only).
  void SetConnectorsDirty(bool flag);
  // The main axis, the legend, every picture and every text box.
  void SetAxisDirty(bool flag);
  // Horizontally then vertically automated objects; the complements of
  // the automated lists within all chart objects, in drawing order.
  void getPositionallyAutomatedChartObjects(ObjectList& out);
  void getPositionallyNonAutomatedChartObjects(ObjectList& out);
  void getHorizontallyNonAutomatedChartObjects(ObjectList& out);
  void ResetTextsAutoArrange();
  void ResetImagesAutoArrange();
  // Every chart object's span on the axis (empty spans when empty is set).
  void GetAllChartObjectTimespans(std::map<CChartObject*, TimescaleSpan>& spans, bool empty);
  // -1, 0, 1 over the boxes' expanded texts, case ignored.
  static int ComparePtrAnnotation(const CGAnnotation* a, const CGAnnotation* b);
  // A copy of box with its top-left corner at point, an inch wide or as
  // wide as its wrapped text needs; its index, negative when not added.
  int AttachAnnotation(const CTPoint<double>& point, const CGAnnotation& box);
  // The usable graphic events meeting start..end, in usable order; true
  // when there is one.
  bool GetEventsByDate(const CFuzzyDateTime& start, const CFuzzyDateTime& end, std::vector<CGBaseEvent*>& events);
  DATETIME_UNIT_TYPES GetMinPrecision() const { return DTU_YEARS; }
  static DATETIME_UNIT_TYPES BigDateTypeToUnitType(BIGDATE::DATE_QUAL quality);
  // The date quality of a unit; 7 for units that have none.
  static int UnitTypeToBigDateType(DATETIME_UNIT_TYPES unit);
  // start..end widened to the unit range a scale for them would show, when
  // such a scale needs no rebuild; false (dates unchanged) otherwise.
  bool ApproximateDateRange(tagBIGDATETIME& start, tagBIGDATETIME& end);
  // The document's id field; null without one or without events.
  class CEventFieldDesc* GetIDField() const;
  static int CompareLongs(const long* const* a, const long* const* b);
  // ==== end of queries ====

 protected:
  CReportEngine(const CReportEngine& other);
  // Before-image unless a full operation runs, the change, after-image.
  void simple_journal_type_set(const std::function<void()>& change);

  CTRect<double> m_prevTitleRect;
  CDeviceAxis m_axis;
  CDeviceAxis m_axis2;
  CGAnnotation m_title;
  CGAnnotation m_footer;
  CGLegend m_legend;

 private:
  CChartContainer* m_pContainer = nullptr;
  std::vector<std::uint32_t> m_objectsRead;
  std::shared_ptr<Penrune::VectorQueue> m_vector;
  unsigned int m_nChartKind;
  std::shared_ptr<CEventArrayMetrics> m_previousMetrics;
  std::shared_ptr<CEventArrayMetrics> m_currentMetrics;
  bool m_bMetricsChanged = false;
  EVENT_ARRAY* m_pEvents = nullptr;
  std::vector<CChartObject*> m_verticalOrder;
  bool m_bRelativeTimescale = false;
  bool m_bRelativeEvents = false;
  CTSize<double> m_initialSize;
  CChartPage m_page;
  bool m_bPageGridlines = true;
  bool m_bAutoBreaks = false;
  UseableEvents m_bros;
  bool m_bBorder = false;
  bool m_bAttachments = true;
  bool m_bGridlines = true;
  CTheme m_theme;
  CTRect<double> m_outerMargins;
  CKvnOptions* m_pOptions = nullptr;
  std::vector<std::unique_ptr<CGAnnotation>> m_annotations;
  std::vector<std::unique_ptr<CGImage>> m_images;
  CGBackground m_background;
  CGTodayLine m_todayLine;
  tagBIGDATETIME m_reqStart;
  tagBIGDATETIME m_reqEnd;
  bool m_bUserStartDate = false;
  bool m_bUserEndDate = false;
  std::string m_strDateFormat;
  bool m_bUse24Hour = false;
  CategoryFillTable m_categoryFills;
  bool m_bWideBars = true;
  bool m_bDescendingOrder = false;
  bool m_bInFullOperation = false;
  // A layout pass builds the usable-event list once: the reset that
  // follows the pass's refresh of the visible events keeps the list when
  // that refresh changed no event's shown-here state and the list's inputs
  // are those of the pass's first reset.
  struct BrosInputs {
    EVENT_ARRAY* events = nullptr;
    int view = 0;
    bool ignoreEndDates = false, userStart = false, userEnd = false, descending = false;
    int order = 0;
    tagBIGDATETIME start, end;
    bool operator==(const BrosInputs&) const = default;
  };
  BrosInputs CurrentBrosInputs() const;
  BrosInputs m_brosInputs;
  // The frame's bounds as the last reset worked them out.
  tagBIGDATETIME m_brosFrameStart, m_brosFrameEnd;
  void BrosFrame(tagBIGDATETIME& start, tagBIGDATETIME& end) const;
  int BrosOrder() const;
  bool m_bLayoutPass = false;
  bool m_bBrosResetInPass = false;  // the list was reset since the pass began
  bool m_bKeepBros = false;         // the next reset may keep the list
  std::uint64_t m_brosResets = 0;

 protected:
  // Marks a chart's layout pass (its Create) for as long as it lives.
  class LayoutPass {
   public:
    explicit LayoutPass(CReportEngine& engine) : m_engine(engine), m_outer(engine.m_bLayoutPass) {
      if (!m_outer) engine.m_bBrosResetInPass = false;
      engine.m_bLayoutPass = true;
    }
    ~LayoutPass() {
      m_engine.m_bLayoutPass = m_outer;
      if (!m_outer) m_engine.m_bKeepBros = false;
    }
    LayoutPass(const LayoutPass&) = delete;
    LayoutPass& operator=(const LayoutPass&) = delete;

   private:
    CReportEngine& m_engine;
    bool m_outer;
  };
  void SetInitialChartSize(const CTSize<double>& s) { m_initialSize = s; }
  void SetOptionsPointer(CKvnOptions* options) { m_pOptions = options; }
};
