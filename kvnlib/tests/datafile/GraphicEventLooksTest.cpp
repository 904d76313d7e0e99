// Graphic events not yet made are saved without being made; when read,
// events whose records are the same share one look read from them instead
// of a graphic event each. Every look, down to one cell or the connector of
// a flag, comes back as it was (with what a read settles: a flag cell
// without alignment is centred), and a document read and saved again gives
// the same bytes.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "kvnlib/objects/CGEVENT.h"
#include "kvnlib/objects/CGFlagEvent.h"
#include "kvnlib/tests/datafile/DocumentFixture.h"
#include "testsupport/LibraryFixture.h"

using namespace kvntest;

namespace {

std::string LooksFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool LooksSameRect(const CTRect<double>& a, const CTRect<double>& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Charts after the working chart: a timeline, a flag chart, a vertical
// chart and a chronology.
constexpr int kBar = 1, kFlag = 2, kVertical = 3, kChronology = 4;

void ExpectSameLooks(cEVENT& a, cEVENT& b) {
  ASSERT_EQ(a.GraphicEventSetCount(), b.GraphicEventSetCount());
  for (int c : {kBar, kChronology}) {
    SCOPED_TRACE(c);
    CGraphicEvs& sa = *a.GetGraphicEventSet(c);
    CGraphicEvs& sb = *b.GetGraphicEventSet(c);
    const CGEVENT* x = c == kBar ? sa.BarEv() : sa.ChronEv();
    const CGEVENT* y = c == kBar ? sb.BarEv() : sb.ChronEv();
    ASSERT_TRUE(x && y);
    EXPECT_TRUE(LooksSameRect(x->Node(), y->Node()));
    EXPECT_TRUE(LooksSameRect(x->Caption(), y->Caption()));
    EXPECT_EQ(x->isVisible(), y->isVisible());
    EXPECT_EQ(x->GetCaptionOptions(), y->GetCaptionOptions());
    EXPECT_EQ(x->Caption().GetColor(), y->Caption().GetColor());
    EXPECT_EQ(x->GetTextPos(), y->GetTextPos());
  }
  for (int c : {kFlag, kVertical}) {
    SCOPED_TRACE(c);
    const CGFlagEvent* x = a.GetGraphicEventSet(c)->FlagEv();
    const CGFlagEvent* y = b.GetGraphicEventSet(c)->FlagEv();
    ASSERT_TRUE(x && y);
    EXPECT_TRUE(LooksSameRect(x->Head().Node(), y->Head().Node()));
    EXPECT_TRUE(LooksSameRect(x->Body().Node(), y->Body().Node()));
    const unsigned long* cx = x->GetConnector().GetOuterPenColor();
    const unsigned long* cy = y->GetConnector().GetOuterPenColor();
    EXPECT_TRUE(cx == cy || (cx && cy && *cx == *cy));
    EXPECT_EQ(x->GetBodyCaption(), y->GetBodyCaption());
  }
}

class GraphicEventLooksTest : public kvn::test::LibraryFixture {};

TEST_F(GraphicEventLooksTest, DefaultLooksStayUnmadeAndEveryOtherLookComesBack) {
  const std::string first = Scratch().file("first.kvn4"), second = Scratch().file("second.kvn4");
  Document d;
  AddLookCharts(d);
  constexpr int kEvents = 7;
  for (int i = 0; i < kEvents; ++i) {
    cEVENT event(&d.events.Schema());
    event.set_start_date(Dates(BIGDATE(1900 + i, 3, 1)), true);
    event.Set(4, ("Event " + std::to_string(i)).c_str());
    d.events.Insert(event, -1);
  }
  // Event 0 is left alone; each of the others differs from a new look in
  // one record only, or (event 6) has its graphic events made unchanged.
  const unsigned long red = RGB(200, 0, 0);
  d.events[1].GetGraphicEventSet(kBar)->BarEv()->Node().SetRect(1, 2, 3, 2.25);
  d.events[2].GetGraphicEventSet(kFlag)->FlagEv()->GetConnector().SetOuterPenColor(&red);
  d.events[3].GetGraphicEventSet(kVertical)->FlagEv()->Body().Node().SetRect(0.5, 1, 2, 1.5);
  d.events[4].GetGraphicEventSet(kChronology)->ChronEv()->SetCaptionParts(
      {FieldPart(" ", KvnTypes::EVENT_PROP_START, 1)});
  d.events[5].GetGraphicEventSet(kFlag)->FlagEv()->Show(true);
  for (int c = 1; c < d.events[6].GraphicEventSetCount(); ++c) ASSERT_NE(d.events[6].GetGraphicEventSet(c)->Gev(), nullptr);
  for (int c = 1; c < d.events[0].GraphicEventSetCount(); ++c)
    EXPECT_FALSE(d.events[0].GetGraphicEventSet(c)->IsGevMade());

  ASSERT_EQ(d.Write(first), 0) << LastError();
  // The save made no graphic event.
  for (int c = 1; c < d.events[0].GraphicEventSetCount(); ++c)
    EXPECT_FALSE(d.events[0].GetGraphicEventSet(c)->IsGevMade()) << c;

  Document r;
  ASSERT_EQ(r.Read(first), 0) << LastError();
  ASSERT_EQ(r.events.Length(), kEvents);
  for (int i = 0; i < kEvents; ++i) {
    SCOPED_TRACE(i);
    ExpectSameLooks(d.events[i], r.events[i]);
    // A read settles a cell's missing alignment, also for shared looks.
    for (int c : {kFlag, kVertical})
      EXPECT_EQ(r.events[i].GetGraphicEventSet(c)->FlagEv()->Body().Text().GetAlignment(), DIR_CENTER) << c;
  }
  // The changes themselves came back (not only what both sides agree on).
  EXPECT_EQ(r.events[1].GetGraphicEventSet(kBar)->BarEv()->Node().right, 3);
  ASSERT_NE(r.events[2].GetGraphicEventSet(kFlag)->FlagEv()->GetConnector().GetOuterPenColor(), nullptr);
  EXPECT_EQ(*r.events[2].GetGraphicEventSet(kFlag)->FlagEv()->GetConnector().GetOuterPenColor(), red);
  EXPECT_EQ(r.events[3].GetGraphicEventSet(kVertical)->FlagEv()->Body().Node().left, 0.5);
  EXPECT_EQ(r.events[4].GetGraphicEventSet(kChronology)->ChronEv()->GetCaptionOptions().size(), 1u);
  EXPECT_TRUE(r.events[5].GetGraphicEventSet(kFlag)->FlagEv()->isVisible());
  // Each made graphic event is its own, though made from a shared look.
  EXPECT_NE(r.events[0].GetGraphicEventSet(kBar)->BarEv(), r.events[6].GetGraphicEventSet(kBar)->BarEv());
  r.events[0].GetGraphicEventSet(kBar)->BarEv()->Node().SetRect(0, 0, 9, 9);
  EXPECT_NE(r.events[6].GetGraphicEventSet(kBar)->BarEv()->Node().right, 9);

  // Saved again and read again: the same bytes.
  Document r2;
  ASSERT_EQ(r.Write(second), 0) << LastError();
  ASSERT_EQ(r2.Read(second), 0) << LastError();
  const std::string third = Scratch().file("third.kvn4");
  ASSERT_EQ(r2.Write(third), 0) << LastError();
  EXPECT_TRUE(LooksFileBytes(second) == LooksFileBytes(third));
}

}  // namespace
