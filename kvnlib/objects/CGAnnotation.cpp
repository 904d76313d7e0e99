/*
 * Lays out, draws, splits and journals a wrapped text in an optional shaped box. The box's
 * rectangle leads: UpdateNode copies it to the node, the node yields the inner text area, and the
 * text is placed in that area. The node must therefore be brought up to date before its area or
 * padding is asked for. WrapText measures and answers the box needed without applying it, while
 * asVector and getHull run updateShape first. Property changes pass through SetProperty, which
 * puts journal images around ApplyProperty.
 */
#include "kvnlib/objects/CGAnnotation.h"

#include "kvnlib/primitives/NodeGenericProperties.h"

#include <cmath>
#include <optional>
#include <string>

#include "Penrune/ConvertPix.h"
#include "Penrune/SlabArena.h"
#include "Penrune/TextOut.h"
#include "Penrune/VectorQueue.h"
#include "kvnlib/primitives/ObjectDrawing.h"

void* CGAnnotation::operator new[](std::size_t size) {
  if (size > Penrune::SlabArena::kLargestBlock) return ::operator new[](size);
  return Penrune::SlabArena::allocate(Penrune::SlabArena::ChartObjects, size);
}

// The size test must stay the same as in operator new[]; if the two differed, a block would go
// back to an allocator it did not come from.
void CGAnnotation::operator delete[](void* p, std::size_t size) noexcept {
  if (size > Penrune::SlabArena::kLargestBlock)
    ::operator delete[](p);
  else
    Penrune::SlabArena::release(p);
}

// Fresh members are what Clear leaves: visible, free to arrange, no
// rectangles, text, lines, font, colour or box look, both alignments
// centred.
CGAnnotation::CGAnnotation(bool expandMacros, std::uint16_t type)
    : CChartObject(type), m_text(expandMacros, true), m_node(KvnTypes::KVN_DEVICE_NODE) {}

// The members start in their default state and the assignment fills them, so operator= is the one
// place that lists what a copy takes over. A new member has to be added there.
CGAnnotation::CGAnnotation(const CGAnnotation& other)
    : CGAnnotationProperties(), CChartObject(other.getType()), BINDING_OBJ(), m_text(false, true) {
  *this = other;
}

CGAnnotation& CGAnnotation::operator=(const CGAnnotation& other) {
  if (&other == this) return *this;
  BINDING_OBJ::operator=(other);
  CChartObject::operator=(other);
  m_node = other.m_node;
  m_text = other.m_text;
  SetShadow(other.GetShadow());
  m_horizontal = other.m_horizontal;
  m_vertical = other.m_vertical;
  return *this;
}

CGAnnotation& CGAnnotation::operator=(const CTRect<double>& rect) {
  BINDING_OBJ::operator=(rect);
  UpdateVisibleText();
  return *this;
}

// The members give back their pooled looks, lines and text themselves:
// clearing them first would only do that work twice.
CGAnnotation::~CGAnnotation() = default;

const char* CGAnnotation::whoAmI() const {
  switch (getType()) {
    case KvnTypes::KVN_TITLE: return "CGTitle";
    case KvnTypes::KVN_FOOTER: return "CGFooter";
    default: return "CGAnnotation";
  }
}

void CGAnnotation::SetAlignment(DIRECTION horizontal, DIRECTION vertical) {
  m_horizontal = horizontal;
  m_vertical = vertical;
}

bool CGAnnotation::IsBackVisible() const {
  return m_node.GetNodeType() != nullptr &&
         (m_node.GetFill() != nullptr || m_node.GetFgColor() != nullptr || m_node.GetFgStyle() != nullptr);
}

void CGAnnotation::UpdateNode() { m_node.SetRect(left, top, right, bottom); }

// The text's rectangle takes the whole area, not the extent of its lines. Until WrapText runs,
// PlaceTextInInnerMostTextArea finds no spare room in that area and alignment has no effect.
void CGAnnotation::UpdateVisibleText() {
  UpdateNode();
  const CTRect<double> area = IsBackVisible() ? m_node.GetInnerTextArea() : bounds();
  m_text.SetRect(area.left, area.top, area.right, area.bottom);
}

// The text itself is changed even if the caller drops the answer. Left and top of the answer are
// those of the present box.
CTRect<double> CGAnnotation::WrapText() {
  UpdateNode();
  const bool back = IsBackVisible();
  CTRect<double> area = back ? m_node.GetInnerTextArea() : bounds();
  m_text.PrepareRect(&area, 0);
  const CTRect<double> wrapped(m_text.left, m_text.top, m_text.right, m_text.bottom);
  CTRect<double> result = bounds();
  result.right = wrapped.right;
  result.bottom = wrapped.bottom;
  // wrapped.right and wrapped.bottom are positions, already past the left and top padding, so only
  // the far sides are added. A text ending at 3.0 with a right padding of 0.1 needs a box ending
  // at 3.1.
  if (back) {
    const CTRect<double> pad = m_node.GetInnerTextPadding();
    result.right += pad.right;
    result.bottom += pad.bottom;
  }
  return result;
}

// Keeps the text's size and moves only its corner, so the text must have been wrapped and the node
// updated beforehand.
void CGAnnotation::PlaceTextInInnerMostTextArea() {
  const CTRect<double> area = IsBackVisible() ? m_node.GetInnerTextArea() : bounds();
  const double w = m_text.Width(), h = m_text.Height();
  double x = area.left, y = area.top;
  // Alignment applies only when there is room to spare: in an area from 1 to 5, a text 3 wide
  // starts at 2 when right-aligned and at 1.5 when centred. A text wider than the area starts at
  // its left edge and runs over on the right, so its beginning stays in place.
  if (area.Width() > w) {
    switch (m_horizontal) {
      case DIR_LEFT: break;
      case DIR_RIGHT: x = area.right - w; break;
      case DIR_CENTER: x = area.left + (area.Width() - w) / 2; break;
      default: break;
    }
  }
  if (area.Height() > h) {
    switch (m_vertical) {
      case DIR_TOP: break;
      case DIR_BOTTOM: y = area.bottom - h; break;
      case DIR_CENTER: y = area.top + (area.Height() - h) / 2; break;
      default: break;
    }
  }
  m_text.SetRect(x, y, x + w, y + h);
}

void CGAnnotation::updateShape() {
  UpdateNode();
  PlaceTextInInnerMostTextArea();
}

double CGAnnotation::GetCalculatedWidth() {
  UpdateNode();
  double w = m_text.Width();
  if (IsBackVisible()) {
    const CTRect<double> pad = m_node.GetInnerTextPadding();
    // Both sides count here, unlike in WrapText, because Width is an extent and not a position.
    w += pad.left + pad.right;
  }
  return w;
}

double CGAnnotation::GetCalculatedHeight() {
  UpdateNode();
  double h = m_text.Height();
  if (IsBackVisible()) {
    const CTRect<double> pad = m_node.GetInnerTextPadding();
    h += pad.top + pad.bottom;
  }
  return h;
}

namespace {

// The lines of a text, to cut (the text's own interface hands them out
// for reading only).
TEXTOUT::CLineDescCollection& LinesOf(CDeviceText& text) {
  return const_cast<TEXTOUT::CLineDescCollection&>(text.GetLines());
}

// The text and lines emptied and the box closed at its top.
void Empty(CGAnnotation& box) {
  box.Text().SetText("");
  LinesOf(box.Text()).destroy();
  box.bottom = box.top;
}

}  // namespace

// Worked example: box top 2, height 1.75, text top 0.25, five lines of 0.25, y = 3.1. base is
// 2.25, fit is 3.4 and n is 3. h is 0.75 + 2.25 - 2 = 1, so upper runs from 2 to 3 with three
// lines, and lower gets two lines and the remaining height of 0.75, from 3 to 3.75.
void CGAnnotation::Split(double y, CGAnnotation& upper, CGAnnotation& lower) const {
  // A copy only when a part is this box (the parts are written before the
  // source is read to the end).
  std::optional<CGAnnotation> kept;
  if (&upper == this || &lower == this) kept.emplace(*this);
  const CGAnnotation& source = kept ? *kept : *this;
  upper = source;
  lower = source;
  const double lh = source.m_text.LineHeight();
  // The sum holds only while the text's rectangle dates from a box whose top was 0. Offset moves
  // the box and leaves that rectangle behind; an updateShape in between would make the text's top
  // absolute and count the box's top twice.
  const double base = source.m_text.top + source.top;
  const int lines = source.m_text.GetLines().Length();
  const double fit = lh > 0 ? (y - base) / lh : 0;
  // Converting a double outside int's range is undefined, hence the test before the cast.
  // Truncation leaves a line that y cuts through to the lower part. A line height of 0 gives n =
  // 0, and the whole text goes to lower.
  const int n = std::isfinite(fit) && std::fabs(fit) < 1e9 ? static_cast<int>(fit) : 0;
  // The second test also covers a cut exactly at the end of the first line: with base 2.25 and
  // lines of 0.25, y = 2.5 gives n = 1 and still empties upper, while y = 2.75 keeps two lines
  // there.
  if (n < 1 || y <= base + lh) {
    Empty(upper);
  } else if (n < lines && y < source.bottom) {
    const TEXTOUT::CLineDescCollection& all = source.m_text.GetLines();
    // Line positions index the expanded wide text, so the cut is made there and both parts receive
    // expanded text. p is the first character of the first lower line, clamped below to stay
    // inside the string.
    const int p = all[n].First();
    const std::wstring wide = TEXTOUT::Char2WChar(source.m_text.GetExpandedText().c_str(), -1);
    const std::size_t cut = std::min<std::size_t>(static_cast<std::size_t>(std::max(p, 0)), wide.size());

    TEXTOUT::CLineDescCollection below;
    for (int i = n; i < lines; ++i) {
      const TEXTOUT::CLineDesc& d = all[i];
      // Positions are rebased to the lower part's own text: with p = 20, a line from 20 to 29
      // becomes 0 to 9. The existing breaks are carried over without wrapping again.
      below.Add(TEXTOUT::CLineDesc(d.Dpi(), d.Width(), d.Height(), d.First() - p, d.Last() - p));
    }
    TEXTOUT::CLineDescCollection above;
    for (int i = 0; i < n; ++i) above.Add(all[i]);

    upper.m_text.SetText(TEXTOUT::WChar2Char(wide.data(), static_cast<long>(cut)).c_str());
    LinesOf(upper.m_text) = above;
    lower.m_text.SetText(TEXTOUT::WChar2Char(wide.data() + cut, static_cast<long>(wide.size() - cut)).c_str());
    LinesOf(lower.m_text) = below;

    // The upper part is as high as its lines reach; its text ends after its
    // n lines (a bottom measured from the text's own top, not a height).
    const double h = n * lh + base - source.top;
    const double textHeight = n * lh;
    upper.m_text.bottom = upper.m_text.top + textHeight;
    upper.bottom = upper.top + h;
    upper.m_node.bottom = upper.bottom;
    lower.m_text.bottom -= textHeight;
    lower.m_node.bottom -= h;
    // The two heights add up to the source's height, so a split neither gains nor loses space.
    lower.bottom = lower.top + (source.Height() - h);
  } else {
    // The cut lies past the last line, or at or below the box's bottom, so upper keeps everything.
    Empty(lower);
  }
  // Closes the parts up. With an emptied upper the shift is 0 and lower stays in place; with an
  // emptied lower the closed box lands on upper's bottom edge.
  lower.Offset(0, upper.bottom - lower.top);
}

bool CGAnnotation::IsAnyDirty() const { return IsDirty() || m_node.IsAnyDirty() || m_text.IsAnyDirty(); }

// ---- chart object ----

void CGAnnotation::Offset(const double& dx, const double& dy) {
  // Only the box moves. The node and the text catch up at the next updateShape.
  left += dx, right += dx;
  top += dy, bottom += dy;
}

void CGAnnotation::SetSize(const double& width, const double& height, bool rewrap) {
  right = left + width;
  bottom = top + height;
  // Called for its effect on the text only; the size just given stands even if the text needs
  // more.
  if (rewrap) (void)WrapText();
}

void CGAnnotation::Clear() {
  init();
  m_text.Clear();
  m_node.Clear();
  m_horizontal = DIR_CENTER;
  m_vertical = DIR_CENTER;
}

std::shared_ptr<Penrune::VectorQueue> CGAnnotation::asVector() {
  updateShape();
  auto queue = std::make_shared<Penrune::VectorQueue>(Penrune::ROP_COPY, 1.0f);
  // The back goes in before the text, so that the text is drawn over it.
  if (IsBackVisible()) m_node.asVector(queue);
  queue->clearCaches();
  if (m_text.HasText())
    if (auto text = m_text.asVector(false)) queue->insert(text, -1);
  queue->clearCaches();
  return queue;
}

// The hull is the back alone. Without a visible back the queue gets nothing, though the layout is
// still refreshed.
void CGAnnotation::getHull(std::shared_ptr<Penrune::VectorQueue>& queue) {
  updateShape();
  if (IsBackVisible() && queue) m_node.asVector(queue);
}

int CGAnnotation::CanOffset() {
  // Titles and footers move only sideways.
  const auto type = getType();
  // The bits are those of the alignments: 4 left and 8 right make 12, and 1 top and 2 bottom bring
  // it to 15.
  return (type == KvnTypes::KVN_TITLE || type == KvnTypes::KVN_FOOTER) ? 12 : 15;
}

// 14 is 2 + 4 + 8, every side but the top.
int CGAnnotation::CanSize() { return getType() == KvnTypes::KVN_TITLE ? 14 : 15; }

bool CGAnnotation::MaintainAspect() {
  const CFillStyle* fill = GetFill();
  return fill && fill->GetKind() == CFillStyle::IMAGE && (fill->GetTileMode() & (0x20 | 0x40)) != 0;
}

bool CGAnnotation::HasProperty(PROPERTY_TYPE property) {
  switch (property) {
    case PROP_NONE: case PROP_TEXT_FONT: case PROP_TEXT_ALIGNMENT: case PROP_TEXT_COLOR: case PROP_MARK:
    case PROP_LINE_WIDTH: case PROP_LINE_STYLE: case PROP_LINE_COLOR: case PROP_SHAPE: case PROP_FILL_FLAG:
    case PROP_SHADOW_DIRECTION: case PROP_FILL:
      return true;
    default:
      return false;
  }
}

PropertyType CGAnnotation::GetProperty(PROPERTY_TYPE property) {
  const CPenStyle* pen = m_node.GetFgStyle();
  switch (property) {
    case PROP_TEXT_FONT: return PropertyType::FromFont(m_text.GetFont());
    case PROP_TEXT_ALIGNMENT: return PropertyType::Int(m_text.GetAlignment());
    case PROP_TEXT_COLOR: return PropertyType::FromColor(m_text.CDeviceTextProperties::GetColor());
    case PROP_LINE_WIDTH: return PropertyType::Double(pen ? pen->Width() : 0.0);
    case PROP_LINE_STYLE: return PropertyType::Int(pen ? static_cast<std::int32_t>(pen->Style()) : 0);
    case PROP_LINE_COLOR: return PropertyType::FromColor(m_node.GetFgColor());
    case PROP_SHAPE: {
      const NODE_TYPE* type = m_node.GetNodeType();
      // No shape gives an empty value, not 0, so it cannot be mistaken for a node type whose
      // number is 0.
      if (!type) return {};
      return PropertyType::Int(static_cast<std::int32_t>(*type));
    }
    case PROP_FILL_FLAG: return PropertyType::Bool(m_node.GetFillEx().GetBevel() != 0);
    case PROP_SHADOW_DIRECTION: {
      const CShadow* shadow = GetShadow();
      return PropertyType::Int(shadow ? shadow->GetDirection() : 0);
    }
    case PROP_FILL: {
      const tagFILL_STYLE fill = m_node.GetFillEx().Indirect();
      return PropertyType::FromFill(&fill);
    }
    case PROP_VISIBLE: return PropertyType::Bool(isVisible());
    default: return {};
  }
}

// Makes the change without journaling, so callers have to write the images themselves. A value of
// the wrong kind leaves the box as it is.
void CGAnnotation::ApplyProperty(PROPERTY_TYPE property, const PropertyType& value) {
  switch (property) {
    case PROP_TEXT_FONT:
      if (value.AsFont()) m_text.SetFont(value.AsFont());
      break;
    case PROP_TEXT_ALIGNMENT:
      if (value.AsInt()) m_text.SetAlignment(static_cast<DIRECTION>(*value.AsInt()));
      break;
    case PROP_TEXT_COLOR:
      if (auto c = value.AsColor()) m_text.SetColor(*c);
      break;
    case PROP_LINE_WIDTH:
    case PROP_LINE_STYLE:
    case PROP_LINE_COLOR:
    case PROP_SHAPE:
    case PROP_FILL_FLAG:
      SetNodeProperty(m_node, property, value);
      break;
    case PROP_SHADOW_DIRECTION:
      if (value.AsInt()) {
        const CShadow shadow = CShadow::GetStandardShadow(*value.AsInt());
        SetShadow(&shadow);
      }
      break;
    case PROP_FILL:
      if (value.AsFill()) {
        const CFillStyle fill(*value.AsFill());
        m_node.SetFillEx(&fill);
      }
      break;
    case PROP_VISIBLE:
      if (value.AsBool()) Show(*value.AsBool());
      break;
    default: break;
  }
}

void CGAnnotation::SetProperty(PROPERTY_TYPE property, PropertyType value) {
  // Asked once for both images, so that a before image is not attempted without its after image.
  const bool journal = !IsJournalingSuppressed();
  if (journal) {
    jstartTransaction();
    jwrite(JOURNAL_OPERATIONS::ChangeBefore);
  }
  ApplyProperty(property, value);
  if (journal) jwrite(JOURNAL_OPERATIONS::ChangeAfter);
}

// ---- journal ----

bool CGAnnotation::jwrite(JOURNAL_OPERATIONS op) {
  // Once startWrite has succeeded, the record must be closed by endWrite or dropped by
  // abandonWrite on every path. The order of the parts is the one jread expects.
  if (!startWrite(op, 0xFFFF)) return false;
  if (!BINDING_OBJ::jwrite(*this, op) || !CGAnnotationProperties::jwrite(*this, op)) {
    abandonWrite();
    return false;
  }
  // The box's and the text's own records; a failure there leaves them out.
  (void)writeMember(m_node, op);
  (void)writeMember(m_text, op);
  return endWrite();
}

bool CGAnnotation::jread(JOURNAL_OPERATIONS& op) {
  BINDING_OBJ binding;
  CGAnnotationProperties shadow;
  if (!binding.jread(*this, op) || !shadow.jread(*this, op)) return false;
  // The copies start from the present node and text, so whatever their records do not carry keeps
  // its value. The box is assigned only after endRead succeeds; a failed read leaves it unchanged.
  CDeviceNode node(m_node);
  CDeviceText text(m_text);
  if (!readMember(node, op) || !readMember(text, op) || !endRead()) return false;
  BINDING_OBJ::operator=(binding);
  SetShadow(shadow.GetShadow());
  m_node = node;
  m_text = text;
  return true;
}

// Without a target nothing is drawn. The target is converted from pixels to inches to match the
// box.
void CGAnnotation::Draw(kvn::gdi::DeviceContext* dc, const CRect*, const CRect* target) {
  const CTRect<double> box = bounds();
  if (target) DrawChartObject(*this, dc, &box, Penrune::ConvertPix::PixToInch(*target));
}
