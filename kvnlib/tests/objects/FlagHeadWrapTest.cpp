// Sizing a flag's head to its text wraps the text again only while the
// area it wraps into moves or changes its width: the same node, text
// rectangle and lines as wrapping on every pass, for heads of every shape
// (the bevelled ones have an area whose width follows the head's height),
// many texts, fonts and widths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "GraphicEventBaseFixture.h"
#include "kvnlib/objects/CGFlagEvent.h"
#include "platform/win/LogFont.h"

namespace {

// Wrapping on every pass until the number of lines settles: the plain way
// the head is sized. moved counts the passes after the first whose area
// moved or changed its width; kept those whose area kept them.
void PlainHeadWrap(CGFlagEvent& flag, int& moved, int& kept) {
  CDeviceNode& N = flag.Head().Node();
  CDeviceText& T = flag.Head().Text();
  const CTRect<double> P = N.GetInnerTextPadding();
  CTRect<double> R, before;
  int first = -1, previous = -1;
  for (int pass = 0;; ++pass) {
    R = N.GetInnerTextArea();
    if (pass > 0) (R.left == before.left && R.top == before.top && R.right == before.right ? kept : moved) += 1;
    before = R;
    T.PrepareRect(&R, 0);
    const int lines = static_cast<int>(T.GetLines().Length());
    N.bottom = N.top + T.Height() + P.top + P.bottom;
    if (first < 0) first = lines;
    if (lines == previous || pass + 1 >= first + 1) break;
    previous = lines;
  }
  const double c = std::max(0.0, R.Width() - T.Width());
  if (flag.GetShape() == nullptr || !flag.GetShape()->IsVariant()) return;
  switch (flag.GetShape()->GetHeadType()) {
    case 3: case 4: case 6: case 7: case 8: N.right -= c; break;
    case 5:
      N.left += c;
      T.OffsetRect(c, 0);
      break;
    default: break;
  }
}

class FlagHeadWrap : public GraphicEventTest {
 protected:
  CGFlagEvent& MakeFlag(int shape, const std::string& head, int fontHeight, bool bold) {
    auto& e = events_.emplace_back(std::make_unique<cEVENT>(&schema_));
    e->set_start_date(Date(2024, 6, 3), true);
    e->Set(KvnTypes::EVENT_PROP_TITLE, "Body");
    auto& flag = flags_.emplace_back(std::make_unique<CGFlagEvent>(e.get()));
    LOGFONTA font{};
    SetLogFontFaceName(font, fontHeight % 2 ? "Arial" : "DejaVu Serif");
    font.lfHeight = fontHeight;
    font.lfWeight = bold ? 700 : 400;
    flag->Head().Text().SetFont(&font);
    flag->Body().Text().SetFont(&font);
    const CPenStyle pen(CPenStyle::SOLID, 1.0 / 96);
    flag->Head().Node().SetFgStyle(&pen);
    const CFlagEventShape s = CFlagEventShape::FromShape(shape);
    flag->SetShape(&s);
    flag->BuildCaptions();
    flag->Head().Text().SetText(head.c_str());
    return *flag;
  }

  std::vector<std::unique_ptr<cEVENT>> events_;
  std::vector<std::unique_ptr<CGFlagEvent>> flags_;
};

}  // namespace

TEST_F(FlagHeadWrap, TheHeadComesOutAsWrappingOnEveryPass) {
  const std::vector<std::string> words = {"Jun", "3", "2024", "-", "Harvest", "festival", "in", "the", "valley",
                                          "Überlandstraßenbahn", "x", "Mitte", "des", "Monats"};
  int moved = 0, kept = 0, cases = 0, multiLine = 0;
  for (int i = 0; i < 420; ++i) {
    std::string head;
    const int count = 1 + (i * 7) % 11;
    for (int w = 0; w < count; ++w) {
      if (w > 0) head += (i + w) % 17 == 0 ? "\n" : " ";
      head += words[static_cast<std::size_t>((i * 3 + w * 5) % words.size())];
    }
    const int shape = i % CFlagEventShape::kStdShapeCount;
    const int height = 6 + (i * 5) % 15;
    const bool bold = i % 4 == 1;
    const double width = 0.3 + 0.07 * ((i * 13) % 40);
    CGFlagEvent& fast = MakeFlag(shape, head, height, bold);
    CGFlagEvent& plain = MakeFlag(shape, head, height, bold);
    for (CGFlagEvent* f : {&fast, &plain}) {
      f->ClearLayout();
      f->SetInitialLayout(CTSize<double>(width, 0.1 * (i % 5)));
    }
    fast.ResizeHeadToText();
    PlainHeadWrap(plain, moved, kept);
    const CDeviceNode& a = fast.Head().Node();
    const CDeviceNode& b = plain.Head().Node();
    const CDeviceText& s = fast.Head().Text();
    const CDeviceText& t = plain.Head().Text();
    ++cases;
    EXPECT_TRUE(a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom) << i;
    EXPECT_TRUE(s.left == t.left && s.top == t.top && s.right == t.right && s.bottom == t.bottom) << i;
    ASSERT_EQ(s.GetLines().Length(), t.GetLines().Length()) << i;
    for (int l = 0; l < s.GetLines().Length(); ++l) {
      const TEXTOUT::CLineDesc& x = s.GetLines()[l];
      const TEXTOUT::CLineDesc& y = t.GetLines()[l];
      EXPECT_TRUE(x.First() == y.First() && x.Last() == y.Last() && x.Width() == y.Width() && x.Height() == y.Height())
          << i << " line " << l;
    }
    multiLine += s.GetLines().Length() > 1;
  }
  EXPECT_EQ(cases, 420);
  // Both kinds of later pass were met: wraps the sizing can leave out and
  // wraps into a changed area.
  EXPECT_GT(kept, 100);
  EXPECT_GT(moved, 10);
  EXPECT_GT(multiLine, 50);
}
