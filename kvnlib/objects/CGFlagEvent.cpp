#include "kvnlib/objects/CGFlagEvent.h"

#include <memory>
#include <string>
#include <vector>

#include "Penrune/SlabArena.h"
#include "kvnlib/model/cEVENT.h"
#include "kvnlib/objects/CaptionJournal.h"

namespace {

CTRect<double> FlagRect(const CTRect<double>& r) { return CTRect<double>(r.left, r.top, r.right, r.bottom); }

static_assert(sizeof(CGFlagEvent) <= Penrune::SlabArena::kLargestBlock, "a flag fits a slab block");

// The default captions' parts: the start and end in the head, the title in
// the body, one list each for every flag.
const std::shared_ptr<const std::vector<FieldPart>>& DefaultFlagHeadParts() {
  static const auto parts = std::make_shared<const std::vector<FieldPart>>(std::vector<FieldPart>{
      FieldPart(" ", KvnTypes::EVENT_PROP_START, 1), FieldPart(" - ", KvnTypes::EVENT_PROP_END, 2)});
  return parts;
}

const std::shared_ptr<const std::vector<FieldPart>>& DefaultFlagBodyParts() {
  static const auto parts = std::make_shared<const std::vector<FieldPart>>(
      std::vector<FieldPart>{FieldPart("", KvnTypes::EVENT_PROP_TITLE, 0)});
  return parts;
}

}  // namespace

namespace {

// A caption's text from shared parts. Building may change the parts (a
// lead-in that follows the date layout): it works on a scratch copy, kept
// for the thread so that copying takes no memory of its own, and the flag
// takes a list of its own only when its parts did change.
std::string BuildFlagCaption(const CCaption& caption, const cEVENT& event,
                             std::shared_ptr<const std::vector<FieldPart>>& parts, int maxLength) {
  thread_local std::vector<FieldPart> scratch;
  scratch = *parts;
  std::string text = caption.build(event, scratch, maxLength, false);
  if (scratch != *parts) parts = std::make_shared<const std::vector<FieldPart>>(scratch);
  return text;
}

}  // namespace

// Both captions hold the program's date template itself, one text for
// every flag, rather than a copy of it each.
CGFlagEvent::CGFlagEvent(cEVENT* event) : CGBaseEvent(KvnTypes::KVN_FLAG_EVENT) {
  // Cleared first: clearing detaches the event. The cells were cleared in
  // their making, and are not cleared twice (a chart makes a flag per event).
  CGBaseEvent::Clear();
  CGFlagEventProperties::Clear();
  m_connector.Clear();
  m_headCaption.init();
  m_bodyCaption.init();
  if (event) SetParent(event);
  m_headParts = DefaultFlagHeadParts();
  m_bodyParts = DefaultFlagBodyParts();
}

CGFlagEvent::CGFlagEvent(const CGFlagEvent& other) : CGFlagEvent(nullptr) { CGBaseEvent::Copy(&other); }

CGFlagEvent& CGFlagEvent::operator=(const CGFlagEvent& other) {
  Copy(&other);
  return *this;
}

CGFlagEvent& CGFlagEvent::operator=(const CGFlagEventProperties& properties) {
  CGFlagEventProperties::operator=(properties);
  return *this;
}

void CGFlagEvent::CopyOwnParts(const CGFlagEvent& other) {
  CGFlagEventProperties::operator=(other);
  m_head = other.m_head;
  m_body = other.m_body;
  m_connector = other.m_connector;
  m_headParts = other.m_headParts;
  m_bodyParts = other.m_bodyParts;
  m_headCaption = other.m_headCaption;
  m_bodyCaption = other.m_bodyCaption;
  m_layoutState = other.m_layoutState;
}

const CGBaseEvent* CGFlagEvent::Copy(const CGBaseEvent* other) {
  const auto* flag = dynamic_cast<const CGFlagEvent*>(other);
  if (flag == nullptr) return nullptr;
  if (flag == this) return this;
  CGBaseEvent::Copy(other);
  CopyOwnParts(*flag);
  return this;
}

// ---------------------------------------------------------------- captions

std::vector<FieldPart> CGFlagEvent::GetCaptionParts() const {
  std::vector<FieldPart> parts = *m_headParts;
  for (const FieldPart& part : *m_bodyParts) ChangeCaption(part, parts, -1);
  return parts;
}

ARRAY<CCaption*> CGFlagEvent::GetCaptions() {
  ARRAY<CCaption*> captions;
  captions.Insert(&m_headCaption, -1);
  captions.Insert(&m_bodyCaption, -1);
  return captions;
}

ARRAY<CDeviceText*> CGFlagEvent::GetTextCells() {
  ARRAY<CDeviceText*> cells;
  cells.Insert(&m_head.Text(), -1);
  cells.Insert(&m_body.Text(), -1);
  return cells;
}

void CGFlagEvent::BuildCaptions() {
  if (GetEvent() == nullptr) {
    m_headCaption.init();
    m_bodyCaption.init();
    return;
  }
  constexpr int kMaxCaption = 2048;
  // The flag's template text itself, held by the caption too; a template
  // with a NUL inside is taken only up to it, as formatting reads it.
  const SharedText& format = DateFormatText();
  if (format.str().find('\0') == std::string::npos)
    m_headCaption.set_date_format(format);
  else
    m_headCaption.set_date_format(format.c_str());
  m_headCaption.set_id_postfix(true);
  m_headCaption.set_relative_date_mode(GetRelativeDateMode(), GetReferenceDate(), GetRelativeUnit());
  m_headCaption.set_military_time_mode(GetMilitaryTimeMode());
  m_headCaption.set_ideal_datetime_precision(GetFinestUnit());
  m_bodyCaption.set_id_postfix(true);
  m_head.Text().SetText(BuildFlagCaption(m_headCaption, *GetEvent(), m_headParts, kMaxCaption));
  m_body.Text().SetText(BuildFlagCaption(m_bodyCaption, *GetEvent(), m_bodyParts, kMaxCaption));
}

void CGFlagEvent::GetDateRange(tagBIGDATETIME& start, tagBIGDATETIME& end) const {
  start = GetStartDate();
  end = GetEndDate();
}

// ---------------------------------------------------------------- appearance

void CGFlagEvent::SetShape(const CFlagEventShape* shape) {
  const bool wasHidden = GetShape() != nullptr && GetShape()->IsHiddenBody();
  CGFlagEventProperties::SetShape(shape);
  shape = GetShape();
  CDeviceNode& head = m_head.Node();
  CDeviceNode& body = m_body.Node();
  if (shape != nullptr) {
    head.SetNodeType(shape->GetHeadType());
    body.SetNodeType(shape->GetBodyType());
    if (shape->IsHiddenBody()) {
      body.SetFill(nullptr);
      body.SetFgColor(nullptr);
      body.SetFgStyle(nullptr);
    }
  }
  if (wasHidden && (shape == nullptr || !shape->IsHiddenBody())) {
    body.SetFill(head.GetFill());
    body.SetFgColor(head.GetFgColor());
    body.SetFgStyle(head.GetFgStyle());
  }
  head.ClearCache();
  body.ClearCache();
}

// ---------------------------------------------------------------- geometry

CTRect<double> CGFlagEvent::GetBoundingRect() const {
  CTRect<double> r;
  bool any = false;
  auto add = [&](const CTRect<double>& part) {
    if (part.IsRectEmpty()) return;
    r = any ? r.Union(part) : part;
    any = true;
  };
  if (m_head.IsVisible()) add(m_head.GetBoundingRect());
  if (m_body.IsVisible()) add(m_body.GetBoundingRect());
  // The icon row's height first: nearly every flag has no row, and its
  // height lies nearer the rest of the flag than which icons show.
  const CGDocList& icons = gattachments();
  if (icons.Height() != 0 && IconsVisible()) {
    const CTRect<double> row = FlagRect(icons);
    r = any ? r.Union(row) : row;
    any = true;
  }
  return any ? r : CTRect<double>(0, 0, 0, 0);
}

double CGFlagEvent::GetHeadHeight() const { return m_body.Node().top - m_head.Node().top; }

void CGFlagEvent::Offset(const double& dx, const double& dy) {
  m_head.Offset(CTPoint<double>(dx, dy));
  OffsetBody(CTPoint<double>(dx, dy));
}

void CGFlagEvent::OffsetBody(const CTPoint<double>& by) {
  m_body.Offset(by);
  gattachments().OffsetRect(by.x, by.y);
}

void CGFlagEvent::ClearLayout() {
  for (CGFlagCell* cell : {&m_head, &m_body}) {
    cell->Node().SetRect(0, 0, 0, 0);
    cell->Text().SetRect(0, 0, 0, 0);
  }
  gattachments().SetRect(0, 0, 0, 0);
  m_layoutState = 0;
}

// ---------------------------------------------------------------- chart object

void CGFlagEvent::Show(bool show) {
  m_head.Show(show);
  m_body.Show(show);
}

bool CGFlagEvent::CanAutoArrange() const {
  return m_head.CanAutoArrange() && m_body.CanAutoArrange() && gattachments().CanAutoArrange();
}

void CGFlagEvent::SetAutoArrange(bool on) {
  m_head.SetAutoArrange(on);
  m_body.SetAutoArrange(on);
  gattachments().SetAutoArrange(on);
}

void CGFlagEvent::Clear() {
  CGBaseEvent::Clear();
  CGFlagEventProperties::Clear();
  m_connector.Clear();
  m_head.Clear();
  m_body.Clear();
  m_headCaption.init();
  m_bodyCaption.init();
  m_layoutState = 0;
}

void CGFlagEvent::GetColors(ARRAY<unsigned long>& colors) const {
  m_head.Node().GetColors(colors);
  m_head.Text().GetColors(colors);
  m_body.Node().GetColors(colors);
  m_body.Text().GetColors(colors);
  m_connector.GetColors(colors);
}

int CGFlagEvent::SetColors(const ARRAY<unsigned long>& colors, int index) {
  index = m_head.Node().SetColors(colors, index);
  index = m_head.Text().SetColors(colors, index);
  index = m_body.Node().SetColors(colors, index);
  index = m_body.Text().SetColors(colors, index);
  return m_connector.SetColors(colors, index);
}

// ---------------------------------------------------------------- journal

namespace {

// The parts are shared: each is written from a copy of its own, since a
// part's journal form is written by a member that may change it.
bool WriteParts(const std::vector<FieldPart>& parts, JOURNAL_OPERATIONS op) {
  if (!cKVNobject::writeI32(static_cast<std::int32_t>(parts.size()))) return false;
  for (const FieldPart& part : parts) {
    FieldPart written = part;
    if (!written.jwrite(op)) return false;
  }
  return true;
}

bool ReadParts(std::shared_ptr<const std::vector<FieldPart>>& parts, JOURNAL_OPERATIONS& op) {
  std::int32_t n = 0;
  // A part takes at least 12 bytes.
  if (!cKVNobject::readI32(n) || n < 0 || static_cast<std::uint64_t>(n) > cKVNobject::RemainingPayload() / 12)
    return false;
  std::vector<FieldPart> read(static_cast<std::size_t>(n));
  for (FieldPart& part : read)
    if (!part.jread(op)) return false;
  parts = std::make_shared<const std::vector<FieldPart>>(std::move(read));
  return true;
}

}  // namespace

bool CGFlagEvent::jwrite(JOURNAL_OPERATIONS op) {
  if (!startWrite(op, 0xFFFF)) return false;
  const bool ok = m_head.jwrite(*this, op) && m_body.jwrite(*this, op) && WriteParts(*m_headParts, op) &&
                  WriteParts(*m_bodyParts, op) && writeMember(m_connector, op) && jwriteBasePart(op) &&
                  CGFlagEventProperties::jwrite(*this, op) && kvn::objects::WriteCaptionToJournal(m_headCaption) &&
                  kvn::objects::WriteCaptionToJournal(m_bodyCaption) && writeI32(m_layoutState);
  if (!ok) {
    abandonWrite();
    return false;
  }
  return endWrite();
}

bool CGFlagEvent::jread(JOURNAL_OPERATIONS& op) {
  CGFlagEvent read(nullptr);  // everything is read into a copy first
  read.Copy(this);
  read.cKVNobject::copy(*this, KEEP_READ_WRITE);
  std::string rest;
  if (!read.m_head.jread(read, op) || !read.m_body.jread(read, op) || !ReadParts(read.m_headParts, op) ||
      !ReadParts(read.m_bodyParts, op) || !read.readMember(read.m_connector, op) || !read.jreadBasePart(op) ||
      !read.CGFlagEventProperties::jread(read, op) ||
      !kvn::objects::ReadCaptionsFromJournal({&read.m_headCaption, &read.m_bodyCaption}, rest) || rest.size() != 4)
    return false;
  std::uint32_t state = 0;
  for (int i = 3; i >= 0; --i) state = (state << 8) | static_cast<unsigned char>(rest[static_cast<std::size_t>(i)]);
  read.m_layoutState = static_cast<std::int32_t>(state);
  if (!endRead()) return false;
  CGBaseEvent::Copy(&read);
  CopyOwnParts(read);
  return true;
}
