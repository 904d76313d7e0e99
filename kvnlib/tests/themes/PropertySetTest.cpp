/*
 * Checks the property sets that lie behind the styles: how they are written and read at different
 * record versions, how event sets convert into one another, and how fills, map colours and
 * vertical tics are derived. Record turns a set into bytes and ReadInto feeds bytes into a set, so
 * a test can replay a set's own output or a record put together by hand with Bytes(). Tests build
 * their sets locally, and several read into the same set twice to see what a record leaves alone.
 */
#include <gtest/gtest.h>

#include "kvnlib/tests/themes/SampleStyles.h"
#include "kvnlib/tests/themes/ThemeBytes.h"
#include "testsupport/LibraryFixture.h"

using namespace themes_test;
using kvn::styles::MemoryRecordReader;
using kvn::styles::MemoryRecordWriter;

namespace {

template <class Set>
std::string Record(const Set& set, int version) {
  MemoryRecordWriter out;
  set.Write(out, version);
  return out.Data();
}

template <class Set>
long ReadInto(Set& set, const std::string& bytes, int version) {
  // The result is how far the reader got. Comparing it with the record's size shows that a set
  // stops exactly at the end of its own data.
  MemoryRecordReader in(bytes);
  set.Read(in, version);
  return static_cast<long>(in.Read());
}

class PropertySetTest : public kvn::test::LibraryFixture {};

TEST_F(PropertySetTest, FlagRecordFormsAndConnector) {
  CFlagEventPropertySet flag;
  // The bytes 03 80 are the word 0x8003, low byte first: the high bit marks a version word and the
  // rest is version 3. The older record below starts with a plain zero byte instead.
  EXPECT_EQ(Record(flag, 17).substr(0, 2), std::string("\x03\x80", 2));
  // Without a version word: old flag properties, no connector, and the
  // first part ends where it would without the word.
  const CPenStyle pen(0, 0.5);
  flag.Connector().SetOuterPenStyle(&pen);
  const std::string old = Bytes().U8(0).U8(0).U8(0).U8(0).EmptyNode(true).EmptyNode(true).AlignedText(4)
                              .AlignedText(0).Str();
  EXPECT_EQ(ReadInto(flag, old, 17), static_cast<long>(old.size()));
  EXPECT_EQ(flag.Connector().GetOuterPenStyle()->StoredWidth(), 0.5);  // kept
  EXPECT_EQ(flag.BodyText().GetAlignment(), DIR_CENTER);
  EXPECT_EQ(flag.HeadText().GetAlignment(), DIR_LEFT);
  // Version 1 has no connector either; version 2 has one.
  const std::string v1 = Bytes().U16(0x8001).U8(0).U8(0).EmptyNode(true).EmptyNode(true).AlignedText(0).AlignedText(0).Str();
  EXPECT_EQ(ReadInto(flag, v1, 17), static_cast<long>(v1.size()));
  EXPECT_NE(flag.Connector().GetOuterPenStyle(), nullptr);
  // The version word 0x8001 becomes 0x8002, and five zero bytes follow as a connector with nothing
  // set. Reading it clears the pen that the two earlier records left in place.
  const std::string v2 = std::string(v1).replace(0, 2, std::string("\x02\x80", 2)) + std::string(5, '\0');
  EXPECT_EQ(ReadInto(flag, v2, 17), static_cast<long>(v2.size()));
  EXPECT_EQ(flag.Connector().GetOuterPenStyle(), nullptr);

  // Flags that differ only in their connector are different looks.
  CFlagEventPropertySet a, b;
  b.Connector().SetOuterPenStyle(&pen);
  EXPECT_FALSE(a == b);
  // The ordering has to separate the two as well; which one comes first does not matter.
  EXPECT_TRUE(a < b || b < a);
}

TEST_F(PropertySetTest, FailedReadChangesNothing) {
  CBarEventPropertySet bar;
  FillNode(bar.Node(), 0x123456);
  // Six bytes are too few for a bar record, so the read runs out partway. The fill set above must
  // survive, which means a set may not be changed until its whole record has been read.
  const std::string cut = Record(CBarEventPropertySet(), 17).substr(0, 6);
  EXPECT_THROW(ReadInto(bar, cut, 17), CReadWriteException);
  EXPECT_EQ(bar.Node().GetFill()->GetColor1(), 0x123456u);
}

TEST_F(PropertySetTest, ConversionsBetweenEventSets) {
  CBarEventPropertySet bar;
  FillNode(bar.Node(), 0x11);
  // The bar has no shape of its own here, yet the flag made from it must end up with a box.
  bar.Node().ClearNodeType();
  FillText(bar.Text(), 0x22);
  CFlagEventPropertySet flag;
  flag = bar;
  EXPECT_EQ(*flag.Flag().GetShape(), CFlagEventShape::FromShape(NODE_BOX));
  EXPECT_EQ(flag.HeadNode().GetFill()->GetColor1(), 0x11u);
  EXPECT_EQ(flag.BodyText().GetFont(), bar.Text().GetFont());

  CProjectEventPropertySet project;
  FillNode(project.Node(), 0x33);
  bar = project;
  // The font, colour and centring that FillText gave the bar do not outlast the assignment; the
  // text falls back to no font, no colour and left alignment.
  EXPECT_EQ(bar.Text().GetFont(), nullptr);
  EXPECT_EQ(bar.Text().GetColor(), nullptr);
  EXPECT_EQ(bar.Text().GetAlignment(), DIR_LEFT);
  EXPECT_EQ(bar.Node().GetFill()->GetColor1(), 0x33u);
}

TEST_F(PropertySetTest, AlignmentRepairAndVersionGates) {
  // Each of these stored alignments is replaced on reading by the one that suits the text: centre
  // for a bar, left and right for the two legend texts.
  for (std::int32_t stored : {0, 64, 100}) {
    CBarEventPropertySet bar;
    ReadInto(bar, Bytes().U8(0).U8(0).AlignedText(stored).EmptyNode(true).Str(), 17);
    EXPECT_EQ(bar.Text().GetAlignment(), DIR_CENTER) << stored;
    CGLegendPropertySet legend;
    const std::string cap = Bytes().U8(1).I32(0).Str();
    ReadInto(legend, Bytes().EmptyNode(true).Raw(cap).Raw(cap).AlignedText(stored).AlignedText(stored).Str(), 17);
    EXPECT_EQ(legend.LeftText().GetAlignment(), DIR_LEFT);
    EXPECT_EQ(legend.RightText().GetAlignment(), DIR_RIGHT);
    // A cap without a swatch gets a solid white one.
    ASSERT_EQ(legend.LeftCap().GetSwatchCount(), 1);
    EXPECT_EQ(legend.LeftCap().GetSwatch(0)->GetColor1(), 0xFFFFFFu);
  }
  struct Gate {
    int version;
    long projectBytes;
    long tableLines;  // bytes beyond the four table parts
  };
  // The two sets grow at different versions, so the row for 10 tests the project set at version 1.
  // A project record goes from 5 bytes at version 0 to 7 at version 1, and a table record gains
  // one byte between 10 and 11. Version -1 gives the same sizes as 17.
  for (const Gate& g : {Gate{0, 5, 0}, Gate{10, 7, 0}, Gate{11, 7, 1}, Gate{17, 7, 1}, Gate{-1, 7, 1}}) {
    CProjectEventPropertySet project;
    EXPECT_EQ(static_cast<long>(Record(project, g.version == 10 ? 1 : g.version).size()), g.projectBytes) << g.version;
    CGTablePropertySet table, plain;
    EXPECT_EQ(static_cast<long>(Record(table, g.version).size() - Record(plain, 10).size()), g.tableLines);
  }
  CGTablePropertySet table;
  // False is the opposite of the default, so a read that reset the field would be noticed.
  table.SetRowLines(false);
  ReadInto(table, Record(CGTablePropertySet(), 10), 10);
  EXPECT_FALSE(table.GetRowLines());  // not in a version-10 record
  EXPECT_TRUE(CGTablePropertySet() == CGTablePropertySet());
  EXPECT_TRUE(CGTablePropertySet().GetRowLines());
}

TEST_F(PropertySetTest, FillsAndMapColours) {
  CFlagEventPropertySet flag;
  ARRAY<CFillStyle> one, two, three;
  one.Insert(Solid(1), -1);
  two.Insert(Solid(1), -1);
  two.Insert(Solid(2), -1);
  three = two;
  three.Insert(Solid(3), -1);
  // A flag takes a list of exactly two fills, head first and body second. The lists of one and
  // three must leave it without a fill.
  flag.SetFills(one);
  flag.SetFills(three);
  EXPECT_EQ(flag.HeadNode().GetFill(), nullptr);
  flag.SetFills(two);
  EXPECT_EQ(flag.HeadNode().GetFill()->GetColor1(), 1u);
  EXPECT_EQ(flag.BodyNode().GetFill()->GetColor1(), 2u);

  ARRAY<unsigned long> colors;
  for (unsigned long c = 0; c < 8; ++c) colors.Insert(c, -1);
  CBarEventPropertySet bar;
  // The second argument is the first colour to use and the result is where the next set would go
  // on. The bar starts at 4 and returns 6, having used two colours; the table starts at 0 and
  // returns 4.
  EXPECT_EQ(bar.SetMapColors(colors, 4), 6);
  EXPECT_EQ(bar.Node().GetFill()->GetColor1(), 4u);
  EXPECT_EQ(bar.Node().GetFill()->GetKind(), CFillStyle::GRADIENT);
  CGTablePropertySet table;
  EXPECT_EQ(table.SetMapColors(colors, 0), 4);
  EXPECT_EQ(table.HeaderNode().GetFill()->GetColor1(), 2u);  // the header's solid fill takes colour 2
}

TEST_F(PropertySetTest, VerticalTimescale) {
  CAxisPropertySet axis;
  axis.Axis().SetVertical(true);
  const CPenStyle invisible(5, 0);
  axis.Body().SetFgStyle(&invisible);
  const LOGFONTA font = Font("Liberation Serif", 12);
  axis.Axis().SetGreaterFont(&font);
  // The body's outline has pen style 5 and no width, but the tics must still come out visible,
  // with style 0 and widths of their own.
  axis.FixVerticalStyle();
  EXPECT_TRUE(axis.MajorTic().GetVisibility() && axis.MinorTic().GetVisibility());
  EXPECT_EQ(axis.MajorTic().GetPenStyle()->Style(), 0u);
  EXPECT_DOUBLE_EQ(axis.MajorTic().GetPenStyle()->StoredWidth(), 1.0 / 72);
  EXPECT_DOUBLE_EQ(axis.MinorTic().GetPenStyle()->StoredWidth(), 0.5 / 72);
  EXPECT_DOUBLE_EQ(axis.MajorTic().GetHeight(), 12.0 / 72);
  EXPECT_DOUBLE_EQ(axis.MinorTic().GetHeight(), 8.0 / 72);
  // Timescales that differ only in a tic pen stay apart.
  CAxisPropertySet other = axis;
  const CPenStyle wide(0, 0.2);
  other.MinorTic().SetPenStyle(&wide);
  EXPECT_FALSE(other == axis);
}

}  // namespace
