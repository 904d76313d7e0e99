// The device node: its drawing from its look (fill, bevel, outline), the
// cache and when it is rebuilt, mirroring, the inner text area, the sizes
// at which picture fills are loaded, the order of node looks, and its
// journal record.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <cmath>
#include <string>
#include <vector>

#include "PrimitivesSupport.h"
#include "Penrune/ColorCommands.h"
#include "kvnlib/primitives/CDeviceNode.h"
#include "kvnlib/tests/model/JournalFixture.h"
#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/PngCodec.h"

using prims_test::Names;
using prims_test::NewQueue;
using prims_test::Points;
using prims_test::TextOf;

namespace {

// Positions are in inches. This is one pixel at 96 pixels per inch.
constexpr double kPixel = 1.0 / 96;

class DeviceNodeTest : public JournalTest {
 protected:
  // A visible node on (1, 1, 3, 2) with a black 1-point outline and a
  // gradient fill from red to blue.
  static void Dress(CDeviceNode& node, NODE_TYPE type = NODE_BOX) {
    // A test that needs another rectangle or look sets it after Dress, since these calls would
    // overwrite it.
    node.SetRect(1, 1, 3, 2);
    node.SetNodeType(type);
    const unsigned long black = 0;
    const CPenStyle pen(CPenStyle::SOLID, 1.0 / 72);
    CFillStyle fill;
    fill.SetKind(CFillStyle::GRADIENT);
    fill.SetColor1(0x0000FF);
    fill.SetColor2(0xFF0000);
    fill.SetGradientDirection(4);
    // Colour, pen and type are passed by pointer or cleared separately, so a node can also lack
    // them. The outline tests below use null for that.
    node.SetFgColor(&black);
    node.SetFgStyle(&pen);
    node.SetFill(&fill, false);
  }

  // The nested queues of a drawing (background, foreground).
  static std::vector<std::shared_ptr<Penrune::VectorQueue>> Layers(Penrune::VectorQueue& q) {
    std::vector<std::shared_ptr<Penrune::VectorQueue>> layers;
    // Plain commands are skipped by the cast and the order is kept. With both layers present,
    // front() is therefore the background and back() the foreground; with one layer missing, both
    // give the same queue.
    for (int i = 0; i < q.num_commands(); ++i)
      if (auto nested = std::dynamic_pointer_cast<Penrune::VectorQueue>(q.command(i))) layers.push_back(nested);
    return layers;
  }

  // A 100 x 60 picture in the scratch folder: left half red, right half
  // blue.
  std::string Picture(const std::string& name) const {
    kvn::gdi::Bitmap bmp(100, 60, kvn::gdi::PixelFormat::RGB32);
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 100; ++x)
        bmp.SetPixel(x, y, x < 50 ? kvn::gdi::Color(255, 220, 40, 40) : kvn::gdi::Color(255, 40, 60, 220));
    bmp.MarkDirty();
    std::vector<std::uint8_t> png;
    // EXPECT is used since a function that returns a value cannot hold an ASSERT.
    EXPECT_TRUE(kvn::gdi::EncodePng(bmp, {}, png));
    const std::string path = Scratch().file(name);
    // The temporary stream closes the file at the end of the statement, so the returned path can
    // be loaded right away.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                static_cast<std::streamsize>(png.size()));
    return path;
  }

  // The fill carries only the path and the placement bits. Nothing is read from disk until the
  // fill is set on a node, which is how a test can name a picture that does not exist yet.
  static CFillStyle PictureFill(const std::string& path, std::int32_t mode) {
    CFillStyle fill;
    fill.SetKind(CFillStyle::IMAGE);
    ImagePath where;
    where.set_file_path(path);
    fill.SetImagePath(where);
    fill.SetTileMode(mode);
    return fill;
  }
};

}  // namespace

TEST_F(DeviceNodeTest, DrawsBackgroundThenForeground) {
  CDeviceNode node;
  Dress(node);
  auto q = node.asVector(0);
  auto layers = Layers(*q);
  ASSERT_EQ(layers.size(), 2u);
  ASSERT_EQ(q->num_commands(), 2);
  // Both start with the same outline, built with the pen inside the
  // rectangle (right and bottom moved in by the pen width).
  for (auto& layer : layers) {
    const auto p = Points(*layer);
    ASSERT_GE(p.size(), 5u);
    // With the pen of 1/72 inch the right side is expected at 2.98611 and the bottom at 1.98611.
    // The pen then stays inside the rectangle given to the node.
    EXPECT_NEAR(p[2].x, 3 - 1.0 / 72, 1e-12);
    EXPECT_NEAR(p[0].y, 2 - 1.0 / 72, 1e-12);
  }
  EXPECT_EQ(Names(*layers[0]).back(), "ClearPath");
  // Only the last five names are compared, because the number of path commands before them depends
  // on the shape.
  const auto fg = Names(*layers[1]);
  EXPECT_EQ(std::vector<std::string>(fg.end() - 5, fg.end()),
            (std::vector<std::string>{"SetLineWidth", "SetLineStyle", "SetRGB", "Stroke", "ClearPath"}));
}

TEST_F(DeviceNodeTest, NodeWithoutTypeDrawsAsABox) {
  for (bool zero : {false, true}) {
    CDeviceNode node;
    Dress(node);
    // Two states mean no type: the value NODE_NONE, and no value at all. Both must lead to the
    // same box.
    if (zero)
      node.SetNodeType(NODE_NONE);
    else
      node.ClearNodeType();
    auto q = node.asVector(0);
    EXPECT_EQ(Layers(*q).size(), 2u) << zero;
    // Drawing writes the type back into the node. Until then GetNodeType may be null, hence the
    // ASSERT before it is dereferenced.
    ASSERT_NE(node.GetNodeType(), nullptr);
    EXPECT_EQ(*node.GetNodeType(), NODE_BOX) << zero;
  }
}

TEST_F(DeviceNodeTest, OutlineNeedsAVisiblePen) {
  struct Case {
    const char* what;
    bool pen;
    std::uint32_t style;
    double width;
    bool visible;
    std::size_t layers;
  };
  // The fill gives one layer and a visible outline the second. Without a usable pen only the
  // background is left, and a hidden node has neither.
  const Case cases[] = {
      {"solid pen", true, CPenStyle::SOLID, 0.01, true, 2},
      {"no pen", false, 0, 0, true, 1},
      {"zero width", true, CPenStyle::SOLID, 0, true, 1},
      {"no-line style", true, CPenStyle::NULL_PEN, 0.02, true, 1},
      {"hidden node", true, CPenStyle::SOLID, 0.01, false, 0},
  };
  for (const Case& c : cases) {
    CDeviceNode node;
    Dress(node);
    const CPenStyle pen(c.style, c.width);
    // The pen is built in every case but handed over only if the case wants one; null takes the
    // pen away from the dressed node.
    node.SetFgStyle(c.pen ? &pen : nullptr);
    node.Show(c.visible);
    auto q = node.asVectorUncached(0);
    // A hidden node still returns a queue, merely an empty one, so callers need no null check for
    // it.
    ASSERT_NE(q, nullptr) << c.what;
    EXPECT_EQ(Layers(*q).size(), c.layers) << c.what;
  }
}

TEST_F(DeviceNodeTest, OutlineWithoutColourStrokesInButtonShadowGrey) {
  CDeviceNode node;
  Dress(node);
  node.SetFgColor(nullptr);
  // The layer is held by a shared pointer of its own and outlives the temporary list it is taken
  // from.
  auto fg = Layers(*node.asVector(0)).back();
  // The drawing ends with SetRGB, Stroke, ClearPath, so the colour is the third command from the
  // end.
  const auto* rgb = dynamic_cast<Penrune::SetRGB*>(fg->command(fg->num_commands() - 3).get());
  ASSERT_NE(rgb, nullptr);
  EXPECT_EQ(rgb->getValue(), RGB(160, 160, 160));
}

TEST_F(DeviceNodeTest, FillsByKind) {
  struct Case {
    const char* what;
    std::int32_t kind;
    bool background;
  };
  for (const Case& c : {Case{"none", CFillStyle::NONE, false}, Case{"solid", CFillStyle::SOLID, true},
                        Case{"gradient", CFillStyle::GRADIENT, true}}) {
    CDeviceNode node;
    Dress(node);
    // The fill is copied, changed and set again instead of being altered in place. The cache test
    // below shows that an in-place change does not reach a drawing that is already kept.
    CFillStyle fill = *node.GetFill();
    fill.SetKind(c.kind);
    node.SetFill(&fill, false);
    auto layers = Layers(*node.asVector(0));
    // The outline is always present here, so a node without fill still has one layer.
    EXPECT_EQ(layers.size(), c.background ? 2u : 1u) << c.what;
  }
  // A solid fill paints its first colour only.
  CDeviceNode solid;
  Dress(solid);
  CFillStyle fill = *solid.GetFill();
  fill.SetKind(CFillStyle::SOLID);
  solid.SetFill(&fill, false);
  const std::string text = TextOf(*Layers(*solid.asVector(0)).front());
  EXPECT_NE(text.find("Fill"), std::string::npos);
  // The second colour and the direction are still stored in the fill, but the kind decides, and no
  // gradient command may appear.
  EXPECT_EQ(text.find("Gradient"), std::string::npos) << text;
}

TEST_F(DeviceNodeTest, BevelEdgesOnlyOnBoxes) {
  for (NODE_TYPE type : {NODE_BOX, NODE_ROUNDED7}) {
    CDeviceNode node;
    Dress(node, type);
    CFillStyle fill = *node.GetFill();
    fill.SetBevel(1);
    node.SetFill(&fill, false);
    auto background = Layers(*node.asVector(0)).front();
    // The bevel is a queue nested in the background, one level deeper than the two layers of the
    // node.
    auto edges = Layers(*background);
    if (type != NODE_BOX) {
      EXPECT_TRUE(edges.empty());
      continue;
    }
    ASSERT_EQ(edges.size(), 1u);
    // Four edges of five one-pixel lines, each line six commands, and a
    // ClearPath after each edge.
    EXPECT_EQ(edges[0]->num_commands(), 4 * (5 * 6 + 1));
    // The left edge's outermost line lies on the left side, darkest.
    const auto p = Points(*edges[0]);
    EXPECT_NEAR(p[0].x, 1, 1e-9);
    EXPECT_NEAR(p[1].y, 2, 1e-9);
    // The first line's colour follows its two path commands, so it is command 2. Its opacity is 64
    // / 255, about 0.25.
    const auto* first = dynamic_cast<Penrune::SetARGB*>(edges[0]->command(2).get());
    ASSERT_NE(first, nullptr);
    EXPECT_NEAR(first->getAlpha(), 64.0 / 255, 1e-12);
    // The top edge runs from the top-right corner to the left.
    EXPECT_NEAR(p[10].x, 3, 1e-4);
    EXPECT_NEAR(p[10].y, 1, 1e-4);
    EXPECT_NEAR(p[11].x, 1, 1e-4);
  }
}

TEST_F(DeviceNodeTest, CacheIsRebuiltOnVisualChangesOnly) {
  CDeviceNode node;
  Dress(node);
  const std::string first = TextOf(*node.asVector(0));
  // Asking twice without a change must give the same drawing.
  EXPECT_EQ(TextOf(*node.asVector(0)), first);

  node.OffsetRect(0.001, 0);  // a move of a thousandth of an inch shows
  const std::string moved = TextOf(*node.asVector(0));
  EXPECT_NE(moved, first);

  // A pooled fill changed in place keeps its id: the cache stays until it
  // is cleared.
  CFillStyle fill = *node.GetFill();
  fill.SetColor1(0x00FF00);
  node.UpdateFill(&fill);
  EXPECT_EQ(TextOf(*node.asVector(0)), moved);
  node.ClearCache();
  // The kept drawing was stale on purpose; only after ClearCache does the new first colour show.
  EXPECT_NE(TextOf(*node.asVector(0)), moved);

  // An arrow narrows for a caption of several lines: the kept drawing of
  // one line is not reused for two.
  CDeviceNode arrow;
  Dress(arrow);
  arrow.SetRect(1, 1, 3, 6);  // tall enough for the narrowing to show
  arrow.SetNodeType(NODE_TRAIL_ARROW);
  const std::string oneLine = TextOf(*arrow.asVector(1));
  // This call meets the drawing kept for one line. The line count must be part of the test for
  // reuse, or the wide arrow would come back.
  const std::string twoLines = TextOf(*arrow.asVector(2));
  CDeviceNode fresh(arrow);  // a copy draws from scratch
  // Comparing with a node that has no kept drawing shows that the rebuilt one is right, not just
  // different.
  EXPECT_EQ(twoLines, TextOf(*fresh.asVector(2)));
  EXPECT_NE(twoLines, oneLine);
}

TEST_F(DeviceNodeTest, VisualEqualityLooksAtRectangleLookMirroringAndShape) {
  CDeviceNode a, b;
  Dress(a);
  Dress(b);
  EXPECT_TRUE(a.IsVisuallyEqual(b));
  b.SetMirrored(true);
  EXPECT_FALSE(a.IsVisuallyEqual(b));
  // Each difference is undone before the next is made, so every check depends on a single change.
  b.SetMirrored(false);
  b.SetNodeType(NODE_DIAMOND);  // a milestone shape is a different look
  EXPECT_FALSE(a.IsVisuallyEqual(b));
  b.SetNodeType(NODE_BOX);
  // The rectangle is compared without tolerance: even a billionth of an inch makes two nodes
  // visually different.
  b.bottom += 1e-9;
  EXPECT_FALSE(a.IsVisuallyEqual(b));
}

TEST_F(DeviceNodeTest, MirroredDrawingKeepsItsBoxAndSwapsSides) {
  CDeviceNode plain, mirrored;
  Dress(plain, NODE_TRAIL_ARROW);
  Dress(mirrored, NODE_TRAIL_ARROW);
  mirrored.SetMirrored(true);
  auto p = plain.asVector(0), m = mirrored.asVector(0);
  const CTRect<double> pb = p->bounds(), mb = m->bounds();
  EXPECT_NEAR(mb.left, pb.left, 1e-4);
  EXPECT_NEAR(mb.right, pb.right, 1e-4);
  EXPECT_NEAR(mb.top, pb.top, 1e-4);
  // The last layer is the outline, whose points show the shape directly.
  const auto pp = Points(*Layers(*p).back()), mp = Points(*Layers(*m).back());
  // Must hold before the loop, which uses one index for both lists.
  ASSERT_EQ(pp.size(), mp.size());
  for (std::size_t i = 0; i < pp.size(); ++i) {
    // Mirroring maps x to left + right - x within the drawing's own bounds. A point 0.25 inside
    // the left edge ends up 0.25 inside the right one, and the heights stay.
    EXPECT_NEAR(mp[i].x, pb.left + pb.right - pp[i].x, 1e-4) << i;
    EXPECT_NEAR(mp[i].y, pp[i].y, 1e-4) << i;
  }
}

TEST_F(DeviceNodeTest, SizesAndFillDefaults) {
  CDeviceNode node;
  const CTRect<double> r(2, 3, 5, 9);
  // The rectangle supplies the left, top and right sides. The bottom is top + height + one pixel,
  // here 3 + 1 + 1/96.
  node.SetRectHeight(1.0, &r);
  EXPECT_DOUBLE_EQ(node.top, 3);
  EXPECT_DOUBLE_EQ(node.bottom, 4 + kPixel);
  EXPECT_DOUBLE_EQ(node.right, 5);
  // A null rectangle does not go on from the top of 3 that the first call left behind; that would
  // give 3.5 and a pixel.
  node.SetRectHeight(0.5, nullptr);
  EXPECT_DOUBLE_EQ(node.bottom, 1.5 + kPixel);
  // Unlike the height, the width gets no extra pixel: the right side is exactly 2 + 2. The bottom
  // is taken from the rectangle again.
  node.SetRectWidth(2.0, true, false, &r);
  EXPECT_DOUBLE_EQ(node.left, 2);
  EXPECT_DOUBLE_EQ(node.right, 4);
  EXPECT_DOUBLE_EQ(node.bottom, 9);

  // The node has no fill of its own at this point, so these are the defaults, reached through a
  // reference that needs no null check.
  const CFillStyle& none = node.GetFillEx();
  EXPECT_EQ(none.GetKind(), CFillStyle::NONE);
  EXPECT_EQ(none.GetColor1(), 0xFFFFFFu);
  EXPECT_EQ(none.GetColor2(), 0xFFFFFFu);
  EXPECT_EQ(none.GetGradientDirection(), 5);
  EXPECT_EQ(CDeviceNode::GetArrowWidth(r), 0.5);
}

TEST_F(DeviceNodeTest, InnerTextAreaByShape) {
  struct Case {
    NODE_TYPE type;
    double left, right;  // insets
  };
  // The resolution is 96 in both directions, so a padding of seven pixels is about 0.073 inch and
  // one of three is 0.03125.
  const double px = kPixel, py = 1.0 / 96;
  const Case cases[] = {
      {NODE_BOX, 7 * px, 7 * px},
      {NODE_TRAIL_ARROW, 7 * px, 7 * px + 0.25},
      {NODE_DOUBLE_ARROW, 7 * px + 0.25, 7 * px + 0.25},
      {NODE_BEVEL_60_90, 7 * px + 1 / std::tan(1.04719755), 7 * px},
      {NODE_BEVEL_90_75_ROUND7, 9 * px, 5 * px + 1 / std::tan(1.3089969375000001)},
      {NODE_BEVEL_90_90_ROUND14, 9 * px, 9 * px},
  };
  // The node is one inch high, so a slanted side takes 1 / tan(angle) off the text width.
  // 1.04719755 radians are 60 degrees and cost about 0.577 inch; 75 degrees cost about 0.268.
  // Arrow heads take 0.25 inch on each side that has one.
  for (const Case& c : cases) {
    CDeviceNode node;
    node.SetRect(0, 0, 4, 1);
    node.SetNodeType(c.type);
    const CTRect<double> a = node.GetInnerTextArea();
    EXPECT_NEAR(a.left, c.left, 1e-12) << c.type;
    EXPECT_NEAR(a.right, 4 - c.right, 1e-12) << c.type;
    EXPECT_NEAR(a.top, 3 * py, 1e-12) << c.type;
    EXPECT_NEAR(a.bottom, 1 - 3 * py, 1e-12) << c.type;
  }
  // Padding that does not fit collapses the area to the centre.
  CDeviceNode tiny;
  tiny.SetRect(0, 0, 0.05, 0.04);
  tiny.SetNodeType(NODE_BOX);
  // The side paddings add up to 14 pixels, about 0.146 inch, in a node 0.05 wide; top and bottom
  // need 0.0625 in 0.04. Left and right therefore meet at 0.025, top and bottom at 0.02, and the
  // area does not turn inside out.
  const CTRect<double> a = tiny.GetInnerTextArea();
  EXPECT_DOUBLE_EQ(a.left, 0.025);
  EXPECT_DOUBLE_EQ(a.right, 0.025);
  EXPECT_DOUBLE_EQ(a.top, 0.02);
  EXPECT_DOUBLE_EQ(a.bottom, 0.02);
}

TEST(DeviceNodePictureSize, LoadSizeFollowsTheRatioOfSizes) {
  struct Case {
    const char* what;
    // The stored size goes before the natural one, side by side. With stored {0, 50} and natural
    // {40, 20} the picture counts as 40 × 50; covering 300 × 100 takes the larger of 7.5 and 2,
    // which gives 300 × 375. Fitting takes the smaller ratio: 50 × 50 in 200 × 100 gives 2 and so
    // 100 × 100.
    CSize node, stored, natural;
    int mode;
    CSize expected;
  };
  const Case cases[] = {
      {"stretched", {200, 100}, {50, 50}, {80, 40}, 0, {200, 100}},
      {"tiled keeps the stored size", {200, 100}, {50, 25}, {80, 40}, 4, {50, 25}},
      {"tiled without stored size: natural", {200, 100}, {0, 0}, {80, 40}, 8, {80, 40}},
      {"cover", {200, 100}, {50, 50}, {80, 40}, 16, {200, 200}},
      {"fit", {200, 100}, {50, 50}, {80, 40}, 64, {100, 100}},
      {"fit without stored size", {200, 100}, {0, 0}, {80, 40}, 64, {200, 100}},
      {"cover, stored width only missing", {300, 100}, {0, 50}, {40, 20}, 16, {300, 375}},
      {"nothing known", {200, 100}, {0, 0}, {0, 0}, 64, {200, 100}},
      {"huge request clamped", {100000, 50000}, {10, 10}, {1, 1}, 16,
       {CDeviceNode::kMaxPictureSide, CDeviceNode::kMaxPictureSide}},
      {"empty node", {0, -5}, {50, 50}, {80, 40}, 0, {1, 1}},
  };
  // A node without extent asks for 1 × 1, so a load never gets a side of zero or less, and the
  // upper limit holds for each side separately.
  for (const Case& c : cases) {
    const CSize s = CDeviceNode::PictureLoadSize(c.node, c.stored, c.natural, c.mode);
    EXPECT_EQ(s.cx, c.expected.cx) << c.what;
    EXPECT_EQ(s.cy, c.expected.cy) << c.what;
  }
}

TEST_F(DeviceNodeTest, LookOrderIsAStrictWeakOrderThatSortedSearchesCanUse) {
  // Looks that differ only by shape, milestone shapes among them.
  std::vector<CDeviceNodePropertiesEx> looks(8);
  const NODE_TYPE shapes[] = {NODE_DIAMOND, NODE_BOX, NODE_CIRCLE, NODE_ROUNDED7,
                              NODE_SQUARE,  NODE_STAR, NODE_TRAIL_ARROW, NODE_MILESTONE_BOX};
  for (std::size_t i = 0; i < looks.size(); ++i) looks[i].SetNodeType(shapes[i]);
  for (const auto& a : looks) {
    for (const auto& b : looks) {
      // Two looks must not each come before the other. This also covers a look compared with
      // itself.
      EXPECT_FALSE(a < b && b < a);
      // Equality is checked against identity, because the shapes are all different and only a look
      // and itself may be equal.
      EXPECT_EQ(a == b, &a == &b);  // every shape differs, milestones too
    }
  }
  std::vector<const CDeviceNodePropertiesEx*> sorted;
  // The pointers refer into looks, which must not grow after this.
  for (const auto& l : looks) sorted.push_back(&l);
  std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return *a < *b; });
  for (const auto& l : looks) {
    // Searches with the same comparison as the sort. Finding the very same object also shows that
    // no two shapes are equivalent in the order, since lower_bound would stop at the first of
    // them.
    auto it = std::lower_bound(sorted.begin(), sorted.end(), &l, [](auto* a, auto* b) { return *a < *b; });
    ASSERT_NE(it, sorted.end());
    EXPECT_EQ(*it, &l);
  }
}

TEST_F(DeviceNodeTest, JournalRoundTrip) {
  CDeviceNode node;
  Dress(node, NODE_BEVEL_90_75_ROUND7);
  node.SetMirrored(true);
  // The reserved value has no part in the drawing, so it is checked on its own after the round
  // trip.
  node.SetReserved(7);
  const CShadow shadow = CShadow::GetStandardShadow(10);
  node.SetShadow(&shadow);
  ASSERT_TRUE(node.jwrite(JOURNAL_OPERATIONS::ChangeBefore));

  CDeviceNode back;
  // Reads into a node that was never dressed, so whatever matches afterwards must have come from
  // the record.
  ASSERT_TRUE(prims_test::ReadBack(back));
  EXPECT_TRUE(back.IsVisuallyEqual(node));
  EXPECT_EQ(back.GetReserved(), 7);
  EXPECT_EQ(back.getId(), node.getId());
  EXPECT_EQ(back.GetShadow(), node.GetShadow());
  // The text of the drawing takes in details that a comparison of the fields could miss.
  EXPECT_EQ(TextOf(*back.asVector(0)), TextOf(*node.asVector(0)));

  // Undo over a changed node brings its look back.
  node.SetNodeType(NODE_STAR);
  // The record is still the one written before these changes, and reading it a second time must
  // overwrite all of them.
  node.SetRect(0, 0, 1, 1);
  ASSERT_TRUE(prims_test::ReadBack(node));
  EXPECT_TRUE(back.IsVisuallyEqual(node));
}

TEST_F(DeviceNodeTest, ShapesAndFillsAsApproved) {
  // Every node type in a cell of its own, then the fills: solid, the
  // gradient directions, a bevelled box and a mirrored arrow.
  auto page = NewQueue();
  const double w = 1.3, h = 0.45, gap = 0.15;
  for (int t = 1; t <= 17; ++t) {
    CDeviceNode node;
    Dress(node, static_cast<NODE_TYPE>(t));
    // Counts from type 1 in rows of four: type 5 is column 0 of row 1, and type 17 stands alone in
    // row 4. That is why the fills further down begin at row 5.
    const int col = (t - 1) % 4, row = (t - 1) / 4;
    // Replaces the rectangle from Dress. Four columns take 4 * 1.3 + 5 * 0.15 = 5.95 inches of the
    // six that are compared.
    node.SetRect(gap + col * (w + gap), gap + row * (h + gap), gap + col * (w + gap) + w, gap + row * (h + gap) + h);
    node.asVector(page, 0);
  }
  struct Look {
    std::int32_t kind, direction;
    std::uint8_t bevel;
    NODE_TYPE type;
    bool mirrored;
  };
  const Look looks[] = {
      {CFillStyle::SOLID, 0, 0, NODE_BOX, false},          {CFillStyle::GRADIENT, 1, 0, NODE_BOX, false},
      {CFillStyle::GRADIENT, 5, 0, NODE_ROUNDED14, false}, {CFillStyle::GRADIENT, 16, 0, NODE_BOX, false},
      {CFillStyle::SOLID, 0, 1, NODE_BOX, false},          {CFillStyle::GRADIENT, 4, 0, NODE_TRAIL_ARROW, true},
      {CFillStyle::GRADIENT, 4, 0, NODE_BEVEL_60_90, true},
  };
  for (std::size_t i = 0; i < std::size(looks); ++i) {
    CDeviceNode node;
    Dress(node, looks[i].type);
    CFillStyle fill = *node.GetFill();
    fill.SetKind(looks[i].kind);
    fill.SetGradientDirection(looks[i].direction);
    fill.SetBevel(looks[i].bevel);
    node.SetFill(&fill, false);
    node.SetMirrored(looks[i].mirrored);
    // The seven looks fill row 5 and three cells of row 6, whose bottom is at 4.2 inches, inside
    // the 4.5 of the compared area.
    const int col = static_cast<int>(i % 4), row = 5 + static_cast<int>(i / 4);
    node.SetRect(gap + col * (w + gap), gap + row * (h + gap), gap + col * (w + gap) + w, gap + row * (h + gap) + h);
    node.asVector(page, 0);
  }
  prims_test::ExpectGolden(*page, "node_shapes", CTRect<double>(0, 0, 6, 4.5));
}

TEST_F(DeviceNodeTest, PictureFillIsLoadedAtTheSizeItsPlacementAsks) {
  const std::string path = Picture("quarters.png");
  struct Case {
    const char* what;
    std::int32_t mode;
    // The picture is 100 × 60 and the node 192 × 96, so the scales are 1.92 and 1.6. Fitting uses
    // 1.6 for 160 × 96; covering uses 1.92 for 192 × 115.2, cut to 115. Tiling keeps the picture's
    // own size.
    long width, height;
  };
  // The node is 2 x 1 inches: 192 x 96 pixels.
  const Case cases[] = {
      {"stretched", 0, 192, 96}, {"fitted", 64, 160, 96}, {"covering", 16, 192, 115}, {"tiled", 12, 100, 60}};
  for (const Case& c : cases) {
    CDeviceNode node;
    Dress(node, NODE_ROUNDED7);
    const CFillStyle fill = PictureFill(path, c.mode);
    node.SetFill(&fill, true);
    auto layers = Layers(*node.asVector(0));
    ASSERT_EQ(layers.size(), 2u) << c.what;
    const auto names = Names(*layers[0]);
    EXPECT_NE(std::find(names.begin(), names.end(), "Clip"), names.end()) << c.what;  // the picture stays inside
    EXPECT_FALSE(node.HasImageFailed()) << c.what;
    const kvn::gdi::Bitmap* bitmap = node.GetBgImage().GetBitmap();
    ASSERT_NE(bitmap, nullptr) << c.what;
    // Loaded at the natural size first; the size the placement asks for
    // comes with the next reload.
    node.ReloadImage();
    // The bitmap is fetched again because the reload may have replaced it, and the earlier pointer
    // must not be used after that.
    bitmap = node.GetBgImage().GetBitmap();
    EXPECT_EQ(bitmap->GetWidth(), c.width) << c.what;
    EXPECT_EQ(bitmap->GetHeight(), c.height) << c.what;
  }
}

TEST_F(DeviceNodeTest, FailedPictureIsNotTriedAgainUntilTheFillIsSet) {
  const std::string path = Scratch().file("later.png");
  CDeviceNode node;
  Dress(node);
  const CFillStyle fill = PictureFill(path, 0);
  // Setting the fill with true tries the picture at once. The file does not exist yet, so the
  // failure is known before anything is drawn.
  node.SetFill(&fill, true);
  EXPECT_TRUE(node.HasImageFailed());
  auto drawn = node.asVector(0);
  EXPECT_EQ(Layers(*drawn).size(), 2u);  // still drawn, without the picture
  EXPECT_FALSE(node.GetBgImage().IsOpen());

  Picture("later.png");
  // The file is there now, but the remembered failure holds back the reload. This spares a node
  // with a missing picture a disk access on each redraw.
  node.ReloadImage();
  EXPECT_FALSE(node.GetBgImage().IsOpen());  // no new try
  // The fill is the same as before; setting it is enough to forget the failure and try again.
  node.SetFill(&fill, true);
  EXPECT_FALSE(node.HasImageFailed());
  EXPECT_TRUE(node.GetBgImage().IsOpen());

  // A fill without picture lets the picture go.
  const CFillStyle plain(0x00FF00ul);
  node.SetFill(&plain, true);
  EXPECT_FALSE(node.GetBgImage().IsOpen());
}

TEST_F(DeviceNodeTest, PictureFillAsApproved) {
  const std::string path = Picture("halves.png");
  auto page = NewQueue();
  const std::int32_t modes[] = {0, 64, 12};
  for (int i = 0; i < 3; ++i) {
    CDeviceNode node;
    Dress(node, i == 1 ? NODE_ROUNDED14 : NODE_BOX);
    // The nodes are 1.4 inches wide and start 1.6 apart, so the last one ends at 4.7 within the
    // 4.9 compared.
    node.SetRect(0.1 + i * 1.6, 0.1, 1.5 + i * 1.6, 1.0);
    const CFillStyle fill = PictureFill(path, modes[i]);
    node.SetFill(&fill, true);
    // Brings the picture to the size its placement asks for before the drawing is taken, since the
    // first load is at the natural size.
    node.ReloadImage();
    // The node is destroyed at the end of each round, before the page is painted. The queue must
    // therefore keep alive by itself what it needs of the picture.
    node.asVector(page, 0);
  }
  prims_test::ExpectGolden(*page, "node_picture", CTRect<double>(0, 0, 4.9, 1.1));
}
