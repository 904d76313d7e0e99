// Boxes and captions share their paint commands (colours, line styles,
// fills, strokes, clips, path clearing) between drawings: over a table of
// varied looks their drawings equal the plain drawings made with a fresh
// command each, and changing one drawing in place (scaling, moving,
// turning, mirroring, stretching) leaves the drawings that share commands
// with it as they were.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "PrimitivesSupport.h"
#include "Penrune/SharedPaintCommands.h"
#include "kvnlib/primitives/CDeviceNode.h"
#include "kvnlib/primitives/CDeviceText.h"
#include "kvnlib/tests/model/JournalFixture.h"
#include "platform/win/LogFont.h"

using prims_test::NewQueue;
using prims_test::TextOf;

namespace {

struct PaintLook {
  int type;
  std::uint32_t penStyle;
  double penWidth;
  bool hasPenColour;
  unsigned long penColour;
  std::int32_t fillKind;
  std::uint32_t colour1, colour2;
  std::int32_t direction;
  bool bevel;
  bool mirrored;
  CTRect<double> rect;
  std::string text;
  int points;
  bool bold;
  bool hasTextColour;
  unsigned long textColour;
  int alignment;
};

// A few hundred looks: every node type, pen style and fill kind, gradients
// in every direction, bevels, mirrored boxes, captions of one and several
// lines in several fonts, colours and alignments.
std::vector<PaintLook> SharedPaintLooks() {
  const unsigned long colours[] = {0x000000, 0xFFFFFF, 0x0000FF, 0xC46BC4, 0x00A000, 0x123456, 0xA0A0A0};
  const std::int32_t directions[] = {0, 1, 2, 4, 8, 5, 10, 9, 6, 16, 32};
  const char* texts[] = {"Event 17", "Oct 24 2008 - Oct 28 2008", "one two three four five six seven eight",
                         "line\nbreaks\nhere", "x"};
  const int alignments[] = {DIR_LEFT, DIR_RIGHT, DIR_TOP, DIR_BOTTOM, 0};
  std::vector<PaintLook> looks;
  for (int i = 0; i < 340; ++i) {
    PaintLook k;
    k.type = 1 + i % 17;
    k.penStyle = static_cast<std::uint32_t>(i / 17 % 6);
    k.penWidth = (i % 4) / 72.0;
    k.hasPenColour = i % 9 != 0;
    k.penColour = colours[i % 7];
    k.fillKind = i / 3 % 3;
    k.colour1 = static_cast<std::uint32_t>(colours[(i + 2) % 7]);
    k.colour2 = static_cast<std::uint32_t>(colours[(i + 5) % 7]);
    k.direction = directions[i % 11];
    k.bevel = i % 13 == 0;
    k.mirrored = i % 5 == 0;
    const double x = 0.25 + (i % 10) * 0.7, y = 0.2 + (i % 23) * 0.4;
    k.rect = CTRect<double>(x, y, x + 0.6 + (i % 6) * 0.3, y + 0.2 + (i % 4) * 0.15);
    k.text = texts[i % 5];
    k.points = 6 + i % 7 * 2;
    k.bold = i % 4 == 1;
    k.hasTextColour = i % 11 != 3;
    k.textColour = colours[(i + 3) % 7];
    k.alignment = alignments[i % 5];
    looks.push_back(k);
  }
  return looks;
}

// The box and its caption as a flag cell draws them, into one queue.
std::shared_ptr<Penrune::VectorQueue> SharedPaintDraw(const PaintLook& k, CDeviceNode& node, CDeviceText& text) {
  node.SetRect(k.rect.left, k.rect.top, k.rect.right, k.rect.bottom);
  node.SetNodeType(static_cast<NODE_TYPE>(k.type));
  const CPenStyle pen(k.penStyle, k.penWidth);
  node.SetFgStyle(&pen);
  node.SetFgColor(k.hasPenColour ? &k.penColour : nullptr);
  CFillStyle fill;
  fill.SetKind(k.fillKind);
  fill.SetColor1(k.colour1);
  fill.SetColor2(k.colour2);
  fill.SetGradientDirection(k.direction);
  fill.SetBevel(k.bevel ? 1 : 0);
  node.SetFill(&fill, false);
  node.SetMirrored(k.mirrored);
  LOGFONTA font{};
  font.lfHeight = k.points;
  font.lfWeight = k.bold ? 700 : 400;
  SetLogFontFaceName(font, "Liberation Sans");
  text.SetFont(&font);
  if (k.hasTextColour) text.SetColor(static_cast<COLORREF>(k.textColour));
  text.SetAlignment(static_cast<DIRECTION>(k.alignment));
  text.SetText(k.text.c_str());
  const CTRect<double> area = node.GetInnerTextArea();
  text.PrepareRect(&area, 0);
  auto q = NewQueue();
  node.asVector(q);
  text.asVector(q);
  return q;
}

// The leaf commands of a drawing, nested queues walked.
void SharedPaintLeaves(Penrune::VectorQueue& q, std::vector<const Penrune::VectorCommand*>& out) {
  for (int i = 0; i < q.num_commands(); ++i) {
    if (auto* nested = q.command(i)->asQueue()) SharedPaintLeaves(*nested, out);
    else out.push_back(q.command(i).get());
  }
}

class SharedPaintDrawingTest : public JournalTest {};

}  // namespace

TEST_F(SharedPaintDrawingTest, SharedDrawingsEqualPlainOnes) {
  const std::vector<PaintLook> looks = SharedPaintLooks();
  std::set<const Penrune::VectorCommand*> sharedObjects, plainObjects;
  std::size_t sharedLeaves = 0, plainLeaves = 0;
  for (std::size_t i = 0; i < looks.size(); ++i) {
    CDeviceNode plainNode, sharedNode;
    CDeviceText plainText, sharedText;
    std::shared_ptr<Penrune::VectorQueue> plain;
    {
      Penrune::SharedPaintCommands::FreshOnThisThread fresh;
      plain = SharedPaintDraw(looks[i], plainNode, plainText);
    }
    auto shared = SharedPaintDraw(looks[i], sharedNode, sharedText);
    ASSERT_EQ(TextOf(*shared), TextOf(*plain)) << "look " << i;
    std::vector<const Penrune::VectorCommand*> a, b;
    SharedPaintLeaves(*shared, a);
    SharedPaintLeaves(*plain, b);
    sharedLeaves += a.size(), plainLeaves += b.size();
    sharedObjects.insert(a.begin(), a.end());
    plainObjects.insert(b.begin(), b.end());
  }
  EXPECT_EQ(sharedLeaves, plainLeaves);
  // The plain drawings hold a command of their own at every place (apart
  // from the shared font commands); the shared ones hold far fewer.
  EXPECT_LT(sharedObjects.size() + looks.size(), plainObjects.size());
}

TEST_F(SharedPaintDrawingTest, ChangingOneDrawingLeavesTheOthers) {
  const std::vector<PaintLook> looks = SharedPaintLooks();
  for (std::size_t i = 0; i < looks.size(); i += 3) {
    // Two drawings of one look at different places share their paint
    // commands; the first is changed in place every way a drawing is.
    PaintLook other = looks[i];
    other.rect.OffsetRect(0.5, 1.25);
    CDeviceNode nodeA, nodeB, plainNode;
    CDeviceText textA, textB, plainText;
    auto a = SharedPaintDraw(looks[i], nodeA, textA);
    auto b = SharedPaintDraw(other, nodeB, textB);
    std::shared_ptr<Penrune::VectorQueue> plain;
    {
      Penrune::SharedPaintCommands::FreshOnThisThread fresh;
      plain = SharedPaintDraw(looks[i], plainNode, plainText);
    }
    const std::string before = TextOf(*b);
    for (Penrune::VectorQueue* q : {a.get(), plain.get()}) {
      q->scale(1.5 + (i % 3) * 0.25, 0.75);
      q->translate(0.3, -0.2);
      q->rotate(0.25 * static_cast<double>(i % 4));
      q->mirrorXPlaneAt(CTPoint<double>(1, 1));
      q->clearCaches();
      q->stretch(0.5, 0.25);
    }
    EXPECT_EQ(TextOf(*b), before) << "look " << i;
    EXPECT_EQ(TextOf(*a), TextOf(*plain)) << "look " << i;
  }
}
