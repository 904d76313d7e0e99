// The chronology: a small document listed as rows under the title, the
// separators between rows, rows split at Letter page ends, the columns it
// chooses, its journal image, and the drawing as an approved picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ChartFixture.h"
#include "Penrune/BmpPainter.h"
#include "Penrune/ConvertPix.h"
#include "Penrune/TextInfo.h"
#include "Penrune/TextOut.h"
#include "Penrune/VectorQueue.h"
#include "kvnlib/charts/CChronology.h"
#include "kvnlib/charts/ChronologyDateTexts.h"
#include "kvnlib/charts/ChartPublishing.h"
#include "kvnlib/model/CGraphicEvs.h"
#include "kvnlib/objects/CGEVENT.h"
#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/DesktopDC.h"
#include "testsupport/GoldenImage.h"

namespace {

constexpr double kChronEps = 1e-9;

std::string ChronData(const std::string& name) { return std::string(KVN_TEST_DATA_DIR) + "/" + name; }

std::vector<std::string> RowTexts(const CGGridRow& row) {
  std::vector<std::string> out;
  for (const CGAnnotation& cell : row.annotations()) out.push_back(cell.Text().GetText());
  return out;
}

// The lines of a text wrapped into width pixels in the font, on the given
// context or (null) on the shared screen context.
std::vector<std::vector<double>> ChronologyWrapOn(kvn::gdi::DeviceContext* dc, const LOGFONTA& font,
                                                  const std::string& text, double width, bool breakWords) {
  Penrune::TextInfo info(font, dc);
  CTRect<double> rect(0, 0, width, 0);
  TEXTOUT::CLineDescArray lines;
  TEXTOUT::word_wrap(info.initializeDC(), text.c_str(), static_cast<long>(text.size()), rect, true, breakWords,
                     &lines, true);
  info.restoreDC();
  std::vector<std::vector<double>> out{{rect.right, rect.bottom}};
  for (const TEXTOUT::CLineDesc& line : lines)
    out.push_back({static_cast<double>(line.First()), static_cast<double>(line.Last()), line.Width(),
                   line.Height(), static_cast<double>(line.Dpi())});
  return out;
}

class Chronology : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    cKVNobjectDisableJournal quiet;
    ASSERT_NE(list_.Charts().Add(KvnTypes::KVN_RT_CHRONOLOGY, -1), nullptr);
    UseLetter();
  }

  // The process's default paper is another test's to change: Letter here.
  void UseLetter() {
    const paper_def* letter = get_paper_def(1);
    ASSERT_NE(letter, nullptr);
    Chron().GetPage().set_paper_def(*letter);
  }

  CChronology& Chron() { return *list_.Charts()[1].GetChron(); }

  void SmallDocument() {
    Add("Design", Date(2024, 1, 8), Date(2024, 2, 20), "Work");
    Add("Build", Date(2024, 2, 12), Date(2024, 4, 30), "Work");
    Add("Launch", Date(2024, 6, 3), CFuzzyDateTime(), "Work");  // no duration
    Add("Trip to Lyon", Date(2024, 3, 4), Date(2024, 3, 15), "Travel");
    Add("Holiday", Date(2024, 7, 1), Date(2024, 7, 26));
  }

  // count events a year apart; event i's notes have first + (i % 5) * step
  // words.
  void EventsWithNotes(int count, int first, int step) {
    for (int i = 0; i < count; ++i) {
      cEVENT& e = Add(("Event " + std::to_string(i + 1)).c_str(), Date(2000 + i, 1, 1), Date(2000 + i, 6, 1));
      cKVNobjectDisableJournal quiet;
      std::string notes;
      for (int w = 0; w < first + (i % 5) * step; ++w) notes += "word" + std::to_string(w) + " ";
      e.Set(6, notes.c_str());
    }
  }

  CChronology& LaidOut(bool paginate = true) {
    CChronology& chart = Chron();
    chart.SetEventArray(&list_, false);
    chart.Init(nullptr, CReportEngine::GetDefaultChartSize(), CReportEngine::GetDefaultChartSize());
    chart.Create(paginate);
    return chart;
  }

  // The chart as a picture: white under the drawing.
  std::unique_ptr<kvn::gdi::Bitmap> Picture(CChronology& chart, const CTRect<double>& area) {
    auto q = std::make_shared<Penrune::VectorQueue>();
    q->insert(chart.asVector(), -1);
    chart.addBackground(*q);
    std::unique_ptr<kvn::gdi::Bitmap> bmp;
    Penrune::BmpPainter painter(*q);
    EXPECT_EQ(painter.draw(bmp, area), 1);
    return bmp;
  }
};

TEST(ChronologyMeasuring, TextsWrapOnAHeldScreenContextAsOnAFreshOne) {
  // A layout holds the screen context while it wraps its cells: every
  // wrap then measures on the context the wraps before it used. A table of
  // texts, fonts, widths and breaking rules wrapped on it, in turn, must
  // give the lines a context made afresh for each wrap gives.
  static const char* const kWords[] = {"note", "Event", "a", "Chronology", "W", "iiii", "x-y", "2024",
                                       "Supercalifragilisticexpialidocious", "\u00e9t\u00e9", "  ", "\t"};
  static const char* const kFaces[] = {"Arial", "Times New Roman", "Courier New"};
  struct HeldScreen {
    kvn::gdi::DeviceContext* dc = getDesktopDC();
    ~HeldScreen() { releaseDesktopDC(); }
  } held;
  ASSERT_NE(held.dc, nullptr);
  int wrapped = 0;  // texts that took more than one line
  for (int i = 0; i < 360; ++i) {
    std::string text;
    for (int w = 0; w < 1 + (i * 7) % 19; ++w) {
      if (w > 0) text += (i + w) % 9 == 0 ? "\n" : " ";
      text += kWords[(i * 5 + w * 3) % 12];
    }
    LOGFONTA font{};
    std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", kFaces[i % 3]);
    font.lfHeight = 6 + (i * 3) % 20;
    font.lfWeight = i % 4 == 0 ? 700 : 400;
    font.lfItalic = static_cast<BYTE>(i % 5 == 0);
    const double width = 8.0 + (i * 13) % 400;
    const bool breakWords = i % 2 == 0;
    kvn::gdi::Bitmap pixel(1, 1, kvn::gdi::PixelFormat::RGB32);
    kvn::gdi::DeviceContext fresh(&pixel, held.dc->LogPixelsX(), held.dc->LogPixelsY());
    const auto lines = ChronologyWrapOn(nullptr, font, text, width, breakWords);
    EXPECT_EQ(lines, ChronologyWrapOn(&fresh, font, text, width, breakWords))
        << "case " << i << ": \"" << text << "\"";
    if (lines.size() > 2) ++wrapped;
  }
  EXPECT_GT(wrapped, 60);
}

TEST_F(Chronology, ListsTheEventsUnderAnUntitledTitleWithTheirColumns) {
  SmallDocument();
  CChronology& chart = LaidOut();
  EXPECT_EQ(chart.GetTitle().Text().GetText(), "Untitled");
  EXPECT_EQ(chart.GetTitle().Text().GetAlignment(), DIR_CENTER);
  EXPECT_EQ(chart.GetFooter().Text().GetAlignment(), DIR_LEFT);

  ASSERT_EQ(chart.RowCount(), 6);
  EXPECT_EQ(RowTexts(chart.GetRow(0)), (std::vector<std::string>{"Event", "Start", "End", "Category", "Notes"}));
  // In the order of the event grid; an event without duration has no end.
  EXPECT_EQ(RowTexts(chart.GetRow(1))[0], "Design");
  EXPECT_EQ(RowTexts(chart.GetRow(4))[0], "Launch");
  EXPECT_EQ(RowTexts(chart.GetRow(4))[2], "");
  EXPECT_NE(RowTexts(chart.GetRow(1))[2], "");

  // Rows stand one vertical row padding apart, under the title padding,
  // cells one column gap apart, all on the left margin.
  const double padding = chart.getVerticalRowPadding();
  EXPECT_NEAR(padding, 18.0 / 96, kChronEps);
  EXPECT_NEAR(chart.GetRow(0).bounds().top - chart.GetTitle().bottom, chart.getTitlePadding(chart.GetTitle()),
              kChronEps);
  for (int i = 1; i < chart.RowCount(); ++i)
    EXPECT_NEAR(chart.GetRow(i).bounds().top, chart.GetRow(i - 1).bounds().bottom + padding, kChronEps) << i;
  const CGGridRow header = chart.GetRow(0);
  for (int c = 1; c < header.annotations().Length(); ++c)
    EXPECT_NEAR(header.annotations()[c].left, header.annotations()[c - 1].right + chart.ColumnGap(), 1e-6);
  EXPECT_NEAR(header.bounds().left, chart.GetOuterMargins().left, kChronEps);
  EXPECT_NEAR(header.bounds().right - header.bounds().left, chart.width(), 1e-6);
  // The footer follows the last row.
  EXPECT_NEAR(chart.GetFooter().top, chart.GetRow(5).bounds().bottom + padding, kChronEps);

  // Out-of-range rows are empty, not a read past the list.
  EXPECT_EQ(chart.GetRow(-1).annotations().Length(), 0);
  EXPECT_EQ(chart.GetRow(6).annotations().Length(), 0);
}

TEST_F(Chronology, EveryRowButTheHeaderHasADarkAndALightSeparatorAbove) {
  SmallDocument();
  CChronology& chart = LaidOut();
  const double pixel = Penrune::ConvertPix::PixelAsInches().cy;
  const auto& lines = chart.GridLines();
  ASSERT_EQ(lines.size(), 2u * (chart.RowCount() - 1));
  for (int i = 1; i < chart.RowCount(); ++i) {
    const CTRect<double> b = chart.GetRow(i).bounds();
    const GGridLine& dark = lines[2 * (i - 1)];
    const GGridLine& light = lines[2 * (i - 1) + 1];
    EXPECT_EQ(dark.getColor(), 0x505050u);
    EXPECT_EQ(light.getColor(), 0xC8C8C8u);
    EXPECT_NEAR(dark.start().y, b.top - 0.5 * chart.getVerticalRowPadding(), kChronEps);
    EXPECT_NEAR(light.start().y, dark.start().y + pixel, kChronEps);
    EXPECT_NEAR(dark.start().x, b.left, kChronEps);
    EXPECT_NEAR(dark.end().x, b.right, kChronEps);
    EXPECT_NEAR(dark.getWidth(), pixel, kChronEps);
  }
}

TEST_F(Chronology, SixtyEventsOnLetterContinueExactlyAtThePageBoundary) {
  // Long notes make rows several lines high, so that page ends cut rows.
  EventsWithNotes(60, 12, 10);
  CChronology& chart = LaidOut(true);
  const double page = chart.GetPage().inner_page_size().cy;
  ASSERT_NEAR(page, 10.0, kChronEps);  // Letter less half-inch margins
  const double top = chart.GetOuterMargins().top;  // the layout moved down by it
  int continuations = 0;
  int pagesSeen = 1;
  for (int i = 1; i < chart.RowCount(); ++i) {
    const CTRect<double> b = chart.Row(i)->bounds();
    const int pageOfTop = static_cast<int>((b.top - top + 1e-9) / page);
    // No row reaches past the end of the page it starts on.
    EXPECT_LE(b.bottom - top, (pageOfTop + 1) * page + 1e-9) << i;
    pagesSeen = std::max(pagesSeen, pageOfTop + 1);
    const double boundary = pageOfTop * page + top;
    if (pageOfTop > 0 && std::abs(b.top - boundary) < 1e-9) {
      ++continuations;
      // The upper part ends its page; the rest continues right here.
      EXPECT_LT(chart.Row(i - 1)->bounds().bottom, boundary);
    }
  }
  EXPECT_GT(pagesSeen, 1);
  EXPECT_GT(continuations, 0);
  EXPECT_GT(chart.RowCount(), 61);  // the split rows count twice

  // Without pagination no row is split.
  CChronology& whole = LaidOut(false);
  EXPECT_EQ(whole.RowCount(), 61);
}

TEST_F(Chronology, RowsDrawnAsOneRunLookAsEachRowDrawnByItself) {
  // Rows of one to five lines, split at page ends, with the bold header.
  EventsWithNotes(45, 4, 9);
  CChronology& chart = LaidOut(true);
  ASSERT_GT(chart.RowCount(), 46);  // some rows were split
  auto together = std::make_shared<Penrune::VectorQueue>();
  chart.addRowVectors(together);
  // The engine's drawing of the same rows, each by itself.
  CReportEngine::ObjectList objects;
  chart.getForegroundChartObjects(objects);
  ASSERT_GE(objects.size(), static_cast<std::size_t>(chart.RowCount()));
  const CReportEngine::ObjectList rows(objects.end() - chart.RowCount(), objects.end());
  auto alone = std::make_shared<Penrune::VectorQueue>();
  chart.addChartObjectVectors(rows, alone);
  const CTSize<double> page = chart.GetPage().inner_page_size();
  for (int k = 0; k < 3; ++k) {
    const CTRect<double> area(0, k * page.cy, page.cx, (k + 1) * page.cy);
    std::unique_ptr<kvn::gdi::Bitmap> a, b;
    Penrune::BmpPainter(*together).draw(a, area);
    Penrune::BmpPainter(*alone).draw(b, area);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    const std::uint8_t* bits = a->Bits();
    EXPECT_TRUE(std::any_of(bits, bits + a->Stride() * a->GetHeight(), [](std::uint8_t v) { return v != 0; }))
        << "page " << k + 1 << " shows text";
    EXPECT_TRUE(kvn::test::ImagesMatch(*a, *b, {0, 0.0})) << "page " << k + 1;
  }
  // Neighbouring rows share their blocks: fewer moves spanning extents.
  EXPECT_LT(together->numPoints(), alone->numPoints());
}

TEST_F(Chronology, ARowWhoseFirstLineFitsNoPageStillMovesOnLineByLine) {
  // A bottom reserve deeper than a whole page: not even one line fits above
  // it on an empty page. Every line must still be placed, at least one per
  // page, and nothing lost.
  Add("First", Date(2001, 1, 1), Date(2001, 2, 1));
  cEVENT& e = Add("Second", Date(2002, 1, 1), Date(2002, 2, 1));
  {
    cKVNobjectDisableJournal quiet;
    e.Set(6, "one two three four five six seven eight nine ten eleven twelve thirteen fourteen");
  }
  CChronology& chart = LaidOut(true);
  const int lines = [&] {
    int n = 0;
    for (int i = 0; i < chart.RowCount(); ++i)
      for (const CGAnnotation& cell : chart.Row(i)->annotations()) n += cell.Text().GetLines().Length();
    return n;
  }();
  CTRect<double> margins = chart.GetOuterMargins();
  margins.bottom = chart.GetPage().inner_page_size().cy + 1;
  chart.SetOuterMargins(margins);
  chart.layoutRows(true);
  int placed = 0;
  std::string joined;
  for (int i = 0; i < chart.RowCount(); ++i)
    for (const CGAnnotation& cell : chart.Row(i)->annotations()) {
      placed += cell.Text().GetLines().Length();
      joined += cell.Text().GetText();
    }
  EXPECT_EQ(placed, lines);
  EXPECT_NE(joined.find("First"), std::string::npos);
  EXPECT_NE(joined.find("fourteen"), std::string::npos);
  // One page per line of the tallest cells at most: every row was cut.
  EXPECT_GT(chart.RowCount(), 3);
  for (int i = 1; i < chart.RowCount(); ++i) EXPECT_GT(chart.GetRow(i).bounds().top, chart.GetRow(i - 1).bounds().top);
}

TEST_F(Chronology, RememberedDateTextsReadAsTextsMadeAfresh) {
  // Entered dates of every kind (a year, a month, a day, a span, with a
  // time, a time span, or the present), many of them repeated, in the
  // chart's formats: each remembered text is the text made afresh.
  static const std::int64_t kYears[] = {-753, 1, 1066, 1999, 2000, 2024, 12345};
  std::vector<CFuzzyDateTime> dates;
  for (int i = 0; i < 330; ++i) {
    const int k = i * 17 % 110;  // the table repeats each date three times
    BIGDATE low(kYears[k % 7], static_cast<std::uint8_t>((k / 7) % 3 == 0 ? 0 : 1 + k % 12),
                static_cast<std::uint8_t>((k / 7) % 3 == 2 ? 1 + k % 28 : 0));
    BIGDATE high = low;
    high.year += k % 4 == 0 ? 1 : 0;
    BIGTIME lowTime, highTime;
    if (k % 5 == 1) lowTime.Set(9, 30, 0, 0);
    if (k % 5 == 2) {
      lowTime.Set(23, 5, 59, 0);
      highTime.Set(1, 0, 0, 0);
      highTime.dayCarry = 1;
    }
    if (k % 5 == 3) lowTime.SetHour(14);
    const bool span = k % 3 == 1;
    dates.emplace_back(&low, &lowTime, span ? &high : nullptr, &highTime);
  }
  dates.emplace_back(&CFuzzyDate::PresentValue.GetLow(), nullptr, nullptr, nullptr);
  dates.emplace_back();  // nothing entered
  CChronology& chart = Chron();
  for (const bool use24 : {false, true}) {
    chart.SetUse24Hour(use24);
    ChronologyDateTexts texts(chart.RowDateTimeFormat());
    int shown = 0;
    for (std::size_t i = 0; i < dates.size(); ++i) {
      const std::string made = texts.Plain(dates[i]);
      EXPECT_EQ(texts.Of(dates[i]), made) << "date " << i << (use24 ? ", 24-hour" : "");
      if (!made.empty()) ++shown;
    }
    // Each entered date is remembered once, the present never.
    EXPECT_LE(texts.Distinct(), 111u);
    EXPECT_GT(texts.Distinct(), 60u);
    EXPECT_GE(shown, 331);
  }
}

TEST_F(Chronology, TwentyFourHourTimeShowsHoursWithoutDayHalves) {
  CChronology& chart = Chron();
  const struct {
    const char* format;
    bool use24;
    const char* shown;
  } cases[] = {
      {"%d %b %Y %#I:%M %p", true, "%d %b %Y %H:%M"},
      {"%d %b %Y %I:%M %p", true, "%d %b %Y %H:%M"},
      {"%I:%M:%S %N", true, "%H:%M:%S"},
      {"%d %b %Y %I:%M %p", false, "%d %b %Y %I:%M %p"},
  };
  for (const auto& c : cases) {
    chart.SetBrosDateTimeFormat(c.format, false);
    chart.SetUse24Hour(c.use24);
    EXPECT_EQ(chart.RowDateTimeFormat(), c.shown) << c.format;
  }
}

TEST_F(Chronology, ColumnsFollowTheGridAndRemovingNothingIsNoUndoStep) {
  CColumnMap grid;
  auto column = [&](int id, const char* name, int place, bool shown, int after = -1) {
    CColumnMapColumn c;
    c.m_nProperty = id;
    c.m_strName = name;
    c.m_nColumn = place;
    c.m_bShown = shown ? 1 : 0;
    c.m_nAfter = after;
    c.m_fWidth = 100;
    grid[id] = c;
  };
  column(8, "", 0, true);
  column(4, "Event", 1, true);
  column(14, "Start", 2, true);
  column(9, "Category", 3, true);
  column(5, "Place", CColumnMapColumn::kNoPlace, false, 4);  // hidden, follows Event
  CChronology& chart = Chron();
  chart.set_columns(grid);
  chart.SetDisplayColumns({77, 99});  // none of them exists: the grid's visible ones
  LaidOut();
  EXPECT_EQ(chart.GetDisplayColumns(), (std::vector<int>{4, 8, 9, 14}));
  EXPECT_EQ(RowTexts(chart.GetRow(0)), (std::vector<std::string>{"Event", "Start", "Category"}));  // never 8

  chart.SetDisplayColumns({4, 5, 14});  // the hidden Place right after Event
  LaidOut();
  EXPECT_EQ(RowTexts(chart.GetRow(0)), (std::vector<std::string>{"Event", "Place", "Start"}));

  (void)Records();
  chart.removeDisplayColumn(3);  // no such position
  chart.removeDisplayColumn(-1);
  chart.addDisplayColumn(-3);
  EXPECT_EQ(Records(), 0);
  EXPECT_EQ(chart.GetDisplayColumns().size(), 3u);
  chart.removeDisplayColumn(1);  // one undo step: a before- and an after-image
  EXPECT_EQ(Records(), 2);
  EXPECT_EQ(chart.GetDisplayColumns(), (std::vector<int>{4, 14}));
}

TEST_F(Chronology, TheHiddenEventFilterAsksThisChart) {
  cEVENT& shown = Add("Shown", Date(2001, 1, 1), Date(2001, 2, 1));
  cEVENT& hiddenHere = Add("Hidden here", Date(2002, 1, 1), Date(2002, 2, 1));
  hiddenHere.SetUseable(1, EV_NOT_USEABLE);  // still shown on the bar chart (0)
  CChronology& chart = LaidOut();
  ARRAY<cEVENT*> in, out;
  in.Insert(&shown, -1);
  in.Insert(&hiddenHere, -1);
  chart.FilterOutHiddenEvents(in, out);
  ASSERT_EQ(out.Length(), 1);
  EXPECT_EQ(out[0], &shown);
}

TEST_F(Chronology, TheImageCarriesColumnsAndOrder) {
  CChronology& chart = Chron();
  chart.SetDisplayColumns({4, 14, 15});
  chart.SetSortProperty(14);
  chart.SetSortAscending(false);
  chart.jstartTransaction();
  ASSERT_TRUE(chart.jwrite(JOURNAL_OPERATIONS::ChangeBefore));
  chart.SetDisplayColumns({9});
  chart.SetSortProperty(18);
  chart.SetSortAscending(true);
  ASSERT_TRUE(chart.rewind());
  JOURNAL_OPERATIONS op;
  std::uint16_t type;
  ASSERT_TRUE(chart.startRead(op, type));
  ASSERT_TRUE(chart.jread(op));
  EXPECT_EQ(chart.GetDisplayColumns(), (std::vector<int>{4, 14, 15}));
  EXPECT_EQ(chart.GetSortProperty(), 14);
  EXPECT_FALSE(chart.GetSortAscending());

  CChronology copy;
  EXPECT_EQ(copy.Copy(&chart), &copy);
  EXPECT_EQ(copy.GetSortProperty(), 14);
  EXPECT_EQ(copy.Copy(&Bar()), nullptr);
}

TEST_F(Chronology, DescendingOrderByStart) {
  SmallDocument();
  CChronology& chart = Chron();
  chart.SetSortProperty(14);
  chart.SetSortAscending(false);
  LaidOut();
  std::vector<std::string> titles;
  for (int i = 1; i < chart.RowCount(); ++i) titles.push_back(RowTexts(chart.GetRow(i))[0]);
  EXPECT_EQ(titles, (std::vector<std::string>{"Holiday", "Launch", "Trip to Lyon", "Build", "Design"}));
}

TEST_F(Chronology, GridPositionOrdersRowsKeepingTiesInDateOrderBothWays) {
  // Dates in insertion order, so that the usable events (in date order)
  // are in insertion order too; positions with ties.
  const int positions[] = {3, 1, 3, 0, 2, 1};
  std::vector<cEVENT*> events;
  for (int i = 0; i < 6; ++i)
    events.push_back(&Add(("E" + std::to_string(i + 1)).c_str(), Date(2001 + i, 1, 1), Date(2001 + i, 2, 1)));
  for (int i = 0; i < 6; ++i) events[static_cast<std::size_t>(i)]->SetGridPos(positions[i]);
  const struct {
    bool ascending;
    std::vector<std::string> titles;
  } kCases[] = {
      {true, {"E4", "E2", "E6", "E5", "E1", "E3"}},
      {false, {"E1", "E3", "E5", "E2", "E6", "E4"}},
  };
  for (const auto& c : kCases) {
    CChronology& chart = Chron();
    chart.SetSortProperty(CChronology::kGridPositionProperty);
    chart.SetSortAscending(c.ascending);
    LaidOut();
    std::vector<std::string> titles;
    for (int i = 1; i < chart.RowCount(); ++i) titles.push_back(RowTexts(chart.GetRow(i))[0]);
    EXPECT_EQ(titles, c.titles) << c.ascending;
  }
}

TEST_F(Chronology, PublishesThroughTheChartStack) {
  SmallDocument();
  auto q = LayoutChartAsVector(list_, 1);
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(Chron().RowCount(), 6);
  EXPECT_EQ(Chron().GetTitle().Text().GetText(), "Untitled");
  EXPECT_GT(q->bounds().Height(), 1.0);
}

TEST_F(Chronology, ASecondLayoutChangesNothing) {
  SmallDocument();
  auto first = LayoutChartAsVector(list_, 1);
  ASSERT_NE(first, nullptr);
  const CTRect<double> bounds = Chron().bounds();
  const CTRect<double> title = Chron().GetTitle().bounds();
  const CTRect<double> rows = Chron().Row(Chron().RowCount() - 1)->bounds();
  auto second = LayoutChartAsVector(list_, 1);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Chron().GetTitle().bounds(), title);
  EXPECT_EQ(Chron().Row(Chron().RowCount() - 1)->bounds(), rows);
  EXPECT_EQ(Chron().bounds(), bounds);
}

TEST_F(Chronology, DrawingAsApproved) {
  SmallDocument();
  CChronology& chart = LaidOut();
  auto bmp = Picture(chart, chart.bounds());
  ASSERT_NE(bmp, nullptr);
  EXPECT_TRUE(kvn::test::MatchesGoldenImage(*bmp, ChronData("chronology/small_document.png"), {8, 0.002}));
}

TEST_F(Chronology, TheExampleEventsFirstPageAsApproved) {
  ASSERT_NO_FATAL_FAILURE(ImportExamples());
  {
    cKVNobjectDisableJournal quiet;
    if (list_.Charts().Length() < 2) {
      ASSERT_NE(list_.Charts().Add(KvnTypes::KVN_RT_CHRONOLOGY, -1), nullptr);
    }
  }
  ASSERT_NE(list_.Charts()[1].GetChron(), nullptr);
  UseLetter();
  for (int i = 0; i < list_.Length(); ++i) list_[i].SetUseable(1, EV_IS_USEABLE);
  CChronology& chart = LaidOut();
  EXPECT_GT(chart.RowCount(), 337);
  const CTSize<double> page = chart.GetPage().inner_page_size();
  auto bmp = Picture(chart, CTRect<double>(0, 0, page.cx, page.cy));
  ASSERT_NE(bmp, nullptr);
  EXPECT_TRUE(kvn::test::MatchesGoldenImage(*bmp, ChronData("chronology/examples_page1.png"), {8, 0.002}));
}

}  // namespace
