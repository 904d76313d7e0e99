/*
 * Checks the drawing commands a shadow produces for an object's outline: an underlay to paint
 * beneath the object, and an overlay with the faded shape alone. The fast mode fills the shape
 * with one radial fade, the slow mode paints a ring for each pixel of softness. That mode is one
 * setting for the whole process, so tests that depend on it hold a guard object while they run.
 * Command lists are compared by name and by value, and whole scenes against golden images.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Penrune/ColorCommands.h"
#include "Penrune/ConvertPix.h"
#include "Penrune/GradientFills.h"
#include "Penrune/PaintCommands.h"
#include "Penrune/PathCommands.h"
#include "Penrune/VectorCanvas.h"
#include "Penrune/VectorQueue.h"
#include "kvnlib/styles/CShadow.h"
#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/DeviceContext.h"
#include "testsupport/GoldenImage.h"

using namespace Penrune;

namespace {

using QueuePtr = std::shared_ptr<VectorQueue>;

// A closed outline through the points (inches).
QueuePtr Outline(const std::vector<CTPoint<double>>& points) {
  // Needs at least one point, since the first is read unconditionally. The index -1 appends, so
  // the commands stay in drawing order.
  auto q = std::make_shared<VectorQueue>();
  q->insert(std::make_shared<MoveTo>(points[0]), -1);
  for (std::size_t i = 1; i < points.size(); ++i) q->insert(std::make_shared<LineTo>(points[i]), -1);
  q->insert(std::make_shared<ClosePath>(), -1);
  return q;
}

// Five commands: a move to the top left corner, three lines and the closing one. The command lists
// expected below count on this.
QueuePtr Box(double l, double t, double r, double b) { return Outline({{l, t}, {r, t}, {r, b}, {l, b}}); }

// Restores the process's shadow setting after a test.
class SlowShadow {
 public:
  // The setter returns the old mode, which the destructor puts back, so a failed assertion that
  // leaves the test early does not carry the mode into the next one.
  explicit SlowShadow(bool slow) : m_previous(CShadow::setSlowShadow(slow)) {}
  ~SlowShadow() { CShadow::setSlowShadow(m_previous); }

 private:
  bool m_previous;
};

std::vector<std::string> Names(VectorQueue& q) {
  std::vector<std::string> names;
  for (int i = 0; i < q.num_commands(); ++i) names.push_back(q.command(i)->commandNameAsStr());
  return names;
}

template <class T>
std::vector<T*> All(VectorQueue& q) {
  // The pointers are borrowed from the queue and are valid only while it keeps its commands.
  std::vector<T*> out;
  for (int i = 0; i < q.num_commands(); ++i)
    if (auto* c = dynamic_cast<T*>(q.command(i).get())) out.push_back(c);
  return out;
}

TEST(CShadowUnderlay, HullsWithoutAreaGiveNothing) {
  const CShadow shadow = CShadow::GetStandardShadow(10);
  EXPECT_EQ(shadow.toUnderlayVector(*Box(0, 1, 2, 1)), nullptr);  // zero height
  EXPECT_EQ(shadow.toUnderlayVector(*Box(1, 0, 1, 2)), nullptr);  // zero width
  VectorQueue empty;
  // An outline with no commands has no hull either, and both functions answer with null, so
  // callers must test the result before using it.
  EXPECT_EQ(shadow.toUnderlayVector(empty), nullptr);
  EXPECT_EQ(shadow.toOverlayVector(empty), nullptr);
}

TEST(CShadowUnderlay, FastShadowClipsToTheShapeAndFades) {
  SlowShadow fast(false);
  const CShadow shadow = CShadow::GetStandardShadow(10);  // (3, 3), softness 6
  QueuePtr underlay = shadow.toUnderlayVector(*Box(1, 1, 2, 1.5));
  ASSERT_NE(underlay, nullptr);
  const std::vector<std::string> names = Names(*underlay);
  // Shape, clip to it, object, cut it out, shape, two colours, fade.
  const std::vector<std::string> expected = {
      "MoveTo", "LineTo", "LineTo", "LineTo", "ClosePath", "Clip", "MoveTo", "LineTo", "LineTo", "LineTo",
      "ClosePath", "Clip", "MoveTo", "LineTo", "LineTo", "LineTo", "ClosePath", "SetARGB", "SetARGB",
      "RadialGradientFill"};
  EXPECT_EQ(names, expected);
  const auto clips = All<Clip>(*underlay);
  ASSERT_EQ(clips.size(), 2u);
  // Mode 1 limits painting to the shadow shape and mode 4 then takes the object's own area out of
  // it, so the fade does not paint under the object.
  EXPECT_EQ(clips[0]->getClipMode(), 1.0);
  EXPECT_EQ(clips[1]->getClipMode(), 4.0);
  const auto colours = All<SetARGB>(*underlay);
  EXPECT_DOUBLE_EQ(colours[0]->getAlpha(), 0.5);
  // The fade does not end at zero but at an alpha of 10 of 255, which is also the edge value of
  // the slow rings.
  EXPECT_DOUBLE_EQ(colours[1]->getAlpha(), 10.0 / 255.0);
  EXPECT_NEAR(colours[0]->getRed(), 0x78 / 255.0, 1e-12);
  // Grown by 3 pixels on every side: the core covers the object's size less
  // half the growth.
  const double grow = ConvertPix::PixToInch(3.0, AXIS_X);
  const auto fade = All<RadialGradientFill>(*underlay);
  ASSERT_EQ(fade.size(), 1u);
  EXPECT_NEAR(fade[0]->getFocus().x, (1.0 - grow) / (1.0 + 2 * grow), 1e-9);
  EXPECT_NEAR(fade[0]->getFocus().y, (0.5 - grow) / (0.5 + 2 * grow), 1e-9);
  EXPECT_NEAR(fade[0]->getCenter().x, 0.5 + grow, 1e-9);  // from the shape's corner
  // The shape lies beside the object by the offset.
  const CTRect<double> b = underlay->bounds();
  // On the left the growth of 3 pixels and the offset of 3 cancel out, so the edge stays at 1.0.
  // On the right they add up to 6 pixels.
  EXPECT_NEAR(b.left, 1.0, 1e-9);
  EXPECT_NEAR(b.right, 2.0 + grow + ConvertPix::PixToInch(3.0, AXIS_X), 1e-9);
}

TEST(CShadowUnderlay, NoCommandIsSharedTwice) {
  for (bool slow : {false, true}) {
    SlowShadow mode(slow);
    QueuePtr underlay = CShadow::GetStandardShadow(6).toUnderlayVector(*Box(0, 0, 1, 1));
    ASSERT_NE(underlay, nullptr);
    // The same outlines occur several times in an underlay, so each occurrence needs command
    // objects of its own. A shared one would be moved twice by translate, and the bounds below
    // would shift by more than 1.
    std::set<const VectorCommand*> seen;
    for (int i = 0; i < underlay->num_commands(); ++i)
      EXPECT_TRUE(seen.insert(underlay->command(i).get()).second) << "slow " << slow << ", command " << i;
    // So moving the drawing moves every point once.
    const CTRect<double> before = underlay->bounds();
    underlay->translate(1, 0);
    EXPECT_NEAR(underlay->bounds().left, before.left + 1, 1e-9);
    EXPECT_NEAR(underlay->bounds().right, before.right + 1, 1e-9);
  }
}

TEST(CShadowUnderlay, SlowShadowPaintsOneRingPerPixelOfSoftness) {
  SlowShadow slow(true);
  const CShadow shadow = CShadow::GetStandardShadow(10);
  QueuePtr underlay = shadow.toUnderlayVector(*Box(1, 1, 2, 1.5));
  ASSERT_NE(underlay, nullptr);
  const auto fills = All<Fill>(*underlay);
  const auto colours = All<SetARGB>(*underlay);
  ASSERT_EQ(fills.size(), 6u);
  ASSERT_EQ(colours.size(), 6u);
  const double edge = 10.0 / 255.0;
  // Alpha falls evenly from the full opacity towards the edge value: 0.5 for the first ring, about
  // 0.270 for i = 3 and about 0.116 for the last.
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(colours[i]->getAlpha(), (1.0 - i / 6.0) * (0.5 - edge) + edge, 1e-12);
  EXPECT_EQ(Names(*underlay).back(), "ClearPath");
  EXPECT_EQ(All<Clip>(*underlay).size(), 2u);

  CShadow hard = shadow;
  // Softness 0 means no rings at all, yet the result is still a queue and not null, unlike for an
  // outline without area.
  hard.SetSoftness(0);
  QueuePtr noRings = hard.toUnderlayVector(*Box(1, 1, 2, 1.5));
  ASSERT_NE(noRings, nullptr);
  EXPECT_TRUE(All<Fill>(*noRings).empty());
}

TEST(CShadowUnderlay, OverlayIsTheFadedShapeAlone) {
  QueuePtr overlay = CShadow::GetStandardShadow(10).toOverlayVector(*Box(1, 1, 2, 1.5));
  ASSERT_NE(overlay, nullptr);
  const std::vector<std::string> expected = {"MoveTo",  "LineTo",  "LineTo",            "LineTo",
                                             "ClosePath", "SetARGB", "SetARGB", "RadialGradientFill"};
  // No clips and no object outline, in contrast to the underlay.
  EXPECT_EQ(Names(*overlay), expected);
}

// Shadows beneath a plain and a notched object, fast and slow.
void PaintScene(kvn::gdi::Bitmap& bitmap) {
  bitmap.Clear(kvn::gdi::Color(255, 255, 255));
  kvn::gdi::DeviceContext dc(&bitmap);
  // Each queue is played on a new canvas, but all of them draw through the one device context and
  // so into the same bitmap.
  auto play = [&](VectorQueue& q) {
    VectorCanvas canvas;
    canvas.m_pDC = &dc;
    q.applyToCanvas(&canvas);
  };
  struct Object {
    QueuePtr outline;
    int direction;
    bool concave;
  };
  // An L shape whose lower left part, from (2.0, 0.7) to (2.6, 1.1), is missing. Its shadow is
  // marked concave below.
  const QueuePtr notched = Outline({{2.0, 0.3}, {3.2, 0.3}, {3.2, 1.1}, {2.6, 1.1}, {2.6, 0.7}, {2.0, 0.7}});
  const Object objects[] = {
      {Box(0.3, 0.3, 1.5, 1.1), 10, false},
      {notched, 6, true},
  };
  for (const Object& o : objects) {
    CShadow shadow = CShadow::GetStandardShadow(o.direction);
    shadow.SetConcave(o.concave);
    shadow.SetColor(0x303030);
    QueuePtr underlay = shadow.toUnderlayVector(*o.outline);
    // This assertion returns from the function when it fails, which googletest allows only in a
    // function returning void.
    ASSERT_NE(underlay, nullptr);
    play(*underlay);
    // Colour and fill are appended to a copy, so the outline's queue keeps only its path. The body
    // is played after the underlay and so lies on top of it.
    VectorQueue body(*o.outline);
    body.insert(std::make_shared<SetRGB>(0xF0D0A0ul), -1);
    body.insert(std::make_shared<Fill>(), -1);
    play(body);
  }
}

TEST(CShadowUnderlay, FastShadowsMatchTheGolden) {
  SlowShadow fast(false);
  // At 96 pixels an inch this is 3.5 by 1.5 inches, which leaves room for the shadows around both
  // objects.
  kvn::gdi::Bitmap bitmap(336, 144, kvn::gdi::PixelFormat::RGB32);
  PaintScene(bitmap);
  EXPECT_TRUE(
      kvn::test::MatchesGoldenImage(bitmap, std::string(KVN_TEST_DATA_DIR) + "/shadow_fast.png", {3, 0.002}));
}

TEST(CShadowUnderlay, SlowShadowsMatchTheGolden) {
  SlowShadow slow(true);
  kvn::gdi::Bitmap bitmap(336, 144, kvn::gdi::PixelFormat::RGB32);
  PaintScene(bitmap);
  EXPECT_TRUE(
      kvn::test::MatchesGoldenImage(bitmap, std::string(KVN_TEST_DATA_DIR) + "/shadow_slow.png", {3, 0.002}));
}

}  // namespace
