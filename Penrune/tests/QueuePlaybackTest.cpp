/*
 * Plays queues on bitmaps, recording surfaces and simulated printers, then reads single pixels to
 * check blending, opacity, culling, failures, placement and printing. Scenes are mostly written as
 * text and parsed into queues; a nested queue carries a mode and an opacity with which its
 * rendering is combined with what lies beneath. Drawing units come out as 96 pixels here, so
 * sample positions follow from the rectangle edges. Where a device cannot be read back, its
 * recording is painted into a bitmap first.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include "Penrune/ColorCommands.h"
#include "Penrune/DrawStack.h"
#include "Penrune/PaintCommands.h"
#include "Penrune/PathCommands.h"
#include "TestSupport.h"

using namespace Penrune;
using kvn::gdi::Color;
using penrune_test::play;
using penrune_test::queueFromText;
using penrune_test::Surface;

namespace {

// Writes a closed rectangle in drawing units as command text. It adds to the path without
// painting, so the caller appends a colour and a Fill.
std::string rect(double l, double t, double r, double b) {
  auto n = [](double v) { return ParamTuple::doubleToStr(v); };
  return "MoveTo x " + n(l) + " y " + n(t) + " \nLineTo x " + n(r) + " y " + n(t) + " \nLineTo x " + n(r) +
         " y " + n(b) + " \nLineTo x " + n(l) + " y " + n(b) + " \nClosePath \n";
}

// Channel values that survive six decimals: the middle of each byte.
std::string rgb(int r, int g, int b) {
  // For 200 this is 200.5 / 255 = 0.786275 when written. Times 255 that is again about 200.5, so
  // losing the later decimals cannot push it into a neighbouring byte. For 255 the value lies
  // slightly above 1 and still plays as 255.
  auto ch = [](int v) { return ParamTuple::doubleToStr((v + 0.5) / 255.0); };
  return "SetRGB r " + ch(r) + " g " + ch(g) + " b " + ch(b) + " \n";
}

// A backdrop of colour d over the whole surface, then a nested queue with
// the mode and opacity that fills the middle with colour s.
std::shared_ptr<VectorQueue> blendScene(ROP_TYPE mode, float opacity, const std::string& sColour) {
  // ClearPath empties the path once the backdrop is painted, so the full rectangle is no longer
  // there when the nested queue starts its own smaller one.
  auto root = queueFromText(rect(0, 0, 1, 1) + rgb(100, 150, 200) + "Fill \nClearPath \n");
  auto nested = std::make_shared<VectorQueue>(mode, opacity);
  nested->insertChildren(queueFromText(rect(0.25, 0.25, 0.75, 0.75) + sColour + "Fill \n"), -1);
  root->insert(nested, -1);
  return root;
}

// A child whose playing always reports failure, for checking what the queue around it does with
// that answer.
class FailingCommand : public VectorCommand {
 public:
  int applyToCanvas(VectorCanvas*) override { return -1; }
  VectorCommandPtr copy() const override { return std::make_shared<FailingCommand>(); }
  std::string commandNameAsStr() const override { return "Failing"; }
  void paramsAsStr(ParamList&) const override {}
  int paramsFromStr(const ParamMap&) override { return 0; }
};

}  // namespace

// With backdrop (100, 150, 200) and source (200, 100, 50), adding gives red 300, held at 255, and
// subtracting the source from the backdrop gives -100, held at 0. Multiplying gives 200 * 100 /
// 255 = 78. Dividing the backdrop by the source gives 100 / 200 * 255 = 127.5, read as 128.
TEST(QueuePlayback, BlendModesCombineChannelBySaturatingOrScaling) {
  // Opacity mixes the blended result with the backdrop: adding at 0.5 gives red (100 + 255) / 2 =
  // 177.5, read as 178. Opacities outside 0 to 1 act like the nearer end, so -2 leaves the
  // backdrop and 7 equals 1. A mode value of 9 behaves as a copy.
  struct Case {
    ROP_TYPE mode;
    float opacity;
    int r, g, b;
  } cases[] = {
      {ROP_ADD, 1.0f, 255, 250, 250},      {ROP_SUBTRACT, 1.0f, 0, 50, 150},
      {ROP_MULTIPLY, 1.0f, 78, 59, 39},    {ROP_DIVIDE, 1.0f, 128, 255, 255},
      {ROP_COPY, 0.5f, 150, 125, 125},     {ROP_ADD, 0.5f, 178, 200, 225},
      {ROP_TYPE(9), 1.0f, 200, 100, 50},   {ROP_MULTIPLY, -2.0f, 100, 150, 200},
      {ROP_SUBTRACT, 7.0f, 0, 50, 150},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(int(c.mode)) + " at " + std::to_string(c.opacity));
    Surface s(96, 96);
    EXPECT_EQ(play(s, *blendScene(c.mode, c.opacity, rgb(200, 100, 50))), 0);
    const Color inside = s.at(48, 48);
    EXPECT_EQ(inside.GetR(), c.r);
    EXPECT_EQ(inside.GetG(), c.g);
    EXPECT_EQ(inside.GetB(), c.b);
    EXPECT_EQ(s.at(10, 10), Color(255, 100, 150, 200));  // outside the nested fill
  }
}

TEST(QueuePlayback, BlackIsAColourNotTransparency) {
  Surface s(96, 96);
  auto root = std::make_shared<VectorQueue>();
  // Black multiplied over white must give black. Treating zero channels as an unpainted pixel
  // would leave the middle white.
  auto nested = std::make_shared<VectorQueue>(ROP_MULTIPLY, 1.0f);
  nested->insertChildren(queueFromText(rect(0.25, 0.25, 0.75, 0.75) + rgb(0, 0, 0) + "Fill \n"), -1);
  root->insert(nested, -1);
  play(s, *root);
  EXPECT_EQ(s.at(48, 48), Color(255, 0, 0, 0));
  EXPECT_EQ(s.at(5, 5), Color(255, 255, 255, 255));
}

TEST(QueuePlayback, TranslucentSourcesMixByTheirAlphaAndNestedOpacities) {
  Surface s(96, 96);
  // A half-transparent black multiplied over white: halfway to black.
  auto root = std::make_shared<VectorQueue>();
  auto nested = std::make_shared<VectorQueue>(ROP_MULTIPLY, 1.0f);
  nested->insertChildren(queueFromText(rect(0, 0, 1, 1) + "SetARGB a 0.5 r 0 g 0 b 0 \nFill \n"), -1);
  root->insert(nested, -1);
  play(s, *root);
  // The multiplied result is 0 and the alpha is 0.5, so the pixel is 255 * 0.5 = 127.5. The
  // tolerance allows rounding either way.
  EXPECT_NEAR(s.at(48, 48).GetR(), 128, 1);

  // Opacity 0.5 inside opacity 0.5: a quarter of the red over white.
  Surface t(96, 96);
  auto outer = std::make_shared<VectorQueue>(ROP_COPY, 0.5f);
  auto inner = std::make_shared<VectorQueue>(ROP_COPY, 0.5f);
  inner->insertChildren(queueFromText(rect(0, 0, 1, 1) + rgb(255, 0, 0) + "Fill \n"), -1);
  outer->insert(inner, -1);
  VectorQueue top;
  top.insert(outer, -1);
  play(t, top);
  // The opacities multiply to 0.25, so green and blue fall to 255 * 0.75 = 191.25 while red is 255
  // in both layers.
  EXPECT_EQ(t.at(48, 48), Color(255, 255, 191, 191));
}

TEST(QueuePlayback, OverNothingABlendIsItsSource) {
  Surface s(96, 96, kvn::gdi::PixelFormat::ARGB32);
  // Clears to alpha 0, so there is no backdrop to subtract from. The source colour must come
  // through unchanged, not as the zero or negative channels of a subtraction.
  s.bmp.Clear(Color(0));
  auto nested = std::make_shared<VectorQueue>(ROP_SUBTRACT, 1.0f);
  nested->insertChildren(queueFromText(rect(0.25, 0.25, 0.75, 0.75) + rgb(200, 100, 50) + "Fill \n"), -1);
  VectorQueue root;
  root.insert(nested, -1);
  play(s, root);
  EXPECT_EQ(s.at(48, 48), Color(255, 200, 100, 50));
  EXPECT_EQ(s.at(5, 5), Color(0));
}

TEST(QueuePlayback, UnreadableDevicesGetTheRenderingOnTop) {
  // A recording surface keeps drawing operations instead of pixels, so a blend cannot read its
  // backdrop from it. The null extents make it unbounded.
  cairo_surface_t* rec = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
  kvn::gdi::DeviceContext dc(rec, 96, 96, 96, 96);
  VectorCanvas c;
  c.m_pDC = &dc;
  EXPECT_EQ(blendScene(ROP_ADD, 1.0f, rgb(200, 100, 50))->applyToCanvas(&c), 0);
  // Replay the recording into a bitmap to see it.
  Surface s(96, 96);
  cairo_t* cr = cairo_create(s.bmp.Surface());
  // Using the recording as a source replays its operations into the bitmap, where pixels can be
  // read.
  cairo_set_source_surface(cr, rec, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  s.bmp.MarkDirty();
  // The queue holding the blend is rendered off-screen as a whole, so its
  // own backdrop blends as usual.
  EXPECT_EQ(s.at(48, 48), Color(255, 255, 250, 250));
  EXPECT_EQ(s.at(5, 5), Color(255, 100, 150, 200));

  // A blending queue alone over such a device is laid on top.
  auto alone = std::make_shared<VectorQueue>(ROP_SUBTRACT, 1.0f);
  alone->insertChildren(queueFromText(rect(0.25, 0.25, 0.75, 0.75) + rgb(200, 100, 50) + "Fill \n"), -1);
  // Here the blending queue is the outermost one, so nothing readable lies beneath it. The middle
  // shows the plain source colour instead of a subtraction from what was recorded earlier.
  EXPECT_EQ(alone->applyToCanvas(&c), 0);
  cr = cairo_create(s.bmp.Surface());
  cairo_set_source_surface(cr, rec, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  s.bmp.MarkDirty();
  EXPECT_EQ(s.at(48, 48), Color(255, 200, 100, 50));
  cairo_surface_destroy(rec);
}

TEST(QueuePlayback, OffscreenBufferFailureIsReported) {
  cairo_surface_t* rec = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
  // The device is wider than the 500 * 96 = 48000 pixels of the drawing, so its own width does not
  // cut the needed buffer down to a possible size.
  kvn::gdi::DeviceContext dc(rec, 100000, 100, 96, 96);
  VectorCanvas c;
  c.m_pDC = &dc;
  auto wide = std::make_shared<VectorQueue>(ROP_ADD, 1.0f);
  wide->insertChildren(queueFromText(rect(0, 0, 500, 1) + rgb(1, 2, 3) + "Fill \n"), -1);
  EXPECT_EQ(wide->applyToCanvas(&c), -1);  // 48000 pixels: too wide a buffer
  // The depth must be back at 1 after the failure too, or later drawing on this canvas would run
  // in a leftover state.
  EXPECT_EQ(c.stateDepth(), 1);
  cairo_surface_destroy(rec);
}

TEST(QueuePlayback, CullingSkipsQueuesOutsideTheClip) {
  Surface s(400, 100);
  VectorCanvas c;
  c.m_pDC = &s.dc;
  const CRect clip(0, 0, 96, 96);
  c.set_dest_clip_rect(&clip);
  // The rectangle covers x 192 to 288, wholly right of the clip that ends at 96. Pixel 250 lies
  // inside it and shows whether it was drawn.
  auto q = queueFromText(rect(2, 0, 3, 1) + rgb(255, 0, 0) + "Fill \n");
  c.pushColor(Color(255, 1, 1, 1));
  EXPECT_EQ(q->applyToCanvas(&c), 0);
  // A skipped queue must leave the state depth and the pushed colour as they were, as a played one
  // would.
  EXPECT_EQ(c.stateDepth(), 1);
  EXPECT_EQ(c.numColors(), 1);
  EXPECT_EQ(s.at(250, 50), Color(255, 255, 255, 255));
  c.set_dest_clip_rect(nullptr);  // an empty clip culls nothing
  q->applyToCanvas(&c);
  EXPECT_EQ(s.at(250, 50), Color(255, 255, 0, 0));
}

TEST(QueuePlayback, ChildFailuresDoNotStopThePlayAndStateStaysInside) {
  Surface s(96, 96);
  // The tab puts SetRGB inside the nested queue, while Fill belongs to the outer one.
  auto q = queueFromText(rect(0, 0, 1, 1) + "VectorQueue\n\tSetRGB r 1 g 0 b 0 \nFill \n");
  // Inserted at 0, the failing command comes before the others, and the play as a whole must still
  // answer 0.
  q->insert(std::make_shared<FailingCommand>(), 0);
  EXPECT_EQ(play(s, *q), 0);
  EXPECT_EQ(s.at(48, 48), Color(255, 255, 255, 255));  // the red stayed in the nested queue
}

TEST(DrawStack, PlacesTheDrawingAtTheDestination) {
  auto q = queueFromText(rect(1, 1, 3, 2) + rgb(255, 0, 0) + "Fill \n");
  Surface s(400, 300);
  drawStack(&s.dc, CTRect<double>(1, 1, 3, 2), CTRect<double>(0, 0, 10, 10), *q);
  // The edges are at 96 and at 3 * 96 = 288 and 2 * 96 = 192. The first pixel inside is 96 and the
  // last are 287 and 191, so right and bottom are exclusive.
  EXPECT_EQ(s.at(96, 96), Color(255, 255, 0, 0));
  EXPECT_EQ(s.at(95, 95), Color(255, 255, 255, 255));
  EXPECT_EQ(s.at(287, 191), Color(255, 255, 0, 0));
  EXPECT_EQ(s.at(288, 150), Color(255, 255, 255, 255));

  Surface moved(400, 300);  // a clip from (2, 0): everything 192 pixels left
  // The clip's corner becomes the surface's origin, so the left edge lands at (2.5 - 2) * 96 = 48.
  drawStack(&moved.dc, CTRect<double>(2.5, 1, 4.5, 2), CTRect<double>(2, 0, 12, 10), *q);
  EXPECT_EQ(moved.at(48, 96), Color(255, 255, 0, 0));
  EXPECT_EQ(moved.at(47, 96), Color(255, 255, 255, 255));

  Surface empty(10, 10);
  VectorQueue nothing;
  drawStack(&empty.dc, CTRect<double>(0, 0, 1, 1), CTRect<double>(0, 0, 1, 1), nothing);
  EXPECT_EQ(empty.at(5, 5), Color(255, 255, 255, 255));
}

TEST(DrawStack, PrintSettingsChooseQualityAndGreyscale) {
  auto q = queueFromText(rect(0, 0, 1, 1) + rgb(0, 0, 255) + "Fill \nSetARGB a 0.5 r 1 g 0 b 0 \nFill \n");
  const PrinterDeviceNames plain{"Office", "driver", "winprint"}, hp{"HP", "driver", "hpzppx"},
      hpUpper{"HP", "driver", "HPZPPX"}, imf{"IMF", "IMFPrint", "winprint"};
  // The third string decides, and its case matters: the lower-case spelling is refused and the
  // upper-case one allowed, though both share the first string. Without any names the answer is
  // no.
  EXPECT_TRUE(allowHighPrintQuality(&plain));
  EXPECT_FALSE(allowHighPrintQuality(&hp));
  EXPECT_TRUE(allowHighPrintQuality(&hpUpper));
  EXPECT_FALSE(allowHighPrintQuality(&imf));
  EXPECT_FALSE(allowHighPrintQuality(nullptr));

  struct Case {
    const PrinterDeviceNames* names;
    bool draft;
    short color;
    Color expect;
  } cases[] = {
      {&plain, false, 2, Color(255, 127, 0, 128)},    // blended by the device
      {&hp, false, 2, Color(255, 255, 128, 128)},     // composed over white and made opaque
      {&plain, true, 2, Color(255, 255, 128, 128)},   // the explicit draft choice
      {&plain, false, 1, Color(255, 36, 36, 36)},     // monochrome: grey
  };
  for (const auto& c : cases) {
    Surface s(96, 96);
    // Marks the bitmap device as a printer, so that the print settings can be tried without one.
    s.dc.SetPrinting(true);
    PrinterDeviceMode mode{c.color};
    PrintInfo info{c.names, &mode, c.draft};
    drawStack(&s.dc, &info, CTRect<double>(0, 0, 1, 1), CTRect<double>(0, 0, 1, 1), *q);
    const Color got = s.at(48, 48);
    EXPECT_NEAR(got.GetR(), c.expect.GetR(), 1);
    EXPECT_NEAR(got.GetG(), c.expect.GetG(), 1);
    EXPECT_NEAR(got.GetB(), c.expect.GetB(), 1);
  }
}

TEST(PrintStack, BandsOfTheDestinationSizeCoverTheClip) {
  // Bands 2 inches high over a clip 5 inches high: rows at 0, 2 and 4
  // inches; the last one misses the destination and is not printed.
  auto q = queueFromText(rect(0, 0, 1, 2) + rgb(0, 0, 255) + "Fill \n");
  Surface s(100, 600);
  // The grey ground tells a band that was printed, which paints white paper, from one that was
  // left out.
  s.dc.FillSolidRect(CRect(0, 0, 100, 600), RGB(128, 128, 128));
  // The drawing lands on rows 144 to 336. The bands start at 0, 192 and 384, so the first two each
  // show a part of it and the third starts below it.
  printStack(&s.dc, nullptr, CTRect<double>(0, 1.5, 1, 3.5), CTRect<double>(0, 0, 1, 5), *q);
  EXPECT_EQ(s.at(48, 100), Color(255, 255, 255, 255));  // first band: paper above the drawing
  EXPECT_EQ(s.at(48, 170), Color(255, 0, 0, 255));
  EXPECT_EQ(s.at(48, 300), Color(255, 0, 0, 255));      // second band
  EXPECT_EQ(s.at(48, 360), Color(255, 255, 255, 255));
  EXPECT_EQ(s.at(48, 430), Color(255, 128, 128, 128));  // third band: not printed
  Surface once(100, 100);
  // A destination without width gives no step from one band to the next, so the drawing is made
  // once, and at its own size: pixel 10 is blue although the width is 0.
  printStack(&once.dc, nullptr, CTRect<double>(0, 0, 0, 1), CTRect<double>(0, 0, 1, 1), *q);
  EXPECT_EQ(once.at(10, 48), Color(255, 0, 0, 255));  // drawn once, through drawStack
}
