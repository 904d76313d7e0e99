#pragma once
// The date axis of a chart: a band (horizontal, time running left to right,
// or vertical, time running top to bottom) that maps dates to positions in
// inches. It holds the units (a primary unit with a number of units per tic
// span, a secondary unit for the outer label rows, a minor tic count), the
// shown date range, the limits of the automatic scale choice, the rounding
// rule that widens a range to whole tic spans, the label and tic rows that
// stack across the band (zones), the end caps, and the timescale with its
// breaks through which every date, unit count, tic value and position is
// converted.
//
// Changes of units, length, position or breaks only mark what depends on
// them stale; tics, labels and the outline are rebuilt lazily.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kvnlib/axis/CBreak.h"
#include "kvnlib/axis/CLabel.h"
#include "kvnlib/axis/DateDensityMap.h"
#include "kvnlib/axis/Timescale.h"
#include "kvnlib/base/PageBounds.h"
#include "kvnlib/foundation/tagBIGDATETIME.h"
#include "kvnlib/base/BINDING_OBJ.h"
#include "kvnlib/model/CChartObject.h"
#include "kvnlib/primitives/CDeviceNode.h"
#include "kvnlib/styles/CDeviceAxisProperties.h"
#include "kvnlib/styles/CDeviceNodeProperties.h"
#include "kvnlib/styles/CTicMarkProperties.h"

namespace Penrune {
class VectorQueue;
}
class CGBaseObjectStyle;

// One candidate unit set of the automatic scale choice.
struct UNITS_PER_TIC {
  std::uint32_t unit = 0;
  long long unitsPerTicSpan = 1;
  std::uint32_t secondaryUnit = 0;
  std::int32_t minorTicCount = 0;
  std::uint64_t spanSeconds = 0;
};

// One tic mark of the drawing: tic value, position along the axis (absolute,
// like the axis rectangle) and kind (0 major, 1 minor).
struct CTicOutputInfo {
  double tic = 0;
  double position = 0;
  std::uint8_t kind = 0;
};

// The look of the axis is its own axis properties (label fonts and colours,
// borders, shadow, orientation and the two observed silent flags), the
// major and minor tic-mark properties and the body node's properties.
class CDeviceAxis : public CChartObject, public BINDING_OBJ, public CDeviceAxisProperties {
 public:
  enum ZONE_TYPE : unsigned long {
    ZONE_OUTER_NEAR = 1,
    ZONE_TICS_NEAR = 2,
    ZONE_MIDDLE = 4,
    ZONE_TICS_FAR = 8,
    ZONE_OUTER_FAR = 16,
    ZONE_INNER_TICS = 32,
    ZONE_START_CAPTION = 64,
    ZONE_END_CAPTION = 128,
  };
  enum TIC_TYPE : std::int32_t { TIC_NONE = 0, TIC_MAJOR = 1, TIC_MINOR = 2 };
  enum TEXT_ZONES : int { TEXT_NEAR = 0, TEXT_MIDDLE = 1, TEXT_FAR = 2 };
  static constexpr unsigned long FLAG_SILENT = 0x10000;
  static constexpr unsigned long FLAG_OUTER_SILENT = 0x20000;
  static constexpr unsigned long FLAG_CENTER_OVER_TIC = 0x40000;
  // The largest coordinate (inches) an axis read back may have: the bound
  // that every reader of stored charts shares.
  static constexpr double MAX_COORDINATE = kvn::kFarthestInches;
  // The journal class type of the axis.
  static constexpr std::uint16_t CLASS_TYPE = 36;

  struct tagCAP {
    CAP_TYPE type = CAP_TYPE_NONE;
    CAP_STYLE style = CAP_STYLE_NONE;
  };

  CDeviceAxis();
  CDeviceAxis(const CDeviceAxis& other);
  CDeviceAxis& operator=(const CDeviceAxis& other);
  ~CDeviceAxis() override;

  // ---- chart object ----
  const char* whoAmI() const override { return "CDeviceAxis"; }
  CTRect<double> bounds() const override { return CTRect<double>(left, top, right, bottom); }
  void Clear() override;
  bool isVisible() const override { return IsVisible(); }
  void SetVisible(bool show) override { Show(show); }
  int CanOffset() override { return m_canMove ? 3 : 0; }
  int CanSize() override { return IsVertical() ? 2 : 8; }
  bool MaintainAspect() override { return false; }
  void Offset(const double& dx, const double& dy) override;
  void SetSize(const double& width, const double& height, bool reshuffle) override;
  bool jwrite(JOURNAL_OPERATIONS op) override;
  bool jread(JOURNAL_OPERATIONS& op) override;
  void CopyTimescale(const CDeviceAxis& other);
  bool HaveBuiltAxis(const tagBIGDATETIME& start, const tagBIGDATETIME& end) const;
  bool GetAutomaticTimescale() const { return m_automatic; }
  void SetAutomaticTimescale(bool on);
  double GetLastAutomaticLength() const { return m_lastAutomaticLength; }
  void SetLastAutomaticLength(double length) { m_lastAutomaticLength = length; }
  // The look as a timescale style: GetStyle gives a new style (the caller
  // owns it; null when no style class is installed); SetStyle takes the body,
  // tic-mark and axis properties of a timescale style and ignores others.
  void SetStyle(const CGBaseObjectStyle* style) override;
  CGBaseObjectStyle* GetStyle() const override;
  // The look as a style has everything a timescale needs.
  bool IsStyleComplete() const;
  // The body's fill (the flag is not used).
  const CFillStyle* GetFillStyle(bool second) override;
  void SetFillStyle(CFillStyle fill, bool second) override;
  // The generic properties of the style panes: the label fonts and colours,
  // the body's outline, fill colour, fill and fill flag, the shadow's
  // direction, the tic colours and the minor tics' visibility; and, though
  // not announced by HasProperty, the two silent flags.
  bool HasProperty(PROPERTY_TYPE type) override;
  PropertyType GetProperty(PROPERTY_TYPE type) override;
  void SetProperty(PROPERTY_TYPE type, PropertyType value) override;

  // ---- look ----
  bool IsVertical() const { return CDeviceAxisProperties::IsVertical(); }
  void SetVertical(bool vertical);
  // The observed flags IsSilent and IsOuterSilent (from the axis properties)
  // follow the zone flags FLAG_SILENT and FLAG_OUTER_SILENT both ways.
  CTicMarkProperties& GetMajorTic() { return m_majorTic; }
  const CTicMarkProperties& GetMajorTic() const { return m_majorTic; }
  CTicMarkProperties& GetMinorTic() { return m_minorTic; }
  const CTicMarkProperties& GetMinorTic() const { return m_minorTic; }
  // The axis properties, which the axis is.
  CDeviceAxisProperties& GetProperties() { return *this; }
  const CDeviceAxisProperties& GetProperties() const { return *this; }
  // The body node: the box of the middle label row, its rectangle and look.
  CDeviceNode& GetBodyNode() { return m_bodyNode; }
  const CDeviceNode& GetBodyNode() const { return m_bodyNode; }
  CDeviceNodePropertiesEx& GetBodyProperties() { return m_bodyNode; }
  const CDeviceNodePropertiesEx& GetBodyProperties() const { return m_bodyNode; }
  // Tells the axis that its look was changed through the accessors above, so
  // that labels and drawing are built again.
  void LookChanged() { MarkStale(); }
  // The body node's fill.
  const CFillStyle* GetFill() const { return m_bodyNode.GetFill(); }
  void SetFill(const CFillStyle* fill);
  // The colours of the look in order: the axis properties (lesser, then
  // greater label colour), minor tics, major tics, body node (outline and
  // the fill's two colours); SetColors takes them from index on and returns
  // the index after them.
  void GetColors(ARRAY<unsigned long>& colors) const;
  int SetColors(const ARRAY<unsigned long>& colors, int index);
  // Any of the border bits (DIRECTION: 1 top, 2 bottom, 4 left, 8 right)
  // selected by dir.
  bool IsBorderVisible(unsigned dir) const { return (GetBorderVisibility() & dir & 0xF) != 0; }
  const CShadow* getShadow() const override { return GetShadow(); }
  // The label font of a zone: the lesser font for the outer rows and the
  // captions, the greater font elsewhere; a plain default font when the
  // look names none. The colour likewise (black when none).
  const tagLOGFONTA& LabelFont(unsigned long zone) const;
  COLORREF LabelColor(bool greater) const;

  // ---- geometry ----
  double min_pos() const { return IsVertical() ? top : left; }
  double max_pos() const { return IsVertical() ? bottom : right; }
  double GetLength() const { return max_pos() - min_pos(); }
  bool IsBuilt() const { return bottom - top > 0; }
  void SetLength(double length);
  void SetTopLeft(const CTPoint<double>& p);
  CTPoint<double> GetTopLeft() const { return CTPoint<double>(left, top); }
  // The root stretch, first brought in line with the rectangle.
  const Timescale& timescale() const;

  // ---- units ----
  void SetUnits(DATETIME_UNIT_TYPES primary, DATETIME_UNIT_TYPES secondary, const tagBIGDATETIME& start,
                const tagBIGDATETIME& end, long long unitsPerTicSpan, int minorCount);
  DATETIME_UNIT_TYPES GetPrimaryUnitType() const { return m_primary; }
  void SetPrimaryUnitType(DATETIME_UNIT_TYPES unit) { m_primary = unit; }
  DATETIME_UNIT_TYPES GetSecondaryUnitType() const { return m_secondary; }
  long long GetUnitsPerTicSpan() const { return m_unitsPerTicSpan; }
  int GetMinorTicCount() const { return m_minorTicCount; }
  DATETIME_UNIT_TYPES GetMaxUnitResolution() const { return m_finest; }
  void SetMaxUnitResolution(DATETIME_UNIT_TYPES u) { m_finest = u; }
  DATETIME_UNIT_TYPES GetMinUnitResolution() const { return m_coarsest; }
  void SetMinUnitResolution(DATETIME_UNIT_TYPES u) { m_coarsest = u; }
  const tagBIGDATETIME* GetTrueStartUnit() const { return &m_trueStart; }
  const tagBIGDATETIME* GetTrueEndUnit() const { return &m_trueEnd; }
  tagBIGDATETIME GetStartDate() const;
  tagBIGDATETIME GetEndDate() const;
  bool GetUnitRange(tagBIGDATETIME* start, tagBIGDATETIME* end) const;
  // Whole tic spans over the axis's whole range, breaks included (at most
  // MAX_TOTAL_TICS); GetNumTics gives the count held to 32 bits, as files
  // store it.
  std::uint64_t GetTicCount() const;
  unsigned GetNumTics() const;
  void RecomputeTics();
  double GetNumVisibleTics() const { return m_numVisibleTics; }
  // Tics outside every break (the first and last tic always count): what
  // the tic lists hold.
  std::uint64_t CountUnbrokenTics() const;
  // The most tics a tic list may hold. The lists are built over the tics
  // outside breaks only, so the cap counts those: a range of billions of
  // units broken down to a few stretches gets fine tics.
  static constexpr unsigned MAX_TICS = 1u << 20;
  // The most tic spans the whole range may hold (tic values stay exact).
  static constexpr std::uint64_t MAX_TOTAL_TICS = std::uint64_t{1} << 52;

  // ---- flags ----
  void set_can_move_axis(bool can) { m_canMove = can; }
  int get_rounding_algorithm() const { return m_roundingAlgorithm; }
  void set_rounding_algorithm(int n);
  void set_auto_shrink_height(bool on) { m_autoShrink = on; }
  void set_sparse_mode(bool on) { m_sparse = on; }
  bool is_sparse_mode() const { return m_sparse; }
  void Set24HourLabels(bool on) { m_24Hour = on; MarkStale(); }
  bool Is24HourLabels() const { return m_24Hour; }
  void SetRelativeTimescale(bool on) { m_relative = on; MarkStale(); }
  bool IsRelativeTimescale() const { return m_relative; }
  void SetEndLabelSwap(bool on) { m_swapEndLabels = on; MarkStale(); }
  bool IsEndLabelSwap() const { return m_swapEndLabels; }
  bool IsChangedFonts() const;
  void SetFontsUnChanged();

  // ---- zones ----
  virtual void SetVisibleZones(unsigned long zones);
  unsigned long GetVisibleZones() const { return m_zoneWord & 0xff; }
  virtual bool IsZoneVisible(unsigned long zones) const;
  virtual void SetZoneFlag(unsigned long flag, bool on);
  bool IsZoneFlagSet(unsigned long flag) const { return (m_zoneWord & flag) != 0; }
  bool IsInnerTics() const { return (m_zoneWord & ZONE_INNER_TICS) != 0; }
  bool CenterOverTic(unsigned long zone) const { return zone == ZONE_MIDDLE && IsZoneFlagSet(FLAG_CENTER_OVER_TIC); }
  static int ZoneTypeToTextZone(unsigned long zone);
  void SetLabelAreaHeight(double height, unsigned long zone);
  const CTRect<double>& GetZoneRect(unsigned long zone) const;

  // ---- tics ----
  const CTicMarkProperties& Tics(long type) const { return type == TIC_MINOR ? m_minorTic : m_majorTic; }
  double GetMaxTicHeight() const { return std::max(majorTicHeight(), minorTicHeight()); }
  double majorTicHeight() const { return m_majorTic.GetHeight(); }
  double minorTicHeight() const { return m_majorTic.GetHeight() * 0.6666666666666666; }
  // The pen width of a tic-mark look: 0 without a pen.
  static double PenWidth(const CTicMarkProperties& tic) {
    return tic.GetPenStyle() ? std::max(0.0, tic.GetPenStyle()->Width()) : 0.0;
  }
  double GetTicWidth(double tic) const;
  int GetNextVisibleTic(int i) const;
  int GetPreviousVisibleTic(int i) const;
  int GetFirstVisibleTic() const { return GetNextVisibleTic(-1); }
  int GetLastVisibleTic() const { return GetPreviousVisibleTic(static_cast<int>(GetNumTics()) + 1); }
  tagCAP GetMinCap() const { return m_minCap; }
  tagCAP GetMaxCap() const { return m_maxCap; }
  void SetMinCap(const CAP_TYPE& type, const CAP_STYLE& style) { m_minCap = {type, style}; }
  void SetMaxCap(const CAP_TYPE& type, const CAP_STYLE& style) { m_maxCap = {type, style}; }
  static double GetBreakWidth() { return 0.1; }
  // The type of every tic, 0 to the tic count; empty while the list is not
  // built or when the whole range holds more tics than a list may.
  std::vector<std::int32_t> GetTicTypes() const;
  // The type of one tic from the built list (major when none is built).
  std::int32_t TicType(std::uint64_t tic) const;
  // The first unbroken tic after a tic (the tic count when none is).
  std::uint64_t NextUnbrokenTic(std::uint64_t tic) const;

  // ---- conversions ----
  double UnitToTic(const CBigNumber& u) const;
  CBigNumber TicToUnit(const double& t) const;
  double DateToTic(const tagBIGDATETIME& d) const;
  tagBIGDATETIME TicToDate(const double& t) const;
  double GetPosFromTic(double t) const;
  double GetTicFromPos(double x) const;
  double GetPosFromDate(const tagBIGDATETIME& d) const;
  tagBIGDATETIME GetDateFromPosSlow(double x) const;
  long long GetUnitFromPos(double x) const;
  tagBIGDATETIME GetDateFromPos(double x) const;
  double GetTicSpanLength() const;

  // ---- length planning ----
  double ComputeAxisLengthOnDates(const tagBIGDATETIME& start, const tagBIGDATETIME& end) const;
  double MaxTargetLength(double target, const CTRect<double>& margins, bool fitAll) const;
  double GetMinWidth() const;
  bool ShouldRebuildAxis(const tagBIGDATETIME& start, const tagBIGDATETIME& end, DATETIME_UNIT_TYPES precision) const;

  // ---- rounding ----
  CBigNumber RoundUp(const CBigNumber& v, long long k) const { return m_roundUp(v, k); }
  CBigNumber RoundDown(const CBigNumber& v, long long k) const { return m_roundDown(v, k); }
  static void RoundDate(tagBIGDATETIME& d, DATETIME_UNIT_TYPES unit, int direction);
  static void RoundDateUp(tagBIGDATETIME& d, DATETIME_UNIT_TYPES unit) { RoundDate(d, unit, 1); }
  static void RoundDateDown(tagBIGDATETIME& d, DATETIME_UNIT_TYPES unit) { RoundDate(d, unit, -1); }

  // ---- breaks ----
  // Where a break asked for lies against the axis's range: wholly inside,
  // cut at the start or end of the range, or not taken at all because it
  // lies outside the range or would cut out all of it.
  enum class BreakFit { Inside, Clipped, OutsideRange, CoversRange };
  // Why a break was cut or not taken (empty for one wholly inside).
  static const char* BreakFitReason(BreakFit fit);
  // The part of the units [s, e] (s <= e) that a break may cut out of the
  // range: an axis without a range yet takes any break as it is.
  BreakFit FitBreakToRange(CBigNumber& s, CBigNumber& e) const;
  // The break takes the given length (inches) on the axis; a negative
  // length stands for the axis's own break length. Returns the length
  // taken, 0 for a break not taken; fit (when given) says which.
  double AddBreak(const tagBIGDATETIME* start, const tagBIGDATETIME* end, bool merge, double length = -1,
                  BreakFit* fit = nullptr);
  double RemoveBreak(int index);
  bool DeleteBreak(const tagBIGDATETIME& date, bool giveBackLength);
  int TrimTo(const tagBIGDATETIME* date);
  int TrimFrom(const tagBIGDATETIME* date);
  double GetBreaks(std::vector<CBreak>* out) const;
  void SetBreaks(const std::vector<CBreak>& breaks, const DateDensityMap* map);
  bool GetBreakSpan(int index, double& startTic, double& endTic) const;
  bool FindExistingBreakSpan(double position, double& startPosition, double& endPosition) const;
  int GetBreakFromDate(const tagBIGDATETIME& d) const;
  int GetBreakFromTic(const double& tic) const;
  int GetBreakFromPos(double position) const;
  int GetBreak_Loop(double position, int& hint) const;
  double GetNumBreaks(double tic) const;
  double GetNumBreaksFromPos(double position) const;
  double GetNumBreakTics(double tic) const;
  long long GetNumBreakUnitsFromPos(double position) const;
  bool FindBreakSpan(std::vector<tagBIGDATETIME>& dates, const tagBIGDATETIME& date, tagBIGDATETIME& low,
                     tagBIGDATETIME& high) const;
  bool HasStartingCompression() const;
  bool HasEndingCompression() const;
  int GetNumBreakSpans() const { return timescale().NumBreakSpans(); }
  bool GetBreakIntersection(double fromTic, double toTic, int& first, int& last) const;

  // ---- labels ----
  std::string BuildLabelString(const tagBIGDATETIME& date, const char* format) const;
  bool BuildMajorLabel(double position, const tagBIGDATETIME& date, const tagBIGDATETIME& nextDate, CLabel& out,
                       bool compact, bool rangeOrName, bool first) const;
  bool BuildMinorLabel(double position, const tagBIGDATETIME& date, const tagBIGDATETIME& previousDate,
                       double startPosition, CLabel& out, bool compact) const;
  bool BuildFullLabel(double position, const tagBIGDATETIME& date, const tagBIGDATETIME& nextDate, CLabel& out,
                      bool compact) const;
  std::string BuildRelativeLabelString(const CBigNumber& from, const CBigNumber& to, DATETIME_UNIT_TYPES unit,
                                       bool named, bool nameOnly) const;
  void BuildFullLabelStrings(unsigned tic, std::string& lower, std::string& upper) const;
  static TIC_TYPE GetTicLevelFromLabel(const std::string& previous, const std::string& label);
  static TIC_TYPE GetTicLevelFromLabel(int level, const std::string& label);
  static std::string ReformatLabel(const char* previous, const char* label);

  bool BuildLabels();
  bool BuildMajorLabels(bool compact);
  bool BuildMinorLabels(bool compact);
  double GetMinTicSpanLength(bool compact) const;
  // The tic span the wider of two labels needs: that of the tic from
  // firstTic and that of the tic before lastTic (horizontal axes).
  double MinTicSpanForLabels(double firstTic, double lastTic, bool compact) const;
  double GetLabelPad(unsigned long zone) const;
  double GetMinLabelPad() const;
  double GetMaxLabelPad() const;
  bool LeftAlignLabelInTicInterval(unsigned long zone) const;
  int getLabelAlignment(int index, int lastIndex, unsigned long zone) const;
  const std::vector<CAxisText>& getLabels(unsigned long zone) const;
  const std::vector<CLabel>& GetMajorLabels() const { return m_majorLabels; }
  const std::vector<CLabel>& GetMinorLabels() const { return m_minorLabels; }
  const CAxisText& GetStartCaption() const { return m_startCaption; }
  const CAxisText& GetEndCaption() const { return m_endCaption; }
  // Where the captions sit on the page once the axis is fit: on a vertical
  // axis the start caption above it (left-aligned with it when the end
  // caption shows, else centred) and the end caption below it, left-aligned
  // with it when the end-caption alignment flag is set (the default), else
  // right-aligned; on a horizontal axis before its start and after its end,
  // centred on the middle row. Empty for a caption without text.
  CTRect<double> GetCaptionRect(bool start) const;
  bool GetEndCaptionLeftAligned() const { return m_captionPlacement; }
  void SetEndCaptionLeftAligned(bool left) { m_captionPlacement = left; }
  void AdjustLabelWidth(const char* previous, const char* label, const char* next, CTRect<double>& rect) const;

  // ---- zone layout and tic list ----
  bool RebuildTicAndLabelInformation();
  bool BuildTicTypeList();
  void ShuffleZones();
  double GetWidth();
  double GetLabelAreaWidth(unsigned long zone) const;
  void SetLabelAreaHeights();
  double GetRequiredTextHeight(unsigned long zone) const;
  void BuildTicOutputList(std::vector<CTicOutputInfo>& out) const;
  const std::vector<CTicOutputInfo>& GetTicInfo();
  // The most tic marks the axis lays out for its length.
  unsigned MaxTicsForLength() const;

  // ---- automatic scale ----
  // forcePlainSearch: search the main candidate list even when the density
  // map gives a target (the user's request to ignore event density).
  bool BuildOptimized(const tagBIGDATETIME& start, const tagBIGDATETIME& end, const DateDensityMap* map,
                      double minLength, double maxLength, bool bounded, bool autoBreak,
                      DATETIME_UNIT_TYPES coarsest, DATETIME_UNIT_TYPES finest, bool unitPerTic,
                      bool forcePlainSearch = false);
  bool ApproximateDateScale(const tagBIGDATETIME& start, const tagBIGDATETIME& end, DATETIME_UNIT_TYPES finest,
                            DATETIME_UNIT_TYPES coarsest);
  bool ApproximateDateScale(const std::vector<UNITS_PER_TIC>& list, const tagBIGDATETIME& start,
                            const tagBIGDATETIME& end, DATETIME_UNIT_TYPES finest, DATETIME_UNIT_TYPES coarsest);
  bool ApproximateDateScale2(const tagBIGDATETIME& start, const tagBIGDATETIME& end, unsigned long long target,
                             DATETIME_UNIT_TYPES finest, DATETIME_UNIT_TYPES coarsest);
  bool ApproximateDateScale3(const tagBIGDATETIME& start, const tagBIGDATETIME& end, DATETIME_UNIT_TYPES unit);
  bool ApproximateDateScale_Dumb(const tagBIGDATETIME& start, const tagBIGDATETIME& end, DATETIME_UNIT_TYPES unit,
                                 DATETIME_UNIT_TYPES secondaryUnit);
  bool TestUnitSet(const UNITS_PER_TIC& set, const tagBIGDATETIME& start, const tagBIGDATETIME& end, double& ratio,
                   double& spanLength, double& minSpan);
  bool IsGoodTicSpec(const tagBIGDATETIME& end, long long unitsPerTicSpan, double* minSpan) const;
  int AutoBreak(const DateDensityMap& map, bool adjustLength);
  // The scale choice of a horizontal axis that breaks automatically: each
  // candidate is measured as the automatic breaks leave it (the spans they
  // keep share the length left beside the drawn breaks), finest first; the
  // first that cuts at most half the gaps between the dates, whose kept
  // spans number at most MAX_CANDIDATE_SPANS and leave room for a label
  // every BROKEN_LABEL_STEP tics in the longest unbroken stretch wins, and
  // its units stay set. minSpan receives the span that
  // label room needs. False (units undefined) when a candidate without any
  // break is reached first or none fits.
  bool ApproximateBrokenScale(const tagBIGDATETIME& start, const tagBIGDATETIME& end, const DateDensityMap& map,
                              DATETIME_UNIT_TYPES finest, DATETIME_UNIT_TYPES coarsest, double& minSpan);
  // A label of a broken axis may stand on every fifth tic at the least:
  // the candidates step by 1, 2, 5, so thinned labels still fall on round
  // values.
  static constexpr double BROKEN_LABEL_STEP = 5;
  static const std::vector<UNITS_PER_TIC>& MainCandidates();
  static std::vector<UNITS_PER_TIC> SingleUnitCandidates(DATETIME_UNIT_TYPES unit);
  static const UNITS_PER_TIC& OnePerUnit(int unit);
  // The density target of a map: the mean gap, or in sparse mode half of
  // each of the first two gaps of at least 2 seconds; 0 without a target.
  static unsigned long long DensityTarget(const DateDensityMap* map, bool sparse);
  // The most tic spans a candidate may lay out.
  static constexpr double MAX_CANDIDATE_SPANS = 2048;

  // ---- drawing ----
  std::shared_ptr<Penrune::VectorQueue> asVector() override;
  bool updateShape();
  CTRect<double> extended_bounds();
  void buildShadowHulls(std::vector<std::shared_ptr<Penrune::VectorQueue>>& out);
  // The body with its break gaps when the middle row or inner tics show.
  void getHull(std::shared_ptr<Penrune::VectorQueue>& out) override;
  using CChartObject::getHull;
  // The outline of the middle row's band, drawn in for a pen of that width
  // (and one pixel beyond its far edge).
  void getSimpleHull(std::shared_ptr<Penrune::VectorQueue>& out, double penWidth);
  void UpdateNode(bool reshuffle);

 protected:
  // Marks tic types, tic output, labels and shape stale.
  void MarkStale();

 private:
  friend class CDeviceAxisDrawing;
  Timescale& ts() const;
  CBigNumber UnitsOf(const tagBIGDATETIME& d) const { return d.ToUnits(m_primary); }
  tagBIGDATETIME DateOfUnits(const CBigNumber& u) const;
  // Lays out one label in a zone: its rectangle from its own origin, the
  // interval to its neighbours; returns the text width.
  double BuildLabel(unsigned long zone, CAxisText& text, const CLabel& label, const CLabel* next,
                    const CLabel* previous) const;
  void BuildTextOutput(const std::vector<CLabel>& labels, std::vector<CAxisText>& texts, unsigned long zone) const;
  void ShuffleTextOutput(std::vector<CLabel>& labels, std::vector<CAxisText>& texts, unsigned long zone) const;
  bool IsZoneLabelVisible(unsigned long zone) const;
  // Registers the listeners on the observed flags of the axis properties.
  void InitListeners();
  double InnerTextPadding() const;

  CTicMarkProperties m_minorTic, m_majorTic;
  tagLOGFONTA m_greaterAtLastBuild, m_lesserAtLastBuild;
  bool m_fontsBuilt = false;

  bool m_ticTypesStale = true, m_ticOutputStale = true, m_labelsStale = true, m_shapeStale = true;
  bool m_relative = false;
  bool m_24Hour = false;
  bool m_swapEndLabels = false;
  int m_minorTicCount = 0;
  tagBIGDATETIME m_trueEnd, m_trueStart;
  DATETIME_UNIT_TYPES m_finest = DTU_NONE, m_coarsest = DTU_NONE;
  DATETIME_UNIT_TYPES m_primary = DTU_NONE, m_secondary = DTU_NONE;
  long long m_unitsPerTicSpan = 1;
  bool m_canMove = true;
  std::function<CBigNumber(const CBigNumber&, long long)> m_roundUp, m_roundDown;
  int m_roundingAlgorithm = 0;
  bool m_autoShrink = true;
  bool m_sparse = false;
  bool m_automatic = true;
  double m_lastAutomaticLength = 0;
  mutable Timescale m_timescale;
  tagCAP m_minCap, m_maxCap{CAP_TYPE_NONE, CAP_STYLE_OPEN};
  CDeviceNode m_bodyNode;
  unsigned long m_zoneWord = 0;
  bool m_captionPlacement = true;
  double m_numVisibleTics = 0;
  // The tic type list as runs of unbroken tics [first, last], in order;
  // every tic between runs lies in a break. Empty: no list.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> m_ticRuns;
  std::vector<CLabel> m_majorLabels, m_minorLabels;
  std::vector<CAxisText> m_middleTexts, m_outerTexts;
  CAxisText m_startCaption, m_endCaption;
  double m_labelAreaHeights[3] = {0, 0, 0};
  std::vector<CTicOutputInfo> m_ticOutput;
  CTRect<double> m_zoneRects[5];
};
