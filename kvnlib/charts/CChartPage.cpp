/*
 * Describes the sheet a chart is printed on: a paper from a fixed table, or a custom size,
 * together with margins and orientation. The process-wide default paper is settled once from a
 * printer's device mode or the locale, and each default-constructed page copies its table row. The
 * page size follows from paper and orientation, the inner size takes off the margins, and the page
 * grid divides a chart's size by that inner size. The journal methods store the same fields inside
 * a record that the caller has opened, so they run between the caller's header and trailer.
 */
#include "kvnlib/charts/CChartPage.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "Penrune/ColorCommands.h"
#include "Penrune/ConvertPix.h"
#include "Penrune/PaintCommands.h"
#include "Penrune/PathCommands.h"
#include "Penrune/PenCommands.h"
#include "Penrune/VectorQueue.h"
#include "kvnlib/base/cKVNobject.h"
#include "platform/win/DEVMODEA.h"

namespace {

// The row starts zeroed and the copy stops one short of kNameSize, so a name is terminated and the
// bytes after it are zero. Page comparison covers the whole array and depends on that padding.
constexpr paper_def Row(std::uint32_t code, const char* name, double w, double h) {
  paper_def row{};
  row.code = code;
  for (std::size_t i = 0; name[i] != 0 && i + 1 < paper_def::kNameSize; ++i) row.name[i] = name[i];
  row.width = w;
  row.height = h;
  return row;
}

// Sizes are in inches, upright unless the paper itself is wide, as Ledger is. The first row
// doubles as the fallback for unknown codes, so Letter must stay there.
const paper_def kPapers[] = {
    Row(1, "Letter", 8.5, 11.0),
    Row(2, "Letter Small", 8.5, 11.0),
    Row(3, "Tabloid", 11.0, 17.0),
    Row(4, "Ledger", 17.0, 11.0),
    Row(5, "Legal", 8.5, 14.0),
    Row(6, "Statement", 5.5, 8.5),
    Row(7, "Executive", 7.25, 10.5),
    Row(8, "A3", 11.69, 16.54),
    Row(9, "A4", 8.268, 11.69),
    Row(10, "A4 Small", 8.268, 11.69),
    Row(11, "A5", 5.827, 8.268),
    Row(12, "B4 (JIS)", 9.843, 13.94),
    Row(13, "B5 (JIS)", 7.165, 10.12),
    Row(14, "Folio", 8.5, 13.0),
    Row(15, "Quarto", 8.465, 10.83),
    Row(16, "10x14", 10.0, 14.0),
    Row(17, "11x17", 11.0, 17.0),
    Row(18, "Note", 8.5, 11.0),
    Row(24, "C Sheet", 17.0, 22.0),
    Row(25, "D Sheet", 22.0, 34.0),
    Row(26, "E Sheet", 34.0, 44.0),
    Row(39, "US Standard Fanfold", 14.875, 11.0),
    Row(40, "German Standard Fanfold", 8.5, 12.0),
    Row(41, "German Legal Fanfold", 8.5, 13.0),
    Row(42, "B4 (ISO)", 9.843, 13.9),
    Row(44, "9x11", 9.0, 11.0),
    Row(45, "10x11", 10.0, 11.0),
    Row(46, "15x11", 15.0, 11.0),
    Row(50, "Letter Extra", 9.5, 12.0),
    Row(51, "Legal Extra", 9.5, 15.0),
    Row(52, "Tabloid Extra", 11.69, 18.0),
    Row(53, "A4 Extra", 9.27, 12.69),
    Row(57, "Super A4", 8.93, 14.01),
    Row(58, "Super A3", 12.0, 19.17),
    Row(59, "Letter Plus", 8.5, 12.69),
    Row(60, "A4 Plus", 8.268, 12.99),
    Row(63, "A3 Extra", 12.67, 17.51),
    Row(64, "A5 Extra", 6.85, 9.25),
    Row(65, "B5 (ISO) Extra", 7.95, 10.86),
    Row(66, "A2", 16.54, 23.36),
    Row(256, "Custom", 0.0, 0.0),
};

constexpr std::uint32_t kLetter = 1;
constexpr std::uint32_t kA4 = 9;
constexpr DWORD kPaperSizeField = 0x00000002;  // the device mode marks its paper size

std::once_flag g_defaultPaperOnce;
std::uint32_t g_defaultPaper = kLetter;

}  // namespace

const paper_def* paper_sizes() { return kPapers; }

int paper_sizes_count() { return static_cast<int>(std::size(kPapers)); }

// Codes have gaps (18 is followed by 24), so a code is no index and the table is searched. The
// result points into the static table and stays valid; an unlisted code gives null, which callers
// must handle.
const paper_def* get_paper_def(std::uint32_t code) {
  for (const paper_def& row : kPapers)
    if (row.code == code) return &row;
  return nullptr;
}

// A printer's paper code wins over the locale even when the table lacks it; the page constructor
// then falls back to the first row. The sign is tested before the cast, since a negative code
// would become a huge unsigned one.
std::uint32_t ChooseDefaultPaperType(const DEVMODEA* printer, bool localeMetric) {
  if (printer != nullptr && (printer->dmFields & kPaperSizeField) != 0 && printer->dmPaperSize > 0)
    return static_cast<std::uint32_t>(printer->dmPaperSize);
  // A metric locale without a printer default used to give code 0, which
  // fell back to Letter: metric users get A4.
  return localeMetric ? kA4 : kLetter;
}

bool IsLocaleMetric() {
  static const bool metric = [] {
    // The empty name selects the locale from the environment, in a separate object, so the
    // process's current locale is left alone.
    locale_t loc = ::newlocale(LC_MEASUREMENT_MASK, "", static_cast<locale_t>(0));
    if (!loc) return false;
    const char* m = ::nl_langinfo_l(_NL_MEASUREMENT_MEASUREMENT, loc);
    // The item is a single byte holding the number 1 for metric, not a digit character. It lies in
    // the locale's data, so it is read before the locale is freed.
    const bool isMetric = m != nullptr && m[0] == 1;
    ::freelocale(loc);
    return isMetric;
  }();
  return metric;
}

// Only the first call counts; later ones are ignored, even with another printer. Pages constructed
// before it get Letter.
void InitDefaultPaperType(const DEVMODEA* printerDefaults) {
  std::call_once(g_defaultPaperOnce,
                 [&] { g_defaultPaper = ChooseDefaultPaperType(printerDefaults, IsLocaleMetric()); });
}

std::uint32_t GetDefaultPaperType() { return g_defaultPaper; }

// ---------------------------------------------------------------- CChartPage

CChartPage::CChartPage() : m_margins(0.5, 0.5, 0.5, 0.5) {
  const paper_def* row = get_paper_def(GetDefaultPaperType());
  m_paper = row ? *row : kPapers[0];
}

CChartPage::CChartPage(const CChartPage& other) { *this = other; }

CChartPage& CChartPage::operator=(const CChartPage& other) {
  m_paper = other.m_paper;
  m_margins = other.m_margins;
  m_custom = other.m_custom;
  m_landscape = other.m_landscape;
  return *this;
}

bool operator==(const CChartPage& a, const CChartPage& b) {
  return a.m_paper.code == b.m_paper.code && std::memcmp(a.m_paper.name, b.m_paper.name, paper_def::kNameSize) == 0 &&
         a.m_paper.width == b.m_paper.width && a.m_paper.height == b.m_paper.height && a.m_margins == b.m_margins &&
         a.m_custom == b.m_custom && a.m_landscape == b.m_landscape;
}

// Landscape swaps the sides of custom sizes too: Letter becomes 11 by 8.5.
CTSize<double> CChartPage::page_size() const {
  CTSize<double> s = m_paper.code == paper_def::kCustom ? m_custom : CTSize<double>(m_paper.width, m_paper.height);
  if (m_landscape) std::swap(s.cx, s.cy);
  return s;
}

CTSize<double> CChartPage::inner_page_size() const {
  const CTSize<double> s = page_size();
  const double across = m_margins.left + m_margins.right;
  const double down = m_margins.top + m_margins.bottom;
  // The margins are measured on the portrait sheet.
  double w = s.cx - (m_landscape ? down : across);
  // The margins turn with the sheet. Landscape Letter with 0.5 left and right and 1.0 top and
  // bottom leaves 11 - 2 = 9 across and 8.5 - 1 = 7.5 down.
  double h = s.cy - (m_landscape ? across : down);
  return CTSize<double>(std::max(0.0, w), std::max(0.0, h));
}

// Gives a null pointer when the margins leave no printable area, which also keeps the divisions
// below from a zero divisor. For Letter with the default margins the inner page is 7.5 by 10, so a
// 16 by 9 chart takes three columns and one row.
std::shared_ptr<Penrune::VectorQueue> CChartPage::GetPageGrid(const CTSize<double>& chartSize) const {
  const CTSize<double> inner = inner_page_size();
  const double w = inner.cx, h = inner.cy;
  if (w <= 0 || h <= 0) return {};
  const CTSize<double> pixel = Penrune::ConvertPix::PixelAsInches();
  // Less one pixel's share, so a chart overhanging a page by under a pixel
  // stays on it.
  const long columns = std::max(0L, static_cast<long>(std::ceil(chartSize.cx / w - pixel.cx)));
  const long rows = std::max(0L, static_cast<long>(std::ceil(chartSize.cy / h - pixel.cy)));

  auto q = std::make_shared<Penrune::VectorQueue>();
  auto add = [&](Penrune::VectorCommandPtr c) { q->insert(c, -1); };
  add(std::make_shared<Penrune::SetARGB>(0.66, 0.0, 1.0, 1.0));
  add(std::make_shared<Penrune::SetLineStyle>(1.0));
  add(std::make_shared<Penrune::SetLineWidth>(pixel.cx));
  auto line = [&](double x0, double y0, double x1, double y1) {
    add(std::make_shared<Penrune::MoveTo>(x0, y0));
    add(std::make_shared<Penrune::LineTo>(x1, y1));
    add(std::make_shared<Penrune::Stroke>());
    add(std::make_shared<Penrune::ClearPath>());
  };
  // Counting from 1 draws the right and bottom edge of each page but not the grid's own left and
  // top edges. In the example the verticals stand at 7.5, 15 and 22.5.
  for (long i = 1; i <= columns; ++i) line(i * w, 0, i * w, rows * h);
  for (long i = 1; i <= rows; ++i) line(0, i * h, columns * w, i * h);
  return q;
}

// Starts no record of its own: the values go untagged into the payload the caller has open, so
// their order and widths must match jread exactly. After a failure part of them may already be
// written, and the caller has to abandon its record.
bool CChartPage::jwrite(JOURNAL_OPERATIONS) const {
  if (!cKVNobject::IsJournalOpen()) return true;
  return cKVNobject::writeU32(m_paper.code) && cKVNobject::writeBytes(m_paper.name, paper_def::kNameSize) &&
         cKVNobject::writeF64(m_paper.width) && cKVNobject::writeF64(m_paper.height) &&
         cKVNobject::writeF64(m_margins.left) && cKVNobject::writeF64(m_margins.top) &&
         cKVNobject::writeF64(m_margins.right) && cKVNobject::writeF64(m_margins.bottom) &&
         cKVNobject::writeF64(m_custom.cx) && cKVNobject::writeF64(m_custom.cy) && cKVNobject::writeBool(m_landscape);
}

bool CChartPage::jread(JOURNAL_OPERATIONS&) {
  if (!cKVNobject::IsJournalOpen()) return true;
  // Everything is read into locals first, so a read that fails half-way leaves the page as it was.
  paper_def paper{};
  CTRect<double> margins;
  CTSize<double> custom;
  bool landscape = false;
  if (!cKVNobject::readU32(paper.code) || !cKVNobject::readBytes(paper.name, paper_def::kNameSize) ||
      !cKVNobject::readF64(paper.width) || !cKVNobject::readF64(paper.height) || !cKVNobject::readF64(margins.left) ||
      !cKVNobject::readF64(margins.top) || !cKVNobject::readF64(margins.right) ||
      !cKVNobject::readF64(margins.bottom) || !cKVNobject::readF64(custom.cx) || !cKVNobject::readF64(custom.cy) ||
      !cKVNobject::readBool(landscape))
    return false;
  paper.name[paper_def::kNameSize - 1] = 0;  // always terminated
  m_paper = paper;
  m_margins = margins;
  m_custom = custom;
  m_landscape = landscape;
  return true;
}
