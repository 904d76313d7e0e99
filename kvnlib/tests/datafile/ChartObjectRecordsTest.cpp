// The free objects of a chart and the graphic events of an event in the
// data file: pictures, text boxes with the title and footer, the legend
// with its items and swatches, bar events, flag events with their
// connector and cells. Written and read back, older forms, damaged chains.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "kvnlib/charts/CGTimeLine.h"
#include "kvnlib/datafile/CaptionPartText.h"
#include "kvnlib/objects/CGEVENT.h"
#include "kvnlib/objects/CGFlagEvent.h"
#include "kvnlib/objects/CGLegend.h"
#include "kvnlib/primitives/CGImage.h"
#include "kvnlib/tests/datafile/OldFileBuilder.h"
#include "kvnlib/tests/datafile/PooledRecordFile.h"
#include "testsupport/LibraryFixture.h"
#include "testsupport/ScratchFolder.h"

using namespace kvntest;
using kvn::datafile::CaptionPartsToText;

namespace {

// The struct starts zeroed so that the fields not set here are equal whenever two fonts are
// compared. A face name too long for the array is cut and still ends in a null.
LOGFONTA Font(const char* face, int height) {
  LOGFONTA font{};
  std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", face);
  font.lfHeight = height;
  font.lfWeight = 400;
  return font;
}

// A node with every pooled part of its look set (the shadow only where the
// record keeps the node's own).
void GiveLook(CDeviceNode& node, unsigned long fillColour, bool withShadow = false) {
  const CFillStyle fill(fillColour);
  node.SetFill(&fill, false);
  const unsigned long outline = RGB(1, 2, 3);
  node.SetFgColor(&outline);
  const CPenStyle pen(CPenStyle::SOLID, 2.0 / 96);
  node.SetFgStyle(&pen);
  node.SetNodeType(NODE_TYPE(5));
  if (!withShadow) return;
  const CShadow shadow = CShadow::GetStandardShadow(DIR_RIGHT | DIR_BOTTOM);
  node.SetShadow(&shadow);
}

// The casts limit the comparison to the look properties, so a node's place has to be checked
// separately with SameRect.
bool SameLook(const CDeviceNode& a, const CDeviceNode& b) {
  return static_cast<const CDeviceNodePropertiesEx&>(a) == static_cast<const CDeviceNodePropertiesEx&>(b);
}
// Compares without tolerance, because coordinates are expected back exactly as saved. Where a
// reader computes a coordinate, as for the older footer, the test uses EXPECT_DOUBLE_EQ instead.
bool SameRect(const CTRect<double>& a, const CTRect<double>& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The rectangle is assigned through the base class, so only the place is set and the other members
// keep their values. The shadow is set on the box and not on its node, which is why GiveLook is
// called without one.
CGAnnotation Box(const char* text, const CTRect<double>& rect, DIRECTION alignment) {
  CGAnnotation box;
  static_cast<BINDING_OBJ&>(box) = rect;
  box.Text().SetText(text);
  const LOGFONTA font = Font("Arial", 12);
  box.Text().SetFont(&font);
  const unsigned long colour = RGB(200, 0, 0);
  box.Text().SetColor(&colour);
  box.Text().SetAlignment(alignment);
  GiveLook(box.Node(), RGB(250, 250, 200));
  const CShadow shadow = CShadow::GetStandardShadow(DIR_LEFT | DIR_TOP);
  box.SetShadow(&shadow);
  return box;
}

// The shadow is compared on the box because the node is not given one of its own. The checks are
// EXPECT, so one run reports each value that differs.
void ExpectSameBox(const CGAnnotation& a, const CGAnnotation& b) {
  EXPECT_TRUE(SameRect(a, b));
  EXPECT_EQ(a.Text().GetText(), b.Text().GetText());
  EXPECT_EQ(a.Text().GetFont(), b.Text().GetFont());
  EXPECT_EQ(a.Text().GetColor(), b.Text().GetColor());
  EXPECT_EQ(a.Text().GetAlignment(), b.Text().GetAlignment());
  EXPECT_TRUE(SameLook(a.Node(), b.Node()));
  EXPECT_EQ(a.GetShadow(), b.GetShadow());
}

class ChartObjectRecordsTest : public kvn::test::LibraryFixture {
 protected:
  std::string file;
  void SetUp() override {
    LibraryFixture::SetUp();
    file = Scratch().file("objects.kvn4");
  }

  // Writes the pools and body(out), then reads the pools back and runs
  // read(in).
  template <class Write, class Read>
  void RoundTrip(Write&& write, Read&& read) {
    // The write has to be complete before the file is opened again. The tests capture the chain
    // head by reference in both callbacks: the write sets it, and the read then uses that value.
    WritePooledFile(file, write);
    CKVNDataFile in(2);
    OpenWithPools(in, file);
    read(in);
    in.Finish();
  }

  template <class Read>
  void ReadFixture(const OldFile& f, Read&& read) {
    // No pools are loaded here, unlike in RoundTrip. A fixture whose records point into a pool has
    // to load it in its own callback, as the bar events of version 300 do with ReadColours.
    WriteFile(file, f.Get());
    CKVNDataFile in(2);
    std::string memo, format;
    ASSERT_EQ(in.OpenRead(file.c_str(), memo, format), 0);
    read(in);
    in.Finish();
  }
};

TEST_F(ChartObjectRecordsTest, PicturesWithoutAFillAreNotWritten) {
  CGImage bare, shown;
  static_cast<BINDING_OBJ&>(shown) = CTRect<double>(1, 2, 3, 4);
  GiveLook(shown.Node(), RGB(9, 9, 9), true);
  std::uint32_t head = 0;
  std::vector<std::unique_ptr<CGImage>> read;
  // An entry already in the list shows that reading replaces it: one picture is expected
  // afterwards, not two.
  read.push_back(std::make_unique<CGImage>());
  // The picture without a fill is passed first, so skipping it must not end the chain or leave the
  // head at 0.
  RoundTrip([&](CKVNDataFile& out) { EXPECT_EQ(out.WritePictures({&bare, &shown}, head), 0); },
            [&](CKVNDataFile& in) { EXPECT_EQ(in.ReadPictures(read, head), 0); });
  ASSERT_NE(head, 0u);
  ASSERT_EQ(read.size(), 1u);
  EXPECT_TRUE(SameRect(*read[0], shown));
  EXPECT_TRUE(SameLook(read[0]->Node(), shown.Node()));

  // Nothing to write leaves the head alone; head 0 empties the list.
  std::uint32_t none = 0;
  RoundTrip([&](CKVNDataFile& out) { EXPECT_EQ(out.WritePictures({&bare}, none), 0); },
            [&](CKVNDataFile& in) { EXPECT_EQ(in.ReadPictures(read, none), 0); });
  EXPECT_EQ(none, 0u);
  // The list still held the picture of the first round trip, so head 0 really empties it.
  // ReadBarEventChain treats head 0 differently and keeps its list.
  EXPECT_TRUE(read.empty());
}

TEST_F(ChartObjectRecordsTest, OldPicturePathsAreLookedForOnlyBesideTheDataFile) {
  // A version 300 picture names its file by a path relative to where the
  // data file once was; the file has since moved beside the data file.
  const std::string folder = std::filesystem::path(file).parent_path().string();
  // The temporary stream is closed at the end of the statement, so the file is complete on disk
  // before any read looks for it.
  std::ofstream(folder + "/logo.png") << "png";
  kvn::test::ScratchFolder elsewhere("elsewhere");
  const std::string outside = elsewhere.path();
  // This file really exists at the stored absolute path. The test thus shows that the path is
  // passed over by rule and not because nothing was found there.
  std::ofstream(outside + "/secret.png") << "png";
  struct Case {
    std::string stored, expected;
  } cases[] = {
      {"..\\old\\pictures\\logo.png", folder + "/logo.png"},
      {".\\logo.png", folder + "/logo.png"},
      // An absolute path elsewhere on the disk is never taken.
      {outside + "/secret.png", folder + "/secret.png"},
  };
  for (const Case& c : cases) {
    OldFile f(300, {});
    ByteWriter image;
    // The length counts the ending zero byte: ".\logo.png" has 10 characters and is stored with
    // length 11. The 7 comes back as the offset of the image path.
    image.U32(static_cast<std::uint32_t>(c.stored.size() + 1)).Text(c.stored).U8(0).U32(7).U32(9);
    const std::uint32_t head = f.Record(14, {{115, image.Get()}});
    std::vector<std::unique_ptr<CGImage>> read;
    ReadFixture(f, [&](CKVNDataFile& in) { EXPECT_EQ(in.ReadPictures(read, head), 0); });
    ASSERT_EQ(read.size(), 1u) << c.stored;
    const CFillStyle* fill = read[0]->Node().GetFill();
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->GetKind(), CFillStyle::IMAGE);
    // The record holds no 16, so the reader itself supplies this tile mode for the old form.
    EXPECT_EQ(fill->GetTileMode(), 16);
    EXPECT_EQ(std::string(fill->GetImagePath().file_path()), c.expected) << c.stored;
    EXPECT_EQ(fill->GetImagePath().offset, 7u);
    EXPECT_EQ(*read[0]->Node().GetNodeType(), NODE_BOX);
  }
}

TEST_F(ChartObjectRecordsTest, ChartTextsKeepTitleAndFooterApartFromTheTextBoxes) {
  CGTimeLine chart;
  chart.AddAnnotation(Box("free", CTRect<double>(1, 1, 3, 2), DIR_LEFT));
  chart.GetTitle() = Box("Title", CTRect<double>(0, 0, 10, 0.5), DIR_CENTER);
  chart.GetFooter() = Box("Footer", CTRect<double>(0, 7, 10, 7.5), DIR_RIGHT);
  // Carries three chain heads from the write to the read: the text boxes, the title and the
  // footer, in the order used by the older fixture in the next test.
  CKVNDataFile::ChartTextHeads heads;
  CGTimeLine read;
  // Has to be gone after the read. If the list were added to, two boxes would come back.
  read.AddAnnotation(Box("stale", CTRect<double>(0, 0, 1, 1), DIR_LEFT));
  RoundTrip([&](CKVNDataFile& out) { EXPECT_EQ(out.WriteChartTexts(chart, heads), 0); },
            [&](CKVNDataFile& in) { EXPECT_EQ(in.ReadChartTexts(read, heads), 0); });
  // Writing leaves the chart's own list as it was, and so does a write
  // that fails.
  EXPECT_EQ(chart.Annotations().size(), 1u);
  // This object was never opened for writing, so the call must report an error. The count after it
  // shows that the failure path leaves the chart's list unchanged as well.
  CKVNDataFile unopened(2);
  EXPECT_NE(unopened.WriteChartTexts(chart, heads), 0);
  EXPECT_EQ(chart.Annotations().size(), 1u);
  ASSERT_EQ(read.Annotations().size(), 1u);
  ExpectSameBox(*read.Annotations()[0], *chart.Annotations()[0]);
  ExpectSameBox(read.GetTitle(), chart.GetTitle());
  ExpectSameBox(read.GetFooter(), chart.GetFooter());
  // The type has to stay that of a title after reading, since the comparison of the boxes above
  // does not look at it.
  EXPECT_EQ(read.GetTitle().getType(), KvnTypes::KVN_TITLE);
}

TEST_F(ChartObjectRecordsTest, OlderTextBoxesAndTheirTitleAndFooter) {
  // Version 308: text boxes without shadow and outline, the footer 0.15 in
  // wider than its stored box, with no frame line.
  OldFile f(308, {});
  const std::uint32_t boxes = f.Chain(15, {{{120, TextBytes("Title")}, {121, BindingObjBytes(0, 0, 5, 1, 308)}},
                                           {{120, TextBytes("Footer")}, {121, BindingObjBytes(0, 7, 5, 7.5, 308)}}});
  // Field 123 is the position of a box in the chain above, counted from 0: the title is box 0 and
  // the footer box 1. Both are taken out of the free text boxes, which leaves that list empty.
  const std::uint32_t title = f.Record(16, {{123, I32(0)}});
  const std::uint32_t footer = f.Record(16, {{123, I32(1)}});
  CGTimeLine read;
  ReadFixture(f, [&](CKVNDataFile& in) { EXPECT_EQ(in.ReadChartTexts(read, {boxes, title, footer}), 0); });
  EXPECT_TRUE(read.Annotations().empty());
  EXPECT_EQ(read.GetTitle().Text().GetText(), "Title");
  EXPECT_EQ(read.GetFooter().Text().GetText(), "Footer");
  // The stored right edge is 5, and 5 + 0.15 gives 5.15. The comparison allows for the rounding of
  // that sum.
  EXPECT_DOUBLE_EQ(read.GetFooter().right, 5.15);
  ASSERT_NE(read.GetFooter().Node().GetFgStyle(), nullptr);
  EXPECT_EQ(read.GetFooter().Node().GetFgStyle()->Style(), 5u);
  ASSERT_NE(read.GetTitle().Node().GetFgStyle(), nullptr);
  // The title has no stored outline either but does get a visible line, so the missing frame is
  // special to the footer.
  EXPECT_EQ(read.GetTitle().Node().GetFgStyle()->Style(), 0u);
  EXPECT_GT(read.GetTitle().Node().GetFgStyle()->Width(), 0.0);

  // Alignment and shadow by version: 340 centres, 341 keeps what it stores
  // (0 centres too), 310 has no shadow whatever it stores.
  struct Case {
    std::uint32_t version;
    std::int32_t stored;
    DIRECTION expected;
  } cases[] = {{340, 4, DIR_CENTER}, {341, 4, DIR_LEFT}, {341, 0, DIR_CENTER}, {341, 200, DIR_CENTER}};
  for (const Case& c : cases) {
    OldFile g(c.version, {});
    // Field 311 is written only from version 341 on, so the 4 of the 340 case never reaches its
    // file. From 341 on a stored 4 means left, while 0 and 200 both end up centred.
    const std::uint32_t head =
        c.version >= 341 ? g.Record(15, {{311, I32(c.stored)}, {213, I32(0)}}) : g.Record(15, {{213, I32(0)}});
    std::vector<std::unique_ptr<CGAnnotation>> boxesRead;
    ReadFixture(g, [&](CKVNDataFile& in) { EXPECT_EQ(in.ReadTextBoxes(boxesRead, head), 0); });
    ASSERT_EQ(boxesRead.size(), 1u);
    EXPECT_EQ(boxesRead[0]->Text().GetAlignment(), c.expected) << c.version << " " << c.stored;
  }
  OldFile h(310, {});
  // Field 213 is present here just as in the newer records, so only the version number keeps the
  // shadow from being read.
  const std::uint32_t head = h.Record(15, {{213, I32(0)}});
  std::vector<std::unique_ptr<CGAnnotation>> boxesRead;
  ReadFixture(h, [&](CKVNDataFile& in) { EXPECT_EQ(in.ReadTextBoxes(boxesRead, head), 0); });
  ASSERT_EQ(boxesRead.size(), 1u);
  EXPECT_EQ(boxesRead[0]->GetShadow(), nullptr);
}

TEST_F(ChartObjectRecordsTest, LegendKeepsEveryItemAndItsSwatches) {
  CGLegend legend;
  static_cast<BINDING_OBJ&>(legend) = CTRect<double>(1, 6, 9, 7);
  GiveLook(legend.Box(), RGB(240, 240, 240), true);
  const LOGFONTA font = Font("Arial", 9);
  // Three items that look alike (same visibility, no swatches) and one
  // with two swatches: a reader that stops at an item looking like its
  // predecessor would keep only the first.
  const char* names[] = {"Alpha", "Beta", "Gamma", "Delta"};
  // The items are compared by position after reading, so the order of these names is part of the
  // check. "Delta" comes last, behind the three that look alike.
  for (const char* name : names) {
    CGLegendItem item;
    item.SetText(name);
    item.SetFont(&font);
    item.SetVisibility(true);
    static_cast<BINDING_OBJ&>(item) = CTRect<double>(0, 0, 1, 0.25);
    // Comparing as std::string checks the characters; comparing the two pointers would check
    // addresses.
    if (std::string(name) == "Delta") {
      const CFillStyle a(RGB(255, 0, 0)), b(RGB(0, 0, 255));
      item.AddSwatch(&a);
      item.AddSwatch(&b);
    }
    legend.InsertItem(item);
  }
  std::uint32_t head = 0;
  CGLegend read;
  RoundTrip([&](CKVNDataFile& out) { EXPECT_EQ(out.WriteLegend(legend, head), 0); },
            [&](CKVNDataFile& in) { EXPECT_EQ(in.ReadLegend(read, head), 0); });
  EXPECT_TRUE(SameRect(read, legend));
  EXPECT_TRUE(SameLook(read.Box(), legend.Box()));
  // Has to stop the test on a mismatch, because the loop below uses the same index in both
  // legends.
  ASSERT_EQ(read.Count(), legend.Count());
  for (long i = 0; i < legend.Count(); ++i) {
    const CGLegendItem& a = *read.Get(i);
    const CGLegendItem& b = *legend.Get(i);
    EXPECT_EQ(a.GetText(), b.GetText());
    EXPECT_EQ(a.GetFont(), b.GetFont());
    EXPECT_TRUE(static_cast<const CGLegendItemProperties&>(a) == static_cast<const CGLegendItemProperties&>(b))
        << a.GetText();
    EXPECT_TRUE(SameRect(a, b));
  }
  // The hidden caps read back with a white background.
  ASSERT_NE(read.GetLeftCapBackground(), nullptr);
  EXPECT_EQ(read.GetLeftCapBackground()->GetKind(), CFillStyle::SOLID);
  EXPECT_EQ(read.GetLeftCapBackground()->GetColor1(), RGB(255, 255, 255));

  // A legend of version 345 leaves the caps as a new legend has them; a
  // head that leads to no legend record leaves the legend alone.
  OldFile f(345, {});
  // Field 226 holds the visibility of the legend, and no other field is stored, so whatever else
  // the legend has must come from its defaults.
  const std::uint32_t old = f.Record(24, {{226, U8(1)}});
  CGLegend older;
  ReadFixture(f, [&](CKVNDataFile& in) {
    EXPECT_EQ(in.ReadLegend(older, old), 0);
    // Three bytes past the start of the record is no start of a legend record. The call still
    // returns 0, and the legend keeps what the first read gave it.
    EXPECT_EQ(in.ReadLegend(older, old + 3), 0);
  });
  EXPECT_EQ(older.GetLeftCapBackground(), CGLegend().GetLeftCapBackground());
  EXPECT_TRUE(older.IsVisible());
}

TEST_F(ChartObjectRecordsTest, BarEventsReadBackWithTheirLookCaptionAndPlace) {
  CGEVENT a, b;
  GiveLook(a.Node(), RGB(10, 200, 10));
  // Has to follow GiveLook, which sets node type 5 and would undo this one if it ran later.
  a.SetNodeType(NODE_TYPE(9));  // a milestone shape
  a.Node().SetRect(1, 2, 1.5, 2.25);
  // Assigned through the rectangle base so that only the caption's place changes and its text
  // settings stay as they are.
  static_cast<CTRect<double>&>(a.Caption()) = CTRect<double>(1.6, 2, 3, 2.25);
  const LOGFONTA font = Font("Arial", 8);
  a.Caption().SetFont(&font);
  a.Caption().SetAlignment(DIR_RIGHT);
  const CShadow shadow = CShadow::GetStandardShadow(DIR_RIGHT | DIR_BOTTOM);
  a.SetShadow(&shadow);
  a.SetTextPos(3);
  // The first lead-in holds a comma, which the text form stores as a look-alike character. The
  // second has an empty lead-in, and its part must still be kept.
  a.SetCaptionParts({FieldPart("When, ", 14, 0), FieldPart("", 4, 0)});
  // This event gets nothing but a rectangle, which shows that an event without fill, font, shadow
  // or caption parts can be written in the same chain.
  b.Node().SetRect(4, 4, 6, 4.25);
  std::uint32_t head = 0;
  std::vector<std::unique_ptr<CGEVENT>> read;
  RoundTrip([&](CKVNDataFile& out) { EXPECT_EQ(out.WriteBarEventChain({&a, &b}, head), 0); },
            [&](CKVNDataFile& in) { EXPECT_EQ(in.ReadBarEventChain(read, head), 0); });
  ASSERT_EQ(read.size(), 2u);
  EXPECT_TRUE(SameLook(read[0]->Node(), a.Node()));
  EXPECT_TRUE(read[0]->IsMilestone());
  EXPECT_TRUE(SameRect(read[0]->Node(), a.Node()));
  EXPECT_TRUE(SameRect(read[0]->Caption(), a.Caption()));
  EXPECT_EQ(read[0]->Caption().GetFont(), a.Caption().GetFont());
  EXPECT_EQ(read[0]->Caption().GetAlignment(), DIR_RIGHT);
  EXPECT_EQ(read[0]->GetShadow(), a.GetShadow());
  EXPECT_EQ(read[0]->GetTextPos(), 3);
  // The text forms are compared because the lead-ins themselves differ: "When, " comes back with
  // the look-alike comma. Turned into text, both sides give the same string.
  EXPECT_EQ(CaptionPartsToText(read[0]->GetCaptionOptions()), CaptionPartsToText(a.GetCaptionOptions()));
  EXPECT_TRUE(SameRect(read[1]->Node(), b.Node()));

  // An empty list writes nothing; head 0 leaves the list alone.
  std::uint32_t none = 0;
  RoundTrip([&](CKVNDataFile& out) { EXPECT_EQ(out.WriteBarEventChain({}, none), 0); },
            [&](CKVNDataFile& in) { EXPECT_EQ(in.ReadBarEventChain(read, none), 0); });
  EXPECT_EQ(none, 0u);
  // The two events of the first round trip are still there. A caller that reuses a list therefore
  // cannot take a read with head 0 as a way to clear it.
  EXPECT_EQ(read.size(), 2u);
}

TEST_F(ChartObjectRecordsTest, OlderBarEvents) {
  // Version 300: a solid fill from the colour of field 13, no shadow, the
  // alignment worked out from the two rectangles (a caption apart from the
  // node is left-aligned), position 31.
  {
    // The 22 reserves a head in the file for the colour chain. It can be filled in only by f.Head
    // below, once the chain is written and its place is known.
    OldFile f(300, {22});
    const std::uint32_t colours = f.Chain(3, {{{8, LE32(RGB(1, 2, 3))}, {42, I16(0)}}});
    f.Head(22, colours);
    // Field 13 is an index into the colour chain, here its first entry. Field 99 is the rectangle
    // of the node and 100 that of the caption, which starts at 5 while the node ends at 3, so the
    // two are apart.
    const std::uint32_t head = f.Record(12, {{13, I32(0)},
                                             {99, BindingObjBytes(1, 1, 3, 2, 300)},
                                             {100, BindingObjBytes(5, 1.2, 5.5, 1.8, 300)}});
    std::vector<std::unique_ptr<CGEVENT>> read;
    ReadFixture(f, [&](CKVNDataFile& in) {
      // The colours have to be loaded before the bar events, because field 13 is resolved through
      // the pool. In the other order the index 0 would have no colour to point at.
      in.ReadColours(GetPools()->colors);
      EXPECT_EQ(in.ReadBarEventChain(read, head), 0);
    });
    ASSERT_EQ(read.size(), 1u);
    const CFillStyle* fill = read[0]->Node().GetFill();
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->GetKind(), CFillStyle::SOLID);
    EXPECT_EQ(fill->GetColor1(), RGB(1, 2, 3));
    EXPECT_EQ(read[0]->GetShadow(), nullptr);
    EXPECT_EQ(read[0]->Caption().GetAlignment(), DIR_LEFT);
    // The record stores no position, so 31 is what the reader sets for this version.
    EXPECT_EQ(read[0]->GetTextPos(), 31);
  }
  // Version 340: a caption inside the node is centred.
  {
    OldFile f(340, {});
    const std::uint32_t head =
        f.Record(12, {{99, BindingObjBytes(1, 1, 3, 2, 340)}, {100, BindingObjBytes(1.1, 1.2, 2.5, 1.8, 340)}});
    std::vector<std::unique_ptr<CGEVENT>> read;
    ReadFixture(f, [&](CKVNDataFile& in) { EXPECT_EQ(in.ReadBarEventChain(read, head), 0); });
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0]->Caption().GetAlignment(), DIR_CENTER);
  }
}

TEST_F(ChartObjectRecordsTest, FlagEventsWithConnectorAndCells) {
  CGFlagEvent flag;
  const CFlagEventShape shape = CFlagEventShape::FromShape(static_cast<FLAG_SHAPE>(3));
  flag.SetShape(&shape);
  const CShadow shadow = CShadow::GetStandardShadow(DIR_RIGHT | DIR_BOTTOM);
  flag.SetShadow(&shadow);
  // Head and body get different part lists, so a reader that swapped the two or used one for both
  // would be noticed.
  flag.SetHeadCaption({FieldPart("", 14, 0)});
  flag.SetBodyCaption({FieldPart("", 4, 0), FieldPart(" at ", 5, 0)});
  GiveLook(flag.Head().Node(), RGB(50, 60, 70));
  // The body starts at 1.4, where the head ends, and both are equally wide. Their rectangles still
  // differ, so the order of the two stored cells is checked too.
  flag.Head().Node().SetRect(1, 1, 2.625, 1.4);
  flag.Body().Node().SetRect(1, 1.4, 2.625, 2);
  flag.Body().Text().SetAlignment(DIR_LEFT);
  // Only the inner colour and the outer pen style are set. The inner style and the outer colour
  // stay unset, so a reader that mixed up inner and outer would fail the checks below.
  const unsigned long inner = RGB(9, 8, 7);
  flag.GetConnector().SetInnerPenColor(&inner);
  const CPenStyle pen(CPenStyle::SOLID, 1.0 / 48);
  flag.GetConnector().SetOuterPenStyle(&pen);
  // The pool keeps a connector shape by its standard number.
  const CConnectorShape end(3, CTSize<double>(0.1, 0.1), 0.03, true, true);
  flag.GetConnector().SetShape(&end);
  std::uint32_t head = 0;
  std::vector<std::unique_ptr<CGFlagEvent>> read;
  RoundTrip([&](CKVNDataFile& out) { EXPECT_EQ(out.WriteFlagEvents({&flag}, head), 0); },
            [&](CKVNDataFile& in) { EXPECT_EQ(in.ReadFlagEvents(read, head), 0); });
  ASSERT_EQ(read.size(), 1u);
  const CGFlagEvent& r = *read[0];
  EXPECT_EQ(r.GetShape(), flag.GetShape());
  EXPECT_EQ(r.GetShadow(), flag.GetShadow());
  EXPECT_EQ(CaptionPartsToText(r.GetHeadCaption()), CaptionPartsToText(flag.GetHeadCaption()));
  EXPECT_EQ(CaptionPartsToText(r.GetBodyCaption()), CaptionPartsToText(flag.GetBodyCaption()));
  EXPECT_EQ(r.GetConnector().GetOuterPenStyle(), flag.GetConnector().GetOuterPenStyle());
  EXPECT_EQ(r.GetConnector().GetInnerPenStyle(), nullptr);
  EXPECT_EQ(r.GetConnector().GetInnerPenColor(), flag.GetConnector().GetInnerPenColor());
  EXPECT_EQ(r.GetConnector().GetOuterPenColor(), flag.GetConnector().GetOuterPenColor());
  ASSERT_NE(r.GetConnector().GetShape(), nullptr);
  EXPECT_EQ(r.GetConnector().GetShape()->GetStdShape(), 3);
  EXPECT_TRUE(SameLook(r.Head().Node(), flag.Head().Node()));
  EXPECT_TRUE(SameRect(r.Head().Node(), flag.Head().Node()));
  EXPECT_TRUE(SameRect(r.Body().Node(), flag.Body().Node()));
  EXPECT_EQ(r.Body().Text().GetAlignment(), DIR_LEFT);

  // Cells: three stored cells leave the flag's own; a cell of version 340
  // is centred whatever it stores.
  OldFile f(340, {});
  // A flag takes its head and body from two cells, so a chain of three does not fit. The first
  // cell has a rectangle of its own, 5 to 6 both ways, which would show on the head if the cells
  // were used after all.
  const std::uint32_t cells = f.Chain(39, {{{313, I32(4)}, {273, BindingObjBytes(5, 5, 6, 6, 340)}},
                                           {{313, I32(4)}},
                                           {{313, I32(4)}}});
  // Field 267 of a flag record holds the head of its chain of cells, so that chain has to be
  // written first.
  const std::uint32_t flags = f.Record(38, {{267, LE32(cells)}});
  const std::uint32_t two = f.Chain(39, {{{313, I32(4)}}, {{313, I32(8)}}});
  const std::uint32_t second = f.Record(38, {{267, LE32(two)}});
  (void)second;
  ReadFixture(f, [&](CKVNDataFile& in) {
    EXPECT_EQ(in.ReadFlagEvents(read, flags), 0);
    // Inside a lambda a failed ASSERT returns from the lambda only, so ReadFixture still reaches
    // its call of Finish.
    ASSERT_EQ(read.size(), 1u);
    // The head has to match that of a new flag. The list still held the flag of the round trip,
    // whose head lies elsewhere, so this also shows that the list was replaced.
    EXPECT_TRUE(SameRect(read[0]->Head().Node(), CGFlagEvent().Head().Node()));
    std::vector<CGFlagCell> cellsRead;
    // The cells are read directly here and not through a flag. They store two different
    // alignments, 4 and 8, and both have to come back centred.
    EXPECT_EQ(in.ReadFlagCells(cellsRead, two), 0);
    ASSERT_EQ(cellsRead.size(), 2u);
    EXPECT_EQ(cellsRead[0].Text().GetAlignment(), DIR_CENTER);
    EXPECT_EQ(cellsRead[1].Text().GetAlignment(), DIR_CENTER);
  });
}

}  // namespace
