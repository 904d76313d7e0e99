// The chart engines of each kind, one settings record per chart: bar
// timelines (record type 13), flag charts (40) and vertical charts (1033),
// each chain starting at a header field. A record carries the chart's own
// settings, its page set-up and the heads of the chains of its pictures,
// text boxes (title and footer last), legend, axes and theme. The kinds
// store the same things under different field ids, named once per kind in
// a ChartFields table; project charts (65) add their table's columns
// (1026) and settings. Chronologies (record type 17) keep only their texts,
// page, format, sort order and columns.
#include <algorithm>
#include <array>
#include <memory>

#include "kvnlib/charts/CChronology.h"
#include "kvnlib/charts/CGFlagChart.h"
#include "kvnlib/charts/CGTimeLine.h"
#include "kvnlib/charts/CGVerticalChart.h"
#include "kvnlib/charts/CProjectChart.h"
#include "kvnlib/charts/CReportEngine.h"
#include "Penrune/ConvertPix.h"
#include "kvnlib/datafile/AxisRecordLook.h"
#include "kvnlib/datafile/CKVNDataFile.h"
#include "kvnlib/datafile/GridRowLookFields.h"
#include "kvnlib/datafile/RecordFieldMap.h"
#include "kvnlib/datafile/To24HourTimeFormat.h"
#include "kvnlib/model/CChartStack.h"
#include "kvnlib/objects/CGBackground.h"
#include "kvnlib/objects/CGTodayLine.h"
#include "kvnlib/primitives/CGImage.h"
#include "kvnlib/records/CDateField.h"
#include "kvnlib/themes/CTheme.h"
#include "platform/win/LogFont.h"

using namespace kvn::datafile;

namespace {

// A document holds a few charts of a kind; a chain claiming more is
// damaged, and the records past this many are passed over.
constexpr std::size_t kMostChartRecords = 256;
constexpr std::uint16_t kChronologyType = 17, kProjectColumnType = 1026;
// The theme's pool of connector styles: a theme read without any gets them
// built from its flag styles (the repair is asked for by what it repairs).
constexpr unsigned kConnectorStylePool = 9, kTodayLineStylePool = 11;
// The project chart's table: the first of its two cell groups is the
// header row's look, the second the body rows'.
constexpr std::uint32_t kHeaderCells = 662, kBodyCells = 668;
// The date-time format of a chart whose file keeps none.
constexpr const char* kDefaultDateFormat = "%b( )%d( )%Y( )%e( )%_%#I(:)%M(:)%S( )%p";

// Where one kind keeps each shared setting; 0 for a setting the kind does
// not store. Version gates are the first versions that store the field.
struct ChartFields {
  std::uint16_t type;
  std::uint32_t headField;
  std::uint32_t bounds, outer, reqStart, reqEnd, oldReqStart, oldReqEnd, background, userStart, userEnd;
  std::uint32_t pictures, texts, titles, footers, legend, axes, theme;
  std::uint32_t border, autoBreaks, relativeTimescale, relativeEvents;
  // First versions: of the records, the date-time requested dates, the
  // axis and theme chains, the border, the relative flags, initialised, the
  // format, the 24-hour flag, the page group, the minimum event width.
  std::uint32_t first, dateTimes, axesFrom, themeFrom, borderFrom, relativeFrom, initialisedFrom, formatFrom,
      clockFrom, pageFrom, widthFrom;
};

constexpr ChartFields kBar = {13,  113, 101, 102, 599, 600, 106, 107, 172, 174, 175, 114, 122, 124, 125, 236, 331,
                              344, 138, 681, 682, 683, 285, 361, 342, 345, 288, 379, 381, 385, 388, 389, 406};
constexpr ChartFields kFlag = {40,  294, 280, 281, 601, 602, 282, 283, 284, 287, 288, 289, 290, 291, 292, 293, 330,
                               345, 575, 684, 685, 686, 336, 361, 342, 345, 347, 379, 381, 385, 388, 389, 406};
constexpr ChartFields kProject = {65,  641, 626, 627, 639, 640, 0,   0,   628, 629, 630, 631, 632, 633, 634, 635, 636,
                                  637, 638, 687, 688, 689, 372, 372, 372, 372, 372, 379, 381, 385, 388, 389, 406};
constexpr ChartFields kVertical = {1033, 796, 779, 780, 783, 784, 0,   0,   785, 781, 782, 789, 790, 791, 792, 793, 794,
                                   795,  786, 0,   787, 788, 400, 400, 400, 400, 400, 400, 400, 400, 400, 400, 406};

const ChartFields* FieldsOf(int kind) {
  switch (kind) {
    case KvnTypes::KVN_RT_TIMELINE: return &kBar;
    case KvnTypes::KVN_RT_FLAG_CHART: return &kFlag;
    case KvnTypes::KVN_RT_PROJECT_CHART: return &kProject;
    case KvnTypes::KVN_RT_VERTICAL_CHART: return &kVertical;
    default: return nullptr;
  }
}

CFuzzyDateTime ChartRecordDate(const tagBIGDATETIME& value) { return CFuzzyDateTime(&value, nullptr); }

// The heads of a chart's sub-chains, kept from its record until every
// record of the kind is read.
struct ChartHeads {
  CKVNDataFile::ChartTextHeads texts;
  std::uint32_t pictures = 0, legend = 0, axes = 0, theme = 0, columns = 0;
  bool rowNumbers = false;
};

void WriteCommonGroups(CDataRecord& r, CReportEngine& chart);

void WriteShared(RecordFieldMap& fields, CDataRecord& r, const ChartFields& f, CReportEngine& chart,
                 const ChartHeads& heads) {
  BINDING_OBJ bounds(chart.bounds());
  fields.Binding(f.bounds, bounds);
  BINDING_OBJ outer(chart.GetOuterMargins());
  fields.Binding(f.outer, outer);
  SetDateTime(r, f.reqStart, ChartRecordDate(chart.GetReqStartDate()));
  SetDateTime(r, f.reqEnd, ChartRecordDate(chart.GetReqEndDate()));
  fields.WriteValue(f.background, chart.GetBackground().GetFill());
  SetNumber<bool>(r, f.userStart, chart.IsUserStartDate());
  SetNumber<bool>(r, f.userEnd, chart.IsUserEndDate());
  SetNumber<std::uint32_t>(r, f.pictures, heads.pictures);
  SetNumber<std::uint32_t>(r, f.texts, heads.texts.boxes);
  SetNumber<std::uint32_t>(r, f.titles, heads.texts.title);
  SetNumber<std::uint32_t>(r, f.footers, heads.texts.footer);
  SetNumber<std::uint32_t>(r, f.legend, heads.legend);
  SetNumber<std::uint32_t>(r, f.axes, heads.axes);
  SetNumber<std::uint32_t>(r, f.theme, heads.theme);
  SetNumber<bool>(r, f.border, chart.GetBorder());
  if (f.autoBreaks) SetNumber<bool>(r, f.autoBreaks, chart.GetAutomaticTimescaleBreaks());
  SetNumber<bool>(r, f.relativeTimescale, chart.GetRelativeTimescale());
  SetNumber<bool>(r, f.relativeEvents, chart.GetRelativeEvents());
  WriteCommonGroups(r, chart);
}

// Initialised, date-time format, 24-hour display, page set-up, minimum
// event width: alike in every kind's record.
void WriteCommonGroups(CDataRecord& r, CReportEngine& chart) {
  SetNumber<bool>(r, 714, chart.is_initialized());
  SetText(r, 721, chart.GetBrosDateTimeFormat());
  SetNumber<bool>(r, 730, chart.GetUse24Hour());
  const CChartPage& page = chart.GetPage();
  SetNumber<double>(r, 731, page.margins().left);
  SetNumber<double>(r, 732, page.margins().top);
  SetNumber<double>(r, 733, page.margins().right);
  SetNumber<double>(r, 734, page.margins().bottom);
  SetNumber<double>(r, 735, page.custom_size().cx);
  SetNumber<double>(r, 736, page.custom_size().cy);
  SetNumber<bool>(r, 737, page.landscape());
  SetNumber<std::uint32_t>(r, 738, page.get_paper().code);
  SetNumber<bool>(r, 739, chart.GetPageGridlines());
  SetNumber<bool>(r, 805, chart.GetWideBars());
}

// A length from a file: finite and within a page's reach, else the
// fallback.
double Length(double value, double fallback) { return value >= -1.0e6 && value <= 1.0e6 ? value : fallback; }

// The page group: the stored page from pageFrom, else the new chart's page
// turned to the landscape asked for.
void ReadPage(CDataRecord& r, const ChartFields& f, std::uint32_t v, CReportEngine& chart, bool oldLandscape) {
  CChartPage& page = chart.GetPage();
  if (v < f.pageFrom) {
    page.set_landscape(oldLandscape);
    return;
  }
  const CTRect<double>& m = page.margins();
  page.set_margins(CTRect<double>(Length(GetNumber<double>(r, 731, m.left), m.left),
                                  Length(GetNumber<double>(r, 732, m.top), m.top),
                                  Length(GetNumber<double>(r, 733, m.right), m.right),
                                  Length(GetNumber<double>(r, 734, m.bottom), m.bottom)));
  const CTSize<double>& c = page.custom_size();
  page.set_custom_size(CTSize<double>(Length(GetNumber<double>(r, 735, c.cx), c.cx),
                                      Length(GetNumber<double>(r, 736, c.cy), c.cy)));
  page.set_landscape(GetNumber<bool>(r, 737, page.landscape()));
  const paper_def* paper = get_paper_def(GetNumber<std::uint32_t>(r, 738, 0));
  if (!paper && paper_sizes_count() > 0) paper = paper_sizes();
  if (paper) page.set_paper_def(*paper);
  chart.ShowPageGridlines(GetNumber<bool>(r, 739, chart.GetPageGridlines()));
}

// The date-time format of the chart's events (the default one before
// formatFrom) in 24-hour form when the file says so (from clockFrom).
void ReadDateFormat(CDataRecord& r, std::uint32_t v, CReportEngine& chart, std::uint32_t formatFrom,
                    std::uint32_t clockFrom) {
  std::string format = kDefaultDateFormat;
  if (v >= formatFrom && r.IsFieldStored(721)) format = GetText(r, 721);
  const bool clock24 = v >= clockFrom && GetStoredNumber<bool>(r, 730, false);
  format = To24HourTimeFormat(format, clock24);
  chart.SetUse24Hour(clock24);
  chart.SetBrosDateTimeFormat(format, false);
}

void ReadShared(RecordFieldMap& fields, CDataRecord& r, const ChartFields& f, CReportEngine& chart,
                ChartHeads& heads) {
  const std::uint32_t v = fields.Version();
  BINDING_OBJ bounds(chart.bounds());
  fields.Binding(f.bounds, bounds);
  chart.set_bounds(bounds);
  BINDING_OBJ outer(chart.GetOuterMargins());
  fields.Binding(f.outer, outer);
  chart.SetOuterMargins(outer);
  const bool noMargins = outer.left == 0 && outer.top == 0 && outer.right == 0 && outer.bottom == 0;
  if ((f.oldReqStart && v < 357) || noMargins) chart.ResetOuterMargin();
  if (v >= f.dateTimes) {
    chart.SetReqStartDate(GetDateTime(r, f.reqStart).GetLowValue());
    chart.SetReqEndDate(GetDateTime(r, f.reqEnd).GetLowValue());
  } else if (f.oldReqStart) {
    for (const bool start : {true, false}) {
      const auto* date = r.GetValue<CDateField>(start ? f.oldReqStart : f.oldReqEnd);
      if (!date) continue;
      const tagBIGDATETIME low(date->m_date.GetLow());
      if (start)
        chart.SetReqStartDate(low);
      else
        chart.SetReqEndDate(low);
    }
  }
  if (f.type != kBar.type)
    fields.PooledBy<CFillStyle>(
        f.background, [&] { return chart.GetBackground().GetFill(); },
        [&](const CFillStyle* fill) { chart.GetBackground().SetFill(fill); });
  chart.SetUserStartDate(GetStoredNumber<bool>(r, f.userStart, false));
  chart.SetUserEndDate(GetStoredNumber<bool>(r, f.userEnd, false));
  heads.pictures = GetStoredNumber<std::uint32_t>(r, f.pictures, 0);
  heads.texts.boxes = GetStoredNumber<std::uint32_t>(r, f.texts, 0);
  heads.texts.title = GetStoredNumber<std::uint32_t>(r, f.titles, 0);
  heads.texts.footer = GetStoredNumber<std::uint32_t>(r, f.footers, 0);
  heads.legend = GetStoredNumber<std::uint32_t>(r, f.legend, 0);
  if (v >= f.axesFrom) heads.axes = GetStoredNumber<std::uint32_t>(r, f.axes, 0);
  if (v >= f.themeFrom) heads.theme = GetStoredNumber<std::uint32_t>(r, f.theme, 0);
  chart.ShowBorder(v >= f.borderFrom ? GetStoredNumber<bool>(r, f.border, false) : f.type == kBar.type);
  // Automatic breaks are worked out anew by the next layout.
  chart.SetAutomaticTimescaleBreaks(false);
  if (v >= f.relativeFrom) {
    chart.SetRelativeTimescale(GetStoredNumber<bool>(r, f.relativeTimescale, false), false);
    chart.SetRelativeEvents(GetStoredNumber<bool>(r, f.relativeEvents, false));
  } else {
    chart.SetRelativeTimescale(false, false);
    chart.SetRelativeEvents(false);
  }
  if (v >= f.initialisedFrom) chart.set_is_initialized(GetStoredNumber<bool>(r, 714, chart.is_initialized()));
  ReadDateFormat(r, v, chart, f.formatFrom, f.clockFrom);
  if (v >= f.widthFrom) chart.SetWideBars(GetStoredNumber<bool>(r, 805, chart.GetWideBars()));
}

// The today line's group: shown, then the file ids of its fill, colour and
// pen.
void WriteTodayLine(RecordFieldMap& fields, CDataRecord& r, CGTodayLine& today, std::uint32_t first) {
  SetNumber<bool>(r, first, today.isVisible());
  fields.WriteValue(first + 1, today.Node().GetFill());
  fields.WriteValue(first + 2, today.Node().GetFgColor());
  fields.WriteValue(first + 3, today.Node().GetFgStyle());
}

// Files that predate the group hide the line.
void ReadTodayLine(RecordFieldMap& fields, CDataRecord& r, CGTodayLine& today, std::uint32_t first, bool stored) {
  if (!stored) {
    today.SetVisible(false);
    return;
  }
  today.SetVisible(GetStoredNumber<bool>(r, first, false));
  CDeviceNode& node = today.Node();
  fields.PooledBy<CFillStyle>(
      first + 1, [&] { return node.GetFill(); }, [&](const CFillStyle* fill) { node.SetFill(fill, false); });
  fields.PooledBy<unsigned long>(
      first + 2, [&] { return node.GetFgColor(); }, [&](const unsigned long* c) { node.SetFgColor(c); });
  fields.PooledBy<CPenStyle>(
      first + 3, [&] { return node.GetFgStyle(); }, [&](const CPenStyle* pen) { node.SetFgStyle(pen); });
}

// The file keeps no today-line styles. A chart read with its theme gets
// the look of its own today line as that pool's default style, as applying
// the theme had given it, so that the reopened theme equals the saved one
// and applying it again leaves the line as it is.
void GiveTodayLineStyle(CReportEngine& chart) {
  CStylePool& pool = chart.GetTheme().Pool(kTodayLineStylePool);
  if (pool.Length() > 0) return;
  std::unique_ptr<CGBaseObjectStyle> style(chart.GetTodayLine().GetStyle());
  if (!style) return;
  style->SetDefault(true);
  style->SetLock(true);
  (void)pool.Add(style.get());
}

// The background and title fills of a bar timeline: white unless the file
// says otherwise; files from 324 name the background's fill, older ones a
// colour (before 292 as a value, magenta meaning white).
void ReadBarFills(RecordFieldMap& fields, CDataRecord& r, CGTimeLine& bar) {
  const std::uint32_t v = fields.Version();
  auto solid = [](unsigned long colour) {
    CFillStyle fill(colour);
    fill.SetKind(CFillStyle::SOLID);
    return fill;
  };
  const CFillStyle white = solid(0xFFFFFF);
  bar.GetBackground().SetFill(&white);
  bar.GetTitle().SetFill(&white);
  if (v >= 324) {
    fields.PooledBy<CFillStyle>(
        172, [&] { return bar.GetBackground().GetFill(); },
        [&](const CFillStyle* fill) { bar.GetBackground().SetFill(fill); });
  } else if (v < 292) {
    const std::uint32_t colour = GetStoredNumber<std::uint32_t>(r, 129, 0xFFFFFF);
    const CFillStyle fill = solid(colour == 0xFF00FF ? 0xFFFFFF : colour);
    bar.GetBackground().SetFill(&fill);
  } else {
    if (const CAttributeID<unsigned long> colour = fields.ReadValue<unsigned long>(172); colour.Get()) {
      const CFillStyle fill = solid(*colour.Get());
      bar.GetBackground().SetFill(&fill);
    }
    if (const CAttributeID<unsigned long> colour = fields.ReadValue<unsigned long>(173); colour.Get()) {
      const CFillStyle fill = solid(*colour.Get());
      bar.GetTitle().SetFill(&fill);
    }
  }
}

// Bar timelines written before axes had records of their own keep one
// font and font colour for both axes (from 294; older files the default
// font in black) and the width of the axes' frame pen in pixels (from 285);
// the axes' bodies are white boxes framed by that pen.
void ReadOldBarAxes(RecordFieldMap& fields, CDataRecord& r, CGTimeLine& bar) {
  const std::uint32_t v = fields.Version();
  LOGFONTA standard{};
  standard.lfHeight = 10;
  standard.lfWeight = 400;
  SetLogFontFaceName(standard, "Arial");
  const unsigned long black = 0;
  const CAttributeID<LOGFONTA> storedFont = fields.ReadValue<LOGFONTA>(176, 294);
  const CAttributeID<unsigned long> storedColour = fields.ReadValue<unsigned long>(177, 294);
  const LOGFONTA* font = v < 294 ? &standard : storedFont.Get();
  const unsigned long* colour = v < 294 ? &black : storedColour.Get();
  double pixels = 1.0;
  if (v >= 285) pixels = std::max(1.0, FiniteOr(GetStoredNumber<double>(r, 112, 0.0), 0.0) + 0.5);
  pixels = std::min(pixels, 1000.0);  // a frame wider than any page is damage
  const CPenStyle frame(0, Penrune::ConvertPix::PixToInch(pixels, Penrune::AXIS_X));
  const CFillStyle white = [] {
    CFillStyle fill(0xFFFFFF);
    fill.SetKind(CFillStyle::NONE);
    return fill;
  }();
  for (CDeviceAxis* axis : {&bar.GetMainAxis(), &bar.GetSecondAxis()}) {
    CAxisPropertySet look = AxisLookOf(*axis);
    look.Axis().SetGreaterFont(font);
    look.Axis().SetLesserFont(font);
    look.Axis().SetGreaterFontColor(colour);
    look.Axis().SetLesserFontColor(colour);
    CDeviceNodePropertiesEx& body = look.Body();
    body.SetFill(&white);
    body.SetNodeType(NODE_TYPE(3));
    body.SetFgColor(&black);
    body.SetFgStyle(&frame);
    SetAxisLook(*axis, look);
  }
}

// The axes of a chart's chain: a bar timeline takes two, the other kinds
// the first.
void TakeAxes(CKVNDataFile& file, CReportEngine& chart, std::uint32_t head, bool two, bool anchor,
              bool setInitialised) {
  const std::uint32_t v = file.GetFileVersion();
  std::vector<std::unique_ptr<CDeviceAxis>> axes;
  file.ReadAxes(axes, head);
  if (two ? axes.size() == 2 : !axes.empty()) {
    if (anchor) file.AnchorAxisToChartStart(chart.GetReqStartDate(), *axes[0]);
    chart.GetMainAxis() = *axes[0];
    if (two) chart.GetSecondAxis() = *axes[1];
    // A bar timeline or project chart whose axes were built lays out on
    // them, as it did before it was saved, instead of choosing its
    // timescale afresh.
    if (auto* bar = dynamic_cast<CGTimeLine*>(&chart); bar && two && axes[0]->Width() > 0) bar->SetFirstLayout(false);
    if (auto* project = dynamic_cast<CProjectChart*>(&chart); project && axes[0]->GetLength() > 0)
      project->SetFirstLayout(false);
    if (v >= 388) chart.SetUse24Hour(chart.GetUse24Hour());
  }
  if (setInitialised) chart.set_is_initialized(chart.GetMainAxis().Width() > 0);
}

}  // namespace

int CKVNDataFile::WriteCharts(int kind, const std::vector<CReportEngine*>& charts) {
  if (kind == KvnTypes::KVN_RT_CHRONOLOGY) return WriteChronologies(charts);
  const ChartFields* f = FieldsOf(kind);
  CDataRecord* header = GetHeaderRecord();
  if (!f) return 0;
  CDataRecord* record = GetWorkingRecord(f->type);
  if (!m_pool || !header || !record) return -1;
  SetNumber<std::uint32_t>(*header, f->headField, 0);

  // The sub-chains first, pass by pass over every chart.
  std::vector<ChartHeads> heads(charts.size());
  for (std::size_t i = 0; i < charts.size(); ++i) {
    std::vector<const CGImage*> pictures;
    for (const auto& picture : charts[i]->Pictures()) pictures.push_back(picture.get());
    if (int result = WritePictures(pictures, heads[i].pictures); result != 0) return result;
  }
  for (std::size_t i = 0; i < charts.size(); ++i)
    if (int result = WriteChartTexts(*charts[i], heads[i].texts); result != 0) return result;
  for (std::size_t i = 0; i < charts.size(); ++i)
    if (int result = WriteLegend(charts[i]->GetLegend(), heads[i].legend); result != 0) return result;
  for (std::size_t i = 0; i < charts.size(); ++i) {
    std::vector<const CDeviceAxis*> axes = {&charts[i]->GetMainAxis(), &charts[i]->GetSecondAxis()};
    if (int result = WriteAxes(axes, heads[i].axes); result != 0) return result;
  }
  for (std::size_t i = 0; i < charts.size(); ++i) {
    CTheme& theme = charts[i]->GetTheme();
    theme.MoveConnectorStylesToFlags();
    if (int result = WriteTheme(theme, heads[i].theme); result != 0) return result;
  }

  std::vector<std::uint32_t> columns(charts.size(), 0);
  if (f == &kProject)
    for (std::size_t i = 0; i < charts.size(); ++i)
      if (int result = WriteProjectColumns(static_cast<CProjectChart&>(*charts[i]).columns(), columns[i]); result != 0)
        return result;

  record->ResetLinks();
  for (std::size_t i = 0; i < charts.size(); ++i) {
    CReportEngine& chart = *charts[i];
    RecordFieldMap fields(*this, *record, true);
    WriteShared(fields, *record, *f, chart, heads[i]);
    if (f == &kProject) {
      auto& project = static_cast<CProjectChart&>(chart);
      SetNumber<std::uint32_t>(*record, 642, columns[i]);
      MapGridRowLook(fields, *record, project.GetTable().HeaderRow().Look(), kHeaderCells);
      MapGridRowLook(fields, *record, project.GetTable().BodyRow().Look(), kBodyCells);
      SetNumber<bool>(*record, 674, *project.GetGridlines());
      WriteTodayLine(fields, *record, project.GetTodayLine(), 675);
      SetNumber<bool>(*record, 679, project.IsRowNumberVisible());
      SetNumber<bool>(*record, 680, project.IsShowingHorizontalTableLines());
      SetNumber<std::int32_t>(*record, 728, static_cast<std::int32_t>(project.GetSortId()));
      SetNumber<std::int32_t>(*record, 729, project.GetSortOrder());
    }
    if (f == &kVertical) {
      auto& vertical = static_cast<CGVerticalChart&>(chart);
      BINDING_OBJ area(vertical.GetPreviousEventArea());
      fields.Binding(797, area);
      SetNumber<double>(*record, 800, vertical.GetSpacing());
      SetNumber<std::uint32_t>(*record, 804, static_cast<std::uint32_t>(vertical.GetSortField()));
    }
    if (f == &kBar) {
      auto& bar = static_cast<CGTimeLine&>(chart);
      BINDING_OBJ inner = bar.GetInnerMargin();
      fields.Binding(103, inner);
      SetNumber<bool>(*record, 109, *bar.GetGridlines());
      const CGTimeLineOptions& options = bar.GetTimeLineOptions();
      SetNumber<std::int32_t>(*record, 110, options.GetPositioning());
      SetNumber<bool>(*record, 111, options.GetInterspersed());
      SetText(*record, 128, options.GetStringTimeFormat());
      SetNumber<bool>(*record, 137, bar.IsCustomLayout());
      for (std::uint32_t id : {127u, 139u, 140u}) SetNumber<double>(*record, id, 0.0);
      SetNumber<std::uint32_t>(*record, 342, 0);
      SetNumber<std::int32_t>(*record, 173, -1);
      WriteTodayLine(fields, *record, bar.GetTodayLine(), 722);
      SetNumber<bool>(*record, 740, bar.IsBottomAxisVisible());
    }
    std::uint32_t offset = 0;
    const int result = i == 0 ? m_pool->WriteFirst(record, &offset) : m_pool->WriteNext(record);
    if (result != 0) return result;
    if (i == 0) SetNumber<std::uint32_t>(*header, f->headField, offset);
  }
  return 0;
}

int CKVNDataFile::ReadCharts(int kind, std::vector<std::unique_ptr<CReportEngine>>& charts) {
  charts.clear();
  if (kind == KvnTypes::KVN_RT_CHRONOLOGY) return ReadChronologies(charts);
  const ChartFields* f = FieldsOf(kind);
  CDataRecord* header = GetHeaderRecord();
  const std::uint32_t v = GetFileVersion();
  if (!f || !m_pool || !header || v < f->first) return 0;
  const std::uint32_t head = GetStoredNumber<std::uint32_t>(*header, f->headField, 0);
  if (head == 0 || head == kNoChain) return 0;

  std::vector<ChartHeads> heads;
  m_pool->ForEachInChain(head, f->type, [&](CDataRecord& r) {
    std::unique_ptr<CReportEngine> chart;
    if (f == &kBar)
      chart = std::make_unique<CGTimeLine>();
    else if (f == &kFlag)
      chart = std::make_unique<CGFlagChart>();
    else if (f == &kProject)
      chart = std::make_unique<CProjectChart>();
    else
      chart = std::make_unique<CGVerticalChart>();
    chart->SetJournalingSuppressed(true);
    RecordFieldMap fields(*this, r, false);
    ReadPage(r, *f, v, *chart, f != &kVertical);
    ChartHeads h;
    ReadShared(fields, r, *f, *chart, h);
    if (f == &kBar) {
      auto& bar = static_cast<CGTimeLine&>(*chart);
      bar.ResetInnerMargin();
      bar.ShowGridlines(GetStoredNumber<bool>(r, 109, *bar.GetGridlines()));
      CGTimeLineOptions options(bar.GetTimeLineOptions());
      options.SetPositioning(static_cast<POSITION_EVENT_TYPE>(GetStoredNumber<std::int32_t>(r, 110, options.GetPositioning())), true);
      options.SetInterspersed(GetStoredNumber<bool>(r, 111, options.GetInterspersed()), true);
      options.SetStringTimeFormat("", true);
      bar.QueueOptions(options);
      bar.SetCustomLayout(v >= 287 ? GetStoredNumber<bool>(r, 137, false) : true);
      ReadBarFills(fields, r, bar);
      ReadTodayLine(fields, r, bar.GetTodayLine(), 722, v >= 386);
      if (v >= 390) bar.ShowBottomAxis(GetStoredNumber<bool>(r, 740, bar.IsBottomAxisVisible()), false);
      if (v < 342) ReadOldBarAxes(fields, r, bar);
      if (v < 323) {
        bar.GetLegend().Clear();
        if (v <= 294) bar.GetLegend().SetVisible(false);
      }
    }
    if (f == &kVertical) {
      // The event area of the last layout, so that the first layout after
      // the reopen sees how far the events moved; the spacing and the
      // field the events are ordered by.
      auto& vertical = static_cast<CGVerticalChart&>(*chart);
      BINDING_OBJ area(vertical.GetPreviousEventArea());
      fields.Binding(797, area);
      vertical.SetPreviousEventArea(area);
      vertical.SetSpacing(v >= 401 ? Length(GetStoredNumber<double>(r, 800, 0.0), 0.0) : 0.0);
      vertical.SetSortField(static_cast<int>(v >= 405 ? GetStoredNumber<std::uint32_t>(r, 804, 14) : 14u));
    }
    if (f == &kProject) {
      auto& project = static_cast<CProjectChart&>(*chart);
      h.columns = GetStoredNumber<std::uint32_t>(r, 642, 0);
      if (v >= 375) {
        MapGridRowLook(fields, r, project.GetTable().HeaderRow().Look(), kHeaderCells);
        MapGridRowLook(fields, r, project.GetTable().BodyRow().Look(), kBodyCells);
        project.ShowGridlines(GetStoredNumber<bool>(r, 674, *project.GetGridlines()));
      }
      ReadTodayLine(fields, r, project.GetTodayLine(), 675, v >= 376);
      h.rowNumbers = v >= 377 && GetStoredNumber<bool>(r, 679, false);
      project.ShowHorizontalTableLines(v >= 378 && GetStoredNumber<bool>(r, 680, false));
      // The column the rows were last sorted by and its direction: the
      // header keeps showing the sort marker after a reopen. The order
      // goes first, since setting the column hands both to the header.
      if (v >= 387) {
        const std::int32_t order = GetStoredNumber<std::int32_t>(r, 729, 0);
        project.SetSortOrder(order < 0 ? -1 : order > 0 ? 1 : 0);
        project.SetSortId(static_cast<std::uint32_t>(GetStoredNumber<std::int32_t>(r, 728, 0)));
      }
    }
    chart->SetJournalingSuppressed(false);
    heads.push_back(h);
    charts.push_back(std::move(chart));
    return charts.size() < kMostChartRecords;
  });
  m_pool->NoteIfCapped(charts.size(), kMostChartRecords, "charts");

  // Then the sub-chains, pass by pass: they read other records through the
  // same working records.
  if (f == &kProject)
    for (std::size_t i = 0; i < charts.size(); ++i) {
      auto& project = static_cast<CProjectChart&>(*charts[i]);
      if (int result = ReadProjectColumns(project.columns(), heads[i].columns); result != 0) return result;
      project.SetJournalingSuppressed(true);
      project.ShowRowNumber(heads[i].rowNumbers);
      project.SetJournalingSuppressed(false);
    }
  for (std::size_t i = 0; i < charts.size(); ++i)
    if (int result = ReadPictures(charts[i]->Pictures(), heads[i].pictures); result != 0) return result;
  for (std::size_t i = 0; i < charts.size(); ++i)
    if (int result = ReadChartTexts(*charts[i], heads[i].texts); result != 0) return result;
  for (std::size_t i = 0; i < charts.size(); ++i)
    if (int result = ReadLegend(charts[i]->GetLegend(), heads[i].legend); result != 0) return result;
  for (std::size_t i = 0; i < charts.size(); ++i) {
    if (v < f->axesFrom || heads[i].axes == 0) continue;
    const bool bar = f == &kBar;
    TakeAxes(*this, *charts[i], heads[i].axes, bar, f == &kFlag && v >= 356 && v <= 366,
             f != &kVertical && v < 381);
  }
  for (std::size_t i = 0; i < charts.size(); ++i) {
    if (v < f->themeFrom || heads[i].theme == 0) continue;
    CTheme& theme = charts[i]->GetTheme();
    if (int result = ReadTheme(theme, heads[i].theme); result != 0) return result;
    if ((f == &kVertical || v >= 393) && theme.Pool(kConnectorStylePool).Length() == 0) theme.FixConnectorStyles();
    GiveTodayLineStyle(*charts[i]);
  }
  return 0;
}

// ---- chronologies (record type 17, header field 135) ----

int CKVNDataFile::WriteChronologies(const std::vector<CReportEngine*>& charts) {
  constexpr std::uint32_t kHead = 135;
  CDataRecord* header = GetHeaderRecord();
  CDataRecord* record = GetWorkingRecord(kChronologyType);
  if (!m_pool || !header || !record) return -1;
  SetNumber<std::uint32_t>(*header, kHead, 0);
  std::vector<ChartTextHeads> texts(charts.size());
  std::vector<std::uint32_t> columns(charts.size(), 0);
  for (std::size_t i = 0; i < charts.size(); ++i)
    if (int result = WriteChartTexts(*charts[i], texts[i]); result != 0) return result;
  for (std::size_t i = 0; i < charts.size(); ++i) {
    const auto* chronology = dynamic_cast<const CChronology*>(charts[i]);
    if (!chronology) return -1;
    const std::vector<int>& shown = chronology->GetDisplayColumns();
    if (int result = WriteIntList(std::vector<std::int32_t>(shown.begin(), shown.end()), columns[i]); result != 0)
      return result;
  }
  record->ResetLinks();
  for (std::size_t i = 0; i < charts.size(); ++i) {
    auto& chart = static_cast<CChronology&>(*charts[i]);
    SetNumber<std::uint32_t>(*record, 132, texts[i].boxes);
    SetNumber<std::uint32_t>(*record, 133, texts[i].title);
    SetNumber<std::uint32_t>(*record, 134, texts[i].footer);
    SetNumber<std::uint32_t>(*record, 136, columns[i]);
    SetNumber<bool>(*record, 715, chart.GetFooter().IsVisible());
    SetNumber<bool>(*record, 716, chart.GetBorder());
    SetNumber<std::uint32_t>(*record, 806, static_cast<std::uint32_t>(chart.GetSortProperty()));
    SetNumber<bool>(*record, 807, chart.GetSortAscending());
    WriteCommonGroups(*record, chart);
    std::uint32_t offset = 0;
    const int result = i == 0 ? m_pool->WriteFirst(record, &offset) : m_pool->WriteNext(record);
    if (result != 0) return result;
    if (i == 0) SetNumber<std::uint32_t>(*header, kHead, offset);
  }
  return 0;
}

int CKVNDataFile::ReadChronologies(std::vector<std::unique_ptr<CReportEngine>>& charts) {
  constexpr std::uint32_t kHead = 135;
  CDataRecord* header = GetHeaderRecord();
  const std::uint32_t v = GetFileVersion();
  // Files of 366 and before keep no chronology; upgraded, they gain one
  // listing each event's title, dates, duration and category.
  if (v < 367 && m_upgradeChronology) {
    auto chart = std::make_unique<CChronology>();
    chart->SetJournalingSuppressed(true);
    chart->GetLegend().SetVisible(false);
    chart->ShowGridlines(false);
    chart->ShowBorder(false);
    chart->ShowAttachments(false);
    chart->SetUse24Hour(false);
    chart->SetBrosDateTimeFormat(kDefaultDateFormat, false);
    chart->SetDisplayColumns({4, 14, 15, 16, 9});
    chart->SetJournalingSuppressed(false);
    charts.push_back(std::move(chart));
    return 0;
  }
  if (!m_pool || !header || v < 367) return 0;
  const std::uint32_t head = GetStoredNumber<std::uint32_t>(*header, kHead, 0);
  if (head == 0 || head == kNoChain) return 0;
  std::vector<ChartTextHeads> texts;
  std::vector<std::uint32_t> columns;
  const ChartFields page = {kChronologyType, kHead, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                            0, 0, 0, 0, 0, 285, 0, 0, 0, 0, 0, 381, 388, 389, 389, 406};
  m_pool->ForEachInChain(head, kChronologyType, [&](CDataRecord& r) {
    auto chart = std::make_unique<CChronology>();
    chart->SetJournalingSuppressed(true);
    ReadPage(r, page, v, *chart, false);
    texts.push_back({GetStoredNumber<std::uint32_t>(r, 132, 0), GetStoredNumber<std::uint32_t>(r, 133, 0),
                     GetStoredNumber<std::uint32_t>(r, 134, 0)});
    columns.push_back(GetStoredNumber<std::uint32_t>(r, 136, 0));
    if (v >= 381) chart->set_is_initialized(GetStoredNumber<bool>(r, 714, chart->is_initialized()));
    if (v < 382) {
      chart->GetFooter().Show(false);
      chart->ShowBorder(true);
    } else {
      chart->GetFooter().Show(GetStoredNumber<bool>(r, 715, chart->GetFooter().IsVisible()));
      chart->ShowBorder(GetStoredNumber<bool>(r, 716, chart->GetBorder()));
    }
    if (v < 407) {
      chart->SetSortProperty(18);
      chart->SetSortAscending(true);
    } else {
      chart->SetSortProperty(static_cast<int>(GetStoredNumber<std::uint32_t>(r, 806, 18)));
      chart->SetSortAscending(GetStoredNumber<bool>(r, 807, true));
    }
    ReadDateFormat(r, v, *chart, 388, 389);
    if (v >= 406) chart->SetWideBars(GetStoredNumber<bool>(r, 805, chart->GetWideBars()));
    chart->SetJournalingSuppressed(false);
    charts.push_back(std::move(chart));
    return charts.size() < kMostChartRecords;
  });
  m_pool->NoteIfCapped(charts.size(), kMostChartRecords, "charts");
  for (std::size_t i = 0; i < charts.size(); ++i)
    if (int result = ReadChartTexts(*charts[i], texts[i]); result != 0) return result;
  for (std::size_t i = 0; i < charts.size(); ++i) {
    std::vector<std::int32_t> list;
    if (int result = ReadColumnList(list, true, columns[i]); result != 0) return result;
    static_cast<CChronology&>(*charts[i]).SetDisplayColumns(std::vector<int>(list.begin(), list.end()));
  }
  return 0;
}

// ---- project chart columns (record type 1026) ----

int CKVNDataFile::WriteProjectColumns(const std::vector<GGridColumn>& columns, std::uint32_t& head) {
  CDataRecord* record = GetWorkingRecord(kProjectColumnType);
  if (!m_pool || !record) return -1;
  record->ResetLinks();
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const GGridColumn& column = columns[i];
    SetNumber<std::uint32_t>(*record, 643, column.id);
    SetText(*record, 644, column.title);
    SetNumber<double>(*record, 645, column.width);
    SetNumber<std::int32_t>(*record, 646, column.maxLines);
    SetNumber<std::int32_t>(*record, 647, column.sortOrder);
    SetNumber<bool>(*record, 661, column.autoWidth);
    const int result = i == 0 ? m_pool->WriteFirst(record, &head) : m_pool->WriteNext(record);
    if (result != 0) return result;
  }
  return 0;
}

int CKVNDataFile::ReadProjectColumns(std::vector<GGridColumn>& columns, std::uint32_t head) {
  columns.clear();
  const std::uint32_t v = GetFileVersion();
  if (!m_pool || head == 0 || head == kNoChain) return 0;
  constexpr std::size_t kMostColumns = 256;
  m_pool->ForEachInChain(head, kProjectColumnType, [&](CDataRecord& r) {
    GGridColumn column;
    column.id = GetStoredNumber<std::uint32_t>(r, 643, 0);
    column.title = GetText(r, 644);
    column.width = Length(GetStoredNumber<double>(r, 645, 1.0), 1.0);
    column.maxLines = std::max(1, GetStoredNumber<std::int32_t>(r, 646, 1));
    const std::int32_t order = GetStoredNumber<std::int32_t>(r, 647, 0);
    column.sortOrder = order < 0 ? -1 : order > 0 ? 1 : 0;
    column.autoWidth = v > 373 && GetStoredNumber<bool>(r, 661, true);
    columns.push_back(column);
    return columns.size() < kMostColumns;
  });
  m_pool->NoteIfCapped(columns.size(), kMostColumns, "task table columns");
  return 0;
}
