// Table rows: fitting cell texts into their columns, finding the column
// under a point, the sort mark of a header, and the row's journal image.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "Penrune/VectorQueue.h"
#include "kvnlib/model/CEventRecordDesc.h"
#include "kvnlib/model/cEVENT.h"
#include "kvnlib/objects/CGGridRow.h"
#include "kvnlib/objects/CGGridRowCellFit.h"
#include "kvnlib/objects/CGGridRowCellLayout.h"
#include "kvnlib/tests/objects/TableTestSupport.h"
#include "platform/win/Utf8.h"

namespace {

using kvn::objects::CellFit;
using kvn::objects::CellWrap;
using kvn::objects::CharacterOffsets;
using kvn::objects::FitCellText;

// Lines of `perLine` characters each, every character one unit wide: a
// stand-in for the text layout whose answers are easy to work out.
kvn::objects::CellWrapper FixedWidthWrap(int perLine, int* calls = nullptr) {
  return [perLine, calls](const std::string& text) {
    if (calls) ++*calls;
    CellWrap w;
    const int n = static_cast<int>(CharacterOffsets(text).size()) - 1;
    for (int first = 0; first < n; first += perLine) w.lines.push_back({first, std::min(n, first + perLine) - 1});
    return w;
  };
}

struct FitCase {
  const char* name;
  std::string text;
  int perLine;
  int maxLines;
  std::string expected;
};

TEST(GridRowCellFit, CutsToTheLongestPrefixThatFits) {
  const std::string e = "\xC3\xA9";  // é, two bytes
  const FitCase cases[] = {
      {"fits whole", "abc", 5, 1, "abc"},
      {"one line", "abcdefghij", 6, 1, "abc..."},
      {"two lines", "abcdefghijkl", 5, 2, "abcdefg..."},
      {"three allowed, two used", "abcdefghij", 6, 3, "abcdefghij"},
      // Multibyte characters are kept or dropped whole.
      {"utf-8", e + e + e + e + e + e + e, 5, 1, e + e + "..."},
      // Nothing fits: the cut stops at one past the line's first character.
      {"nothing fits", "abcdef", 2, 1, "ab..."},
      {"nothing fits on line 2", "abcdefgh", 3, 2, "abcde..."},
      // A line of one character leaves nothing to cut.
      {"single character line", "abc", 1, 1, "abc"},
      {"empty", "", 4, 1, ""},
  };
  for (const FitCase& c : cases) {
    const CellFit fit = FitCellText(c.text, c.maxLines, FixedWidthWrap(c.perLine));
    EXPECT_EQ(fit.text, c.expected) << c.name;
    EXPECT_EQ(fit.cut, fit.text != c.text) << c.name;
    EXPECT_TRUE(kvn::utf8::IsValid(fit.text)) << c.name;
  }
}

TEST(GridRowCellFit, FindsTheCutInLogarithmicallyManyWraps) {
  // A cut that keeps 30 of 20,000 characters: one wrap per removed
  // character would be thousands.
  int calls = 0;
  const std::string note(20000, 'x');
  const CellFit fit = FitCellText(note, 1, FixedWidthWrap(33, &calls));
  EXPECT_EQ(fit.text, std::string(30, 'x') + "...");
  EXPECT_EQ(fit.wraps, calls);
  EXPECT_LE(calls, 2 + static_cast<int>(std::ceil(std::log2(33.0))) + 1);
}

TEST(GridRowCellFit, OffsetsCountCharactersNotBytes) {
  EXPECT_EQ(CharacterOffsets("a\xC3\xA9z"), (std::vector<std::size_t>{0, 1, 3, 4}));
  // Not UTF-8: one character per byte, as the layout reads such text.
  EXPECT_EQ(CharacterOffsets("a\xE9z"), (std::vector<std::size_t>{0, 1, 2, 3}));
  EXPECT_EQ(CharacterOffsets(""), (std::vector<std::size_t>{0}));
}

class GridRow : public kvn::test::LibraryFixture {
 protected:
  // A row of cells of the given widths, built as a header.
  static CGGridRow Header(const std::vector<double>& widths, const std::vector<std::string>& titles) {
    std::vector<GGridColumn> columns;
    for (std::size_t i = 0; i < widths.size(); ++i)
      columns.emplace_back(static_cast<std::uint32_t>(100 + i), titles[i], widths[i], 1, 0);
    CGGridRow row;
    const LOGFONTA font = kvn::test::tables::Font("Arial", 10);
    row.Look().text.SetFont(&font);
    row.Build(columns);
    return row;
  }
};

TEST_F(GridRow, AnEmptyRowHasNothing) {
  CGGridRow row;
  EXPECT_EQ(row.bounds(), CTRect<double>());
  EXPECT_EQ(row.Height(), 0);
  EXPECT_EQ(row.LineHeight(), 0);
  EXPECT_EQ(row.WhichColumn(0.0), -1);
  EXPECT_TRUE(row.IsEmpty());
  EXPECT_EQ(row.GetLineHeight(), 0);
}

TEST_F(GridRow, CellsSitSideBySideAndLongTitlesEndInDots) {
  const std::string longTitle = "A title far longer than one inch of ten-point text can hold";
  CGGridRow row = Header({1.0, 0.75, 2.0}, {"Start", longTitle, "\xC3\x84rger \xC3\xBC" "ber \xC3\x96l und Wasser"});
  ASSERT_EQ(row.annotations().Length(), 3);
  EXPECT_DOUBLE_EQ(row.annotations()[0].left, 0.0);
  EXPECT_DOUBLE_EQ(row.annotations()[1].left, 1.0);
  EXPECT_DOUBLE_EQ(row.annotations()[2].left, 1.75);
  EXPECT_DOUBLE_EQ(row.annotations()[2].right, 3.75);
  EXPECT_EQ(row.annotations()[0].Text().GetText(), "Start");

  const std::string cut = row.annotations()[1].Text().GetText();
  ASSERT_GE(cut.size(), 4u);
  EXPECT_EQ(cut.substr(cut.size() - 3), "...");
  EXPECT_EQ(longTitle.compare(0, cut.size() - 3, cut, 0, cut.size() - 3), 0);
  // It holds one line and fits the column.
  EXPECT_LE(row.annotations()[1].Text().Width(), 0.75 + 1e-9);
  EXPECT_NEAR(row.annotations()[1].Height(), row.annotations()[0].Height(), 1e-9);
  EXPECT_TRUE(kvn::utf8::IsValid(row.annotations()[2].Text().GetText()));

  EXPECT_GT(row.Height(), 0);
  EXPECT_NEAR(row.GetLineHeight(), 10.0 / 72.0, 1e-12);
  EXPECT_GT(row.LineHeight(), 0);
  EXPECT_FALSE(row.IsEmpty());
}

// A row built again for new column widths (as every layout does, and a
// first layout twice) ends as a row built afresh at those widths, whether
// its cells kept their wrapped lines or were wrapped anew.
TEST_F(GridRow, BuiltAgainAtNewWidthsItEqualsARowBuiltAfresh) {
  const std::string longTitle = "A title far longer than one inch of ten-point text can hold";
  const struct {
    const char* name;
    std::vector<std::string> titles;
    std::vector<double> before, after;
    int maxLines;
    bool bold;  // the second build in another font
  } cases[] = {
      {"narrower, room to spare", {"ID", "Event 12", "08 Jan 2024"}, {3, 3, 3}, {0.4, 2, 1.6}, 1, false},
      {"wider", {"ID", "Event 12", "08 Jan 2024"}, {0.4, 2, 1.6}, {3, 3, 3}, 1, false},
      // The line then fills its area: wrapped anew.
      {"just as wide as the text", {"Event 12", "x"}, {3, 3}, {0.62, 0.3}, 1, false},
      {"cut before, whole after", {longTitle, "b"}, {1, 1}, {6, 1}, 1, false},
      {"whole before, cut after", {longTitle, "b"}, {6, 1}, {1, 1}, 1, false},
      {"two lines", {longTitle, "b"}, {2, 1}, {2.5, 1}, 2, false},
      {"another font", {"ID", "Event 12"}, {3, 3}, {2, 2}, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto columns = [&](const std::vector<double>& widths) {
      std::vector<GGridColumn> out;
      for (std::size_t i = 0; i < widths.size(); ++i)
        out.emplace_back(static_cast<std::uint32_t>(100 + i), c.titles[i], widths[i], c.maxLines, 0);
      return out;
    };
    const LOGFONTA plain = kvn::test::tables::Font("Arial", 10);
    const LOGFONTA bold = kvn::test::tables::Font("Arial", 10, 700);
    CGGridRow again;
    again.Look().text.SetFont(&plain);
    again.Build(columns(c.before));
    // As a layout leaves it: moved and made taller.
    again.Offset(1.25, 2.5);
    again.SetHeight(again.Height() + 0.15);
    for (CGAnnotation& cell : again.annotations()) cell.Node().bottom = cell.bottom;
    if (c.bold) again.Look().text.SetFont(&bold);
    again.Build(columns(c.after));
    CGGridRow fresh;
    fresh.Look().text.SetFont(c.bold ? &bold : &plain);
    fresh.Build(columns(c.after));
    ASSERT_EQ(again.annotations().Length(), fresh.annotations().Length());
    for (int i = 0; i < fresh.annotations().Length(); ++i) {
      SCOPED_TRACE(i);
      const CGAnnotation& a = again.annotations()[i];
      const CGAnnotation& b = fresh.annotations()[i];
      EXPECT_EQ(static_cast<const CTRect<double>&>(a), static_cast<const CTRect<double>&>(b));
      EXPECT_EQ(static_cast<const CTRect<double>&>(a.Node()), static_cast<const CTRect<double>&>(b.Node()));
      // A kept text moved away and back may differ in the last bit.
      EXPECT_NEAR(a.Text().left, b.Text().left, 1e-12);
      EXPECT_NEAR(a.Text().top, b.Text().top, 1e-12);
      EXPECT_NEAR(a.Text().right, b.Text().right, 1e-12);
      EXPECT_NEAR(a.Text().bottom, b.Text().bottom, 1e-12);
      EXPECT_EQ(a.Text().GetText(), b.Text().GetText());
      EXPECT_EQ(a.Text().GetLines().Length(), b.Text().GetLines().Length());
      EXPECT_TRUE(static_cast<const CDeviceTextProperties&>(a.Text()) ==
                  static_cast<const CDeviceTextProperties&>(b.Text()));
    }
  }
}

// A row built again with its look's cell form made once for many rows
// ends exactly as one that makes it itself: over a few hundred rows of
// varied fonts, alignments, fills, texts, widths and line counts, some
// with a cell changed by hand between the builds and some whose look
// changed after the form was made (which they then pass over).
TEST_F(GridRow, BuiltAgainWithASharedCellLookItEqualsOneMakingItsOwn) {
  const LOGFONTA fonts[] = {kvn::test::tables::Font("Arial", 10), kvn::test::tables::Font("Arial", 12, 700),
                            kvn::test::tables::Font("Times New Roman", 9)};
  const DIRECTION alignments[] = {DIR_LEFT, DIR_RIGHT, DIR_CENTER};
  const std::vector<std::vector<std::string>> textSets = {
      {"7", "Event 12", "08 Jan 2024"},
      {"A title far longer than one inch of ten-point text can hold", "b", ""},
      {"\xC3\x84rger \xC3\xBC" "ber \xC3\x96l", "x", "Review board meeting"},
      {"", "", "1999"}};
  const std::vector<std::pair<std::vector<double>, std::vector<double>>> widths = {
      {{3, 3, 3}, {0.4, 2, 1.6}}, {{0.4, 2, 1.6}, {3, 3, 3}}, {{1, 1, 1}, {1, 1, 1}}};
  const unsigned long blue = 0xFF0000;
  const LOGFONTA changed = kvn::test::tables::Font("Arial", 14, 700);
  int c = 0;
  for (const LOGFONTA& font : fonts)
    for (DIRECTION alignment : alignments)
      for (int fill = 0; fill < 2; ++fill)
        for (const auto& texts : textSets)
          for (const auto& [before, after] : widths)
            for (int maxLines = 1; maxLines <= 2; ++maxLines, ++c) {
              SCOPED_TRACE(c);
              auto columns = [&](const std::vector<double>& w) {
                std::vector<GGridColumn> out;
                for (std::size_t i = 0; i < w.size(); ++i)
                  out.emplace_back(static_cast<std::uint32_t>(100 + i), "", w[i], maxLines, 0);
                return out;
              };
              CGGridRow body;
              body.Look().text.SetFont(&font);
              body.Look().text.SetAlignment(alignment);
              if (fill == 1) body.SetFillStyle(CFillStyle(0x00FFFFu), false);
              CGGridRow plain, shared;
              plain.ShareLook(body);
              shared.ShareLook(body);
              for (CGGridRow* row : {&plain, &shared}) {
                row->BuildFromTexts(columns(before), texts);
                // As a layout leaves it: moved and made taller.
                row->Offset(1.25, 2.5);
                row->SetHeight(row->Height() + 0.15);
                for (CGAnnotation& cell : row->annotations()) cell.Node().bottom = cell.bottom;
                if (c % 3 == 1) row->annotations()[c % 3].Text().SetFont(&changed);
                if (c % 4 == 2) row->annotations()[0].Text().SetColor(&blue);
              }
              const GridCellLook cellLook(std::as_const(body).Look());
              // The rows' look changed after the form was made: it is not theirs.
              if (c % 5 == 4)
                for (CGGridRow* row : {&plain, &shared}) row->Look().text.SetFont(&changed);
              plain.BuildFromTexts(columns(after), texts);
              shared.BuildFromTexts(columns(after), texts, &cellLook);
              ASSERT_EQ(shared.annotations().Length(), plain.annotations().Length());
              for (int i = 0; i < plain.annotations().Length(); ++i) {
                SCOPED_TRACE(i);
                const CGAnnotation& a = shared.annotations()[i];
                const CGAnnotation& b = plain.annotations()[i];
                EXPECT_EQ(static_cast<const CTRect<double>&>(a), static_cast<const CTRect<double>&>(b));
                EXPECT_EQ(static_cast<const CTRect<double>&>(a.Node()), static_cast<const CTRect<double>&>(b.Node()));
                EXPECT_EQ(static_cast<const CTRect<double>&>(a.Text()), static_cast<const CTRect<double>&>(b.Text()));
                EXPECT_EQ(a.Text().GetText(), b.Text().GetText());
                EXPECT_EQ(a.Text().GetLines().Length(), b.Text().GetLines().Length());
                EXPECT_TRUE(static_cast<const CDeviceTextProperties&>(a.Text()) ==
                            static_cast<const CDeviceTextProperties&>(b.Text()));
                EXPECT_TRUE(static_cast<const CDeviceNodePropertiesEx&>(a.Node()) ==
                            static_cast<const CDeviceNodePropertiesEx&>(b.Node()));
              }
            }
  EXPECT_EQ(c, 432);
}

TEST_F(GridRow, WhichColumnNeverAnswersBeyondTheLastCell) {
  const CGGridRow row = Header({1.0, 1.0, 1.0}, {"a", "b", "c"});
  const struct {
    double x;
    int column;
  } cases[] = {{-0.5, -1}, {0.0, 0}, {0.5, 0}, {1.0, 1}, {1.99, 1}, {2.0, 2}, {2.5, 2}, {40.0, 2}};
  for (const auto& c : cases) {
    EXPECT_EQ(row.WhichColumn(c.x), c.column) << c.x;
    EXPECT_EQ(row.WhichColumn(CTPoint<double>(c.x, 7.0)), c.column) << c.x;
  }
}

TEST_F(GridRow, OnlyASortedHeaderDrawsASortMark) {
  CGGridRow row = Header({1.5, 1.5}, {"Title", "Start"});
  row.SetIds({100, 101});
  row.SetSortId(101);

  const CGAnnotation& cell = row.annotations()[1];
  const CTRect<double> down = CGGridRow::SortMarkRect(cell, -1);
  EXPECT_NEAR(down.right, cell.right - 0.1, 1e-12);
  EXPECT_NEAR(down.Width(), 0.1, 1e-12);
  EXPECT_GT(down.top, down.bottom);  // the apex lies below the base
  const CTRect<double> up = CGGridRow::SortMarkRect(cell, 1);
  EXPECT_LT(up.top, up.bottom);

  auto countMarks = [](CGGridRow& r) {
    auto q = r.asVector();
    int marks = 0;
    for (int i = 0; i < q->num_commands(); ++i)
      if (Penrune::VectorQueue* m = q->command(i)->asQueue())
        if (m->num_commands() == 8 && m->command(0)->commandNameAsStr() == "SetARGB" &&
            m->command(7)->commandNameAsStr() == "Stroke")
          ++marks;
    return marks;
  };
  const struct {
    bool header, chronology;
    int order;
    int marks;
  } cases[] = {{true, false, -1, 1}, {true, false, 1, 1}, {true, false, 0, 0}, {false, true, 1, 0},
               {false, false, 1, 0}};
  for (const auto& c : cases) {
    row.SetAsHeader(c.header);
    row.SetAsChronologyHeader(c.chronology);
    row.SetSortOrder(c.order);
    EXPECT_EQ(countMarks(row), c.marks) << c.header << c.chronology << c.order;
  }
  // A cell too narrow for the mark gets none.
  CGGridRow narrow = Header({0.15}, {"x"});
  EXPECT_EQ(CGGridRow::SortMarkRect(narrow.annotations()[0], 1).Width(), 0);
}

TEST_F(GridRow, MovingAndAligningMovesEveryCell) {
  CGGridRow row = Header({1.0, 2.0}, {"a", "b"});
  const double textLeft = row.annotations()[1].Text().left;
  const double nodeTop = row.annotations()[1].Node().top;
  row.Offset(0.5, 2.0);
  EXPECT_DOUBLE_EQ(row.bounds().left, 0.5);
  EXPECT_DOUBLE_EQ(row.bounds().top, 2.0);
  EXPECT_DOUBLE_EQ(row.annotations()[1].Text().left, textLeft + 0.5);
  EXPECT_DOUBLE_EQ(row.annotations()[1].Node().top, nodeTop + 2.0);
  row.HorzAlignEdgeTo(4.0, 10.0, DIR_LEFT, DIR_LEFT);
  EXPECT_DOUBLE_EQ(row.bounds().left, 4.0);
  row.VertAlignEdgeTo(CTRect<double>(0, 1.0, 1, 3.0), DIR_TOP, DIR_TOP);
  EXPECT_DOUBLE_EQ(row.bounds().top, 1.0);
  row.SetHeight(0.5);
  EXPECT_DOUBLE_EQ(row.Height(), 0.5);
  EXPECT_DOUBLE_EQ(row.annotations()[1].Height(), 0.5);
}

TEST_F(GridRow, ASharedOrCopiedLookChangesOnlyInTheRowThatChangesIt) {
  CGGridRow body;
  const unsigned long red = 0x0000FF, blue = 0xFF0000, green = 0x00FF00;
  body.Look().text.SetColor(&red);
  CGGridRow shared, copied(body), fresh;
  shared.ShareLook(body);
  // Through the look, a property and a fill, on either side of the sharing.
  shared.Look().text.SetColor(&blue);
  copied.SetProperty(PROP_TEXT_COLOR, PropertyType::FromColor(&green));
  body.SetFillStyle(CFillStyle(0x00FFFFu), false);
  ASSERT_NE(body.Look().text.GetColor(), nullptr);
  EXPECT_EQ(*body.Look().text.GetColor(), red);
  ASSERT_NE(shared.Look().text.GetColor(), nullptr);
  EXPECT_EQ(*shared.Look().text.GetColor(), blue);
  ASSERT_NE(copied.Look().text.GetColor(), nullptr);
  EXPECT_EQ(*copied.Look().text.GetColor(), green);
  EXPECT_EQ(body.GetFillStyle(false)->GetColor1(), 0x00FFFFu);
  EXPECT_NE(shared.GetFillStyle(false)->GetColor1(), 0x00FFFFu);
  // Rows given no look share one: a change to one row's stays in it.
  const CGGridRow other;
  ASSERT_EQ(other.Look().text.GetColor(), nullptr);
  fresh.Look().text.SetColor(&blue);
  EXPECT_EQ(other.Look().text.GetColor(), nullptr);
  EXPECT_EQ(CGGridRow().Look().text.GetColor(), nullptr);
}

TEST_F(GridRow, AJournalImageReplacesTheCellsItIsReadInto) {
  CGGridRow written = Header({1.0, 1.0}, {"first", "second"});
  const unsigned long red = 0x0000FF;
  written.Look().text.SetColor(&red);
  CGGridRow reread = Header({0.5, 0.5, 0.5}, {"x", "y", "z"});
  ASSERT_TRUE(kvn::test::tables::RoundTrip(written, reread));
  ASSERT_EQ(reread.annotations().Length(), 2);
  EXPECT_EQ(reread.annotations()[0].Text().GetText(), "first");
  EXPECT_EQ(reread.annotations()[1].Text().GetText(), "second");
  EXPECT_EQ(reread.bounds(), written.bounds());
  ASSERT_NE(reread.Look().text.GetColor(), nullptr);
  EXPECT_EQ(*reread.Look().text.GetColor(), red);

  // Read twice, as undo and redo do: still two cells.
  ASSERT_TRUE(kvn::test::tables::RoundTrip(written, reread));
  EXPECT_EQ(reread.annotations().Length(), 2);
}

}  // namespace

namespace {

class GridRowOfEvent : public kvn::test::LibraryFixture {
 protected:
  void SetUp() override {
    LibraryFixture::SetUp();
    const std::pair<const char*, std::uint32_t> fields[] = {
        {"Event", 4}, {"Start", 14}, {"End", 15}, {"Duration", 16}, {"Notes", 6}};
    for (const auto& [name, id] : fields) {
      std::unique_ptr<CEventFieldDesc> f(CEventFieldDesc::Create(name, id));
      schema_.Add(*f);
    }
  }
  static CFuzzyDateTime Day(std::int64_t year, int month, int day) {
    BIGDATE d(year, static_cast<std::uint8_t>(month), static_cast<std::uint8_t>(day));
    return CFuzzyDateTime(&d, nullptr, nullptr, nullptr);
  }
  static std::vector<std::string> Texts(const CGGridRow& row) {
    std::vector<std::string> texts;
    for (const CGAnnotation& cell : row.annotations()) texts.push_back(cell.Text().GetText());
    return texts;
  }
  CEventRecordDesc schema_;
};

TEST_F(GridRowOfEvent, CellsShowRowNumberDatesAndFields) {
  const std::vector<GGridColumn> columns = {{GGridColumn::kRowNumberId, "#", 0.5, 1, 0},
                                            {4, "Event", 3.0, 1, 0},
                                            {GGridColumn::kStartId, "Start", 2.0, 1, 0},
                                            {GGridColumn::kEndId, "End", 2.0, 1, 0}};
  cEVENT span(&schema_);
  span.Set(4, "Harvest festival");
  span.set_start_date(Day(2024, 6, 3), true);
  span.set_end_date(Day(2024, 6, 9), true);
  cEVENT point(&schema_);
  point.Set(4, "Opening");
  point.set_start_date(Day(2024, 6, 12), true);

  CGGridRow row;
  row.SetDateFormat("%d( )%b( )%Y( )%e");
  row.Build(columns, span, 7, false, nullptr, DTU_NONE, false, DTU_DAYS);
  EXPECT_EQ(Texts(row), (std::vector<std::string>{"7", "Harvest festival", "03 Jun 2024", "09 Jun 2024"}));
  // Without a duration the end stays empty.
  row.Build(columns, point, 8, false, nullptr, DTU_NONE, false, DTU_DAYS);
  EXPECT_EQ(Texts(row), (std::vector<std::string>{"8", "Opening", "12 Jun 2024", ""}));
  // Relative to the chart's first day, counted in days.
  const tagBIGDATETIME reference = span.start_date();
  row.Build(columns, point, 8, true, &reference, DTU_DAYS, false, DTU_DAYS);
  EXPECT_EQ(Texts(row)[2], "day 10");
}

}  // namespace

namespace {

// A header look: bold 9-point text on light grey boxes with a thin black
// border.
void HeaderLook(CGGridRow& row) {
  const LOGFONTA font = kvn::test::tables::Font("Arial", 9, 700);
  const unsigned long black = 0, grey = RGB(220, 225, 235);
  const CFillStyle fill(grey);
  const CPenStyle pen(CPenStyle::SOLID, 1.0 / 96.0);
  row.Look().text.SetFont(&font);
  row.Look().text.SetColor(&black);
  row.Look().node.SetFill(&fill);
  row.Look().node.SetFgStyle(&pen);
  row.Look().node.SetFgColor(&black);
}

TEST_F(GridRow, ASortedHeaderDrawsAsApproved) {
  CGGridRow row;
  HeaderLook(row);
  row.Build({{3, "Task", 1.2, 1, 0},
             {14, "Start", 1.0, 1, -1},
             {6, "Notes that are far too long for this narrow column", 1.3, 1, 0}});
  row.SetIds({3, 14, 6});
  row.SetSortId(14);
  row.SetSortOrder(-1);
  row.SetAsHeader(true);
  row.Offset(0.25, 0.25);
  auto q = row.asVector();
  kvn::test::tables::ExpectGoldenDrawing(*q, row.bounds(), "gridrow_sorted_header");
}

}  // namespace

TEST_F(GridRow, SplittingARowAcrossAPageBreak) {
  // Two cells of several lines each, the row placed down the page.
  CGGridRow row;
  const LOGFONTA font = kvn::test::tables::Font("Arial", 10);
  row.Look().text.SetFont(&font);
  row.Build({{100, "one two three four five six seven", 0.7, 6, 0}, {101, "alpha beta gamma delta", 0.7, 6, 0}});
  row.Offset(0, 2.0);
  ASSERT_EQ(row.annotations().Length(), 2);
  const double h = row.Height(), lh = row.LineHeight();
  ASSERT_GT(row.annotations()[0].Text().GetLines().Length(), 2);
  ASSERT_GT(lh, 0);
  CGGridRow first, second;

  // Room for the whole row: the first part is the row, the second empty.
  row.SplitVertically(2.0 + h + 0.25, 2.0, first, second);
  EXPECT_EQ(first.annotations().Length(), 2);
  EXPECT_EQ(first.bounds(), row.bounds());
  EXPECT_EQ(second.annotations().Length(), 0);

  // Room for one and a half lines: one line stays, the rest moves on and
  // starts at the given top; no text is lost or doubled.
  // (A row's cells keep their text where it lies on the page.)
  const double textTop = row.annotations()[0].Text().top;
  row.SplitVertically(textTop + 1.5 * lh, 2.0, first, second);
  ASSERT_EQ(first.annotations().Length(), 2);
  ASSERT_EQ(second.annotations().Length(), 2);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const CGAnnotation& whole = row.annotations()[i];
    const CGAnnotation& upper = first.annotations()[i];
    const CGAnnotation& lower = second.annotations()[i];
    EXPECT_EQ(upper.Text().GetLines().Length(), 1);
    EXPECT_EQ(upper.Text().GetLines().Length() + lower.Text().GetLines().Length(),
              whole.Text().GetLines().Length());
    EXPECT_EQ(upper.Text().GetText() + lower.Text().GetText(), whole.Text().GetText());
    EXPECT_NEAR(lower.top, 2.0, 1e-9);
    EXPECT_LT(upper.Height(), whole.Height());
    // Box, node and text of each part stay together.
    EXPECT_NEAR(upper.Node().top, upper.top, 1e-9);
    EXPECT_NEAR(lower.Node().bottom, lower.bottom, 1e-9);
    EXPECT_NEAR(lower.Text().top - lower.top, whole.Text().top - whole.top, 1e-9);
    EXPECT_LE(upper.Text().bottom, upper.bottom + 1e-9);
  }

  // The row is as high as its tallest cell: a short first cell does not
  // make the row fit.
  CGGridRow uneven;
  uneven.Look().text.SetFont(&font);
  uneven.Build({{100, "A", 0.7, 6, 0}, {101, "one two three four five six seven", 0.7, 6, 0}});
  ASSERT_LT(uneven.Height(), uneven.bounds().Height());
  uneven.SplitVertically(uneven.Height() + 0.5 * lh, 0, first, second);
  ASSERT_EQ(second.annotations().Length(), 2);
  EXPECT_FALSE(second.annotations()[1].Text().GetText().empty()) << "the tall cell goes on";

  // No room at all: everything moves on, the first part has no height.
  row.SplitVertically(1.5, 2.0, first, second);
  ASSERT_EQ(second.annotations().Length(), 2);
  EXPECT_EQ(first.annotations()[0].Height(), 0);
  EXPECT_EQ(second.annotations()[0].Text().GetText(), row.annotations()[0].Text().GetText());
}

// A row split into parts of its own keeps none of its cells in them;
// splitting it into itself copies it first: both give the same parts, for
// rows of two to five cells of one to many lines split at many heights.
TEST_F(GridRow, SplitPartsAreTheSameWhetherOrNotAPartIsTheRow) {
  const LOGFONTA font = kvn::test::tables::Font("Arial", 10);
  const std::string words = "one two three four five six seven eight nine ten eleven twelve thirteen";
  int cases = 0, cut = 0;
  for (int shape = 0; shape < 12; ++shape) {
    std::vector<GGridColumn> columns;
    const int n = 2 + shape % 4;
    for (int c = 0; c < n; ++c) {
      const std::size_t length = static_cast<std::size_t>((shape * 7 + c * 13) % static_cast<int>(words.size()));
      columns.emplace_back(static_cast<std::uint32_t>(100 + c), words.substr(0, length + 1), 0.5 + 0.25 * ((shape + c) % 3),
                           8, 0);
    }
    CGGridRow row;
    row.Look().text.SetFont(&font);
    row.Build(columns);
    row.Offset(0.3, 1.0 + 0.1 * shape);
    const CTRect<double> b = row.bounds();
    for (int k = -2; k < 30; ++k) {
      const double limit = b.top + b.Height() * k / 25.0;
      SCOPED_TRACE(testing::Message() << "shape " << shape << ", limit " << limit);
      CGGridRow first, second, same(row), rest;
      row.SplitVertically(limit, 0.5, first, second);
      same.SplitVertically(limit, 0.5, same, rest);
      ++cases;
      ASSERT_EQ(first.annotations().Length(), same.annotations().Length());
      ASSERT_EQ(second.annotations().Length(), rest.annotations().Length());
      EXPECT_EQ(first.IsHeader(), same.IsHeader());
      EXPECT_EQ(second.ShowGridline(), rest.ShowGridline());
      for (auto [x, y] : {std::pair<CGGridRow*, CGGridRow*>{&first, &same}, {&second, &rest}})
        for (int i = 0; i < x->annotations().Length(); ++i) {
          const CGAnnotation& p = x->annotations()[i];
          const CGAnnotation& q = y->annotations()[i];
          EXPECT_EQ(p.bounds(), q.bounds());
          EXPECT_EQ(p.Text().GetText(), q.Text().GetText());
          EXPECT_EQ(p.Text().GetLines().Length(), q.Text().GetLines().Length());
          EXPECT_EQ(CTRect<double>(p.Text().left, p.Text().top, p.Text().right, p.Text().bottom),
                    CTRect<double>(q.Text().left, q.Text().top, q.Text().right, q.Text().bottom));
          EXPECT_EQ(CTRect<double>(p.Node().left, p.Node().top, p.Node().right, p.Node().bottom),
                    CTRect<double>(q.Node().left, q.Node().top, q.Node().right, q.Node().bottom));
          EXPECT_EQ(p.Text().GetFont() != nullptr, q.Text().GetFont() != nullptr);
          EXPECT_EQ(p.isVisible(), q.isVisible());
        }
      if (first.annotations().Length() > 0 && second.annotations().Length() > 0 && !first.IsEmpty() &&
          !second.IsEmpty())
        ++cut;
    }
  }
  EXPECT_EQ(cases, 12 * 32);
  EXPECT_GT(cut, 30) << "many rows are cut between lines";
}

namespace {

// A column of cells stacked without gaps, each a plain box filled with the
// colour given (no outline), the third one drawn with an outline.
std::vector<CGAnnotation> StackedCells(const std::vector<std::uint32_t>& colours) {
  std::vector<CGAnnotation> cells;
  double y = 0.1;
  for (std::size_t i = 0; i < colours.size(); ++i) {
    GridRowLook look;
    const LOGFONTA font = kvn::test::tables::Font("Arial", 10);
    look.text.SetFont(&font);
    const CFillStyle fill(colours[i]);
    look.node.SetFill(&fill);
    const CPenStyle pen = i == 2 ? CPenStyle(CPenStyle::SOLID, 1.0 / 48) : CPenStyle(CPenStyle::NULL_PEN, 0);
    look.node.SetFgStyle(&pen);
    const unsigned long black = 0;
    look.node.SetFgColor(&black);
    CGAnnotation cell(true, KvnTypes::KVN_ANNOTATION);
    GGridColumn(1, "", 1.5, 1, 0).BuildCell("Cell " + std::to_string(i), look, cell);
    kvn::objects::CellLayout::Offset(cell, 0.1, y - cell.top);
    y = cell.bottom;
    cells.push_back(cell);
  }
  return cells;
}

int FillCount(Penrune::VectorQueue& q) {
  const std::string text = kvn::test::tables::QueueText(q);
  int n = 0;
  for (std::size_t at = text.find("Fill"); at != std::string::npos; at = text.find("Fill", at + 1)) ++n;
  return n;
}

}  // namespace

// A column draws neighbouring plain boxes of one colour as one filled box:
// the same picture as drawing every cell, with fewer commands.
TEST(GridColumnDrawing, NeighbouringPlainBoxesShareOneFill) {
  std::vector<CGAnnotation> cells = StackedCells({0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xC0E0FF, 0xFFFFFF});
  std::vector<CGAnnotation*> pointers;
  Penrune::VectorQueue each(Penrune::ROP_COPY, 1.0f);
  for (CGAnnotation& c : cells) {
    pointers.push_back(&c);
    each.insert(kvn::objects::CellLayout::Draw(c), -1);
  }
  Penrune::VectorQueue merged(Penrune::ROP_COPY, 1.0f);
  kvn::objects::CellLayout::DrawColumn(pointers, merged);
  const CTRect<double> area(0, 0, 1.7, cells.back().bottom + 0.1);
  auto a = kvn::test::tables::Picture(each, area);
  auto b = kvn::test::tables::Picture(merged, area);
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(kvn::test::ImagesMatch(*b, *a));
  // Runs: cells 0–1 (cell 2 has an outline), cell 2 alone, cell 3, cell 4
  // (another colour), cell 5: five boxes instead of six.
  EXPECT_LT(FillCount(merged), FillCount(each));
  EXPECT_GT(FillCount(merged), 0);
}

// Texts drawn as runs (font set once, no clip of their own, blocks of
// cells) draw what each text draws by itself: with texts that overflow
// their cells among them, over more cells than one block holds, and for a
// part of the column below the first block (a later page or tile).
TEST(GridColumnDrawing, TextRunsDrawAsEachTextDrawsItself) {
  std::vector<std::uint32_t> white(150, 0xFFFFFF);
  std::vector<CGAnnotation> cells = StackedCells(white);
  // Two texts that overflow their cells: the clip of their own cuts them.
  for (int i : {3, 100}) {
    CDeviceText& t = cells[static_cast<std::size_t>(i)].Text();
    t.SetText("A text far wider than its cell of one and a half inches");
    t.SetRect(t.left, t.top, t.left + 4, t.bottom);
    CTRect<double> wide(t.left, t.top, t.left + 4, t.bottom);
    t.PrepareRect(&wide, 0);
    t.SetRect(t.left, t.top, t.left + 1.2, t.bottom);
  }
  std::vector<CGAnnotation*> pointers;
  Penrune::VectorQueue each(Penrune::ROP_COPY, 1.0f);
  for (CGAnnotation& c : cells) {
    pointers.push_back(&c);
    each.insert(kvn::objects::CellLayout::Draw(c), -1);
  }
  Penrune::VectorQueue runs(Penrune::ROP_COPY, 1.0f);
  kvn::objects::CellLayout::DrawColumn(pointers, runs);
  const double bottom = cells.back().bottom + 0.1;
  for (const CTRect<double>& part : {CTRect<double>(0, 0, 4, 3), CTRect<double>(0, 0.5 * bottom - 1.37, 4, 0.5 * bottom),
                                     CTRect<double>(0, bottom - 2, 4, bottom)}) {
    SCOPED_TRACE(part.top);
    auto a = kvn::test::tables::Picture(each, part);
    auto b = kvn::test::tables::Picture(runs, part);
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(kvn::test::ImagesMatch(*b, *a, {0, 0.0}));
  }
  // Far fewer commands: the font once per block, no clip per text.
  EXPECT_LT(kvn::test::tables::QueueText(runs).size(), kvn::test::tables::QueueText(each).size() / 2);
}

// A cell whose box has neither fill nor outline (a list row's) draws only
// its text; one with a fill draws its box too.
TEST(GridColumnDrawing, ABoxWithoutFillOrOutlineDrawsNothing) {
  std::vector<CGAnnotation> filled = StackedCells({0xFFFFFF});
  CGAnnotation bare = filled.front();
  bare.Node().SetFill(nullptr);
  const std::string withBox = kvn::test::tables::QueueText(*kvn::objects::CellLayout::Draw(filled.front()));
  const std::string textOnly = kvn::test::tables::QueueText(*kvn::objects::CellLayout::Draw(bare));
  const std::string text = kvn::test::tables::QueueText(*bare.Text().asVector(false));
  EXPECT_NE(withBox.find("Fill"), std::string::npos);
  EXPECT_EQ(textOnly.find("Fill"), std::string::npos);
  // Every path of the bare cell's drawing is its text's.
  auto paths = [](const std::string& t) {
    int n = 0;
    for (std::size_t at = t.find("MoveTo"); at != std::string::npos; at = t.find("MoveTo", at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(paths(textOnly), paths(text));
  EXPECT_GT(paths(withBox), paths(text));
}
