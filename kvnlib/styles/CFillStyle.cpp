/*
 * Converts fills between the plain tagFILL_STYLE and the member form, orders them, measures how
 * far apart their colours are and stores them. Equality and the pool order look only at the fields
 * the kind uses, and both send gradients through CompareGradient, which compares mirrored forms as
 * one. File and journal entry points wrap their stream in a record reader or writer and share one
 * pair of Read and Write, so both hold the same field sequence.
 */
#include "kvnlib/styles/CFillStyle.h"

#include <cmath>
#include <limits>
#include <string>

#include "kvnlib/foundation/ColourConversions.h"
#include "kvnlib/styles/ValueRecord.h"
#include "platform/win/Utf8.h"

using namespace kvn::styles;

namespace {

// Gives exactly -1, 0 or 1 and never subtracts, so unsigned colours such as 0 and 0xFFFFFFFF
// cannot wrap round.
template <class U>
int Cmp(U a, U b) {
  return a == b ? 0 : (a > b ? 1 : -1);
}

}  // namespace

CFillStyle::CFillStyle(unsigned long rgb) {
  m_kind = SOLID;
  m_color1 = static_cast<std::uint32_t>(rgb);
}

CFillStyle& CFillStyle::operator=(const tagFILL_STYLE& plain) {
  m_kind = plain.kind;
  m_color1 = plain.color1;
  m_color2 = plain.color2;
  m_direction = plain.direction;
  m_image = plain.path;
  m_tileMode = plain.tileMode;
  // The plain form has only a flag, so a white level of 100 passed through Indirect and back
  // becomes 224; 0 stays 0.
  m_whiteLevel = plain.washed ? kWashedWhiteLevel : 0;
  m_bevel = plain.bevel;
  return *this;
}

tagFILL_STYLE CFillStyle::Indirect() const {
  tagFILL_STYLE plain;
  plain.kind = m_kind;
  plain.color1 = m_color1;
  plain.color2 = m_color2;
  plain.direction = m_direction;
  plain.path = m_image;
  plain.tileMode = m_tileMode;
  plain.washed = m_whiteLevel != 0;
  plain.bevel = m_bevel;
  return plain;
}

// ---------------------------------------------------------------- comparison

CFillStyle CFillStyle::NormalizeGradient(const CFillStyle& fill) {
  CFillStyle out(fill);
  std::int32_t partner = 0;
  // Direction 8 with colours A, B becomes direction 4 with B, A. Directions not listed, the
  // partners included, return unchanged, so normalising twice gives the same result as once.
  switch (fill.m_direction) {
    case 2: partner = 1; break;
    case 8: partner = 4; break;
    case 9: partner = 6; break;
    case 10: partner = 5; break;
    default: return out;
  }
  out.m_direction = partner;
  out.m_color1 = fill.m_color2;
  out.m_color2 = fill.m_color1;
  return out;
}

int CFillStyle::CompareGradient(const CFillStyle& other) const {
  if (int c = Cmp(m_kind, other.m_kind)) return c;
  // Both sides are normalised into copies, so neither fill changes and the result does not depend
  // on which of them is mirrored.
  const CFillStyle a = NormalizeGradient(*this);
  const CFillStyle b = NormalizeGradient(other);
  if (int c = Cmp(a.m_color1, b.m_color1)) return c;
  if (int c = Cmp(a.m_color2, b.m_color2)) return c;
  return Cmp(a.m_direction, b.m_direction);
}

bool CFillStyle::operator==(const CFillStyle& other) const {
  if (m_kind != other.m_kind || m_bevel != other.m_bevel) return false;
  switch (m_kind) {
    // Fields the kind does not use may hold leftovers, since SetKind resets nothing; a second
    // colour left in a solid fill does not count here.
    case SOLID: return m_color1 == other.m_color1;
    case GRADIENT: return CompareGradient(other) == 0;
    case IMAGE:
      return m_image == other.m_image && m_tileMode == other.m_tileMode && m_whiteLevel == other.m_whiteLevel;
    default: return true;
  }
}

// Returns 0 in the same cases in which operator== is true. Keep the two in step when a field is
// added, or the pool order and equality will disagree.
int CFillStyle::Order(const CFillStyle& other) const {
  if (int c = Cmp(m_kind, other.m_kind)) return c;
  if (int c = Cmp(m_bevel, other.m_bevel)) return c;
  switch (m_kind) {
    case SOLID: return Cmp(m_color1, other.m_color1);
    case GRADIENT: return CompareGradient(other);
    case IMAGE:
      if (int c = Cmp(m_tileMode, other.m_tileMode)) return c;
      // The path comparison is reduced to its sign to keep the -1, 0, 1 result.
      if (int c = m_image.compare(other.m_image)) return c < 0 ? -1 : 1;
      return Cmp(m_whiteLevel, other.m_whiteLevel);
    default: return 0;
  }
}

// ---------------------------------------------------------------- colour proximity

double CFillStyle::ColorDistance(std::uint32_t a, std::uint32_t b) {
  double ha, sa, va, hb, sb, vb;
  RGBtoHSV(GetRValue(a) / 255.0, GetGValue(a) / 255.0, GetBValue(a) / 255.0, ha, sa, va);
  RGBtoHSV(GetRValue(b) / 255.0, GetGValue(b) / 255.0, GetBValue(b) / 255.0, hb, sb, vb);
  // Hue is an angle: 359 and 1 degrees lie 2 degrees apart. A grey has no
  // hue (-1): it is as far as can be from every hue, and near other greys.
  double dh;
  if (ha < 0 || hb < 0) {
    dh = (ha < 0 && hb < 0) ? 0.0 : 180.0;
  } else {
    // The raw difference may be up to a full turn: 350 and 10 degrees give 340, which the next
    // line folds to 20. The result stays within 0 to 180, the value used for grey against a hue.
    dh = std::fmod(std::fabs(ha - hb), 360.0);
    if (dh > 180.0) dh = 360.0 - dh;
  }
  return std::sqrt(dh * dh + (sa - sb) * (sa - sb) + (va - vb) * (va - vb));
}

double CFillStyle::GetColorProximity(const CFillStyle* other) const {
  auto colored = [](std::int32_t kind) { return kind == SOLID || kind == GRADIENT; };
  // The largest double places a fill without comparable colours behind every real distance.
  if (!other || !colored(m_kind) || !colored(other->m_kind)) return std::numeric_limits<double>::max();
  const double d1 = ColorDistance(m_color1, other->m_color1);
  if (m_kind == SOLID && other->m_kind == SOLID) return d1;
  // A solid fill has one colour, which serves as both its first and its last. Solid red against a
  // gradient from blue to red gives a large first distance but a last distance of 0, so the result
  // is 0.
  const std::uint32_t lastA = m_kind == GRADIENT ? m_color2 : m_color1;
  const std::uint32_t lastB = other->m_kind == GRADIENT ? other->m_color2 : other->m_color1;
  const double d2 = ColorDistance(lastA, lastB);
  return d2 < d1 ? d2 : d1;
}

// ---------------------------------------------------------------- records

void CFillStyle::Write(RecordWriter& out) const {
  // The order and widths here must match Read, as the record carries no field tags.
  out.I32(m_kind);
  out.U32(m_color1);
  out.U32(m_color2);
  out.I32(m_direction);
  out.I32(m_tileMode);
  out.U32(m_image.offset);
  out.U32(m_image.size);
  out.String(m_image.file_path());
  out.U8(m_whiteLevel);
  out.U8(m_bevel);
}

void CFillStyle::Read(RecordReader& in) {
  // Reading goes into a copy that is assigned only after the last field, so an exception midway
  // leaves this fill as it was.
  CFillStyle read(*this);  // keeps the picture's wanted size
  read.m_kind = in.I32();
  read.m_color1 = in.U32();
  read.m_color2 = in.U32();
  read.m_direction = in.I32();
  read.m_tileMode = in.I32();
  read.m_image.offset = in.U32();
  read.m_image.size = in.U32();
  // Texts made on Windows may be in its code page.
  read.m_image.set_file_path(kvn::utf8::FromFileText(in.String()));
  read.m_whiteLevel = in.U8();
  read.m_bevel = in.U8();
  *this = read;
}

int CFillStyle::Read(FILE* stream) {
  FileRecordReader in(stream);
  Read(in);
  // This Read is the reader's own byte count, not another pass over the record.
  return static_cast<int>(in.Read());
}

int CFillStyle::Write(FILE* stream) const {
  FileRecordWriter out(stream);
  Write(out);
  return static_cast<int>(out.Written());
}

bool CFillStyle::jread(cKVNobject&, JOURNAL_OPERATIONS&) {
  // The owner and the operation are not used; the fill record alone goes through the journal.
  return Journaled([this] {
    JournalRecordReader in;
    Read(in);
  });
}

bool CFillStyle::jwrite(cKVNobject&, JOURNAL_OPERATIONS) const {
  return Journaled([this] {
    JournalRecordWriter out;
    Write(out);
  });
}
