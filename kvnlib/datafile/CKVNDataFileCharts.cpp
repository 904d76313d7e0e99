// The chart engines of each kind, one settings record per chart: bar
// timelines (record type 13), flag charts (40) and vertical charts (1033),
// each chain starting at a header field. A record carries the chart's own
// settings, its page set-up and the heads of the chains of its pictures,
// text boxes (title and footer last), legend, axes and theme. The kinds
// store the same things under different field ids, named once per kind in
// a ChartFields table. Chronologies and project charts keep the engine
// their container was made with.
#include <array>

#include "kvnlib/charts/CGFlagChart.h"
#include "kvnlib/charts/CGTimeLine.h"
#include "kvnlib/charts/CGVerticalChart.h"
#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/datafile/CKVNDataFile.h"
#include "kvnlib/datafile/RecordFieldMap.h"
#include "kvnlib/datafile/To24HourTimeFormat.h"
#include "kvnlib/model/CChartStack.h"
#include "kvnlib/objects/CGBackground.h"
#include "kvnlib/objects/CGTodayLine.h"
#include "kvnlib/primitives/CGImage.h"
#include "kvnlib/records/CDateField.h"
#include "kvnlib/themes/CTheme.h"

using namespace kvn::datafile;

namespace {

// A document holds a few charts of a kind; a chain claiming more is
// damaged, and the records past this many are passed over.
constexpr std::size_t kMostCharts = 256;
// The theme's pool of connector styles: a theme read without any gets them
// built from its flag styles (the repair is asked for by what it repairs).
constexpr unsigned kConnectorStylePool = 9;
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
constexpr ChartFields kVertical = {1033, 796, 779, 780, 783, 784, 0,   0,   785, 781, 782, 789, 790, 791, 792, 793, 794,
                                   795,  786, 0,   787, 788, 400, 400, 400, 400, 400, 400, 400, 400, 400, 400, 406};

CFuzzyDateTime Stored(const tagBIGDATETIME& value) { return CFuzzyDateTime(&value, nullptr); }

// The heads of a chart's sub-chains, kept from its record until every
// record of the kind is read.
struct ChartHeads {
  CKVNDataFile::ChartTextHeads texts;
  std::uint32_t pictures = 0, legend = 0, axes = 0, theme = 0;
};

void WriteShared(RecordFieldMap& fields, CDataRecord& r, const ChartFields& f, CReportEngine& chart,
                 const ChartHeads& heads) {
  BINDING_OBJ bounds(chart.bounds());
  fields.Binding(f.bounds, bounds);
  BINDING_OBJ outer(chart.GetOuterMargins());
  fields.Binding(f.outer, outer);
  SetDateTime(r, f.reqStart, Stored(chart.GetReqStartDate()));
  SetDateTime(r, f.reqEnd, Stored(chart.GetReqEndDate()));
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
  std::string format = kDefaultDateFormat;
  if (v >= f.formatFrom && r.IsFieldStored(721)) format = GetText(r, 721);
  const bool clock24 = v >= f.clockFrom && GetStoredNumber<bool>(r, 730, false);
  format = To24HourTimeFormat(format, clock24);
  chart.SetUse24Hour(clock24);
  chart.SetBrosDateTimeFormat(format, false);
  if (v >= f.widthFrom) chart.SetWideBars(GetStoredNumber<bool>(r, 805, chart.GetWideBars()));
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
    if (v >= 388) chart.SetUse24Hour(chart.GetUse24Hour());
  }
  if (setInitialised) chart.set_is_initialized(chart.GetMainAxis().Width() > 0);
}

}  // namespace

int CKVNDataFile::WriteCharts(int kind, const std::vector<CReportEngine*>& charts) {
  const ChartFields* f = kind == KvnTypes::KVN_RT_TIMELINE     ? &kBar
                         : kind == KvnTypes::KVN_RT_FLAG_CHART ? &kFlag
                         : kind == KvnTypes::KVN_RT_VERTICAL_CHART ? &kVertical
                                                                    : nullptr;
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

  record->ResetLinks();
  for (std::size_t i = 0; i < charts.size(); ++i) {
    CReportEngine& chart = *charts[i];
    RecordFieldMap fields(*this, *record, true);
    WriteShared(fields, *record, *f, chart, heads[i]);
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
      CGTodayLine& today = bar.GetTodayLine();
      SetNumber<bool>(*record, 722, today.isVisible());
      fields.WriteValue(723, today.Node().GetFill());
      fields.WriteValue(724, today.Node().GetFgColor());
      fields.WriteValue(725, today.Node().GetFgStyle());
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
  const ChartFields* f = kind == KvnTypes::KVN_RT_TIMELINE     ? &kBar
                         : kind == KvnTypes::KVN_RT_FLAG_CHART ? &kFlag
                         : kind == KvnTypes::KVN_RT_VERTICAL_CHART ? &kVertical
                                                                    : nullptr;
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
      CGTodayLine& today = bar.GetTodayLine();
      if (v >= 386) {
        today.SetVisible(GetStoredNumber<bool>(r, 722, false));
        CDeviceNode& node = today.Node();
        fields.PooledBy<CFillStyle>(
            723, [&] { return node.GetFill(); }, [&](const CFillStyle* fill) { node.SetFill(fill, false); });
        fields.PooledBy<unsigned long>(
            724, [&] { return node.GetFgColor(); }, [&](const unsigned long* c) { node.SetFgColor(c); });
        fields.PooledBy<CPenStyle>(
            725, [&] { return node.GetFgStyle(); }, [&](const CPenStyle* pen) { node.SetFgStyle(pen); });
      } else {
        today.SetVisible(false);
      }
      if (v >= 390) bar.ShowBottomAxis(GetStoredNumber<bool>(r, 740, bar.IsBottomAxisVisible()), false);
      if (v < 323) {
        bar.GetLegend().Clear();
        if (v <= 294) bar.GetLegend().SetVisible(false);
      }
    }
    chart->SetJournalingSuppressed(false);
    heads.push_back(h);
    charts.push_back(std::move(chart));
    return charts.size() < kMostCharts;
  });

  // Then the sub-chains, pass by pass: they read other records through the
  // same working records.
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
  }
  return 0;
}
