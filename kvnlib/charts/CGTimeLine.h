#pragma once
// The bar timeline engine (class type 10, chart kind 0): it lays the
// events out as bars and milestones between a top and a bottom date axis,
// under the title and above the legend and the footer, and freezes its
// first automatic layout so that later passes respect what the user moved.
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "kvnlib/base/BINDING_OBJ.h"
#include "kvnlib/charts/CGTimeLineOptions.h"
#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/objects/GGridLine.h"

class CGEVENT;
class CGFlagChart;

class CGTimeLine : public CReportEngine {
 public:
  // The chart container passes neither and sets the event list afterwards.
  explicit CGTimeLine(EVENT_ARRAY* events = nullptr, CKvnOptions* options = nullptr);
  CGTimeLine(const CGTimeLine& other);
  ~CGTimeLine() override = default;
  const char* whoAmI() const override { return "TimeLine"; }

  // From another bar chart only (null otherwise).
  CReportEngine* Copy(const CReportEngine* source) override;
  void Clear() override;
  // Lays the chart out: usable events, metrics, sizes and stacking,
  // options, chart rectangle; the cached drawing is dropped.
  bool Create(bool pageGridlines = true) override;
  // Rebuilds this chart from a flag chart of the same document: the common
  // chart state, the axis (copied into the second axis too, both automatic
  // again), every event's shown state, the event list; then lays it out.
  void CopyFromFlagChart(CGFlagChart& flag);

  // The event zone: between the axes, as wide as the top axis.
  CTRect<double> GetInnermostRect() const override;

  // ---- chart objects ----
  void getBackgroundChartObjects(ObjectList& out) override;
  void getForegroundChartObjects(ObjectList& out) override;
  // The bar chart's own layout places only its background.
  void getVerticallyAutomatedChartObjects(ObjectList& out) override { out.push_back(&GetBackground()); }
  void getHorizontallyAutomatedChartObjects(ObjectList& out) override { out.push_back(&GetBackground()); }
  void backgroundAsVector(std::shared_ptr<Penrune::VectorQueue>& q) override;
  void foregroundAsVector(std::shared_ptr<Penrune::VectorQueue>& q) override;

  // ---- options ----
  const CGTimeLineOptions& GetTimeLineOptions() const { return m_current; }
  void QueueOptions(const CGTimeLineOptions& options) { m_queued = options; }
  // The options waiting for the next ApplyOptions (what a chart saved
  // before its next layout must store).
  const CGTimeLineOptions& GetQueuedOptions() const { return m_queued; }
  void SetPositionEventType(POSITION_EVENT_TYPE positioning);
  POSITION_EVENT_TYPE GetPostionEventType() const { return m_current.GetPositioning(); }
  void ApplyOptions();
  void PostRebuildTimescale() override;

  // The bar timeline's own settings after the engine's payload: the options
  // in force and those queued, the inner margin, custom layout and whether
  // the bottom axis shows.
  bool SubJournalWrite(JOURNAL_OPERATIONS op) override;
  bool SubJournalRead(JOURNAL_OPERATIONS op) override;

  // Whether the next layout is the chart's first (its axis anchored at the
  // working rectangle, sized to it); a chart read from a file that was laid
  // out before is not.
  bool IsFirstLayout() const { return m_firstAxis; }
  void SetFirstLayout(bool first) { m_firstAxis = first; }
  bool IsCustomLayout() const { return m_bCustomLayout; }
  void SetCustomLayout(bool on) { m_bCustomLayout = on; }
  bool IsBottomAxisVisible() const { return m_bBottomAxis; }
  // Shows or hides the lower axis as one undo step (unless journaling is
  // off); with moveObjects, what lies below it moves by its height, bar
  // events excepted.
  void ShowBottomAxis(bool visible, bool moveObjects);
  const BINDING_OBJ& GetInnerMargin() const { return m_innerMargin; }
  void SetInnerMargin(const BINDING_OBJ& margin) { m_innerMargin = margin; }
  void ResetInnerMargin();
  // The date grid lines, between the two axes.
  const std::vector<GGridLine>& GridLines() const { return m_gridLines; }
  // Places the today line over today's date between the axes.
  void ShuffleTodayLine();
  const std::vector<CGEVENT*>& ZOrder() const { return m_zOrder; }

  // ---- layout steps ----
  void SizeAll();
  void PrepareTimescales();
  void VerticallyPositionAxis(bool adjust);
  void ShuffleHeaders();
  void ShuffleEvents();
  void PositionEvents();
  void ShuffleLegend();
  void ShuffleFooters();
  void SetAutoArrangeFlags();
  void SizeEventsAndAnnotations();
  void BuildGrid();
  void RefreshEventZOrder();
  void CompressEmptySpace() override;
  // Every bar's caption built again in the chart's 24-hour and relative
  // date modes and laid out where it stands.
  void RefreshEventTexts();
  // Captions drawn outside their bars take a colour that reads against the
  // chart's background (the alternate colour); others lose it.
  void makeOuterEventTextVisible();
  // The readable colour of text in colour over fill.
  static unsigned long calcVisibleColor(unsigned long colour, const CFillStyle* fill);

  // ---- timescale changes (one undo step each; every object keeps its dates) ----
  // Unless quiet: journaled, and the chart's objects move back onto their
  // dates afterwards.
  bool InsertBreak(const tagBIGDATETIME& date, bool resize, bool quiet) override;
  bool DeleteBreak(const tagBIGDATETIME& date, bool resize, bool quiet) override;
  // Breaks over every empty stretch of the events' dates; the axis keeps
  // its length, its scale chosen again so the stretches with events get
  // the room the breaks free.
  void AutoBreak() override;
  // The timescale laid out again, longer by the given inches.
  void Expand(double inches) override;
  // Horizontal placement of every event, and of one.
  void AdjustEventsToTime();
  void AdjustEventToTime(CGEVENT& ev, const CTRect<double>& inner, const tagBIGDATETIME& unitStart,
                         const tagBIGDATETIME& unitEnd, double minWidth);
  // The graphic events as bars, in usable-event order.
  void GetBarEvents(std::vector<CGEVENT*>& out);
  // The groups the stacking works on: one per category text (no regard to
  // case) unless the options intersperse them or the layout is custom.
  void GetGroupedEvents(std::vector<std::vector<CGEVENT*>>& groups);
  // One vertical offset per zone so that zones keep 1/16 inch apart, in
  // time order of their low keys.
  struct CGroupZone {
    CTRect<double> rect;
    long long lowKey = INT64_MAX;
    long long highKey = INT64_MIN;
  };
  static void OptimizeZonePlacement(std::vector<CGroupZone>& zones, std::vector<double>& offsets);

  // ---- stacking (group by group) ----
  void VerticallyPositionEvents_Compact(std::vector<CGEVENT*>& group);
  void VerticallyPositionEvents_TBLRStairCase(std::vector<CGEVENT*>& group, bool byIds);
  // Each event in date (then caption) order starts level with its
  // predecessor's last place and goes down only while the two overlap by
  // more than 1.5 pixels across; no positioning option selects it.
  void VerticallyPositionEvents_TBLRSequential(std::vector<CGEVENT*>& group);
  // The stacking without the collision index: every placed event of the
  // group is tested in turn. Same results; kept for checking the index.
  void SetPlainCollisionSearch(bool on) { m_plainSearch = on; }

  double MinimumBarWidth() const;

  // ---- placement operations for callers (no layout pass uses them) ----
  // Places the given events against the axis again, their captions free to
  // go inside their nodes.
  void ReWrapEventsToTime(const std::vector<CGEVENT*>& events);
  // Every automatically arranged event's node as high as its caption needs.
  void AdjustEventsHeightToTexts();
  // The axis positions of start and end, clipped to the top axis.
  void TimeSpanToChartSpan(const tagBIGDATETIME& start, const tagBIGDATETIME& end, double& x0, double& x1) const;
  // The bar event at index (bar-event order) spans its clipped dates again,
  // top and bottom kept; a caption inside stays centred, one right of the
  // node keeps its distance to the right edge, any other its distance to
  // the left edge. False for an index out of range.
  bool ResizeNode(int index);
  // Visible pictures lying above the line 0.075 inch below the event
  // zone's top move down onto it.
  void PlaceImagesInInnerRect();
  // Each box's text wrapped to the zone's width from the box's corner; a
  // box whose wrapped size differs by more than a screen pixel takes it.
  void FitAnnotationsToZone(const BINDING_OBJ& zone, const std::vector<CGAnnotation*>& boxes);
  // rect's bottom at its top plus the visible boxes' heights (and 0.05
  // inch for a non-empty list).
  static void AdjustBindingHeightToAnnotations(const std::vector<CGAnnotation*>& boxes, CTRect<double>& rect);
  // Orders for sorting lists of bar events (-1, 0, 1): the larger node
  // area first; by the document event's address; by the pointer itself.
  static int CompareArea(const CGEVENT* a, const CGEVENT* b);
  static int CompareGEventsData(const CGEVENT* a, const CGEVENT* b);
  static int ComparePointers(const CGEVENT* a, const CGEVENT* b);

  // ---- attachment icons, default shapes, the options' switches ----
  // (CGTimeLineIcons.cpp, CGTimeLineShapes.cpp, CGTimeLineSwitches.cpp)
  // While the chart shows attachments, the event's icon row holds one icon
  // per kind of its attachments, sized for the event zone; otherwise, and
  // for an event without any, the row is empty and takes no room.
  void ReloadEventIcons(CGEVENT& ev);
  void ReloadEventIcons();
  // The width of the event's visible icon row; 0 without one.
  static double IconsWidth(const CGEVENT& ev);
  // The highest of the node, the caption and the icon row: what the
  // stacking keeps inside the event zone.
  static double EventTop(const CGEVENT& ev);
  // The icon row beside its event once the caption is placed: after an
  // outside caption (between a caption on the left and its node), beside
  // the node for a caption inside it; centred on the node.
  static void PlaceIcons(CGEVENT& ev, const CTRect<double>& inner);
  // The shapes events without one take: a milestone shape and a bar shape.
  struct DefaultShapes {
    NODE_TYPE milestone = NODE_DIAMOND;
    NODE_TYPE bar = NODE_BOX;
  };
  // How often each shape occurs among the milestones and among the bars.
  struct ShapeCounts {
    int milestones[18] = {};
    int bars[18] = {};
  };
  static ShapeCounts CountShapes(const std::vector<CGEVENT*>& bars);
  // The most frequent of shapes 10 to 14 among milestones and of 1 to 8
  // among bars (ties to the lower shape); where none occurs, the shape made
  // from the theme's most common bar shape (themeBarShape, -1 when the theme
  // has none: then a diamond and a box).
  static DefaultShapes PickDefaultShapes(const ShapeCounts& counts, int themeBarShape);
  // The shapes for this layout, from the chart's events and its theme.
  const DefaultShapes& GetDefaultShapes() const { return m_defaultShapes; }
  void ChooseDefaultShapes(const std::vector<CGEVENT*>& bars);
  // The first layout step's switches: with document options, grid lines
  // follow the options' grid flag while the chart has no setting of its own
  // yet (its first layout), and on the chart's first axis (over the data's
  // date range) the border and the attachment icons follow the options'
  // flags. Not journaled: part of the layout.
  void ApplyOptionSwitches();

 private:
  DefaultShapes m_defaultShapes;

 public:

 private:
  friend class EventStack;
  CTRect<double> GetHeaderRect() const;
  void PrepareEventCaption(CGEVENT& ev);
  // The chart's time modes given to one bar event.
  void SetCaptionModes(CGEVENT& ev);
  // A built caption completed with the event's title when it has no text,
  // and laid out on one line where it stands.
  void FinishCaption(CGEVENT& ev);
  void PlaceCaption(CGEVENT& ev, const CTRect<double>& inner, bool insideAllowed);
  void SetNodeHeightToTextHeight(CGEVENT& ev);
  bool PrepareNodePosition(CGEVENT& ev);
  void VerticallyPositionGroups(std::vector<std::vector<CGEVENT*>>& groups, bool keyById);
  // After the top axis changed: what lies below it moves by its change of
  // height, the bottom axis copies it, the options apply, the objects return
  // to their dates (bars by their own dates) and the bottom axis stands below
  // the events again.
  // One undo step: the change gets the data's date range and the axis's
  // rectangle before it; then the objects follow the axis.
  void ChangeTimescale(
      const std::function<void(const tagBIGDATETIME&, const tagBIGDATETIME&, const CTRect<double>&)>& change);
  bool ChangeBreak(bool insert, const tagBIGDATETIME& date, bool resize, bool quiet);
  void FollowAxisChange(const CTRect<double>& oldAxis, const std::map<CChartObject*, TimescaleSpan>& spans);
  // Compact stacking of a group whose events all move and share one
  // vertical shape, row by row (the same places as the walk); false, and
  // nothing moved, for any other group.
  bool StackCompactByRows(std::vector<CGEVENT*>& group, const CTRect<double>& inner);

  std::vector<GGridLine> m_gridLines;
  std::vector<CGEVENT*> m_zOrder;
  CGTimeLineOptions m_queued;
  CGTimeLineOptions m_current;
  BINDING_OBJ m_innerMargin;
  bool m_bCustomLayout = false;
  bool m_bBottomAxis = true;
  bool m_plainSearch = false;
  bool m_firstAxis = true;
  bool m_inSizeAll = false;  // the layout pass has just built every caption
  // The bars of the usable events as listed during a layout pass, and the
  // list's reset count they were listed at.
  std::vector<CGEVENT*> m_passBars;
  std::uint64_t m_passBarsResets = 0;
  bool m_passBarsListed = false;
};
