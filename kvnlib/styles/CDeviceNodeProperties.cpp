/*
 * Holds the look of a node as pool ids, in a base class for the outline and shadow and an
 * extension that adds a fill. The extension builds on the base at each step: its compare, colour
 * and record methods handle the node part first and the fill after it. WriteNode and ReadNode
 * carry the shared part of the record, and reading goes into a temporary object before anything is
 * assigned. The override fill lives outside the pools and takes no part in copying, comparing or
 * storing.
 */
#include "kvnlib/styles/CDeviceNodeProperties.h"

#include "kvnlib/styles/PresenceRecord.h"
#include "kvnlib/styles/StyleColor.h"
#include "kvnlib/styles/ValueRecord.h"

using namespace kvn::styles;

void CDeviceNodeProperties::SetFgColor(const unsigned long* color) { SetPooledColor(m_fgColor, color); }
void CDeviceNodeProperties::SetFgStyle(const CPenStyle* pen) { GetPools()->pens.Set(m_fgStyle, pen); }
void CDeviceNodeProperties::SetShadow(const CShadow* shadow) { GetPools()->shadows.Set(m_shadow, shadow); }

// The range check also covers shapes from a record, since ReadNode sets them through here: a
// stored 18 or -1 becomes a box.
void CDeviceNodeProperties::SetNodeType(NODE_TYPE type) {
  const NODE_TYPE kept = (type >= NODE_NONE && type <= NODE_MILESTONE_ROUNDED7) ? type : NODE_BOX;
  GetPools()->nodeTypes.Set(m_nodeType, &kept);
}

bool CDeviceNodeProperties::IsMilestoneType(NODE_TYPE type) {
  return (type >= NODE_SQUARE && type <= NODE_CIRCLE) || type == NODE_MILESTONE_BOX ||
         type == NODE_MILESTONE_ROUNDED7;
}

void CDeviceNodeProperties::ClearNode() {
  m_fgColor.Release();
  m_fgStyle.Release();
  m_nodeType.Release();
  m_shadow.Release();
}

int CDeviceNodeProperties::Compare(const CDeviceNodeProperties& other) const {
  if (int c = m_fgColor.Order(other.m_fgColor)) return c;
  if (int c = m_fgStyle.Order(other.m_fgStyle)) return c;
  // The shadow result is cut down to its sign, so callers get -1 or 1 from this step.
  if (int c = CompareShadowIDs(m_shadow, other.m_shadow)) return c < 0 ? -1 : 1;
  return m_nodeType.Order(other.m_nodeType);
}

void CDeviceNodeProperties::GetColors(ARRAY<unsigned long>& colors) const {
  colors.Insert(PtrToClr(GetFgColor()), -1);
}

// An index outside the array keeps the present colour, but index + 1 is still returned so that the
// next look reads from its own place.
int CDeviceNodeProperties::SetColors(const ARRAY<unsigned long>& colors, int index) {
  if (index >= 0 && index < colors.Length()) SetPooledColor(m_fgColor, colors[index]);
  return index + 1;
}

// ReadNode must take the items in this same order, in which the shape comes before the pen, unlike
// in Compare.
void CDeviceNodeProperties::WriteNode(RecordWriter& out) const {
  WriteOptionalColor(out, GetFgColor());
  const NODE_TYPE* type = GetNodeType();
  out.Bool(type != nullptr);
  if (type) out.I32(*type);
  WriteOptional(out, GetFgStyle());
  WriteOptional(out, GetShadow());
}

void CDeviceNodeProperties::ReadNode(RecordReader& in) {
  const auto color = ReadOptionalColor(in, Presence::One);
  std::optional<std::int32_t> type;
  // Without a stored shape the id stays empty, which differs from a stored shape of 0.
  if (ReadPresence(in, Presence::One)) type = in.I32();
  const auto pen = ReadOptional<CPenStyle>(in, Presence::One);
  const auto shadow = ReadOptional<CShadow>(in, Presence::One);
  CDeviceNodeProperties read;
  read.SetFgColor(Ptr(color));
  if (type) read.SetNodeType(static_cast<NODE_TYPE>(*type));
  read.SetFgStyle(Ptr(pen));
  read.SetShadow(Ptr(shadow));
  CDeviceNodeProperties::operator=(read);
}

void CDeviceNodeProperties::Read(RecordReader& in) { ReadNode(in); }
void CDeviceNodeProperties::Write(RecordWriter& out) const { WriteNode(out); }

int CDeviceNodeProperties::Read(FILE* stream) { return ReadFromFile(*this, stream); }

int CDeviceNodeProperties::Write(FILE* stream) const { return WriteToFile(*this, stream); }

bool CDeviceNodeProperties::jwrite(cKVNobject&, JOURNAL_OPERATIONS) const { return WriteToJournal(*this); }

bool CDeviceNodeProperties::jread(cKVNobject&, JOURNAL_OPERATIONS&) { return ReadFromJournal(*this); }

// ---------------------------------------------------------------- extension

void AppendFillColors(const CFillStyle* fill, ARRAY<unsigned long>& colors) {
  colors.Insert(fill ? fill->GetColor1() : kNoStyleColor, -1);
  colors.Insert(fill ? fill->GetColor2() : kNoStyleColor, -1);
}

// A fill that is given keeps its kind and other settings, and only its colours are replaced.
// Without one, the second colour is tested first: a set second colour means gradient even when the
// first is missing, while 0xFF with no second colour gives solid.
CFillStyle FillWithColors(const CFillStyle* fill, unsigned long first, unsigned long second) {
  CFillStyle result;
  if (fill) {
    result = *fill;
  } else if (static_cast<std::uint32_t>(second) != kNoStyleColor) {
    result.SetKind(CFillStyle::GRADIENT);
  } else if (static_cast<std::uint32_t>(first) != kNoStyleColor) {
    result.SetKind(CFillStyle::SOLID);
  }
  result.SetColor1(static_cast<std::uint32_t>(first));
  result.SetColor2(static_cast<std::uint32_t>(second));
  return result;
}

// Built once on first use and kept until the program ends, so GetFillEx can hand out a reference
// to it.
const CFillStyle& DefaultNodeFill() {
  static const CFillStyle kDefault = [] {
    CFillStyle fill;
    fill.SetColor1(0xFFFFFF);
    fill.SetColor2(0xFFFFFF);
    fill.SetGradientDirection(5);
    return fill;
  }();
  return kDefault;
}

CDeviceNodePropertiesEx::CDeviceNodePropertiesEx(const CDeviceNodePropertiesEx& other)
    : CDeviceNodeProperties(other), m_fill(other.m_fill) {}

// The target keeps its own override, so GetFillEx may go on showing that instead of the fill just
// copied.
CDeviceNodePropertiesEx& CDeviceNodePropertiesEx::operator=(const CDeviceNodePropertiesEx& other) {
  CDeviceNodeProperties::operator=(other);
  m_fill = other.m_fill;
  return *this;
}

void CDeviceNodePropertiesEx::SetFill(const CFillStyle* fill) { GetPools()->fills.Set(m_fill, fill); }

// Null releases the pooled fill but not the override, which GetFillEx then still returns.
void CDeviceNodePropertiesEx::SetFillEx(const CFillStyle* fill) {
  SetFill(fill);
  if (!fill) return;
  if (m_fillEx)
    *m_fillEx = *fill;
  else
    m_fillEx = std::make_unique<CFillStyle>(*fill);
}

void CDeviceNodePropertiesEx::UpdateFill(const CFillStyle* fill) {
  if (!fill) return;
  // Writing through the pool's pointer keeps the id, so the change reaches the other looks that
  // hold it. SetFill would change this look alone.
  if (CFillStyle* pooled = GetPools()->fills.Get(m_fill)) {
    *pooled = *fill;
    return;
  }
  SetFill(fill);
}

const CFillStyle& CDeviceNodePropertiesEx::GetFillEx() const {
  if (m_fillEx) return *m_fillEx;
  if (const CFillStyle* fill = GetFill()) return *fill;
  return DefaultNodeFill();
}

// The override is left in place, so GetFillEx returns it even after clearing.
void CDeviceNodePropertiesEx::ClearNode() {
  CDeviceNodeProperties::ClearNode();
  m_fill.Release();
}

int CDeviceNodePropertiesEx::Compare(const CDeviceNodePropertiesEx& other) const {
  if (int c = CDeviceNodeProperties::Compare(other)) return c;
  const int c = CompareFillIDs(m_fill, other.m_fill);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

void CDeviceNodePropertiesEx::GetFillColors(ARRAY<unsigned long>& colors) const {
  AppendFillColors(GetFill(), colors);
}

// A missing index counts as no colour here and replaces the old one, unlike the outline colour,
// which is kept. A fill is set in every case, so GetFill is no longer null for a look that had
// none.
int CDeviceNodePropertiesEx::SetFillColors(const ARRAY<unsigned long>& colors, int index) {
  auto at = [&](int i) { return i >= 0 && i < colors.Length() ? colors[i] : kNoStyleColor; };
  const CFillStyle fill = FillWithColors(GetFill(), at(index), at(index + 1));
  SetFill(&fill);
  return index + 2;
}

void CDeviceNodePropertiesEx::GetColors(ARRAY<unsigned long>& colors) const {
  CDeviceNodeProperties::GetColors(colors);
  GetFillColors(colors);
}

int CDeviceNodePropertiesEx::SetColors(const ARRAY<unsigned long>& colors, int index) {
  // The inner call runs first and returns where the fill colours begin: from index 4 the outline
  // takes 4, the fill takes 5 and 6, and 7 is returned.
  return SetFillColors(colors, CDeviceNodeProperties::SetColors(colors, index));
}

void CDeviceNodePropertiesEx::Write(RecordWriter& out) const {
  WriteNode(out);
  WriteOptional(out, GetFill());
}

void CDeviceNodePropertiesEx::Read(RecordReader& in) {
  // The node part goes into this local object too, so a failure in the fill that follows cannot
  // leave a new outline beside an old fill.
  CDeviceNodePropertiesEx read;
  read.ReadNode(in);
  const auto fill = ReadOptional<CFillStyle>(in, Presence::One);
  read.SetFill(Ptr(fill));
  // The override fill is never stored: it stays as it was.
  CDeviceNodeProperties::operator=(read);
  m_fill = read.m_fill;
}

// The base versions of these transfers are not virtual and see only a base object, so they would
// leave out the fill; hence the extension has its own.
int CDeviceNodePropertiesEx::Read(FILE* stream) { return ReadFromFile(*this, stream); }

int CDeviceNodePropertiesEx::Write(FILE* stream) const { return WriteToFile(*this, stream); }

bool CDeviceNodePropertiesEx::jwrite(cKVNobject&, JOURNAL_OPERATIONS) const { return WriteToJournal(*this); }

bool CDeviceNodePropertiesEx::jread(cKVNobject&, JOURNAL_OPERATIONS&) { return ReadFromJournal(*this); }
