// The property sets of the chart objects that are not events.
#include <cstring>

#include "kvnlib/themes/CAnnotationPropertySet.h"
#include "kvnlib/themes/CAxisPropertySet.h"
#include "kvnlib/themes/CGLegendPropertySet.h"
#include "kvnlib/themes/CGTablePropertySet.h"
#include "kvnlib/themes/CImagePropertySet.h"

using namespace kvn::styles;
using kvn::themes::RepairAlignment;

// ---------------------------------------------------------------- text box

int CAnnotationPropertySet::Compare(const CAnnotationPropertySet& other) const {
  if (int c = m_annotation.Compare(other.m_annotation)) return c;
  if (int c = m_node.Compare(other.m_node)) return c;
  return m_text.Compare(other.m_text);
}

void CAnnotationPropertySet::Read(RecordReader& in, int) {
  CAnnotationPropertySet read(*this);
  // The record order is text, node, annotation, which differs from the order of comparison; Write
  // must keep to it.
  read.m_text.Read(in);
  read.m_node.Read(in);
  read.m_annotation.Read(in);
  read.RepairAsRead();
  *this = read;
}

void CAnnotationPropertySet::RepairAsRead() { RepairAlignment(m_text, DIR_CENTER); }

void CAnnotationPropertySet::Write(RecordWriter& out, int) const {
  m_text.Write(out);
  m_node.Write(out);
  m_annotation.Write(out);
}

bool CAnnotationPropertySet::jwrite(cKVNobject& owner, JOURNAL_OPERATIONS op) const {
  // Each result is held in its own variable, because joining the calls with && would skip the
  // later parts after a failure and leave them out of the journal.
  const bool text = m_text.jwrite(owner, op);
  const bool node = m_node.jwrite(owner, op);
  const bool annotation = m_annotation.jwrite(owner, op);
  return text && node && annotation;
}

bool CAnnotationPropertySet::jread(cKVNobject& owner, JOURNAL_OPERATIONS& op) {
  CAnnotationPropertySet read(*this);
  const bool text = read.m_text.jread(owner, op);
  const bool node = read.m_node.jread(owner, op);
  const bool annotation = read.m_annotation.jread(owner, op);
  // All three parts are read even if one fails, but the copy replaces this set only when all
  // succeeded. The caller's op is passed by reference and is not put back on failure.
  if (!(text && node && annotation)) return false;
  *this = read;
  return true;
}

// ---------------------------------------------------------------- picture

int CImagePropertySet::Compare(const CImagePropertySet& other) const {
  // White level decides first, then bevel, and the frame only when both are equal.
  if (m_whiteLevel != other.m_whiteLevel) return m_whiteLevel < other.m_whiteLevel ? -1 : 1;
  if (m_bevel != other.m_bevel) return m_bevel < other.m_bevel ? -1 : 1;
  return m_frame.Compare(other.m_frame);
}

void CImagePropertySet::Read(RecordReader& in, int) {
  CImagePropertySet read(*this);
  read.m_frame.Read(in);
  // White level and bevel follow the frame as one byte each, in every version.
  read.m_whiteLevel = in.U8();
  read.m_bevel = in.U8();
  *this = read;
}

void CImagePropertySet::Write(RecordWriter& out, int) const {
  m_frame.Write(out);
  out.U8(m_whiteLevel);
  out.U8(m_bevel);
}

// ---------------------------------------------------------------- timescale

namespace {

// The record level of the timescale's own properties in a theme version.
std::int32_t AxisLevel(int version) {
  // A negative version counts as the newest form: -1 and 15 give level 2, 14 gives 1, and 0 to 13
  // give 0.
  if (version < 0 || version >= 15) return 2;
  return version == 14 ? 1 : 0;
}

// One point in inches, used both as the fallback pen width and to turn a font height into a tic
// height.
constexpr double kPointInches = 1.0 / 72.0;

}  // namespace

// Derives both tic styles of a vertical timescale from the outline of its body and the height of
// its greater font. Horizontal timescales are left alone.
void CAxisPropertySet::FixVerticalStyle() {
  if (!m_axis.IsVertical()) return;
  CPenStyle pen(0, 1.0 / 72.0);
  if (const CPenStyle* outline = m_body.GetFgStyle()) pen = CPenStyle(outline->Style(), outline->StoredWidth());
  // A width of zero or less is raised to one point here, before it is halved for the minor tics.
  if (pen.StoredWidth() <= 0) pen.SetWidth(kPointInches);
  // Style 5 is replaced before the pen reaches either kind of tic.
  if (pen.Style() == 5) pen.SetStyle(0);

  m_major.SetFGColor(m_body.GetFgColor());
  m_major.SetPenStyle(&pen);
  m_major.SetVisibility(true);
  const tagLOGFONTA* greater = m_axis.GetGreaterFont();
  // A font height of 12 gives 12/72, about 0.167 inch; without a greater font the height is 0.
  m_major.SetHeight(greater ? greater->lfHeight * kPointInches : 0.0);

  // The minor tics start as a full copy to share the color, so this has to come after the major
  // tics are complete. Height and pen are then changed.
  m_minor = m_major;
  m_minor.SetVisibility(true);
  // Two thirds of the major height: 0.167 inch becomes about 0.111.
  m_minor.SetHeight(m_major.GetHeight() * 2.0 / 3.0);
  // Half the major pen's width, so a pen of 1/72 inch becomes 1/144.
  const CPenStyle half(pen.Style(), pen.StoredWidth() / 2.0);
  m_minor.SetPenStyle(&half);

  // The greater font is replaced only after the tic heights were taken from it, so the tics still
  // follow the font it had before. Moving this block up would change their size.
  if (m_axis.IsSilent) {
    m_axis.SetGreaterFont(m_axis.GetLesserFont());
    m_axis.SetGreaterFontColor(m_axis.GetLesserFontColor());
  }
}

int CAxisPropertySet::Compare(const CAxisPropertySet& other) const {
  if (int c = m_axis.Compare(other.m_axis)) return c;
  if (int c = m_body.Compare(other.m_body)) return c;
  if (int c = m_major.Compare(other.m_major)) return c;
  if (int c = m_minor.Compare(other.m_minor)) return c;
  // The tic order leaves out pen and height; two timescales that differ
  // there are still different looks.
  if (int c = m_major.CompareAll(other.m_major)) return c;
  return m_minor.CompareAll(other.m_minor);
}

void CAxisPropertySet::Read(RecordReader& in, int) {
  CAxisPropertySet read(*this);
  read.m_axis.Read(in);
  read.m_minor.Read(in);
  read.m_major.Read(in);
  read.m_body.Read(in);
  *this = read;
}

void CAxisPropertySet::Write(RecordWriter& out, int version) const {
  // The version affects only the timescale's own properties; tics and body are written alike for
  // all versions.
  m_axis.Write(out, AxisLevel(version));
  m_minor.Write(out);
  m_major.Write(out);
  m_body.Write(out);
}

bool CAxisPropertySet::jwrite(cKVNobject& owner, JOURNAL_OPERATIONS op) const {
  // As with the text box, every part is written before the results are joined.
  const bool axis = m_axis.jwrite(owner, op);
  const bool minor = m_minor.jwrite(owner, op);
  const bool major = m_major.jwrite(owner, op);
  const bool body = m_body.jwrite(owner, op);
  return axis && minor && major && body;
}

bool CAxisPropertySet::jread(cKVNobject& owner, JOURNAL_OPERATIONS& op) {
  CAxisPropertySet read(*this);
  const bool axis = read.m_axis.jread(owner, op);
  const bool minor = read.m_minor.jread(owner, op);
  const bool major = read.m_major.jread(owner, op);
  const bool body = read.m_body.jread(owner, op);
  // One failed part discards the whole copy, so the timescale never mixes old and new parts.
  if (!(axis && minor && major && body)) return false;
  *this = read;
  return true;
}

// ---------------------------------------------------------------- legend

namespace {

// A cap without a usable background swatch gets a solid white one.
void RepairCap(CGLegendItemProperties& cap) {
  const CFillStyle* first = cap.GetSwatch(0);
  // All three conditions must hold: a swatch of kind NONE is replaced even if it has a color, and
  // so is one of another kind whose first color is kNoColor.
  if (first && first->GetKind() != CFillStyle::NONE && first->GetColor1() != CFillStyle::kNoColor) return;
  cap.RemoveSwatch(0);
  const CFillStyle white(0xFFFFFFul);
  cap.AddSwatch(&white);
}

}  // namespace

int CGLegendPropertySet::Compare(const CGLegendPropertySet& other) const {
  if (int c = m_box.Compare(other.m_box)) return c;
  if (int c = m_leftText.Compare(other.m_leftText)) return c;
  if (int c = m_leftCap.Compare(other.m_leftCap)) return c;
  return m_rightCap.Compare(other.m_rightCap);
}

void CGLegendPropertySet::Read(RecordReader& in, int) {
  CGLegendPropertySet read(*this);
  // Both caps come before both texts in the record, left before right each time.
  read.m_box.Read(in);
  read.m_leftCap.Read(in);
  read.m_rightCap.Read(in);
  read.m_leftText.Read(in);
  read.m_rightText.Read(in);
  read.RepairAsRead();
  *this = read;
}

// Runs after reading and also when a style is gathered from a live legend, so both kinds of set
// get the same repair. The two texts are repaired towards opposite sides.
void CGLegendPropertySet::RepairAsRead() {
  RepairCap(m_leftCap);
  RepairCap(m_rightCap);
  RepairAlignment(m_leftText, DIR_LEFT);
  RepairAlignment(m_rightText, DIR_RIGHT);
}

void CGLegendPropertySet::Write(RecordWriter& out, int) const {
  m_box.Write(out);
  m_leftCap.Write(out);
  m_rightCap.Write(out);
  m_leftText.Write(out);
  m_rightText.Write(out);
}

// ---------------------------------------------------------------- table

void CGTablePropertySet::SetDefaults() {
  LOGFONTA font{};
  const unsigned long black = 0;
  m_rowText.Clear();
  m_rowText.SetFont(&font);
  m_rowText.SetColor(&black);
  m_rowText.SetAlignment(DIR_LEFT);
  // The same font is used again with bold weight, the only difference between header and row text.
  font.lfWeight = 700;
  m_headerText.Clear();
  m_headerText.SetFont(&font);
  m_headerText.SetColor(&black);
  m_headerText.SetAlignment(DIR_LEFT);

  const CPenStyle pen(0, 1.0 / 96.0);
  for (CDeviceNodePropertiesEx* node : {&m_rowNode, &m_headerNode}) {
    // Clearing first means nothing of an earlier look remains beside the outline, box shape and
    // fill set here.
    node->ClearNode();
    node->SetFgColor(&black);
    node->SetFgStyle(&pen);
    node->SetNodeType(NODE_BOX);
  }
  const CFillStyle none;
  m_rowNode.SetFill(&none);
  CFillStyle white(0xFFFFFFul);
  white.SetColor2(0xFFFFFF);
  m_headerNode.SetFill(&white);
  m_rowLines = true;
}

int CGTablePropertySet::Compare(const CGTablePropertySet& other) const {
  if (int c = m_rowText.Compare(other.m_rowText)) return c;
  if (int c = m_rowNode.Compare(other.m_rowNode)) return c;
  if (int c = m_headerText.Compare(other.m_headerText)) return c;
  if (int c = m_headerNode.Compare(other.m_headerNode)) return c;
  // With all else equal, a table with row lines sorts after one without.
  if (m_rowLines != other.m_rowLines) return m_rowLines ? 1 : -1;
  return 0;
}

void CGTablePropertySet::Read(RecordReader& in, int version) {
  CGTablePropertySet read(*this);
  read.m_headerNode.Read(in);
  read.m_headerText.Read(in);
  read.m_rowNode.Read(in);
  read.m_rowText.Read(in);
  // Versions 0 to 10 have no byte for the row lines, and the flag keeps its earlier value; version
  // 11 and negative versions have one.
  if (version > 10 || version < 0) read.m_rowLines = in.U8() != 0;
  *this = read;
}

void CGTablePropertySet::Write(RecordWriter& out, int version) const {
  m_headerNode.Write(out);
  m_headerText.Write(out);
  m_rowNode.Write(out);
  m_rowText.Write(out);
  // This must stay the same test as in Read, or whatever follows in the record would be read one
  // byte off.
  if (version > 10 || version < 0) out.Bool(m_rowLines);
}

void CGTablePropertySet::GetFills(ARRAY<CFillStyle>& fills) const {
  // Rows come before the header here, unlike in the record; SetFills relies on this order.
  kvn::themes::AppendFill(m_rowNode, fills);
  kvn::themes::AppendFill(m_headerNode, fills);
}

void CGTablePropertySet::SetFills(const ARRAY<CFillStyle>& fills) {
  if (fills.Length() != 2) return;
  m_rowNode.SetFill(&fills[0]);
  m_headerNode.SetFill(&fills[1]);
}

void CGTablePropertySet::GetMapColors(ARRAY<unsigned long>& colors) const {
  m_rowNode.GetFillColors(colors);
  m_headerNode.GetFillColors(colors);
}

int CGTablePropertySet::SetMapColors(const ARRAY<unsigned long>& colors, int index) {
  // The inner call runs first: the rows take their colors from index on, and the index it returns
  // is where the header begins. If the rows return 2, the header starts at 2. GetMapColors
  // collects in the same order.
  return m_headerNode.SetFillColors(colors, m_rowNode.SetFillColors(colors, index));
}
