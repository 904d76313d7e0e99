// The paper table, the default paper of a process and the page set-up.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Penrune/ConvertPix.h"
#include "Penrune/VectorQueue.h"
#include "kvnlib/base/cKVNobject.h"
#include "kvnlib/charts/CChartPage.h"
#include "platform/win/DEVMODEA.h"
#include "testsupport/LibraryFixture.h"

namespace {

TEST(PaperTable, HoldsFortyOneRowsInOrderAndFindsByCode) {
  ASSERT_EQ(paper_sizes_count(), 41);
  EXPECT_STREQ(paper_sizes()[0].name, "Letter");
  EXPECT_STREQ(paper_sizes()[40].name, "Custom");
  struct Case {
    unsigned code;
    const char* name;  // null: not in the table
    double w, h;
  };
  const Case cases[] = {
      {1, "Letter", 8.5, 11.0},       {9, "A4", 8.268, 11.69},        {64, "A5 Extra", 6.85, 9.25},
      {65, "B5 (ISO) Extra", 7.95, 10.86}, {66, "A2", 16.54, 23.36},   {256, "Custom", 0, 0},
      {0, nullptr, 0, 0},             {19, nullptr, 0, 0},            {43, nullptr, 0, 0},
      {61, nullptr, 0, 0},            {67, nullptr, 0, 0},            {255, nullptr, 0, 0},
  };
  for (const Case& c : cases) {
    const paper_def* row = get_paper_def(c.code);
    if (c.name == nullptr) {
      EXPECT_EQ(row, nullptr) << c.code;
      continue;
    }
    ASSERT_NE(row, nullptr) << c.code;
    EXPECT_STREQ(row->name, c.name);
    EXPECT_DOUBLE_EQ(row->width, c.w);
    EXPECT_DOUBLE_EQ(row->height, c.h);
  }
  // Codes are unique and every name is terminated inside its field.
  for (int i = 0; i < paper_sizes_count(); ++i) {
    EXPECT_EQ(get_paper_def(paper_sizes()[i].code), &paper_sizes()[i]);
    EXPECT_LT(std::strlen(paper_sizes()[i].name), paper_def::kNameSize);
  }
}

TEST(PaperTable, DefaultPaperIsThePrintersElseA4ForMetricAndLetterForUsLocales) {
  DEVMODEA printer{};
  printer.dmFields = 0x2;
  printer.dmPaperSize = 8;  // A3
  DEVMODEA unmarked{};
  unmarked.dmPaperSize = 8;
  struct Case {
    const DEVMODEA* printer;
    bool metric;
    unsigned expected;
  } cases[] = {
      {&printer, true, 8}, {&printer, false, 8},   // the printer decides
      {&unmarked, true, 9}, {&unmarked, false, 1},  // a paper the device mode does not mark is ignored
      {nullptr, true, 9},  {nullptr, false, 1},    // metric gives A4 (it used to give Letter), U.S. Letter
  };
  for (const Case& c : cases) EXPECT_EQ(ChooseDefaultPaperType(c.printer, c.metric), c.expected) << c.metric;

  // The process default is set once.
  InitDefaultPaperType(&printer);
  const unsigned first = GetDefaultPaperType();
  EXPECT_EQ(first, 8u);
  InitDefaultPaperType(nullptr);
  EXPECT_EQ(GetDefaultPaperType(), first);
  CChartPage page;
  EXPECT_STREQ(page.get_paper().name, "A3");
  EXPECT_EQ(page.margins(), CTRect<double>(0.5, 0.5, 0.5, 0.5));
}

TEST(ChartPage, SizesFollowOrientationMarginsAndCustomSize) {
  CChartPage page;
  page.set_paper_def(*get_paper_def(256));
  page.set_custom_size(CTSize<double>(10, 20));
  EXPECT_EQ(page.page_size(), CTSize<double>(10, 20));
  page.set_landscape(true);
  EXPECT_EQ(page.page_size(), CTSize<double>(20, 10));

  page.set_paper_def(*get_paper_def(1));
  page.set_margins(CTRect<double>(1, 0.5, 1, 0.5));
  EXPECT_EQ(page.inner_page_size(), CTSize<double>(10, 6.5));
  page.set_landscape(false);
  EXPECT_EQ(page.inner_page_size(), CTSize<double>(6.5, 10));
  page.set_margins(CTRect<double>(5, 6, 5, 6));
  EXPECT_EQ(page.inner_page_size(), CTSize<double>(0, 0));
  EXPECT_EQ(page.GetPageGrid(CTSize<double>(10, 10)), nullptr);
}

// The page grid's line count: strokes per column and row line.
int Strokes(const Penrune::VectorQueue& q) {
  int n = 0;
  for (int i = 0; i < q.num_commands(); ++i)
    if (q.command(i)->commandNameAsStr() == "Stroke") ++n;
  return n;
}

TEST(ChartPage, PageGridCutsTheChartIntoPrintableAreas) {
  CChartPage page;
  page.set_paper_def(*get_paper_def(1));
  page.set_margins(CTRect<double>(0.5, 0.5, 0.5, 0.5));  // printable 7.5 x 10
  const double px = Penrune::ConvertPix::PixelAsInches().cx;
  struct Case {
    double w, h;
    int columns, rows;
  } cases[] = {
      {15.0, 10.0, 2, 1},                   // exactly two pages wide
      {15.0 + 7.5 * px * 0.5, 10.0, 2, 1},  // overhang under a pixel's share stays on the page
      {15.0 + 7.5 * px * 2, 10.0, 3, 1},    // more than a pixel's share starts a page
      {3.0, 4.0, 1, 1},                     // smaller than a page: its right and bottom edge
  };
  for (const Case& c : cases) {
    auto grid = page.GetPageGrid(CTSize<double>(c.w, c.h));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(Strokes(*grid), c.columns + c.rows) << c.w;
  }
}

class ChartPageJournal : public kvn::test::LibraryFixture {};

TEST_F(ChartPageJournal, ImageIs201BytesAndReadsBack) {
  CChartPage page;
  page.set_paper_def(*get_paper_def(11));
  page.set_margins(CTRect<double>(0.25, 0.5, 0.75, 1.0));
  page.set_custom_size(CTSize<double>(3, 4));
  page.set_landscape(true);

  struct Holder : cKVNobject {
    Holder() : cKVNobject(KvnTypes::KVN_TIMELINE) {}
    CChartPage* page = nullptr;
    bool jwrite(JOURNAL_OPERATIONS op) override {
      return startWrite(op) && page->jwrite(op) && endWrite();
    }
    bool jread(JOURNAL_OPERATIONS& op) override { return page->jread(op) && endRead(); }
  } holder;
  holder.page = &page;
  holder.jstartTransaction();
  ASSERT_TRUE(holder.jwrite(JOURNAL_OPERATIONS::ChangeBefore));
  ASSERT_TRUE(holder.rewind());
  JOURNAL_OPERATIONS op;
  std::uint16_t type;
  ASSERT_TRUE(holder.startRead(op, type));
  EXPECT_EQ(cKVNobject::RemainingPayload(), 201u);
  CChartPage read;
  holder.page = &read;
  ASSERT_TRUE(holder.jread(op));
  EXPECT_TRUE(read == page);
}

}  // namespace
