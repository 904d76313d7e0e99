// Where a bar event's caption and icons go: inside the node when the
// caption fits there, else beside it (right or left, tight or wrapped) or
// above it, whichever place first holds it.
#include <algorithm>
#include <cmath>

#include "Penrune/ConvertPix.h"
#include "kvnlib/objects/CGEVENT.h"

namespace {

constexpr double kGap = 0.075;        // between a node and its caption
constexpr double kMarkRoom = 0.1;     // a continuation mark beside the node
// Vertical offset given to a caption beside the node; a caption above it uses kGap instead.
constexpr double kCaptionDrop = 0.0375;

double Pixel() { return Penrune::ConvertPix::PixelAsInches().cx; }

// Copies only the four edges, so a caption or icon row can be measured and moved as a plain
// rectangle without changing the object itself.
CTRect<double> Rect(const CTRect<double>& r) { return CTRect<double>(r.left, r.top, r.right, r.bottom); }

}  // namespace

// Zero when no icon shows, so that the caption gives up no width to an empty row.
double CGEVENT::IconRowWidth() const {
  const CGDocList& icons = gattachments();
  return icons.IsAnyVisible() ? icons.Width() : 0;
}

// The row gets its size at the origin first, because both aligners only shift it and read its
// width or height to do so.
void CGEVENT::AdjustIcons(const CTRect<double>& available) {
  constexpr double kIcon = 0.2;
  CGDocList& icons = gattachments();
  icons.SetRect(0, 0, icons.GetMinWidth(kIcon), icons.GetMinHeight(kIcon));
  if (TextIsInNode()) AlignIcons(available);
  else AlignIconsToText();
}

void CGEVENT::SetNodeHeightToTextHeight() { m_node.SetHeightToDevTextHeight(m_caption, 1, 1); }

// Positions 1, 2, 4, 8 and 15 rule the inside out and 16 forces it, all without measuring; only
// other values depend on the caption's size.
bool CGEVENT::TextCanFitInNode(bool wrap, bool allowInside) {
  switch (m_textPos) {
    case 1: case 2: case 4: case 8: case 15: return false;
    case 16: return true;
    default: return m_caption.CanFitInRect(m_node.GetInnerTextArea(), wrap, allowInside, 2, false);
  }
}

void CGEVENT::PrepareTextAndIcons(const CTRect<double>& r) {
  LayOutTextAndIcons(m_caption, gattachments(), IconRowWidth(), r);
}

// Takes the icon width off the right of r before wrapping, then moves the row sideways to start
// where the caption ends. It changes only the arguments, so it serves trial copies as well as the
// real members.
void CGEVENT::LayOutTextAndIcons(CDeviceText& caption, CTRect<double>& icons, double iconWidth,
                                 const CTRect<double>& r) {
  const CTRect<double> room(r.left, r.top, r.right - iconWidth, r.bottom);
  caption.PrepareRect(&room, 0);
  icons.OffsetRect(caption.right - icons.left, 0);
}

// Codes 0 and 2 share an area, as do 1 and 3; they differ only in the line limit applied by
// AlignTxtToNodeQuick. With the node's right edge at 3, the right area starts at 3.075, or at
// 3.175 with a continuation mark.
CTRect<double> CGEVENT::BuildTxtWrapArea(int code, const CTRect<double>& available) const {
  const double rightStart = m_node.right + kGap + (GetOverRight(nullptr) ? kMarkRoom : 0);
  const double leftEnd = m_node.left - kGap - (GetOverLeft(nullptr) ? kMarkRoom : 0);
  const CTRect<double> right(rightStart, m_node.top, available.right, m_node.bottom);
  const CTRect<double> left(available.left, m_node.top, leftEnd, m_node.bottom);
  switch (code) {
    case 0: case 2: return right;
    case 1: case 3: return left;
    case 4: return CTRect<double>(available.left, m_node.top, available.right, m_node.bottom);
    default: return RoomierRight(available) ? right : left;
  }
}

bool CGEVENT::RoomierRight(const CTRect<double>& available) const {
  return available.right - m_node.right >= m_node.left - available.left;
}

void CGEVENT::OptimizeTextPlacement(const CTRect<double>& available, bool allowInside) {
  if (m_caption.GetExpandedText().empty() || !m_caption.IsVisible()) {
    SetNodeHeightToTextHeight();
    return;
  }
  if (TextCanFitInNode(true, allowInside)) {
    m_node.bottom = m_node.top + m_caption.Height();
    m_caption.WrapToNode(m_node, 2, true);
    // A caption inside may take two lines: the node grows to hold them.
    m_node.SetHeightToDevTextHeight(m_caption, 1, 2);
    // Read only after the node has its final height, since the caption is aligned within this
    // area.
    const CTRect<double> area = m_node.GetInnerTextArea();
    const int align = static_cast<int>(m_caption.GetAlignment()) | 16;
    CTRect<double> placed = Rect(m_caption);
    placed.HorzAlignEdgeTo(area.left, area.right, align, align);
    placed.VertAlignEdgeTo(area.top, area.bottom, align, align);
    m_caption.AbsSize(placed);
    AlignIcons(available);
    return;
  }
  SetNodeHeightToTextHeight();
  AlignIcons(available);
  AlignTxtToNodeQuick(available, !IsTextLeftOfEvent(), false);
}

// Tries the places in order and takes the first that fits. With a free position, preferRight set
// and byRoom clear, the order is 0, 1, 2, 3, 4.
void CGEVENT::AlignTxtToNodeQuick(const CTRect<double>& available, bool preferRight, bool byRoom) {
  int order[6];
  int n = 0;
  switch (m_textPos) {
    case 1: order[n++] = 1, order[n++] = 3; break;
    case 2: order[n++] = 0, order[n++] = 2; break;
    case 4: order[n++] = 4; break;
    default:
      order[n++] = preferRight ? 0 : 1;
      order[n++] = preferRight ? 1 : 0;
      if (byRoom) {
        order[n++] = 5;
      } else {
        order[n++] = preferRight ? 2 : 3;
        order[n++] = preferRight ? 3 : 2;
      }
      order[n++] = 4;
  }
  const int minLines = m_caption.GetMinLineCount();
  const double iconWidth = IconRowWidth();
  // The last place is used even if nothing fits: above for a free position, wrapped on the left
  // for position 1.
  int chosen = order[n - 1];
  for (int i = 0; i < n; ++i) {
    const CTRect<double> area = BuildTxtWrapArea(order[i], available);
    // Each trial works on copies, so a rejected place leaves the real caption and icons untouched.
    CDeviceText work(m_caption);
    CTRect<double> icons = Rect(gattachments());
    LayOutTextAndIcons(work, icons, iconWidth, area);
    const CTRect<double> used = Rect(work).Union(icons);
    const double slack = area.Width() - used.Width();
    // An overrun of less than one pixel still counts as fitting.
    bool fits = slack > 0 || std::fabs(slack) < Pixel();
    // The tight places 0 and 1 also refuse extra lines: a caption that could take one line but
    // wraps to two here is left for a later place.
    if (fits && order[i] <= 1) fits = static_cast<int>(work.GetLines().Length()) <= minLines;
    if (fits) {
      chosen = order[i];
      break;
    }
  }
  // The caption's rectangle becomes the whole chosen area, which the next step reads back as the
  // room to wrap in.
  m_caption.AbsSize(BuildTxtWrapArea(chosen, available));
  switch (chosen) {
    case 0: case 2: MoveAlignTxtToNode(true); break;
    case 1: case 3: MoveAlignTxtToNode(false); break;
    case 5: MoveAlignTxtToNode(RoomierRight(available)); break;
    default: {
      PrepareTextAndIcons(Rect(m_caption));
      SetNodeHeightToTextHeight();
      // Lifts the caption until its bottom is kGap above the node: with the node's top at 2 and
      // the caption's bottom at 2.3, it moves by -0.375 to 1.925.
      m_caption.OffsetRect(0, m_node.top - m_caption.bottom - kGap);
      AlignIconsToText();
    }
  }
}

void CGEVENT::MoveAlignTxtToNode(bool right) {
  PrepareTextAndIcons(Rect(m_caption));
  SetNodeHeightToTextHeight();
  const double dx = right ? kGap + (GetOverRight(nullptr) ? kMarkRoom : 0) : -kGap - (GetOverLeft(nullptr) ? kMarkRoom : 0);
  CTRect<double> placed = Rect(m_caption);
  placed.MoveAlignOffset(Rect(m_node), right ? 8 : 4, 1, CTSize<double>(dx, kCaptionDrop));
  // Icons go between a caption on the left and its node.
  if (m_node.left > placed.left) placed.OffsetRect(-IconRowWidth(), 0);
  m_caption.AbsSize(placed);
  AlignIconsToText();
}

void CGEVENT::AlignIcons(const CTRect<double>& available) {
  CGDocList& icons = gattachments();
  const CTRect<double> node = GetNodeAndTriRect();
  const double R = std::max(m_caption.right, node.right), L = std::min(m_caption.left, node.left);
  const double w = icons.Width();
  // The row goes left only when it overruns on the right and has room on the left. With R 9.8, L
  // 9, w 0.4 and limits 0 and 10, 10.2 is too far, so x is 8.6.
  const double x = (R + w > available.right && available.left < L - w) ? L - w : R;
  icons.OffsetRect(x - icons.left, (node.top + node.bottom) / 2 - (icons.top + icons.bottom) / 2);
}

void CGEVENT::AlignIconsToText() {
  CGDocList& icons = gattachments();
  const CTRect<double> node = GetNodeAndTriRect();
  // A caption wholly above the node has the icons level with its bottom; otherwise they are
  // centred on the node's height.
  const double dy = node.top > m_caption.bottom ? m_caption.bottom - icons.bottom
                                                 : (node.top + node.bottom) / 2 - (icons.top + icons.bottom) / 2;
  icons.OffsetRect(m_caption.right - icons.left, dy);
}

void CGEVENT::MoveAll(int dx, int dy) {
  m_node.Move(dx, dy);
  m_caption.Move(dx, dy);
}

void CGEVENT::ResizeAll(double a, double b, double c, double d) {
  m_node.Resize(a, b, c, d);
  m_caption.Resize(a, b, c, d);
}
