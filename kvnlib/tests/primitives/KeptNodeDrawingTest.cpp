// A node keeps the two parts of its drawing (fill, outline) themselves and
// appends them to the drawings that ask: over a table of varied looks the
// kept drawing equals a fresh one (mirrored about its corner when the node
// is mirrored), the count announced before appending is the count appended,
// and a change of the node draws it anew while drawings made before keep
// what they held.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PrimitivesSupport.h"
#include "kvnlib/primitives/CDeviceNode.h"
#include "kvnlib/tests/model/JournalFixture.h"

using prims_test::NewQueue;
using prims_test::TextOf;

namespace {

// Look i of a few hundred: every node type, pen style and fill kind, several
// colours, sizes and places, every fifth one mirrored.
void KeptNodeLook(CDeviceNode& node, int i) {
  const unsigned long colours[] = {0x000000, 0xFFFFFF, 0x0000FF, 0xC46BC4, 0x00A000, 0x123456};
  const double x = 0.3 + (i % 9) * 0.8, y = 0.1 + (i % 19) * 0.45;
  node.SetRect(x, y, x + 0.5 + (i % 5) * 0.35, y + 0.15 + (i % 3) * 0.2);
  node.SetNodeType(static_cast<NODE_TYPE>(1 + i % 17));
  const CPenStyle pen(static_cast<std::uint32_t>(i / 17 % 6), (1 + i % 3) / 72.0);
  node.SetFgStyle(&pen);
  node.SetFgColor(i % 7 == 0 ? nullptr : &colours[i % 6]);
  CFillStyle fill;
  fill.SetKind(i / 2 % 3);
  fill.SetColor1(static_cast<std::uint32_t>(colours[(i + 1) % 6]));
  fill.SetColor2(static_cast<std::uint32_t>(colours[(i + 4) % 6]));
  fill.SetGradientDirection(i % 2 ? 4 : 1);
  fill.SetBevel(i % 11 == 0 ? 1 : 0);
  node.SetFill(&fill, false);
  node.SetMirrored(i % 5 == 0);
}

// The fresh drawing, turned over about its corner for a mirrored node.
std::string KeptNodeFresh(CDeviceNode& node) {
  auto q = node.asVectorUncached(0);
  if (!q) return TextOf(*NewQueue());
  if (node.IsMirrored()) {
    const CTPoint<double> corner = q->offset();
    q->translate(-corner.x, -corner.y);
    q->mirrorXPlaneAt(CTPoint<double>(0, 0));
    q->clearCaches();
    const CTRect<double> now = q->bounds();
    q->translate(corner.x - now.left, corner.y - now.top);
  }
  // The parts as a drawing that appends them holds them.
  auto flat = NewQueue();
  flat->insertChildren(q, -1);
  return TextOf(*flat);
}

class KeptNodeDrawingTest : public JournalTest {};

}  // namespace

TEST_F(KeptNodeDrawingTest, KeptDrawingEqualsAFreshOne) {
  for (int i = 0; i < 300; ++i) {
    CDeviceNode kept, fresh;
    KeptNodeLook(kept, i);
    KeptNodeLook(fresh, i);
    const int announced = kept.PrepareDrawing();
    auto q = NewQueue();
    kept.AppendDrawing(*q);
    EXPECT_EQ(q->num_commands(), announced) << "look " << i;
    EXPECT_EQ(TextOf(*q), KeptNodeFresh(fresh)) << "look " << i;
    // Asked again unchanged, the node appends the very same parts.
    auto again = NewQueue();
    kept.asVector(again);
    ASSERT_EQ(again->num_commands(), q->num_commands()) << "look " << i;
    for (int c = 0; c < q->num_commands(); ++c) EXPECT_EQ(again->command(c), q->command(c)) << "look " << i;
  }
}

TEST_F(KeptNodeDrawingTest, AChangedNodeDrawsAnewAndEarlierDrawingsStay) {
  for (int i = 0; i < 300; i += 7) {
    CDeviceNode node, moved;
    KeptNodeLook(node, i);
    auto before = NewQueue();
    node.asVector(before);
    const std::string held = TextOf(*before);
    // Moved, recoloured and mirrored the other way.
    node.OffsetRect(0.25, 0.5);
    const unsigned long red = 0x0000FF;
    node.SetFgColor(&red);
    node.SetMirrored(!node.IsMirrored());
    KeptNodeLook(moved, i);
    moved.OffsetRect(0.25, 0.5);
    moved.SetFgColor(&red);
    moved.SetMirrored(!moved.IsMirrored());
    auto after = NewQueue();
    node.asVector(after);
    EXPECT_EQ(TextOf(*after), KeptNodeFresh(moved)) << "look " << i;
    EXPECT_EQ(TextOf(*before), held) << "look " << i;
    // Forgetting the drawing draws the same again.
    node.ClearCache();
    auto redrawn = NewQueue();
    node.asVector(redrawn);
    EXPECT_EQ(TextOf(*redrawn), TextOf(*after)) << "look " << i;
  }
}
