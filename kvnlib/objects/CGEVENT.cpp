/*
 * Places a bar on the time axis, builds its caption text, and copies and journals the whole bar.
 * HorizontallyPlaceNode measures how far the event runs past the chart, clips the dates by that
 * overhang and turns them into the node's left edge and width. The overhang stays behind as shared
 * state: the continuation marks, the bounds and the journal record read it, so placement comes
 * before the marks are built. Copy and jread both finish in CopyOwnParts, so a member that should
 * survive a copy has to be listed there.
 */
#include "kvnlib/objects/CGEVENT.h"

#include <algorithm>

#include "Penrune/ColorCommands.h"
#include "Penrune/ConvertPix.h"
#include "Penrune/PaintCommands.h"
#include "Penrune/PathCommands.h"
#include "Penrune/PenCommands.h"
#include "Penrune/SlabArena.h"
#include "Penrune/VectorQueue.h"
#include "kvnlib/axis/CDeviceAxis.h"
#include "kvnlib/model/JournalDates.h"
#include "kvnlib/model/cEVENT.h"
#include "kvnlib/objects/CaptionJournal.h"

namespace {

template <class Command, class... Args>
void AddBarCommand(Penrune::VectorQueue& queue, Args&&... args) {
  queue.insert(Penrune::makeCommand<Command>(std::forward<Args>(args)...), -1);
}

// Takes just the four edges, so that a node, caption or icon row can be used as a plain rectangle.
CTRect<double> Rect(const CTRect<double>& r) { return CTRect<double>(r.left, r.top, r.right, r.bottom); }

// The comparisons are strict: rectangles that merely share an edge, such as spans 0 to 1 and 1 to
// 2, do not meet.
bool Meets(const CTRect<double>& a, const CTRect<double>& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

// Centres the mark on the node's height. With x 5, top 1, bottom 1.4, gap 0.02 and the default
// size, the right mark spans 5.02 to 5.12 across and 1.15 to 1.25 down; the left one spans 4.88 to
// 4.98.
CTRect<double> ContinuationTriangle::Rect(double x, double top, double bottom, double gap, bool right) const {
  const double middle = (top + bottom) / 2;
  const double left = right ? x + gap : x - gap - width;
  return CTRect<double>(left, middle - height / 2, left + width, middle + height / 2);
}

static_assert(sizeof(CGEVENT) <= Penrune::SlabArena::kLargestBlock, "a bar event fits a slab block");

CGEVENT::CGEVENT(cEVENT* event) : CGBaseEvent(KvnTypes::KVN_GEVENT) {
  // A new bar starts with the title as its one caption part, so BuildCaptions has a field to work
  // from before SetCaptionParts is called.
  m_captionParts.emplace_back(" ", KvnTypes::EVENT_PROP_TITLE, 0);
  if (event) SetParent(event);
}

// The virtual call inside a constructor resolves to this class's Copy, so an override in a derived
// class does not run here.
CGEVENT::CGEVENT(const CGEVENT& other) : CGBaseEvent(KvnTypes::KVN_GEVENT) { Copy(&other); }

CGEVENT& CGEVENT::operator=(const CGEVENT& other) {
  Copy(&other);
  return *this;
}

// m_arrowShadow is not copied: getShadow refills it each time before handing it out.
void CGEVENT::CopyOwnParts(const CGEVENT& other) {
  CGEventProperties::operator=(other);
  m_captionFormatter = other.m_captionFormatter;
  m_node = other.m_node;
  m_caption = other.m_caption;
  // The holder has a single owner, so it is cloned; a source without one also drops what this bar
  // held.
  m_overhang = other.m_overhang ? std::make_unique<Overhang>(*other.m_overhang) : nullptr;
  m_textPos = other.m_textPos;
  m_captionParts = other.m_captionParts;
}

const CGBaseEvent* CGEVENT::Copy(const CGBaseEvent* other) {
  // The cast gives null for a null pointer and for an event that is not a CGEVENT; the caller then
  // gets null and this bar is unchanged.
  const auto* bar = dynamic_cast<const CGEVENT*>(other);
  if (bar == nullptr) return nullptr;
  if (bar == this) return this;
  CGBaseEvent::Copy(other);
  CopyOwnParts(*bar);
  return this;
}

bool CGEVENT::isVisible() const { return m_caption.IsVisible() && m_node.IsVisible(); }

void CGEVENT::Show(bool show) {
  m_caption.Show(show);
  m_node.Show(show);
}

bool CGEVENT::CanAutoArrange() const {
  return isVisible() && m_node.CanAutoArrange() && m_caption.CanAutoArrange();
}

void CGEVENT::SetAutoArrange(bool on) {
  m_node.SetAutoArrange(on);
  m_caption.SetAutoArrange(on);
}

CTRect<double> CGEVENT::bounds() const {
  CTRect<double> r = GetNodeAndTriRect();
  // A caption without text may still have a rectangle, which must not widen the bounds.
  if (!m_caption.GetText().empty()) r = r.Union(Rect(m_caption));
  const CGDocList& icons = gattachments();
  if (!icons.IsRectEmpty()) r = r.Union(Rect(icons));
  return r;
}

// ---------------------------------------------------------------- placement

const CDateTimeDelta& CGEVENT::NoOverhang() {
  static const CDateTimeDelta none;
  return none;
}

// Meant for writing: reading through it would allocate two deltas for a bar that has no overhang.
// Readers go through GetOverLeft and GetOverRight, which fall back to the shared zero delta.
CGEVENT::Overhang& CGEVENT::HeldOverhang() {
  if (!m_overhang) m_overhang = std::make_unique<Overhang>();
  return *m_overhang;
}

bool CGEVENT::GetOverRight(CDateTimeDelta* out) const {
  if (out) *out = GetOverRight();
  // The holder can exist with this side zero, for example when the event overruns on the left
  // only, so the delta is tested as well as the pointer.
  return m_overhang && !m_overhang->right.IsZero();
}

bool CGEVENT::GetOverLeft(CDateTimeDelta* out) const {
  if (out) *out = GetOverLeft();
  return m_overhang && !m_overhang->left.IsZero();
}

void CGEVENT::SetOverhead(const tagBIGDATETIME& chartStart, const tagBIGDATETIME& chartEnd) {
  // Dropped first, so that an overhang from an earlier placement does not survive on a chart that
  // now holds the whole event.
  m_overhang.reset();
  const tagBIGDATETIME& start = GetStartDate();
  const tagBIGDATETIME& end = GetEndDate();
  if (!start.date.IsEmpty() && chartStart > start)
    HeldOverhang().left = tagBIGDATETIME::DifferenceAtFinerPrecision(chartStart, start);
  if (!(chartEnd > end) && !end.date.IsEmpty())
    HeldOverhang().right = tagBIGDATETIME::DifferenceAtFinerPrecision(end, chartEnd);
}

void CGEVENT::GetDateRange(tagBIGDATETIME& start, tagBIGDATETIME& end) const {
  // An event that starts on day 1 of a chart starting on day 4 has a left overhang of 3 days, so
  // its range starts on day 4. Without an overhang the zero delta is added.
  start = GetStartDate() + GetOverLeft();
  end = GetEndDate() - GetOverRight();
}

void CGEVENT::PrepareRectWidth(double width) {
  // A copy of the edges, so the node is not handed a view of the rectangle it is about to change.
  const CTRect<double> r(m_node.left, m_node.top, m_node.right, m_node.bottom);
  m_node.SetRectWidth(width, GetOverLeft(nullptr), GetOverRight(nullptr), &r);
}

void CGEVENT::HorizontallyPlaceNode(const CDeviceAxis& axis, const tagBIGDATETIME& chartStart,
                                   const tagBIGDATETIME& chartEnd, double minWidth, bool milestone) {
  // Must come first: GetDateRange and PrepareRectWidth below both use the overhang it sets.
  SetOverhead(chartStart, chartEnd);
  tagBIGDATETIME s, e;
  GetDateRange(s, e);
  const double x0 = std::max(axis.min_pos(), axis.GetPosFromDate(s));
  const double x1 = std::min(axis.max_pos(), axis.GetPosFromDate(e));
  PrepareRectWidth(std::max(minWidth, x1 - x0));
  // Read back from the node instead of reusing the requested width, since the node is also told
  // which sides overrun.
  const double width = m_node.Width();
  double left = x0;
  if (milestone) {
    // The size test also protects std::clamp, which needs its lower limit not above its upper one.
    // On an axis from 0 to 10, a milestone 0.4 wide dated at 10 would start at 9.8 and is moved
    // back to 9.6.
    left = (x0 + x1) / 2 - width / 2;
    // A milestone on the axis's first or last date would stand half
    // outside the axis (and, in a project chart, half under the task
    // table): it stays wholly on the axis, as close to its date as it can.
    if (axis.max_pos() - axis.min_pos() >= width) left = std::clamp(left, axis.min_pos(), axis.max_pos() - width);
  }
  // Shifts by the difference, so the width just set is kept. The caption and icons are not moved
  // here.
  m_node.OffsetRect(left - m_node.left, 0);
}

// ---------------------------------------------------------------- continuation marks

double CGEVENT::ContinuationGap() const {
  const CPenStyle* pen = m_node.GetFgStyle();
  return pen ? 2 * pen->Width() : 2 * Penrune::ConvertPix::PixelAsInches().cx;
}

CTRect<double> CGEVENT::GetTriRectRight() const {
  return ContinuationTriangle().Rect(m_node.right, m_node.top, m_node.bottom, ContinuationGap(), true);
}

CTRect<double> CGEVENT::GetTriRectLeft() const {
  return ContinuationTriangle().Rect(m_node.left, m_node.top, m_node.bottom, ContinuationGap(), false);
}

CTRect<double> CGEVENT::GetNodeAndTriRect() const {
  CTRect<double> r = Rect(m_node);
  if (GetOverRight(nullptr)) r = r.Union(GetTriRectRight());
  if (GetOverLeft(nullptr)) r = r.Union(GetTriRectLeft());
  return r;
}

std::shared_ptr<Penrune::VectorQueue> CGEVENT::buildContinuationTriangles() const {
  const bool right = GetOverRight(nullptr), left = GetOverLeft(nullptr);
  if (!right && !left) return nullptr;  // most bars: no queue made only to be dropped
  auto queue = Penrune::makeCommand<Penrune::VectorQueue>();
  const double pixel = Penrune::ConvertPix::PixelAsInches().cx;
  // A triangle pointing right; the left mark is the same flipped.
  auto mark = [&](const CTRect<double>& r, bool flipped) {
    // The back is the upright side and the tip the point; swapping them for a flipped mark turns
    // the same path to the left.
    const double back = flipped ? r.right : r.left, tip = flipped ? r.left : r.right;
    const double middle = (r.top + r.bottom) / 2;
    AddBarCommand<Penrune::MoveTo>(*queue, back, r.top);
    AddBarCommand<Penrune::LineTo>(*queue, back, r.bottom);
    AddBarCommand<Penrune::LineTo>(*queue, tip, middle);
    AddBarCommand<Penrune::LineTo>(*queue, back, r.top);
    AddBarCommand<Penrune::SetRGB>(*queue, 125 / 255.0, 125 / 255.0, 125 / 255.0);
    AddBarCommand<Penrune::SetLineStyle>(*queue, 0.0);
    AddBarCommand<Penrune::SetLineWidth>(*queue, pixel);
    AddBarCommand<Penrune::Fill>(*queue);
    AddBarCommand<Penrune::Stroke>(*queue);
    // Fill and Stroke both use the path above, so it is cleared only after them; otherwise the
    // second mark would be added to the first one's path.
    AddBarCommand<Penrune::ClearPath>(*queue);
  };
  if (right) mark(GetTriRectRight(), false);
  if (left) mark(GetTriRectLeft(), true);
  if (queue->isEmpty()) return nullptr;
  return queue;
}

// ---------------------------------------------------------------- caption place

bool CGEVENT::TextIsInNode() const {
  if (m_caption.GetText().empty()) return true;
  return m_caption.left >= m_node.left && m_caption.right <= m_node.right && m_caption.top >= m_node.top &&
         m_caption.bottom <= m_node.bottom;
}

// Overlap is allowed here: a caption from 1 to 4 counts as left of a node from 2 to 5. When both
// edges coincide, this test and the next are both true.
bool CGEVENT::IsTextLeftOfEvent() const { return m_node.right >= m_caption.right && m_node.left >= m_caption.left; }
bool CGEVENT::IsTextRightOfEvent() const { return m_caption.right >= m_node.right && m_caption.left >= m_node.left; }
// Unlike the left and right tests, this and the next need the caption wholly above or below the
// node; touching edges count.
bool CGEVENT::IsTextTopAligned() const { return m_node.top >= m_caption.bottom; }
bool CGEVENT::IsTextBottomAligned() const { return m_caption.top >= m_node.bottom; }

int CGEVENT::InsideWhich(const CTRect<double>& r) const {
  return (Meets(r, Rect(m_node)) ? 1 : 0) | (Meets(r, Rect(m_caption)) ? 2 : 0);
}

int CGEVENT::InsideWhich(double x, double y) const {
  auto in = [&](const CTRect<double>& r) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; };
  return (in(m_node) ? 1 : 0) | (in(m_caption) ? 2 : 0);
}

// The arguments come as top, bottom, left, right and are reordered for the rectangle's left, top,
// right, bottom.
int CGEVENT::InsideWhich(int top, int bottom, int left, int right) const {
  return InsideWhich(CTRect<double>(left, top, right, bottom));
}

void CGEVENT::MakeSameSizeSmallest() {
  // Both rectangles are copied before either is resized, so the second call still sees the
  // original size. Size is judged by area: a 2 by 0.2 caption (0.4) beats a 1 by 0.5 node (0.5),
  // and the node then becomes wider.
  const CTRect<double> node = Rect(m_node), caption = Rect(m_caption);
  const CTRect<double>& size = caption.Area() < node.Area() ? caption : node;
  m_node.MakeSameSize(size);
  m_caption.MakeSameSize(size);
}

void CGEVENT::MakeSameSizeLargest() {
  const CTRect<double> node = Rect(m_node), caption = Rect(m_caption);
  const CTRect<double>& size = caption.Area() > node.Area() ? caption : node;
  m_node.MakeSameSize(size);
  m_caption.MakeSameSize(size);
}

void CGEVENT::OffsetTextAndIcons(double dx, double dy) {
  m_caption.OffsetRect(dx, dy);
  gattachments().OffsetRect(dx, dy);
}

CTRect<double> CGEVENT::GetTextAndIconBounds() const { return Rect(m_caption).Union(Rect(gattachments())); }

void CGEVENT::Offset(const double& dx, const double& dy) {
  m_node.OffsetRect(dx, dy);
  OffsetTextAndIcons(dx, dy);
}

// The caption parts, the text position and the overhang are not reset here.
void CGEVENT::Clear() {
  CGBaseEvent::Clear();
  CGEventProperties::Clear();
  m_node.Clear();
  m_caption.Clear();
  m_captionFormatter.init();
}

ARRAY<CCaption*> CGEVENT::GetCaptions() {
  ARRAY<CCaption*> captions;
  // The array holds a pointer into this bar, so it is valid only as long as the bar lives.
  captions.Insert(&m_captionFormatter, -1);
  return captions;
}

ARRAY<CDeviceText*> CGEVENT::GetTextCells() {
  ARRAY<CDeviceText*> cells;
  cells.Insert(&m_caption, -1);
  return cells;
}

void CGEVENT::BuildCaptions() {
  if (GetEvent() == nullptr) {
    m_captionFormatter.init();
    return;
  }
  // The formatter takes its settings from the base each time, so they have to be set before build;
  // a later change shows only after another BuildCaptions.
  m_captionFormatter.set_date_format(DateFormatText());
  m_captionFormatter.set_date_parenthesis(true);
  m_captionFormatter.set_id_postfix(true);
  m_captionFormatter.set_relative_date_mode(GetRelativeDateMode(), GetReferenceDate(), GetRelativeUnit());
  m_captionFormatter.set_military_time_mode(GetMilitaryTimeMode());
  m_captionFormatter.set_ideal_datetime_precision(GetFinestUnit());
  const std::string text = m_captionFormatter.build(*GetEvent(), m_captionParts, kMaxCaption, false);
  m_caption.SetText(text.c_str());
}

void CGEVENT::SetOverhang(const CDateTimeDelta& left, const CDateTimeDelta& right) {
  HeldOverhang() = Overhang{left, right};
}

void CGEVENT::GetColors(ARRAY<unsigned long>& colors) const {
  m_caption.GetColors(colors);
  m_node.GetColors(colors);
}

int CGEVENT::SetColors(const ARRAY<unsigned long>& colors, int index) {
  // The caption returns the index after its last colour and the node continues there. The order
  // must match GetColors, or the two would swap colours.
  index = m_caption.SetColors(colors, index);
  return m_node.SetColors(colors, index);
}

bool CGEVENT::IsAnyDirty() const { return IsDirty() || m_caption.IsDirty() || m_node.IsDirty(); }

bool CGEVENT::jwrite(JOURNAL_OPERATIONS op) {
  if (!startWrite(op, 0xFFFF)) return false;
  // The order of the fields is the record's format, right delta before left, and jread has to
  // follow it exactly. After the first failure the && chain writes nothing more.
  bool ok = kvn::journal::WriteDelta(GetOverRight()) && kvn::journal::WriteDelta(GetOverLeft()) && writeI32(m_textPos) &&
            writeI32(static_cast<std::int32_t>(m_captionParts.size()));
  for (std::size_t i = 0; ok && i < m_captionParts.size(); ++i) ok = m_captionParts[i].jwrite(op);
  ok = ok && writeMember(m_caption, op) && writeMember(m_node, op) && jwriteBasePart(op) &&
       CGEventProperties::jwrite(*this, op) && kvn::objects::WriteCaptionToJournal(m_captionFormatter);
  if (!ok) {
    abandonWrite();
    return false;
  }
  return endWrite();
}

bool CGEVENT::jread(JOURNAL_OPERATIONS& op) {
  CGEVENT read(*this);  // everything is read into a copy first
  // The member reads below go through the copy, so it takes over this object's cKVNobject part
  // before they start.
  read.cKVNobject::copy(*this, KEEP_READ_WRITE);
  std::int32_t parts = 0;
  CDateTimeDelta overRight, overLeft;
  if (!kvn::journal::ReadDelta(overRight) || !kvn::journal::ReadDelta(overLeft) || !readI32(read.m_textPos) ||
      !readI32(parts))
    return false;
  read.SetOverhang(overLeft, overRight);
  // A part takes at least 12 bytes.
  if (parts < 0 || static_cast<std::uint64_t>(parts) > RemainingPayload() / 12) return false;
  // The count was checked against the bytes left before this allocation: with 120 bytes remaining,
  // at most 10 parts are accepted. The parts made here are placeholders that the loop overwrites.
  read.m_captionParts.assign(static_cast<std::size_t>(parts), FieldPart(" - ", KvnTypes::EVENT_PROP_TITLE, 0));
  for (FieldPart& part : read.m_captionParts)
    if (!part.jread(op)) return false;
  std::string rest;
  if (!read.readMember(read.m_caption, op) || !read.readMember(read.m_node, op) || !read.jreadBasePart(op) ||
      !read.CGEventProperties::jread(read, op) ||
      !kvn::objects::ReadCaptionsFromJournal({&read.m_captionFormatter}, rest) || !rest.empty())
    return false;
  // The record has to end properly before anything is taken over; up to here a failure leaves this
  // bar's own parts as they were.
  if (!endRead()) return false;
  CGBaseEvent::Copy(&read);
  CopyOwnParts(read);
  return true;
}
