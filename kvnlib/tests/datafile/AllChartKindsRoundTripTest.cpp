// A document with one chart of each kind after the working chart, each
// dressed as a user would dress it (a restyled theme, a legend with its
// swatches, a broken timescale, a picture, a text box, title and footer, its
// bars, flags or tasks), saved, reopened, saved and reopened again: the
// second and third files hold the same bytes but for the names of the
// pictures extracted on the way, the documents hold the same charts and
// graphic events, and every chart draws the same before and after.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "kvnlib/charts/CChronology.h"
#include "kvnlib/charts/CGFlagChart.h"
#include "kvnlib/charts/CGTimeLine.h"
#include "kvnlib/charts/CGVerticalChart.h"
#include "kvnlib/charts/CProjectChart.h"
#include "kvnlib/charts/ChartPublishing.h"
#include "kvnlib/objects/CGEVENT.h"
#include "kvnlib/objects/CGFlagEvent.h"
#include "kvnlib/objects/CGProjectEvent.h"
#include "kvnlib/records/CEmbedFileField.h"
#include "kvnlib/tests/datafile/ChartComparison.h"
#include "kvnlib/tests/datafile/DocumentFixture.h"
#include "kvnlib/themes/StyleClasses.h"
#include "platform/gdiplus/PngCodec.h"
#include "testsupport/GoldenImage.h"
#include "testsupport/LibraryFixture.h"

using namespace kvntest;

namespace {

constexpr KvnTypes::KVN_REPORT_TYPES kEveryKind[] = {KvnTypes::KVN_RT_TIMELINE, KvnTypes::KVN_RT_FLAG_CHART,
                                                     KvnTypes::KVN_RT_VERTICAL_CHART, KvnTypes::KVN_RT_PROJECT_CHART,
                                                     KvnTypes::KVN_RT_CHRONOLOGY};
constexpr const char* kKindNames[] = {"bar", "flag", "vertical", "project", "chronology"};

// The program's default styles, read from the installed theme file or
// built in (with the file's milestone styles, which the built-in ones
// lack), with the title and the timescale restyled, applied to the chart.
void RestyleTheme(CReportEngine& chart, unsigned long titleColour, bool fromFile) {
  std::string error;
  CTheme theme = CReportEngine::LoadDefaultTheme(error, std::string(KVN_SOURCE_DIR) + "/res/themes");
  ASSERT_EQ(error, "");
  if (!fromFile) {
    CTheme builtIn;
    CReportEngine::BuildDefaultTheme(builtIn);
    for (unsigned t = 0; t < CGBaseObjectStyle::kTypeCount; ++t)
      if (builtIn.Pool(t).Length() > 0) theme.Pool(t) = builtIn.Pool(t);
  }
  CGTitleStyle* title = CGTitleStyle::FromStyle(theme.Pool(6).GetDefaultStyle());
  CDeviceAxisStyle* axis = CDeviceAxisStyle::FromStyle(theme.Pool(4).GetDefaultStyle());
  ASSERT_TRUE(title && axis);
  const CFillStyle pale(0xF0FFF0ul), band(0xFFE0C0ul);
  title->Get().Text().SetColor(&titleColour);
  title->Get().Node().SetFill(&pale);
  axis->Get().Body().SetFill(&band);
  chart.ApplyTheme(&theme, nullptr, nullptr, false);
}

// The byte string with every occurrence of each name blotted out.
std::string WithoutNames(std::string bytes, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    if (name.empty()) continue;
    for (std::size_t at = bytes.find(name); at != std::string::npos; at = bytes.find(name, at + name.size()))
      bytes.replace(at, name.size(), std::string(name.size(), '#'));
  }
  return bytes;
}

std::vector<std::string> ExtractedNames() {
  std::vector<std::string> names;
  for (const auto& entry : CEmbedFileField::ExtractedFiles()) names.push_back(entry.extractedPath);
  return names;
}

class AllChartKindsRoundTrip : public kvn::test::StartedLibraryFixture {
 protected:
  // Events over two centuries with a long gap, in two categories, shown in
  // every chart.
  static void AddEvents(Document& d) {
    d.events.Categories().Init();
    d.events.AddCategory("War");
    d.events.AddCategory("Trade");
    for (int i = 0; i < 8; ++i) {
      cEVENT event(&d.events.Schema());
      const int year = i < 4 ? 1800 + 12 * i : 1950 + 12 * i;
      event.set_start_date(Dates(BIGDATE(year, 3, 1)), true);
      if (i % 2) event.set_end_date(Dates(BIGDATE(year + 5, 6, 1)), true);
      event.Set(4, ("Event " + std::to_string(i)).c_str());
      const int at = d.events.Length();
      d.events.Insert(event, -1);
      d.events.SetCategory(d.events[at], i % 3 ? "War" : "Trade");
      for (int c = 0; c < d.events[at].GraphicEventSetCount(); ++c) d.events[at].SetUseable(c, EV_IS_USEABLE);
    }
  }

  void Build(Document& d) {
    const std::string badge = std::string(KVN_SOURCE_DIR) + "/Penrune/tests/data/imaging/pictures/badge.png";
    const std::string picture = Scratch().file("badge.png");
    std::filesystem::copy_file(badge, picture);
    d.AddWorkingChart();
    for (std::size_t k = 0; k < std::size(kEveryKind); ++k) d.events.Charts().Add(kEveryKind[k], -1)->SetName(kKindNames[k]);
    AddEvents(d);
    CChartStack& stack = d.events.Charts();
    for (int c = 1; c < stack.Length(); ++c) {
      SCOPED_TRACE(c);
      CReportEngine& chart = *stack[c].GetActiveChart();
      chart.GetTitle().Text().SetText((std::string("The ") + kKindNames[c - 1] + " chart").c_str());
      chart.GetFooter().Text().SetText("Drawn for the round trip");
      chart.GetFooter().Show(true);
      chart.GetLegend().SetVisible(true);
      ASSERT_NE(LayoutChartAsVector(d.events, c), nullptr);
      if (stack[c].GetChartType() == KvnTypes::KVN_RT_CHRONOLOGY) continue;
      // Bar and vertical charts take the built-in styles, the others the
      // theme file's.
      RestyleTheme(chart, RGB(40 * c, 0, 120), c % 2 == 0);
      CGAnnotation note;
      note.Text().SetText("A note");
      note.Show(true);
      // Text box and picture inside the narrowest page (a vertical chart's).
      static_cast<BINDING_OBJ&>(note) = CTRect<double>(4.5, 5.5, 6.25, 6);
      chart.AddAnnotation(note);
      CGImage image;
      static_cast<BINDING_OBJ&>(image) = CTRect<double>(6.5, 5.5, 7, 6);
      CFillStyle fill;
      fill.SetKind(CFillStyle::IMAGE);
      ImagePath path;
      path.set_file_path(picture);
      fill.SetImagePath(path);
      image.Node().SetFill(&fill, false);
      image.UpdateNode();
      chart.AddPicture(image);
      // The long gap between the two groups of events, broken out.
      const tagBIGDATETIME from(BIGDATE(1850, 1, 1)), to(BIGDATE(1990, 1, 1));
      chart.GetMainAxis().AddBreak(&from, &to, true);
      // The project rows sorted by title, last first: the header shows the
      // sort marker on that column.
      if (auto* plan = dynamic_cast<CProjectChart*>(&chart)) plan->SortEvents(4, -1);
      // The vertical chart's flags spaced out and ordered by title.
      if (auto* down = dynamic_cast<CGVerticalChart*>(&chart)) {
        down->SetSpacing(0.0625);
        down->SetSortField(4);
      }
    }
  }

};

// The charts and graphic events of two documents, one by one, their themes
// style by style in every pool. A document saved with pictures from files
// holds the extracted copies once read.
void ExpectSameDocuments(Document& a, Document& b) {
  CChartStack& x = a.events.Charts();
  CChartStack& y = b.events.Charts();
  ASSERT_EQ(x.Length(), y.Length());
  for (int c = 1; c < x.Length(); ++c) {
    SCOPED_TRACE(kKindNames[c - 1]);
    ASSERT_EQ(x[c].GetChartType(), y[c].GetChartType());
    EXPECT_EQ(x[c].GetName(), y[c].GetName());
    CReportEngine& p = *x[c].GetActiveChart();
    CReportEngine& q = *y[c].GetActiveChart();
    SettingsScope scope;
    scope.placement = x[c].GetChartType() != KvnTypes::KVN_RT_CHRONOLOGY;
    scope.secondAxis = x[c].GetChartType() == KvnTypes::KVN_RT_TIMELINE;
    scope.extractedPictures = true;
    ExpectSameSettings(p, q, scope);
    ExpectSameTheme(p.GetTheme(), q.GetTheme());
    EXPECT_EQ(q.GetOptions(), &b.options) << "the reopened chart draws with its document's options";
    if (auto* plan = dynamic_cast<CProjectChart*>(&p)) {
      auto& other = static_cast<CProjectChart&>(q);
      ASSERT_EQ(plan->columns().size(), other.columns().size());
      for (std::size_t i = 0; i < plan->columns().size(); ++i) {
        EXPECT_EQ(plan->columns()[i].id, other.columns()[i].id);
        EXPECT_EQ(plan->columns()[i].width, other.columns()[i].width);
      }
      ExpectSameRowLook(plan->GetTable().HeaderRow().Look(), other.GetTable().HeaderRow().Look());
      ExpectSameRowLook(plan->GetTable().BodyRow().Look(), other.GetTable().BodyRow().Look());
      EXPECT_EQ(plan->GetSortId(), other.GetSortId());
      EXPECT_EQ(plan->GetSortOrder(), other.GetSortOrder());
      EXPECT_EQ(other.GetTable().HeaderRow().GetSortId(), plan->GetSortId()) << "the header shows the sort marker";
      EXPECT_EQ(other.GetTable().HeaderRow().GetSortOrder(), plan->GetSortOrder());
    }
    if (auto* down = dynamic_cast<CGVerticalChart*>(&p)) {
      auto& other = static_cast<CGVerticalChart&>(q);
      EXPECT_TRUE(ChartRecordsSameRect(down->GetPreviousEventArea(), other.GetPreviousEventArea()));
      EXPECT_EQ(down->GetSpacing(), other.GetSpacing());
      EXPECT_EQ(down->GetSortField(), other.GetSortField());
    }
    if (auto* list = dynamic_cast<CChronology*>(&p)) {
      EXPECT_EQ(list->GetDisplayColumns(), static_cast<CChronology&>(q).GetDisplayColumns());
    }
  }
  ASSERT_EQ(a.events.Length(), b.events.Length());
  for (int i = 0; i < a.events.Length(); ++i) {
    SCOPED_TRACE(i);
    for (int c = 1; c < x.Length(); ++c) {
      CGraphicEvs* s = a.events[i].GetGraphicEventSet(c);
      CGraphicEvs* t = b.events[i].GetGraphicEventSet(c);
      ASSERT_TRUE(s && t);
      ASSERT_EQ(s->GetReportType(), t->GetReportType());
      EXPECT_EQ(a.events[i].GetUseable(c), b.events[i].GetUseable(c));
      if (const CGEVENT* bar = s->BarEv()) {
        const CGEVENT* other = t->BarEv();
        ASSERT_NE(other, nullptr);
        EXPECT_TRUE(ChartRecordsSameRect(bar->Node(), other->Node()));
        EXPECT_TRUE(ChartRecordsSameRect(bar->Caption(), other->Caption()));
        EXPECT_TRUE(static_cast<const CDeviceNodePropertiesEx&>(bar->Node()) ==
                    static_cast<const CDeviceNodePropertiesEx&>(other->Node()));
      } else if (const CGFlagEvent* flag = s->FlagEv()) {
        const CGFlagEvent* other = t->FlagEv();
        ASSERT_NE(other, nullptr);
        EXPECT_TRUE(ChartRecordsSameRect(flag->Head().Node(), other->Head().Node()));
        EXPECT_TRUE(ChartRecordsSameRect(flag->Body().Node(), other->Body().Node()));
        EXPECT_EQ(flag->GetShape(), other->GetShape());
        EXPECT_EQ(flag->GetHeadCaption(), other->GetHeadCaption());
        EXPECT_EQ(flag->GetBodyCaption(), other->GetBodyCaption());
        EXPECT_EQ(flag->GetDateFormat(), other->GetDateFormat()) << "the flag shows its dates as before";
        EXPECT_EQ(flag->GetConnector().GetOuterPenColor(), other->GetConnector().GetOuterPenColor());
      } else if (const CGProjectEvent* task = s->PrjEv()) {
        const CGProjectEvent* other = t->PrjEv();
        ASSERT_NE(other, nullptr);
        EXPECT_TRUE(ChartRecordsSameRect(task->bar().Node(), other->bar().Node()));
        EXPECT_TRUE(static_cast<const CDeviceNodePropertiesEx&>(task->bar().Node()) ==
                    static_cast<const CDeviceNodePropertiesEx&>(other->bar().Node()));
        EXPECT_EQ(task->GetVerticalLayoutOrder(), other->GetVerticalLayoutOrder());
        ExpectSameRowLook(task->row().Look(), other->row().Look());
      }
    }
  }
}

TEST_F(AllChartKindsRoundTrip, EveryKindSurvivesTwoSavesAndDrawsTheSame) {
  // The pools are the process's: a document is closed before the next
  // one is saved, as a user's would be, so that each file holds the values
  // of one document.
  auto saved = std::make_unique<Document>();
  Document& d = *saved;
  Build(d);
  if (HasFatalFailure()) return;
  const int charts = d.events.Charts().Length();
  ASSERT_EQ(charts, 6);
  // What was made is there to be saved: swatches, breaks, flags.
  for (int c = 1; c < charts; ++c) {
    SCOPED_TRACE(kKindNames[c - 1]);
    CReportEngine& chart = *d.events.Charts()[c].GetActiveChart();
    if (d.events.Charts()[c].GetChartType() == KvnTypes::KVN_RT_CHRONOLOGY) continue;
    EXPECT_GT(chart.GetLegend().Count(), 1);
    EXPECT_EQ(chart.Pictures().size(), 1u);
    EXPECT_EQ(chart.Annotations().size(), 1u);
    // Every pool holds styles to compare (a bar or project chart's theme
    // keeps no milestone styles once applied).
    const bool milestones =
        chart.GetID() == KvnTypes::KVN_RT_FLAG_CHART || chart.GetID() == KvnTypes::KVN_RT_VERTICAL_CHART;
    for (unsigned t = 0; t < (milestones ? CGBaseObjectStyle::kTypeCount : 13u); ++t)
      EXPECT_GT(chart.GetTheme().Pool(t).Length(), 0) << "style type " << t;
  }
  // The pictures to compare are of the first layout after the restyle: a
  // chart must not move once it has been drawn.
  std::vector<std::unique_ptr<kvn::gdi::Bitmap>> before;
  for (int c = 1; c < charts; ++c) {
    before.push_back(Picture(LayoutChartAsVector(d.events, c), *d.events.Charts()[c].GetActiveChart()));
    ASSERT_TRUE(before.back()) << kKindNames[c - 1];
  }
  for (int c = 1; c < charts; ++c) {
    if (d.events.Charts()[c].GetChartType() == KvnTypes::KVN_RT_CHRONOLOGY) continue;
    EXPECT_GT(d.events.Charts()[c].GetActiveChart()->GetMainAxis().GetNumBreakSpans(), 0) << kKindNames[c - 1];
    if (auto* plan = dynamic_cast<CProjectChart*>(d.events.Charts()[c].GetActiveChart())) {
      EXPECT_EQ(plan->GetSortId(), 4u) << "the sort outlives the layout";
      EXPECT_EQ(plan->GetSortOrder(), -1);
    }
  }

  const std::string first = Scratch().file("first.kvn4"), second = Scratch().file("second.kvn4"),
                    third = Scratch().file("third.kvn4");
  ASSERT_EQ(d.Write(first), 0) << LastError();
  auto reopenedDocument = std::make_unique<Document>();
  Document& r = *reopenedDocument;
  ASSERT_EQ(r.Read(first), 0) << LastError();
  {
    SCOPED_TRACE("saved and reopened");
    ExpectSameDocuments(d, r);
  }
  saved.reset();
  // Written again and read again, untouched between: the second and third
  // files hold the same bytes but for the names of the extracted pictures.
  ASSERT_EQ(r.Write(second), 0) << LastError();
  Document r2;
  ASSERT_EQ(r2.Read(second), 0) << LastError();
  {
    SCOPED_TRACE("saved and reopened again");
    ExpectSameDocuments(r, r2);
  }

  // Laid out and drawn: every chart of the reopened document draws as the
  // saved one did, and so does every chart of the document reopened again.
  const char* keep = std::getenv("KVN_KEEP_OUTPUT");
  std::vector<std::unique_ptr<kvn::gdi::Bitmap>> after;
  for (int c = 1; c < charts; ++c) {
    SCOPED_TRACE(kKindNames[c - 1]);
    after.push_back(Picture(LayoutChartAsVector(r.events, c), *r.events.Charts()[c].GetActiveChart()));
    ASSERT_TRUE(after.back());
    const kvn::gdi::Bitmap& saved = *before[static_cast<std::size_t>(c - 1)];
    EXPECT_TRUE(kvn::test::ImagesMatch(saved, *after.back(), {0, 0}));
    // KVN_KEEP_OUTPUT names a folder that receives the pictures (to look
    // at) and the file (a seed for the chart records' fuzz target).
    if (keep)
      for (const bool reopened : {false, true}) {
        std::vector<std::uint8_t> png;
        kvn::gdi::EncodePng(reopened ? *after.back() : saved, {}, png);
        std::ofstream(std::string(keep) + "/every_kind_" + kKindNames[c - 1] + (reopened ? "_reopened" : "_saved") +
                          ".png",
                      std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
      }
  }
  reopenedDocument.reset();

  ASSERT_EQ(r2.Write(third), 0) << LastError();
  const std::vector<std::string> names = ExtractedNames();
  EXPECT_GE(names.size(), 2u) << "the picture was embedded and extracted on each read";
  const std::string two = FileBytes(second), three = FileBytes(third);
  EXPECT_EQ(two.size(), three.size());
  EXPECT_TRUE(WithoutNames(two, names) == WithoutNames(three, names)) << "files 2 and 3 differ beyond the names";
  for (int c = 1; c < charts; ++c) {
    SCOPED_TRACE(kKindNames[c - 1]);
    const auto again = Picture(LayoutChartAsVector(r2.events, c), *r2.events.Charts()[c].GetActiveChart());
    ASSERT_TRUE(again);
    EXPECT_TRUE(kvn::test::ImagesMatch(*after[static_cast<std::size_t>(c - 1)], *again, {0, 0}));
  }
  if (keep)
    std::filesystem::copy_file(second, std::string(keep) + "/every_kind.kvn4",
                               std::filesystem::copy_options::overwrite_existing);
}

}  // namespace
