// Repainting a chart view from its kept drawing: the picture of every
// scroll position and zoom is the one of drawing every object of the chart
// afresh, whether the view moved the kept pixels and drew the uncovered
// strips or drew the viewport through the index of where the objects lie.
#include <QImage>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Penrune/VectorQueue.h"
#include "kvnpro/tests/views/ViewFixture.h"
#include "kvnpro/views/CTimeLineView.h"

namespace {

using namespace kvn::views;

class ViewRepaint : public kvn::test::ViewFixture {
 protected:
  void TearDown() override {
    Penrune::VectorQueue::setChildIndexUse(true);
    DoubleBufferView::SetBandedRepaint(true);
    kvn::test::ViewFixture::TearDown();
  }
};

// The pixels of a picture, colour bytes only.
std::vector<std::uint32_t> PixelsOf(const QImage& image) {
  std::vector<std::uint32_t> px;
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(rgb.constScanLine(y));
    for (int x = 0; x < rgb.width(); ++x) px.push_back(row[x] & 0xFFFFFFu);
  }
  return px;
}

// Whether a queue of the drawing, to the given depth, has its index.
bool AnyIndexed(Penrune::VectorQueue& q, int depth) {
  if (q.hasChildIndex()) return true;
  for (int i = 0; depth > 0 && i < q.num_commands(); ++i) {
    const Penrune::VectorCommandPtr& c = static_cast<const Penrune::VectorQueue&>(q).command(i);
    if (Penrune::VectorQueue* child = c ? c->asQueue() : nullptr; child && AnyIndexed(*child, depth - 1)) return true;
  }
  return false;
}

// The viewport drawn whole on one thread, every child of every queue
// played.
std::vector<std::uint32_t> DrawnAfresh(CTimeLineView& view) {
  Penrune::VectorQueue::setChildIndexUse(false);
  DoubleBufferView::SetBandedRepaint(false);
  view.InvalidateContent();
  std::vector<std::uint32_t> px = PixelsOf(view.PaintedContent());
  Penrune::VectorQueue::setChildIndexUse(true);
  DoubleBufferView::SetBandedRepaint(true);
  return px;
}

// How two pictures of one size differ: the pixels with a channel apart by
// more than the goldens' tolerance (2), and the largest channel difference.
struct Difference {
  std::size_t beyondTolerance = 0, differing = 0, pixels = 0;
  int largest = 0;
};
Difference Compare(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
  Difference d;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    int most = 0;
    for (int shift = 0; shift <= 16; shift += 8)
      most = std::max(most, std::abs(int((a[i] >> shift) & 0xFF) - int((b[i] >> shift) & 0xFF)));
    d.beyondTolerance += most > 2;
    d.differing += most > 0;
    d.largest = std::max(d.largest, most);
  }
  return d;
}

class ViewRepaintSteps : public ViewRepaint {
 protected:
  CTimeLineView& ShowChart() {
    AddEvents(120);
    AddActiveChart(KvnTypes::KVN_RT_TIMELINE);
    // 600 × 440: at twice the pixels, large enough to be drawn in bands on
    // several threads.
    CTimeLineView& view = ShowView<CTimeLineView>(600, 440);
    view.RefreshChart();
    EXPECT_NE(view.GetVectorQueue(), nullptr);
    return view;
  }
  struct Step {
    int dx, dy;
  };
  // Small steps (strips uncovered), steps the other way, none, and a jump
  // farther than the viewport.
  static constexpr Step kSteps[] = {{0, 24}, {37, 0}, {-15, 9}, {3, -30}, {0, 0}, {700, 400}, {-5, -5}};
  static constexpr double kRatios[] = {1.0, 2.0};
  static constexpr double kZooms[] = {1.0, 1.5, 0.6};

  // The view at the ratio and zoom, scrolled from the origin step by step:
  // after each step, how the picture shown differs from drawing it
  // afresh. Each picture is drawn whole first when whole is set (else the
  // view keeps what it can of the picture before).
  std::vector<Difference> Walk(CTimeLineView& view, double ratio, double zoom, bool whole) {
    view.SetPixelRatio(ratio);
    view.SetZoomPercent(zoom, false);
    view.ResetScroll();
    (void)DrawnAfresh(view);
    std::vector<Difference> out;
    for (const Step& s : kSteps) {
      view.ScrollBy(s.dx, s.dy, true);
      if (whole) view.InvalidateContent();
      const std::vector<std::uint32_t> shown = PixelsOf(view.PaintedContent());
      const std::vector<std::uint32_t> afresh = DrawnAfresh(view);
      EXPECT_EQ(shown.size(), afresh.size());
      out.push_back(Compare(shown, afresh));
      out.back().pixels = shown.size();
    }
    return out;
  }
};

// Drawn whole through the index (and at twice the pixels in bands on
// several threads), the viewport has exactly the pixels of playing every
// child of the drawing on one thread.
TEST_F(ViewRepaintSteps, TheIndexedViewportIsThePictureOfPlayingEveryChild) {
  CTimeLineView& view = ShowChart();
  for (const double ratio : kRatios) {
    for (const double zoom : kZooms) {
      SCOPED_TRACE(testing::Message() << "ratio " << ratio << ", zoom " << zoom);
      const std::vector<Difference> steps = Walk(view, ratio, zoom, true);
      for (std::size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(steps[i].largest, 0) << "step " << i;
    }
  }
  // The chart's events are in a queue large enough to be indexed, and the
  // picture is not blank.
  EXPECT_TRUE(AnyIndexed(*view.GetVectorQueue(), 4));
  const std::vector<std::uint32_t> last = PixelsOf(view.PaintedContent());
  EXPECT_NE(std::count(last.begin(), last.end(), 0xFFFFFFu), std::ptrdiff_t(last.size()));
}

// A scroll by whole pixels moves the kept pixels and draws the strips it
// uncovers. The renderer places points in single precision, so an object
// drawn at another place of the viewport may differ in the last bits of a
// few edge pixels: the picture agrees with drawing it afresh within the
// goldens' tolerance (2 levels a channel, all but a thousandth of the
// pixels), and a strip drawn in the wrong place (a whole band of pixels
// apart) shows.
TEST_F(ViewRepaintSteps, ScrollingMovesTheKeptPixelsAndDrawsTheUncoveredStrips) {
  CTimeLineView& view = ShowChart();
  for (const double ratio : kRatios) {
    for (const double zoom : kZooms) {
      SCOPED_TRACE(testing::Message() << "ratio " << ratio << ", zoom " << zoom);
      const std::uint64_t stripsBefore = view.PartialContentPaints();
      const std::vector<Difference> steps = Walk(view, ratio, zoom, false);
      for (std::size_t i = 0; i < steps.size(); ++i) {
        EXPECT_LE(steps[i].beyondTolerance, steps[i].pixels / 1000) << "step " << i;
        EXPECT_LE(steps[i].differing, steps[i].pixels / 200) << "step " << i;
      }
      // At whole zooms the small steps moved the kept pixels.
      if (zoom == 1.0) {
        EXPECT_GT(view.PartialContentPaints(), stripsBefore);
      }
    }
  }
}

}  // namespace
