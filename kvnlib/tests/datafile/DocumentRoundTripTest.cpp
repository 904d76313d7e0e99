// A whole document without chart records, written through the library's
// exported functions and read back into a fresh document.
#include <gtest/gtest.h>

#include <cstring>

#include "kvnlib/datafile/CKVNDataFile.h"
#include "kvnlib/foundation/BIGTIME.h"
#include "kvnlib/records/CEmbedFileField.h"
#include "kvnlib/tests/datafile/DocumentFixture.h"
#include "kvnlib/tests/datafile/FixtureBuilder.h"
#include "platform/win/LogFont.h"

using namespace kvntest;

namespace {

// A 1x1 PNG.
const Bytes kPng = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52,
                    0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4,
                    0x89, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xF0,
                    0x1F, 0x00, 0x05, 0x00, 0x01, 0xFF, 0x89, 0x99, 0x3D, 0x1D, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45,
                    0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

// Zeroing the structure first gives the fields not set here a known value, which matters because
// whole fonts are compared after the round trip.
LOGFONTA Font(const char* face, int height, int weight) {
  LOGFONTA font{};
  font.lfHeight = height;
  font.lfWeight = weight;
  SetLogFontFaceName(font, face);
  return font;
}

// The rich document: events before the common era, open-ended and with a
// duration, a user field, attachments, categories, columns, a search,
// printer settings, options, charts and slides.
void Build(Document& d, const std::string& picture) {
  EVENT_ARRAY& events = d.events;
  CChartStack& charts = events.Charts();
  // The working chart takes position 0, so the charts added below are 1 to 4: Main, Flags, List
  // and Plan. The chart comparison after the read starts at 1.
  d.AddWorkingChart();
  CChartContainer* bar = charts.Add(KvnTypes::KVN_RT_TIMELINE, -1);
  bar->SetName("Main");
  bar->setZoom(1.5f);
  bar->setFitToWindow(true);
  charts.Add(KvnTypes::KVN_RT_FLAG_CHART, -1)->SetName("Flags");
  CChartContainer* list = charts.Add(KvnTypes::KVN_RT_CHRONOLOGY, -1);
  list->SetName("List");
  charts.Add(KvnTypes::KVN_RT_PROJECT_CHART, -1)->SetName("Plan");
  // bar and list are used here after further charts were added, so this relies on Add leaving
  // earlier containers where they are.
  CChartSlide* s1 = charts.InsertSlide(bar, -1);
  s1->SetHighlight(CChartSlide::HIGHLIGHT_GLOW);
  s1->SetStepMode(CChartSlide::STEP_EVENTS);
  s1->SetFitToHeight(true);
  CChartSlide* s2 = charts.InsertSlide(list, -1);
  s2->SetShown(false);
  s2->SetEventPopup(false);
  s2->SetStepOrder(1);
  // Inserting the Plan slide at position 0 puts it ahead of slides made earlier, so the slide
  // order differs from both the order of creation and the order of the charts.
  charts.InsertSlide(&charts[4], 0);

  // Field 256 ties several parts together: the events below store values under it, and the second
  // column of the column map shows it.
  events.Schema().Add(CEventFieldDesc("Cost", 256));
  events.Categories().Init();
  events.AddCategory("War");
  events.AddCategory("Peace");

  cEVENT ides(&events.Schema());
  BIGTIME morning;
  morning.Set(11, 31, 1, 1);
  // A negative year with a time of day on the start and none on the end, so both forms of date
  // pass through the file.
  ides.set_start_date(Dates(BIGDATE(-44, 3, 15), &morning), true);
  ides.set_end_date(Dates(BIGDATE(-44, 3, 20)), true);
  ides.Set(4, "Ides of March");
  ides.Set(5, "Rome");
  ides.Set(6, "Notes with\nseveral lines");
  ides.SetState(cEVENT::kStateShown | cEVENT::kStateImported);
  // One attachment is a file path and the other a web address, each with its own document type.
  // They are compared by index later, so their order counts too.
  CAttachment letter, site;
  letter.SetPath("/home/user/letters/brutus.txt");
  letter.SetNickname("Letter");
  letter.SetDocType(CGDocList::DOC_DOCUMENT);
  site.SetPath("https://example.org/rome");
  site.SetNickname("Site");
  site.SetDocType(CGDocList::DOC_URL);
  ides.Attachments().Insert(letter, -1);
  ides.Attachments().Insert(site, -1);
  ASSERT_GE(events.Insert(ides, -1), 0);
  // The category, the field value and the useable marks are put on the element in the list, not on
  // ides. The category can afterwards be read as property 9.
  events.SetCategory(events[0], "War");
  events[0].Fields().SetValue(256, "12 denarii");
  // Sets 1 and 3 are marked and set 2 is not, while the undated event below marks only set 2. A
  // read that shifted the sets by one would therefore show.
  events[0].SetUseable(1, EV_IS_USEABLE);
  events[0].SetUseable(3, EV_IS_USEABLE);

  // Only a start date is given. The end has to come back wholly empty, not filled in from the
  // start.
  cEVENT open(&events.Schema());
  open.set_start_date(Dates(BIGDATE(1914, 7, 28)), true);
  open.Set(4, "Open-ended");
  ASSERT_GE(events.Insert(open, -1), 0);
  events.SetCategory(events[1], "Peace");

  cEVENT lasting(&events.Schema());
  lasting.set_start_date(Dates(BIGDATE(1999, 12, 31)), true);
  // This event has a duration text in place of an end date, and the text must still format as "3
  // days" after the read.
  ASSERT_TRUE(lasting.set_duration("3 days", true, true));
  lasting.Set(4, "Three days");
  ASSERT_GE(events.Insert(lasting, -1), 0);
  // An empty value is a case of its own, because the comparison later checks the number of stored
  // fields as well as their contents.
  events[2].Fields().SetValue(256, "");

  // Neither date is set, so an event without a place in time also goes through the file.
  cEVENT undated(&events.Schema());
  undated.Set(4, "No date");
  ASSERT_GE(events.Insert(undated, -1), 0);
  events[3].SetUseable(2, EV_IS_USEABLE);

  // The title column gives a width and the cost column a fraction, so both ways of sizing a column
  // are covered. The reading document is given the same reference width.
  d.columns.m_nReferenceWidth = 800;
  d.columns.m_strDateTimeFormat = "%d %b %Y";
  CColumnMapColumn& title = d.columns[4];
  title.m_nProperty = 4;
  title.m_strName = "Event";
  title.m_nColumn = 0;
  title.m_fWidth = 200;
  title.m_bShown = 1;
  title.m_bSizable = 1;
  title.m_nSortOrder = 1;
  CColumnMapColumn& cost = d.columns[256];
  cost.m_nProperty = 256;
  cost.m_strName = "Cost";
  cost.m_nColumn = 1;
  // An eighth has an exact binary form, so the value itself brings in no rounding.
  cost.m_fScreenFraction = 0.125f;
  cost.m_bShown = 1;
  cost.m_bMultiLine = 1;
  cost.m_nAfter = 4;

  d.criterion.Set(4, "Ides");
  d.criterion.Set(5, "Rome");
  d.criterion.set_start_date(Dates(BIGDATE(-50, 1, 1)), true);
  d.criterion.m_strSearchText = "march";
  d.criterion.m_nScope = CCriterion::SCOPE_SELECTED;
  d.criterion.m_nMatchMode = CCriterion::NOT_MATCHING;
  d.criterion.m_nOptions = 0;

  // The text is exactly 32 characters and fills the device name with no terminating zero. It
  // therefore has to be compared with memcmp and not as a C string.
  std::memcpy(d.printer.dmDeviceName, "Office printer on the 3rd floor!", 32);
  // Three bytes, so the terminating zero after A4 is copied too.
  std::memcpy(d.printer.dmFormName, "A4", 3);
  // Set only on the writing side. The read must not carry it over, and the copy is expected to
  // keep its own 0.
  d.printer.dmSize = sizeof(DEVMODEA);
  d.printer.dmDriverExtra = 0;
  d.printer.dmFields = 0x1F;
  d.printer.dmOrientation = 2;
  d.printer.dmPaperSize = 9;
  d.printer.dmCopies = 3;
  // A negative quality checks that the sign survives.
  d.printer.dmPrintQuality = -4;
  d.printer.dmYResolution = 600;
  d.printer.dmLogPixels = 96;
  d.printer.dmPelsWidth = 1920;
  d.printer.dmDitherType = 7;
  d.printer.dmSpecVersion = 0x401;

  // The options hold references into the process's attribute pools, not the fonts and colours
  // themselves. After the read the values behind the references are compared through Get.
  CPools& pools = *GetPools();
  d.options.HeaderFont = pools.fonts.Add(Font("Cambria", -24, 700));
  d.options.FooterFont = pools.fonts.Add(Font("Calibri", -10, 400));
  d.options.BodyFont = pools.fonts.Add(Font("Calibri", -12, 400));
  d.options.TicFont = pools.fonts.Add(Font("Arial", -9, 400));
  d.options.HeaderFontColour = pools.colors.Add(0x00112233ul);
  d.options.FooterFontColour = pools.colors.Add(0x00445566ul);
  d.options.BodyFontColour = pools.colors.Add(0x00000000ul);
  d.options.EventBorderColour = pools.colors.Add(0x00808080ul);
  d.options.EventFillColour = pools.colors.Add(0x00FFEEDDul);
  d.options.EventBoxType = pools.nodeTypes.Add(NODE_ROUNDED7);
  d.options.EventPen = pools.pens.Add(CPenStyle(CPenStyle::DASH, 2.0 / 72.0));
  d.options.HeaderText = "Rome";
  d.options.FooterText = "Made by hand";
  d.options.ShowHeaderText = 1;
  d.options.ShowFooterText = 1;
  d.options.ReqStartDate = BIGDATE(-100, 1, 1);
  d.options.ReqEndDate = BIGDATE(2000, 12, 31);
  d.options.ExtraValue1 = 7;
  d.options.ExtraValue2 = -3;
  d.options.ShowGridlines = 1;
  d.options.ToggledOption = 1;
  d.options.YearsPerTic = 25;

  CFillStyle fill;
  fill.SetKind(CFillStyle::IMAGE);
  ImagePath image;
  // The picture file has to exist by the time the document is written, because its bytes travel
  // inside the document and are compared after extraction.
  image.set_file_path(picture);
  fill.SetImagePath(image);
  fill.SetTileMode(16);
  fill.SetWhiteLevel(224);
  d.options.HeaderBackground = pools.fills.Add(fill);
}

class DocumentRoundTripTest : public ::testing::Test {
 protected:
  void SetUp() override {
    extraction = dir / "extracted";
    // The folder is created before its path is handed to StartUp, which makes it the place where
    // embedded files are extracted.
    std::filesystem::create_directories(extraction);
    StartUp(extraction.c_str());
  }
  // Pairs with the StartUp in SetUp. A test that shuts the library down itself must start it again
  // before it ends.
  void TearDown() override { ShutDown(); }

  kvn::test::ScratchFolder scratch_;

  // dir reads scratch_ during construction, and file reads dir, so the declaration order matters.
  // extraction is filled in later by SetUp.
  std::filesystem::path dir = scratch_.path();
  std::filesystem::path extraction;
  std::filesystem::path file = dir / "rome.kvn4";
};

// The written map goes first and the one read back second: the walk is over a, and columns that
// only b holds are not compared. It returns void because the ASSERT macros need that.
void ExpectSameColumns(const CColumnMap& a, const CColumnMap& b) {
  for (const auto& [property, column] : a) {
    SCOPED_TRACE(property);
    auto found = b.find(property);
    ASSERT_NE(found, b.end());
    const CColumnMapColumn& other = found->second;
    EXPECT_EQ(other.m_nProperty, column.m_nProperty);
    EXPECT_EQ(other.m_strName, column.m_strName);
    EXPECT_EQ(other.m_nColumn, column.m_nColumn);
    EXPECT_EQ(other.m_bGridFlag1, column.m_bGridFlag1);
    // Widths and fractions are floats, so a difference of a few units in the last place is
    // accepted.
    EXPECT_FLOAT_EQ(other.m_fScreenFraction, column.m_fScreenFraction);
    EXPECT_FLOAT_EQ(other.m_fWidth, column.m_fWidth);
    EXPECT_EQ(other.m_bSizable, column.m_bSizable);
    EXPECT_EQ(other.m_bGridFlag2, column.m_bGridFlag2);
    EXPECT_EQ(other.m_bShown, column.m_bShown);
    EXPECT_EQ(other.m_bGridFlag3, column.m_bGridFlag3);
    EXPECT_EQ(other.m_bMultiLine, column.m_bMultiLine);
    EXPECT_EQ(other.m_nSortOrder, column.m_nSortOrder);
    EXPECT_EQ(other.m_nAfter, column.m_nAfter);
  }
}

// Writes the document from Build, reads it into a fresh one and compares the two part by part.
// Counts are asserted before each indexed walk, so a short list ends the test instead of being
// read past its end.
TEST_F(DocumentRoundTripTest, RichDocumentComesBackFieldByField) {
  const std::filesystem::path picture = dir / "dot.png";
  WriteFile(picture, kPng);
  Document original;
  Build(original, picture.string());
  // The text has 15 characters, so 16 bytes include the terminating zero that the string
  // comparison below relies on.
  std::memcpy(original.info.header.writerName, "Round trip test", 16);
  original.info.header.writerNumbers[0] = 4;
  original.info.header.writerNumbers[2] = 77;
  // The marks sit at the first byte of one reserved block and at index 127 of the other, so a
  // shifted or shortened copy would lose one of them.
  original.info.reservedA[0] = 0xAB;
  original.info.reservedB[127] = 0xCD;
  ASSERT_EQ(original.Write(file.string()), 0) << LastError();

  Document copy;
  // The column map needs its reference width before the read. With the same 800 as the writer, the
  // title column is expected back at a width of 200.
  copy.columns.m_nReferenceWidth = 800;
  ASSERT_EQ(copy.Read(file.string()), 0) << LastError();

  // Header block and reserved blocks.
  EXPECT_STREQ(copy.info.header.applicationId, "V7E0RI924V584248A775ZEZ712UR4084");
  EXPECT_EQ(copy.info.header.formatVersion, 408u);
  EXPECT_STREQ(copy.info.header.writerName, "Round trip test");
  EXPECT_EQ(copy.info.header.writerNumbers[0], 4);
  EXPECT_EQ(copy.info.header.writerNumbers[2], 77);
  EXPECT_EQ(copy.info.reservedA[0], 0xAB);
  EXPECT_EQ(copy.info.reservedB[127], 0xCD);

  // Schema and categories.
  EXPECT_TRUE(copy.events.Schema() == original.events.Schema());
  // The name is read through this pointer on the next line, so a missing field has to stop the
  // test here.
  ASSERT_NE(copy.events.Schema()[256u], nullptr);
  EXPECT_STREQ(copy.events.Schema()[256u]->Name(), "Cost");
  ASSERT_EQ(copy.events.Categories().Length(), original.events.Categories().Length());
  for (int i = 0; i < copy.events.Categories().Length(); ++i)
    EXPECT_EQ(copy.events.Categories()[i].GetName(), original.events.Categories()[i].GetName());

  // Charts and slides.
  const CChartStack& a = original.events.Charts();
  CChartStack& b = copy.events.Charts();
  ASSERT_EQ(b.Length(), a.Length());
  for (int i = 1; i < a.Length(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(b[i].GetChartType(), a[i].GetChartType());
    EXPECT_EQ(b[i].GetName(), a[i].GetName());
    EXPECT_EQ(b[i].GetUniqueId(), a[i].GetUniqueId());
    EXPECT_FLOAT_EQ(b[i].getZoom(), a[i].getZoom());
    EXPECT_EQ(b[i].getFitToWindow(), a[i].getFitToWindow());
  }
  CChartStack& mutableA = original.events.Charts();
  ASSERT_EQ(b.GetSlideCount(false), mutableA.GetSlideCount(false));
  for (int i = 0; i < b.GetSlideCount(false); ++i) {
    SCOPED_TRACE(i);
    const CChartSlide* x = mutableA.GetSlide(i);
    const CChartSlide* y = b.GetSlide(i);
    // The slides of the two documents point at different chart objects, so each chart is compared
    // by its position in its own stack.
    EXPECT_EQ(b.IndexOf(y->GetChartView()), mutableA.IndexOf(x->GetChartView()));
    EXPECT_EQ(y->IsShown(), x->IsShown());
    EXPECT_EQ(y->GetHighlight(), x->GetHighlight());
    EXPECT_EQ(y->GetStepMode(), x->GetStepMode());
    EXPECT_EQ(y->GetFitToHeight(), x->GetFitToHeight());
    EXPECT_EQ(y->GetEventPopup(), x->GetEventPopup());
    EXPECT_EQ(y->GetStepOrder(), x->GetStepOrder());
  }

  // Events.
  ASSERT_EQ(copy.events.Length(), original.events.Length());
  for (int i = 0; i < original.events.Length(); ++i) {
    SCOPED_TRACE(i);
    const cEVENT& x = original.events[i];
    const cEVENT& y = copy.events[i];
    EXPECT_TRUE(y.user_start_date() == x.user_start_date());
    EXPECT_TRUE(y.user_end_date() == x.user_end_date());
    EXPECT_TRUE(y.start_date() == x.start_date());
    EXPECT_TRUE(y.end_date() == x.end_date());
    EXPECT_EQ(y.duration().Format(true), x.duration().Format(true));
    EXPECT_EQ(y.GetState(), x.GetState());
    // The loop below tests only p against its end, so q stays in range only if both events have
    // the same number of fields.
    ASSERT_EQ(y.Fields().Count(), x.Fields().Count());
    for (auto p = x.Fields().begin(), q = y.Fields().begin(); p != x.Fields().end(); ++p, ++q) {
      EXPECT_EQ(q->Uid(), p->Uid());
      EXPECT_EQ(q->Value(), p->Value());
    }
    ASSERT_EQ(y.Attachments().Length(), x.Attachments().Length());
    for (int k = 0; k < x.Attachments().Length(); ++k) {
      EXPECT_EQ(y.Attachments()[k].Path(), x.Attachments()[k].Path());
      EXPECT_EQ(y.Attachments()[k].Nickname(), x.Attachments()[k].Nickname());
      EXPECT_EQ(y.Attachments()[k].DocType(), x.Attachments()[k].DocType());
    }
    ASSERT_EQ(y.GraphicEventSetCount(), x.GraphicEventSetCount());
    // Starts at 1 like the chart comparison, leaving out the set at position 0.
    for (int s = 1; s < x.GraphicEventSetCount(); ++s) {
      EXPECT_EQ(y.GetGraphicEventSet(s)->GetReportType(), x.GetGraphicEventSet(s)->GetReportType());
      EXPECT_EQ(y.GetUseable(s), x.GetUseable(s));
    }
  }
  // Comparing with the original alone would also pass if Build had failed to set a value. These
  // checks against literals make sure that the interesting values were really there.
  EXPECT_EQ(copy.events[0].start_date().date.year, -44);
  EXPECT_EQ(copy.events[0].Get(9), "War");
  EXPECT_EQ(copy.events[0].Fields().GetValue(256), std::string("12 denarii"));
  EXPECT_TRUE(copy.events[1].user_end_date().IsWhollyEmpty());
  EXPECT_EQ(copy.events[2].duration().Format(true), "3 days");

  // Columns, search, printer settings, options.
  ExpectSameColumns(original.columns, copy.columns);
  EXPECT_FLOAT_EQ(copy.columns[4].m_fWidth, 200.0f);
  EXPECT_EQ(copy.columns.m_strDateTimeFormat, "%d %b %Y");
  // Build sets only 4 and 5 among these properties. The others check that the read adds nothing to
  // a search that left them alone.
  for (int property : {4, 5, 6, 7, 9}) EXPECT_EQ(copy.criterion.Get(property), original.criterion.Get(property));
  EXPECT_TRUE(copy.criterion.user_start_date() == original.criterion.user_start_date());
  EXPECT_EQ(copy.criterion.m_strSearchText, "march");
  EXPECT_EQ(copy.criterion.m_nScope, CCriterion::SCOPE_SELECTED);
  EXPECT_EQ(copy.criterion.m_nMatchMode, CCriterion::NOT_MATCHING);
  EXPECT_EQ(copy.criterion.m_nOptions, 0);

  EXPECT_EQ(std::memcmp(copy.printer.dmDeviceName, "Office printer on the 3rd floor!", 32), 0);
  EXPECT_EQ(std::memcmp(copy.printer.dmFormName, original.printer.dmFormName, 32), 0);
  EXPECT_EQ(copy.printer.dmSize, 0) << "the reader leaves dmSize as the caller set it";
  EXPECT_EQ(copy.printer.dmFields, 0x1Fu);
  EXPECT_EQ(copy.printer.dmOrientation, 2);
  EXPECT_EQ(copy.printer.dmPaperSize, 9);
  EXPECT_EQ(copy.printer.dmCopies, 3);
  EXPECT_EQ(copy.printer.dmPrintQuality, -4);
  EXPECT_EQ(copy.printer.dmYResolution, 600);
  EXPECT_EQ(copy.printer.dmLogPixels, 96);
  EXPECT_EQ(copy.printer.dmPelsWidth, 1920u);
  EXPECT_EQ(copy.printer.dmDitherType, 7u);
  EXPECT_EQ(copy.printer.dmSpecVersion, 0x401);

  const CKvnOptions& o = copy.options;
  // The handles are dereferenced below, so those that might be invalid are checked first.
  ASSERT_TRUE(o.HeaderFont.IsValid() && o.TicFont.IsValid() && o.EventPen.IsValid());
  EXPECT_EQ(*o.HeaderFont.Get(), *original.options.HeaderFont.Get());
  EXPECT_EQ(*o.TicFont.Get(), *original.options.TicFont.Get());
  EXPECT_EQ(*o.HeaderFontColour.Get(), 0x00112233ul);
  EXPECT_EQ(*o.EventFillColour.Get(), 0x00FFEEDDul);
  EXPECT_EQ(*o.EventBoxType.Get(), NODE_ROUNDED7);
  EXPECT_TRUE(*o.EventPen.Get() == CPenStyle(CPenStyle::DASH, 2.0 / 72.0));
  // Build never sets this option, and it must come back unset instead of receiving some default.
  EXPECT_FALSE(o.EventCaptionType.IsValid());
  EXPECT_EQ(o.HeaderText, "Rome");
  EXPECT_EQ(o.FooterText, "Made by hand");
  EXPECT_EQ(o.ShowHeaderText, 1);
  EXPECT_EQ(o.ShowFooterText, 1);
  EXPECT_TRUE(o.ReqStartDate == BIGDATE(-100, 1, 1));
  EXPECT_TRUE(o.ReqEndDate == BIGDATE(2000, 12, 31));
  EXPECT_EQ(o.ExtraValue1, 7);
  EXPECT_EQ(o.ExtraValue2, -3);
  EXPECT_EQ(o.ShowGridlines, 1);
  EXPECT_EQ(o.ToggledOption, 1);
  EXPECT_EQ(o.YearsPerTic, 25);

  // The picture came back as an extracted copy with the same bytes, which
  // the last shut-down deletes.
  std::vector<std::string> pictures;
  // The list of extracted files is filtered by stored name, which is the full path the picture had
  // when the document was written. Exactly one entry may match.
  for (const auto& entry : CEmbedFileField::ExtractedFiles())
    if (entry.storedName == picture.string()) pictures.push_back(entry.extractedPath);
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(std::filesystem::path(pictures[0]).parent_path(), extraction);
  EXPECT_EQ(ReadFile(pictures[0]), kPng);
  // Shutting down inside the test makes the deletion observable. The StartUp that follows gives
  // TearDown a running library to shut down.
  ShutDown();
  EXPECT_FALSE(std::filesystem::exists(pictures[0]));
  StartUp(extraction.c_str());
}

// Looks at the raw bytes of a small written file, so it also catches a layout change that writer
// and reader make together, which a round trip cannot show.
TEST_F(DocumentRoundTripTest, HeaderMemoAndFooterMapOfTheWrittenFile) {
  Document d;
  d.AddWorkingChart();
  d.events.Charts().Add(KvnTypes::KVN_RT_FLAG_CHART, -1);
  cEVENT event(&d.events.Schema());
  event.Set(4, "One");
  d.events.Insert(event, -1);
  ASSERT_EQ(d.Write(file.string()), 0) << LastError();

  const Bytes bytes = ReadFile(file);
  ASSERT_GT(bytes.size(), 64u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 32), "V7E0RI924V584248A775ZEZ712UR4084");
  // Puts together a 32-bit number stored lowest byte first: the bytes 98 01 00 00 in hexadecimal
  // give 0x198, which is 408.
  auto u32 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24);
  };
  EXPECT_EQ(u32(32), 408u);
  // Built from iterators, so the zero bytes in the file do not end the text and the search covers
  // all of it.
  const std::string text(bytes.begin(), bytes.end());
  const std::string memo = d.events.Charts().BuildConnectorFlagsAsSingleString() + ",Subversion[1],FooterRecord[1]";
  EXPECT_NE(text.find(memo), std::string::npos) << memo;
  // The footer map: two pairs (the charts' category fills and the event
  // date-time chain), then the count.
  EXPECT_EQ(u32(bytes.size() - 4), 2u);
  // Read from the end, the map takes 20 bytes: two pairs of 8 bytes, each a record id and a
  // position, and the 4-byte count. The first pair starts at size - 20 and the second at size -
  // 12.
  EXPECT_EQ(u32(bytes.size() - 20), 1032u);
  EXPECT_LT(u32(bytes.size() - 16), bytes.size());
  EXPECT_EQ(u32(bytes.size() - 12), 1034u);
  const std::uint32_t head = u32(bytes.size() - 8);
  EXPECT_GT(head, 44u);
  EXPECT_LT(head, bytes.size());

  DATAFILE_HEADER_INFO header{};
  // Success is 1 here, unlike Write and Read, which return 0.
  ASSERT_EQ(GetKvnFileVersion(file.c_str(), 2, &header), 1);
  EXPECT_EQ(header.formatVersion, 408u);
  EXPECT_STREQ(header.applicationId, CKVNDataFile::kKind2ApplicationId);
}

}  // namespace
