// The chronology's layout: its rows built from the events, stacked under
// the title, split at page ends, and the separators between them.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "Penrune/ConvertPix.h"
#include "kvnlib/charts/CChronology.h"
#include "kvnlib/charts/ChartObjects.h"
#include "kvnlib/charts/ChronologyColumnWidths.h"
#include "kvnlib/charts/ChronologyDateTexts.h"
#include "kvnlib/charts/EventFieldOrder.h"
#include "kvnlib/foundation/DateTemplates.h"
#include "kvnlib/model/CKvnOptions.h"
#include "kvnlib/model/cEVENT.h"
#include "kvnlib/objects/CGEVENT.h"
#include "platform/gdiplus/DesktopDC.h"

namespace {

// Holds the screen context for a layout: every cell's wrap measures on it,
// and without a holder each wrap would make the context (and its one-pixel
// bitmap) afresh and free it again. Those who measure on it select their
// font and select the previous one back, so a held context measures as a
// fresh one.
class ChronologyMeasuringContext {
 public:
  ChronologyMeasuringContext() { getDesktopDC(); }
  ~ChronologyMeasuringContext() { releaseDesktopDC(); }
  ChronologyMeasuringContext(const ChronologyMeasuringContext&) = delete;
  ChronologyMeasuringContext& operator=(const ChronologyMeasuringContext&) = delete;
};

constexpr double kChronologyWrapMargin = 0.1;

LOGFONTA ChronologyCellFont(int weight) {
  LOGFONTA f{};
  std::snprintf(f.lfFaceName, sizeof f.lfFaceName, "%s", "Arial");
  f.lfHeight = 10;
  f.lfWeight = weight;
  return f;
}

LOGFONTA ChronologyFont(int points, int weight) {
  LOGFONTA f = ChronologyCellFont(weight);
  f.lfHeight = points;
  return f;
}

// A text box sized to width w: wrapped within w − margin (words may break),
// as high as its text, then widened to w with the text rectangle over it.
void SizeChronologyCell(CGAnnotation& box, double w, double margin) {
  box.SetSize(w - margin, 0, false);
  box.Text().set_allow_break_word(true);
  const double h = box.WrapText().bottom - box.top;
  // The text keeps the lines and the place it was just given: the width
  // is the same and the text hangs from the box's top.
  box.SetSize(w, h, false);
  box.UpdateNode();
  box.Text().SetRect(box.Text().left, box.Text().top, box.Text().left + w, box.Text().top + h);
}

void MoveChronologyBox(CGAnnotation& box, double x, double y) {
  const double dx = x - box.left, dy = y - box.top;
  box.OffsetRect(dx, dy);
  box.Node().OffsetRect(dx, dy);
  box.Text().OffsetRect(dx, dy);
}

void ReplaceAllInFormat(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// The height of the first line of the row's tallest first line, measured
// from the row's top.
double ChronologyFirstLineBottom(const CGGridRow& row) {
  double deepest = 0;
  const double top = row.bounds().top;
  for (const CGAnnotation& cell : row.annotations())
    if (cell.Text().GetLines().Length() > 0)
      deepest = std::max(deepest, cell.Text().top - top + cell.Text().LineHeight());
  return deepest;
}

// Stable-sorts the events by property (descending reverses each
// comparison), in the order cEVENT::Compare(other, property, 0) gives. By
// grid position (the usual order) each event's position is read once and
// the sort compares the positions taken, instead of reaching into two
// scattered events at each of its n log n comparisons.
void OrderChronologyEvents(std::vector<const cEVENT*>& events, int property, bool descending) {
  if (property != KvnTypes::EVENT_PROP_GRID_POS) {
    kvn::charts::StableSortByEventField(events, property, descending, [](const cEVENT* e) { return e; });
    return;
  }
  std::vector<std::pair<int, const cEVENT*>> keyed;
  keyed.reserve(events.size());
  for (const cEVENT* e : events) keyed.emplace_back(e->GetGridPos(), e);
  std::stable_sort(keyed.begin(), keyed.end(), [descending](const auto& a, const auto& b) {
    return descending ? a.first > b.first : a.first < b.first;
  });
  for (std::size_t i = 0; i < events.size(); ++i) events[i] = keyed[i].second;
}

}  // namespace

// Stacks rows under the title, each one row padding below the one before,
// and splits a row that reaches a page's end there, its rest continuing on
// the next page. The rows as placed go into a list of their own, so that
// the continuation of a split row follows it without shifting every later
// row. A row is placed as soon as it is made, while its cells are still at
// hand, rather than after every row has been made.
class CChronology::RowPlacer {
 public:
  // header is the first row to be placed; expected, how many will be.
  RowPlacer(CChronology& chart, const CGGridRow& header, bool paginate, std::size_t expected)
      : m_y(chart.getTitlePadding(chart.GetTitle()) + chart.GetTitle().bottom),
        m_limit(paginate ? chart.GetPage().inner_page_size().cy : std::numeric_limits<double>::max()),
        m_step(std::max(1.0, chart.GetPage().inner_page_size().cy)),
        m_rowPadding(chart.getVerticalRowPadding()),
        m_left(chart.GetOuterMargins().left) {
    const double twoPixels = 2 * Penrune::ConvertPix::PixelAsInches().cy;
    const double margin = std::max(chart.GetOuterMargins().bottom, twoPixels);
    const double headerLine = 1.5 * header.LineHeight();
    m_reserve = headerLine > margin ? headerLine : margin;
    m_laid.reserve(expected);
    m_placed.reserve(expected);
  }

  void Place(std::unique_ptr<CGGridRow> row) {
    for (;;) {
      const CTRect<double> b = row->bounds();
      row->Offset(m_left - b.left, m_y - b.top);
      if (row->bounds().bottom < m_limit - m_reserve) {
        m_y = row->bounds().bottom + m_rowPadding;
        Lay(std::move(row));
        m_freshPage = false;
        return;
      }
      auto upper = std::make_unique<CGGridRow>();
      auto lower = std::make_unique<CGGridRow>();
      row->SplitVertically(m_limit - m_reserve, m_y, *upper, *lower);
      if (upper->IsEmpty() && m_freshPage) {
        // Not even one line fits on an empty page: place the first line
        // anyway, or the row would move on from page to page for ever.
        const double firstLine = ChronologyFirstLineBottom(*row) + 2 * Penrune::ConvertPix::PixelAsInches().cy;
        row->SplitVertically(m_y + firstLine, m_y, *upper, *lower);
        if (upper->IsEmpty()) {
          // Text without lines cannot be cut: the row stays whole here.
          m_y = row->bounds().bottom + m_rowPadding;
          while (m_limit - m_reserve <= m_y) m_limit += m_step;
          Lay(std::move(row));
          m_freshPage = false;
          return;
        }
      }
      m_limit += m_step;
      if (upper->IsEmpty()) {
        row = std::move(lower);
        m_y = m_limit - m_step + 0.5 * m_rowPadding;
        m_freshPage = true;
        if (row->IsEmpty()) {
          Lay(std::move(row));
          m_freshPage = false;
          return;
        }
        continue;  // the same row again, now on the next page
      }
      Lay(std::move(upper));
      if (lower->IsEmpty()) {
        m_y = m_limit - m_step + 0.5 * m_rowPadding;
        m_freshPage = true;
        return;
      }
      // The rest continues exactly at the page boundary.
      m_y = m_limit - m_step;
      row = std::move(lower);
      m_freshPage = true;
    }
  }

  std::vector<std::unique_ptr<CGGridRow>> Take() { return std::move(m_laid); }
  // Each placed row's rectangle as placed (rows never move once placed).
  const std::vector<PlacedRow>& Placed() const { return m_placed; }

 private:
  void Lay(std::unique_ptr<CGGridRow> row) {
    m_placed.push_back(PlacedRow{row->bounds(), row->ShowGridline()});
    m_laid.push_back(std::move(row));
  }

  double m_y;
  double m_limit;
  const double m_step;
  const double m_rowPadding;
  const double m_left;
  double m_reserve = 0;
  bool m_freshPage = false;  // nothing placed yet on the current (later) page
  std::vector<std::unique_ptr<CGGridRow>> m_laid;
  std::vector<PlacedRow> m_placed;
};

std::string CChronology::RowDateTimeFormat() const {
  // Without a format of its own the chart shows the library's.
  std::string format = GetBrosDateTimeFormat().empty() ? GetDllDateTimeFormat(true) : GetBrosDateTimeFormat();
  if (GetUse24Hour()) {
    // Both spellings of the 12-hour field become the 24-hour one.
    ReplaceAllInFormat(format, "%#I", "%H");
    ReplaceAllInFormat(format, "%I", "%H");
    ReplaceAllInFormat(format, "%p", "");
    ReplaceAllInFormat(format, "%N", "");
    while (!format.empty() && format.back() == ' ') format.pop_back();
  }
  return format;
}

void CChronology::ApplyDefaultAttributes(CKvnOptions* options) {
  const bool isNew = m_title.Width() <= 0 && !m_title.Text().HasText();
  SetOptionsPointer(options);
  const CPenStyle none(5, 0);
  if (options != nullptr) {
    m_footer.Text().SetFont(options->FooterFont.Get());
    if (const unsigned long* c = options->FooterFontColour.Get()) m_footer.Text().SetColor(*c);
  }
  if (m_footer.Text().GetFont() == nullptr) {
    const LOGFONTA font = ChronologyFont(8, 400);
    m_footer.Text().SetFont(&font);
  }
  m_footer.Text().SetAlignment(DIR_LEFT);
  m_footer.SetAlignment(DIR_LEFT, DIR_TOP);
  m_footer.Node().SetFgStyle(&none);
  if (isNew && options != nullptr) {
    m_footer.Show(options->ShowFooterText != 0);
    if (!m_footer.Text().HasText()) m_footer.Text().SetText(options->FooterText.c_str());
  }
  if (options != nullptr) {
    m_title.Text().SetFont(options->HeaderFont.Get());
    if (const unsigned long* c = options->HeaderFontColour.Get()) m_title.Text().SetColor(*c);
  }
  if (m_title.Text().GetFont() == nullptr) {
    const LOGFONTA font = ChronologyFont(16, 700);
    m_title.Text().SetFont(&font);
  }
  m_title.Node().SetFgStyle(&none);
  m_title.Text().SetAlignment(DIR_CENTER);
  m_title.SetAlignment(DIR_CENTER, DIR_TOP);
  if (!m_title.Text().HasText()) m_title.Text().SetText("Untitled");
  if (options == nullptr) return;
  for (int i = 0; i < BrosLength(); ++i) {
    auto* bar = dynamic_cast<CGEVENT*>(GetBros(i));
    if (bar == nullptr) continue;
    bar->Caption().SetFont(options->BodyFont.Get());
    if (const unsigned long* c = options->BodyFontColour.Get()) bar->Caption().SetColor(*c);
  }
}

CDeviceTextProperties CChronology::RowTextLook(bool header) {
  CDeviceTextProperties look;
  const LOGFONTA font = ChronologyCellFont(header ? 700 : 400);
  look.SetFont(&font);
  const unsigned long black = 0;
  look.SetColor(&black);
  look.SetAlignment(DIR_LEFT);
  return look;
}

std::vector<double> CChronology::ColumnWidths(const std::vector<const CColumnMapColumn*>& columns,
                                              const std::vector<std::string>& captions,
                                              const std::vector<std::string>& cells) const {
  const std::size_t n = columns.size();
  if (n == 0) return {};
  const double available = width() - static_cast<double>(n - 1) * ColumnGap();
  // A column's share follows its width, or its share of the screen when
  // the grid keeps no width; without either every column gets as much.
  std::vector<double> shares;
  for (const CColumnMapColumn* c : columns)
    shares.push_back(c->m_fWidth > 0 ? static_cast<double>(c->m_fWidth) : static_cast<double>(c->m_fScreenFraction));
  // A cell wraps its text within its width less the wrap margin and, when
  // its box shows, the box's padding: a cell made as the rows make theirs
  // tells how much.
  CGAnnotation probe(true, KvnTypes::KVN_ANNOTATION);
  probe.Text() = RowTextLook(false);
  probe.SetAlignment(DIR_LEFT, DIR_TOP);
  probe.SetSize(1, 0, false);
  probe.UpdateNode();
  const CTRect<double> pad = probe.Node().GetInnerTextPadding();
  const double inset = probe.IsBackVisible() ? pad.left + pad.right : 0.0;
  return kvn::charts::ChronologyColumnWidths(shares, captions, cells, ChronologyCellFont(700), ChronologyCellFont(400),
                                             available, kChronologyWrapMargin + inset);
}

void CChronology::MakeRow(const std::vector<double>& widths, const std::string* texts, bool header,
                          const CDeviceTextProperties& look, CGGridRow& row) const {
  const std::size_t n = widths.size();
  if (n == 0) return;
  const double gap = ColumnGap();
  ARRAY<CGAnnotation>& cells = row.annotations();
  cells.Clear();
  // A row without room for cells yet gets a block of fresh boxes, which
  // need no blanking.
  const bool fresh = cells.MemAllocated() == 0;
  // Every cell's room at once, each cell made in its place.
  if (cells.InsertNULL(-1, static_cast<int>(n)) < 0) return;
  double x = 0;
  for (std::size_t i = 0; i < n; ++i) {
    CGAnnotation& cell = cells[static_cast<int>(i)];
    if (!fresh) cell = CGAnnotation(true, KvnTypes::KVN_ANNOTATION);
    // The look's pooled values were found once, not once per cell.
    cell.Text() = look;
    cell.SetAlignment(DIR_LEFT, DIR_TOP);
    cell.Text().SetText(texts[i].c_str());
    SizeChronologyCell(cell, widths[i], kChronologyWrapMargin);
    MoveChronologyBox(cell, x, 0);
    x = cell.right + gap;
  }
  if (header) row.SetAsChronologyHeader(true);
}

bool CChronology::Create(bool paginate) {
  const ChronologyMeasuringContext measuring;
  const std::string format = RowDateTimeFormat();
  const std::string previous = cEVENT::SetDateTimeFormat(format.c_str());
  // The list Init built stands unless something since has changed it.
  if (!KeepBrosListIfCurrent()) ResetBrosList();
  PreGatherMetrics();
  const CTSize<double> pad = padding();
  SetOuterMargins(CTRect<double>(pad.cx, pad.cy, pad.cx, pad.cy));

  // The title and the footer are boxes from the first layout on (drawing
  // them makes them so), so that their text keeps the box's padding at
  // every layout and a second layout moves nothing. They are sized in the
  // library's date format, and the title placed, before the rows, which
  // are placed under it as they are made.
  cEVENT::SetDateTimeFormat(previous.c_str());
  for (CGAnnotation* box : {&m_title, &m_footer})
    if (box->Node().GetNodeType() == nullptr) box->Node().SetNodeType(NODE_BOX);
  SizeChronologyCell(m_title, width(), kChronologyWrapMargin);
  SizeChronologyCell(m_footer, width(), kChronologyWrapMargin);
  layoutTitle();
  cEVENT::SetDateTimeFormat(format.c_str());

  const std::vector<const CColumnMapColumn*> columns = OrderedDisplayColumns();
  m_rows.clear();
  std::vector<std::string> captions;
  for (const CColumnMapColumn* c : columns) captions.push_back(c->m_strName);
  std::vector<const cEVENT*> events;
  {
    std::vector<CGBaseEvent*> graphics;
    GetGraphicEvents(graphics);
    // Each graphic event is asked for its event once: the order and the
    // rows read the events only.
    events.reserve(graphics.size());
    for (CGBaseEvent* gev : graphics)
      if (const cEVENT* ev = gev->GetEvent()) events.push_back(ev);
  }
  OrderChronologyEvents(events, m_sortProperty, !m_sortAscending);
  // Every cell's text first: the columns' widths depend on all of them.
  std::vector<std::string> texts;
  texts.reserve(events.size() * columns.size());
  ChronologyDateTexts dates(format);
  for (const cEVENT* event : events) {
    const cEVENT& ev = *event;
    for (const CColumnMapColumn* column : columns) {
      switch (column->m_nProperty) {
        case 14: texts.push_back(dates.Of(ev.user_start_date())); break;
        case 15: texts.push_back(ev.duration().IsZero() ? std::string() : dates.Of(ev.user_end_date())); break;
        default: texts.push_back(ev.Get(column->m_nProperty, 2)); break;
      }
    }
  }
  const std::vector<double> widths = ColumnWidths(columns, captions, texts);
  auto header = std::make_unique<CGGridRow>();
  MakeRow(widths, captions.data(), true, RowTextLook(true), *header);
  RowPlacer placer(*this, *header, paginate, events.size() + 1);
  placer.Place(std::move(header));
  const CDeviceTextProperties bodyLook = RowTextLook(false);
  for (std::size_t e = 0; e < events.size(); ++e) {
    auto row = std::make_unique<CGGridRow>();
    MakeRow(widths, texts.data() + e * columns.size(), false, bodyLook, *row);
    placer.Place(std::move(row));
  }
  m_rows = placer.Take();
  cEVENT::SetDateTimeFormat(previous.c_str());

  layoutFooter();
  MakeGridLines(placer.Placed());
  UpdateChartRectFromPlacedRows(placer.Placed());
  PostGatherMetrics();
  ResetVectorCache();
  return true;
}

void CChronology::layoutTitle() { MoveChronologyBox(m_title, GetOuterMargins().left, 0); }

void CChronology::layoutRows(bool paginate) {
  if (m_rows.empty()) return;
  RowPlacer placer(*this, *m_rows.front(), paginate, m_rows.size());
  for (std::unique_ptr<CGGridRow>& row : m_rows) placer.Place(std::move(row));
  m_rows = placer.Take();
}

void CChronology::layoutFooter() {
  const double y = m_rows.empty() ? getTitlePadding(m_title) + m_title.bottom
                                  : m_rows.back()->bounds().bottom + getVerticalRowPadding();
  MoveChronologyBox(m_footer, GetOuterMargins().left, y);
}

void CChronology::ShuffleGridLines() {
  std::vector<PlacedRow> rows;
  rows.reserve(m_rows.size());
  for (const auto& row : m_rows) rows.push_back(PlacedRow{row->bounds(), row->ShowGridline()});
  MakeGridLines(rows);
}

void CChronology::MakeGridLines(const std::vector<PlacedRow>& rows) {
  m_gridLines.clear();
  const double pixel = Penrune::ConvertPix::PixelAsInches().cy;
  const double half = 0.5 * getVerticalRowPadding();
  const CPenStyle pen(0, pixel);
  m_gridLines.reserve(2 * rows.size());
  for (std::size_t i = 1; i < rows.size(); ++i) {
    if (!rows[i].gridline) continue;
    const CTRect<double>& b = rows[i].bounds;
    m_gridLines.emplace_back(b.left, b.top - half, b.right, b.top - half, pen, 0x505050);
    m_gridLines.emplace_back(b.left, b.top - half + pixel, b.right, b.top - half + pixel, pen, 0xC8C8C8);
  }
}

void CChronology::UpdateChartRectFromPlacedRows(const std::vector<PlacedRow>& rows) {
  // The union of the foreground (the background lies under it and is left
  // out), as the engine takes it: rectangles without extent do not count.
  std::optional<CTRect<double>> u;
  auto add = [&u](const CTRect<double>& b) {
    if (!(b.left >= b.right && b.top >= b.bottom)) u = u ? u->Union(b) : b;
  };
  ObjectList foreground;
  getForegroundChartObjects(foreground);
  // The rows come last in the list.
  foreground.resize(foreground.size() - std::min(foreground.size(), m_rows.size()));
  for (CChartObject* o : foreground) add(o->bounds());
  for (const PlacedRow& row : rows) add(row.bounds);
  CTRect<double> r = u.value_or(CTRect<double>());
  // Moves smaller than this are rounding left from earlier moves.
  const auto moved = [](double d) { return std::abs(d) < 1e-9 ? 0.0 : d; };
  const CTRect<double>& margins = GetOuterMargins();
  const double dx = moved(margins.left - r.left), dy = moved(margins.top - r.top);
  if (dx != 0 || dy != 0) {
    ObjectList all;
    getChartObjects(all);
    for (CChartObject* o : all) OffsetChartObject(*o, dx, dy);
    r.OffsetRect(dx, dy);
  }
  set_bounds(CTRect<double>(0, 0, r.right + margins.right, r.bottom + margins.bottom));
}
