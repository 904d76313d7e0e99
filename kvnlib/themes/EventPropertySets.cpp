// The three event property sets and their conversions into one another.
#include "kvnlib/themes/CBarEventPropertySet.h"
#include "kvnlib/themes/CFlagEventPropertySet.h"
#include "kvnlib/themes/CProjectEventPropertySet.h"

using namespace kvn::styles;
using kvn::themes::RepairAlignment;
using kvn::themes::Sign;

// ---------------------------------------------------------------- bar

CBarEventPropertySet& CBarEventPropertySet::operator=(const CFlagEventPropertySet& flag) {
  m_node = flag.HeadNode();
  m_text = flag.HeadText();
  // The head text has just brought its own font, which the body text's font now replaces. The
  // conversion from bar to flag puts the bar's font into the body text, so a font survives the
  // trip there and back.
  m_text.SetFont(flag.BodyText().GetFont());
  // Only the shadow is taken over; the other event properties keep the values this set already
  // had, so the target should start as a copy of a suitable template.
  m_event.SetShadow(flag.Flag().GetShadow());
  return *this;
}

CBarEventPropertySet& CBarEventPropertySet::operator=(const CProjectEventPropertySet& project) {
  m_node = project.Node();
  m_event = project.Event();
  // A project set compares and stores only a node and event properties, so text left from an
  // earlier look is dropped.
  m_text.Clear();
  return *this;
}

int CBarEventPropertySet::Compare(const CBarEventPropertySet& other) const {
  if (int c = m_event.Compare(other.m_event)) return c;
  if (int c = m_text.Compare(other.m_text)) return c;
  return m_node.Compare(other.m_node);
}

void CBarEventPropertySet::Read(RecordReader& in, int) {
  // Reading goes into a copy, so an exception on the way leaves this set as it was.
  CBarEventPropertySet read(*this);
  read.m_event.Read(in);
  read.m_text.Read(in);
  read.m_node.Read(in);
  read.RepairAsRead();
  *this = read;
}

void CBarEventPropertySet::RepairAsRead() { RepairAlignment(m_text, DIR_CENTER); }

void CBarEventPropertySet::Write(RecordWriter& out, int) const {
  // Read takes the parts in this same order, and nothing in the record marks them, so both must
  // change together.
  m_event.Write(out);
  m_text.Write(out);
  m_node.Write(out);
}

void CBarEventPropertySet::SetFills(const ARRAY<CFillStyle>& fills) {
  // Any other number of fills leaves the node unchanged.
  if (fills.Length() == 1) m_node.SetFill(&fills[0]);
}

// ---------------------------------------------------------------- project

CProjectEventPropertySet& CProjectEventPropertySet::operator=(const CBarEventPropertySet& bar) {
  m_event = bar.Event();
  m_node = bar.Node();
  return *this;
}

CProjectEventPropertySet& CProjectEventPropertySet::operator=(const CFlagEventPropertySet& flag) {
  m_node = flag.HeadNode();
  m_event.SetShadow(flag.Flag().GetShadow());
  return *this;
}

int CProjectEventPropertySet::Compare(const CProjectEventPropertySet& other) const {
  if (int c = m_node.Compare(other.m_node)) return c;
  return m_event.Compare(other.m_event);
}

void CProjectEventPropertySet::Read(RecordReader& in, int version) {
  CProjectEventPropertySet read(*this);
  read.m_node.Read(in);
  // A version 0 record ends after the node, and the event properties then keep their earlier
  // values. Write makes the same test.
  if (version != 0) read.m_event.Read(in);
  *this = read;
}

void CProjectEventPropertySet::Write(RecordWriter& out, int version) const {
  m_node.Write(out);
  if (version != 0) m_event.Write(out);
}

void CProjectEventPropertySet::SetFills(const ARRAY<CFillStyle>& fills) {
  if (fills.Length() == 1) m_node.SetFill(&fills[0]);
}

// ---------------------------------------------------------------- flag

CFlagEventPropertySet& CFlagEventPropertySet::operator=(const CBarEventPropertySet& bar) {
  m_headNode = bar.Node();
  m_headText = bar.Text();
  m_flag.SetShadow(bar.Event().GetShadow());
  // The body text takes the font alone and keeps its other attributes.
  m_bodyText.SetFont(bar.Text().GetFont());
  const NODE_TYPE* barType = bar.Node().GetNodeType();
  // A bar without a node type counts as a box.
  const CFlagEventShape shape = CFlagEventShape::FromShape(barType ? *barType : NODE_BOX);
  m_flag.SetShape(&shape);
  // This must follow the copy of the bar's node above, which would otherwise put the bar's own
  // type back on the head.
  m_headNode.SetNodeType(shape.GetHeadType());
  m_bodyNode.SetNodeType(shape.GetBodyType());
  RepairAsRead();
  return *this;
}

int CFlagEventPropertySet::Compare(const CFlagEventPropertySet& other) const {
  if (int c = m_flag.Compare(other.m_flag)) return c;
  if (int c = m_headNode.Compare(other.m_headNode)) return c;
  if (int c = m_bodyNode.Compare(other.m_bodyNode)) return c;
  if (int c = m_headText.Compare(other.m_headText)) return c;
  if (int c = m_bodyText.Compare(other.m_bodyText)) return c;
  return Sign(m_connector.Compare(other.m_connector));
}

void CFlagEventPropertySet::Read(RecordReader& in, int) {
  CFlagEventPropertySet read(*this);
  const std::uint8_t low = in.U8();
  const std::uint8_t high = in.U8();
  const std::uint16_t word = static_cast<std::uint16_t>(low | (high << 8));
  int version = 0;
  // The top bit tells a version word from old data. Bytes 03 80 give 0x8003, so version 3; bytes
  // 34 12 give 0x1234, which has the bit clear and is old data.
  if (word & 0x8000) {
    version = word & 0x7FFF;
    read.m_flag.Read(in, false, version >= 3 ? 1 : 0);
  } else {
    // No version word: its two bytes begin the flag properties' old form.
    std::string taken;
    // The low byte goes first, as it came from the record.
    taken += static_cast<char>(word & 0xFF);
    taken += static_cast<char>(word >> 8);
    kvn::themes::PrefixedRecordReader old(std::move(taken), in);
    read.m_flag.Read(old, true);
  }
  read.m_headNode.Read(in);
  read.m_bodyNode.Read(in);
  read.m_headText.Read(in);
  read.m_bodyText.Read(in);
  // Older records hold no connector, so the one already in the set stays.
  if (version >= 2) read.m_connector.Read(in);
  read.RepairAsRead();
  *this = read;
}

void CFlagEventPropertySet::RepairAsRead() {
  RepairAlignment(m_headText, DIR_CENTER);
  RepairAlignment(m_bodyText, DIR_CENTER);
}

void CFlagEventPropertySet::Write(RecordWriter& out, int) const {
  // Low byte first, as Read joins them. The word needs bit 0x8000 set and a version of at least 2,
  // or Read would not expect the connector written below.
  out.U8(kVersionWord & 0xFF);
  out.U8(kVersionWord >> 8);
  m_flag.Write(out);
  m_headNode.Write(out);
  m_bodyNode.Write(out);
  m_headText.Write(out);
  m_bodyText.Write(out);
  m_connector.Write(out);
}

void CFlagEventPropertySet::GetFills(ARRAY<CFillStyle>& fills) const {
  kvn::themes::AppendFill(m_headNode, fills);
  kvn::themes::AppendFill(m_bodyNode, fills);
}

void CFlagEventPropertySet::SetFills(const ARRAY<CFillStyle>& fills) {
  // Two fills are needed, head before body, the order in which GetFills appends them.
  if (fills.Length() != 2) return;
  m_headNode.SetFill(&fills[0]);
  m_bodyNode.SetFill(&fills[1]);
}
