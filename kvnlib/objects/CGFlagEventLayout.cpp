// Shaping a flag: the head sized to its text (narrowed to it for fitted
// heads), the body under it (or inside it) sized to its text, the icon row
// at the bottom of the body, and the head aligned to one side of the body.
#include <algorithm>

#include "Penrune/ConvertPix.h"
#include "Penrune/VectorQueue.h"
#include "kvnlib/objects/CGFlagEvent.h"

namespace {

// Starting width, in inches, of a flag reshaped without a rectangle; its height then starts at 0
// and comes from the text.
constexpr double kDefaultWidth = 1.625;
// Below the head's text, a body inside the head starts this many pixels
// lower, and the head reaches as far below the body.
constexpr double kInsetPixels = 8;

// Height of one pixel in layout units. Taking it off an offset makes head and body overlap by one
// pixel, so that their borders meet in one line.
double PixelY() { return Penrune::ConvertPix::PixelAsInches().cy; }
CTRect<double> FlagLayoutRect(const CTRect<double>& r) { return CTRect<double>(r.left, r.top, r.right, r.bottom); }

// The text's rectangle keeps its left and right and is centred vertically
// in r.
void CentreVertically(CDeviceText& text, const CTRect<double>& r) {
  // The height is read first because moving top would change it. In an area from 0 to 1, a text
  // 0.4 high goes from 0.3 to 0.7; a text taller than the area sticks out equally at both ends.
  const double h = text.Height();
  text.top = r.top + (r.Height() - h) / 2;
  text.bottom = text.top + h;
}

}  // namespace

bool CGFlagEvent::IconsVisible() const { return gattachments().IsAnyVisible(); }

bool CGFlagEvent::HasFittedHead() const { return GetShape() != nullptr && GetShape()->IsVariant(); }
bool CGFlagEvent::HasBodyInHead() const { return GetShape() != nullptr && GetShape()->IsBodyInHead(); }
bool CGFlagEvent::HasHiddenBody() const { return GetShape() != nullptr && GetShape()->IsHiddenBody(); }

void CGFlagEvent::MoveBodyAndIcons(double dy) { OffsetBody(CTPoint<double>(0, dy)); }

// The flag is built at the origin, fitted to its text and moved last, since fitting can shift its
// edges; the bounding rectangle's top left corner then lands on that of rect. Without rect the
// flag stays where the fitting left it.
void CGFlagEvent::Reshape(const CTRect<double>* rect) {
  ClearLayout();
  SetInitialLayout(rect ? CTSize<double>(rect->Width(), rect->Height()) : CTSize<double>(kDefaultWidth, 0));
  ResizeToText(rect);
  if (rect) {
    const CTRect<double> b = GetBoundingRect();
    Offset(rect->left - b.left, rect->top - b.top);
  }
}

void CGFlagEvent::SetInitialLayout(const CTSize<double>& size) {
  CDeviceNode& body = m_body.Node();
  body.SetRect(0, 0, size.cx, size.cy * 2 / 3);
  m_body.Text().AbsSize(FlagLayoutRect(body));
  if (IconsVisible()) {
    const double h = IconRowMinHeight(m_body.Text().Height());
    gattachments().SetRect(0, 0, 0, h);
    body.bottom += h;
  }
  m_head.Node().SetRect(0, 0, size.cx, body.Height() / 3);
  MoveBodyAndIcons(m_head.GetBoundingRect().Height() - PixelY());
  // No alignment is kept, so the AlignHead call that ends ResizeToText does nothing during a
  // Reshape.
  m_layoutState = 0;
}

// Sets the head's height from its text and, for fitted heads, its width. The inner text area can
// change with the node's height, and the wrap changes the height in turn, so both are repeated
// until they settle.
void CGFlagEvent::ResizeHeadToText() {
  CDeviceNode& N = m_head.Node();
  CDeviceText& T = m_head.Text();
  const CTRect<double> P = N.GetInnerTextPadding();
  CTRect<double> R;
  if (!T.GetExpandedText().empty()) {
    int first = -1, previous = -1;
    CTRect<double> wrappedIn;
    for (int pass = 0;; ++pass) {
      R = N.GetInnerTextArea();
      // A wrap depends on the area's left, top and right, not on its
      // bottom: an area that kept those three wraps into the very lines
      // again, which ends the passes with nothing changed.
      if (pass > 0 && R.left == wrappedIn.left && R.top == wrappedIn.top && R.right == wrappedIn.right) break;
      wrappedIn = R;
      T.PrepareRect(&R, 0);
      const int lines = static_cast<int>(T.GetLines().Length());
      N.bottom = N.top + T.Height() + P.top + P.bottom;
      if (first < 0) first = lines;
      // Stops when two passes give the same number of lines. The first pass's count also limits
      // the passes: 3 lines at first allow at most 4, so a wrap that swings between two counts
      // still ends.
      if (lines == previous || pass + 1 >= first + 1) break;
      previous = lines;
    }
  } else {
    const LOGFONTA* font = T.GetFont();
    // An empty head gets the height of one line: an lfHeight of 9 gives 0.125 inch. Without a
    // font, a third of the body's height stands in.
    const double size = font ? font->lfHeight / 72.0 : m_body.Node().Height() / 3;
    N.bottom = N.top + size + P.top + P.bottom;
    R = N.GetInnerTextArea();
    T.AbsSize(R);
    // Widened after the text has taken the area, so that the slack below comes to a third of the
    // body's width: over a body 1.5 wide, an empty fitted head of 1.5 shrinks to 1.0.
    if (HasFittedHead()) R.right += m_body.Node().Width() / 3;
  }
  // Width the text leaves unused. It is held at 0 or above, so a text wider than its area does not
  // widen the head.
  const double c = std::max(0.0, R.Width() - T.Width());
  if (!HasFittedHead()) return;
  switch (GetShape()->GetHeadType()) {
    case 3: case 4: case 6: case 7: case 8: N.right -= c; break;
    // This type gives up its slack on the left and keeps its right edge, so the text has to move
    // along with the left edge.
    case 5:
      N.left += c;
      T.OffsetRect(c, 0);
      break;
    default: break;
  }
}

void CGFlagEvent::ResizeBodyToText() {
  CDeviceNode& N = m_body.Node();
  CDeviceText& T = m_body.Text();
  const CTRect<double> P = N.GetInnerTextPadding();
  const CTRect<double> R = HasHiddenBody() ? FlagLayoutRect(N) : N.GetInnerTextArea();
  T.PrepareRect(&R, 0);
  // The body can grow sideways here but not shrink: with an area 1.4 wide, a text of 1.6 moves the
  // right edge out by 0.2, while a text of 1.0 leaves it alone.
  N.right = std::max(N.right, N.right - (R.Width() - T.Width()));
  N.bottom = N.top + T.Height() + P.top + P.bottom;
  if (IconsVisible()) {
    const LOGFONTA* font = T.GetFont();
    // One and a half times the font height, taken as 8 points without a font, which gives 0.167
    // inch; IconRowMinHeight can raise it.
    double h = (font ? font->lfHeight : 8) / 72.0 * 1.5;
    h = std::max(h, IconRowMinHeight(h));
    N.bottom += h;
    gattachments().SetRect(N.left, N.bottom - h, N.right, N.bottom);
  }
}

// The body has to move first, as the head's bottom follows from its new place. With a pixel of
// 0.01 and the head's text ending at 0.3, a body 0.5 high runs from 0.38 to 0.88 and the head ends
// at 0.96.
void CGFlagEvent::PlaceBodyInHead() {
  MoveBodyAndIcons(m_head.Text().bottom - m_body.Node().top + kInsetPixels * PixelY());
  m_head.Node().bottom = m_body.Node().bottom + kInsetPixels * PixelY();
  m_head.Node().right =
      std::max(m_head.Node().right, m_body.Node().right + m_head.Node().GetInnerTextPadding().right);
  m_layoutState = 0;
}

// Moves the body by its distance from the wanted place, one pixel above the head's bottom, so
// calling this again changes nothing.
void CGFlagEvent::HangBodyUnderHead() {
  const CTRect<double> head = m_head.GetBoundingRect();
  MoveBodyAndIcons(head.top - m_body.GetBoundingRect().top + head.Height() - PixelY());
}

// The head goes first, because a body inside it takes its starting width from the head's text
// area. Both texts get their final places at the end, once the nodes have their sizes.
void CGFlagEvent::ResizeToText(const CTRect<double>* rect) {
  ResizeHeadToText();
  if (HasBodyInHead()) m_body.Node().AbsSize(m_head.Node().GetInnerTextArea());
  ResizeBodyToText();
  if (HasBodyInHead()) {
    PlaceBodyInHead();
  } else {
    m_body.Node().right = std::max(m_head.Node().right, m_body.Node().right);
    // The text takes the area's place and width and keeps the height of
    // its wrapped lines, which the centring below needs.
    const CTRect<double> area = m_body.Node().GetInnerTextArea();
    const double wrapped = m_body.Text().Height();
    m_body.Text().SetRect(area.left, area.top, area.right, area.top + wrapped);
    HangBodyUnderHead();
    CentreVertically(m_head.Text(), m_head.Node().GetInnerTextArea());
  }
  if (rect) {
    // The rectangle's height acts as a minimum: a flag 0.7 high in a rectangle of 1.0 gets 0.3
    // more body, while a flag that is already taller is not cut.
    const double extra = rect->Height() - GetBoundingRect().Height();
    if (extra > 0) {
      m_body.Node().bottom = std::max(m_body.Node().top, m_body.Node().bottom + extra);
      if (HasBodyInHead()) m_head.Node().bottom += extra;
    }
  }
  const CTRect<double> bodyArea = HasHiddenBody() ? FlagLayoutRect(m_body.Node()) : m_body.Node().GetInnerTextArea();
  CTRect<double> R = bodyArea;
  const double iconHeight = IconsVisible() ? gattachments().Height() : 0;
  // The icon row is left out of the centring: in an area from 0 to 1 with icons 0.2 high, a text
  // of 0.4 goes from 0.2 to 0.6.
  R.bottom -= iconHeight;
  CentreVertically(m_body.Text(), R);
  m_body.Text().left = bodyArea.left;
  m_body.Text().right = bodyArea.right;
  const CTRect<double> headArea = m_head.Node().GetInnerTextArea();
  m_head.Text().left = headArea.left;
  m_head.Text().right = headArea.right;
  if (IconsVisible())
    gattachments().SetRect(bodyArea.left, bodyArea.bottom - iconHeight, bodyArea.right, bodyArea.bottom);
  AlignHead(m_layoutState);
}

// Flag 4 aligns to the body's left side and 8 to its right; 4 wins when both are set. An early
// return leaves the stored state as it was. The text must be freshly laid out, since a mirrored
// head swaps its insets from where the text now stands, and a second call would swap them back.
void CGFlagEvent::AlignHead(int flags) {
  if (!(flags & (4 | 8)) || GetShape() == nullptr || HasBodyInHead()) return;
  CDeviceNode& N = m_head.Node();
  CDeviceText& T = m_head.Text();
  const double d = T.left - N.left;
  const CTRect<double> body = m_body.GetBoundingRect();
  const bool left = (flags & 4) != 0;
  m_head.Offset(CTPoint<double>(left ? body.left - N.left : body.right - N.right, 0));
  m_layoutState = flags;
  const NODE_TYPE type = GetShape()->GetHeadType();
  const bool mirrored = (type == 5 && left) || ((type == 6 || type == 7 || type == 8) && !left);
  N.SetMirrored(mirrored);
  // The former left inset becomes the right one: in a head from 0 to 1, a text from 0.1 to 0.7
  // moves to 0.3 to 0.9.
  if (mirrored) T.OffsetRect((N.right - T.right) - d, 0);
}

// Wraps both texts again but keeps the body's size; a body under the head moves by as much as the
// head's bottom did.
void CGFlagEvent::WrapTextToFlag() {
  const double before = m_head.Node().bottom;
  ResizeHeadToText();
  if (HasBodyInHead()) {
    PlaceBodyInHead();
  } else {
    m_body.Offset(CTPoint<double>(0, m_head.Node().bottom - before));
  }
  const CTRect<double> area = GetInnerBodyTextArea();
  m_body.Text().PrepareRect(&area, 0);
}

// Only the rectangle's width and height count; the flag stays where its head is. The head first
// takes the full size and is then cut down to its text, which tells ResetLayout how much height
// remains.
void CGFlagEvent::ReformatLayout(const CTRect<double>& rect) {
  CDeviceNode& N = m_head.Node();
  N.SetRect(N.left, N.top, N.left + rect.Width(), N.top + rect.Height());
  m_head.Text().AbsSize(FlagLayoutRect(N));
  ResizeHeadToText();
  AlignHead(m_layoutState);
  ResetLayout(rect);
}

void CGFlagEvent::ResetLayout(CTRect<double> r) {
  CDeviceNode& head = m_head.Node();
  CDeviceNode& N = m_body.Node();
  CDeviceText& T = m_body.Text();
  // r is a copy used up as a height budget: of 1.0, a head of 0.3 leaves the body 0.7, and a body
  // inside the head also gives up 16 pixels for the gaps above and below it.
  r.bottom -= head.Height();
  if (HasBodyInHead()) {
    r.bottom -= 2 * kInsetPixels * PixelY();
    N.AbsSize(head.GetInnerTextArea());
  } else {
    HangBodyUnderHead();
    N.right = N.left + r.Width();
  }
  const bool icons = IconsVisible();
  const double iconHeight = icons ? gattachments().Height() : 0;
  // What is left for the body; a rectangle that has none leaves the body
  // without height wherever the rectangle lies.
  if (r.Height() <= 0) {
    N.bottom = N.top;
    T.bottom = T.top;
  } else {
    N.bottom = N.top + r.Height();
    const CTRect<double> P = N.GetInnerTextPadding();
    CTRect<double> R = N.GetInnerTextArea();
    R.bottom -= iconHeight;
    T.PrepareRect(&R, 0);
    T.SetRect(R.left, R.top, R.right, N.bottom - P.top - P.bottom - iconHeight);
  }
  if (icons) {
    const CTRect<double> A = N.GetInnerTextArea();
    gattachments().SetRect(A.left, A.bottom - iconHeight, A.right, A.bottom);
    // The text ends where the icons begin, but not above its own top when the row fills the body.
    T.bottom = std::max(gattachments().top, T.top);
  }
  // This waits until the body's height is known, because the head closes around it.
  if (HasBodyInHead()) {
    MoveBodyAndIcons(m_head.Text().bottom - N.top + kInsetPixels * PixelY());
    head.bottom = N.bottom + kInsetPixels * PixelY();
  }
}

CTRect<double> CGFlagEvent::GetInnerHeadTextArea() const {
  CTRect<double> a = m_head.Node().GetInnerTextArea();
  // The head's text may reach down to the body, less the padding, and so stays clear of a body
  // lying inside the head.
  a.bottom = m_body.Node().top - m_head.Node().GetInnerTextPadding().bottom;
  return a;
}

CTRect<double> CGFlagEvent::GetInnerBodyTextArea() const {
  return HasHiddenBody() ? FlagLayoutRect(m_body.Node()) : m_body.Node().GetInnerTextArea();
}

// Without rewrap the call has no effect. With it the top left corner is kept, and the flag can
// come out larger than asked when its text needs the room.
void CGFlagEvent::SetSize(const double& width, const double& height, bool rewrap) {
  if (!rewrap) return;
  const CTRect<double> b = GetBoundingRect();
  const CTRect<double> r(b.left, b.top, b.left + width, b.top + height);
  Reshape(&r);
}

double CGFlagEvent::IconRowMinHeight(double height) const { return gattachments().GetMinHeight(height); }

std::shared_ptr<Penrune::VectorQueue> CGFlagEvent::asVector() {
  auto queue = Penrune::makeCommand<Penrune::VectorQueue>();
  AppendDrawing(*queue);
  return queue;
}

void CGFlagEvent::AppendDrawing(Penrune::VectorQueue& queue) {
  queue.reserve(queue.num_commands() + 2);  // the two cells; icons, when shown, grow it
  // The head goes in before the body, so that a body inside it is painted over the head's fill.
  m_head.AppendDrawing(queue);
  m_body.AppendDrawing(queue);
  gattachments().asVector(DIRECTION(8), queue);
}
