/*
 * Moves, sizes, combines and centres a rectangle of doubles, and carries it through three byte
 * forms. Output and Input use a tagged record with the coordinates alone, jwrite and jread go
 * through the journal calls of cKVNobject, and EncodeStored and DecodeStored lay out the field
 * that WriteStored and ReadStored pass to a BUFF_FILE. The tagged record runs left, top, right,
 * bottom, while the other two run left, right, top, bottom, so a reader must keep its writer's
 * order. Input, jread and ReadStored fill locals first and change the object once all the data has
 * arrived.
 */
#include "kvnlib/base/BINDING_OBJ.h"

#include <bit>
#include <cstring>

#include "kvnlib/foundation/BUFF_FILE.h"
#include "kvnlib/foundation/CReadWriteException.h"
#include "kvnlib/base/cKVNobject.h"

namespace {

// Two flag bytes, eight reserved bytes and four 8-byte coordinates make 2 + 8 + 32 = 42. The long
// form adds 73 reserved bytes: 42 + 73 = 115.
constexpr std::size_t kShortField = 42;
constexpr std::size_t kLongField = 115;

void PutF64(unsigned char* out, double v) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(out, &v, 8);  // the stored order is the machine's
  } else {
    std::uint64_t bits;
    std::memcpy(&bits, &v, 8);
    // The low byte goes first, so a big-endian machine writes the same bytes as the copy above:
    // 1.0 has the bits 0x3FF0000000000000 and ends in F0, 3F.
    for (int i = 0; i < 8; ++i) out[i] = static_cast<unsigned char>(bits >> (8 * i));
  }
}

double GetF64(const unsigned char* in) {
  double v;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&v, in, 8);  // the stored order is the machine's
  } else {
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = (bits << 8) | in[i];
    std::memcpy(&v, &bits, 8);
  }
  return v;
}

int StreamStatus(FILE* stream) {
  if (std::ferror(stream)) return std::ferror(stream);
  return -1;  // ended before the record did
}

}  // namespace

BINDING_OBJ::BINDING_OBJ(int left, int top, int right, int bottom)
    : CTRect<double>(static_cast<double>(left), static_cast<double>(top), static_cast<double>(right),
                     static_cast<double>(bottom)) {}

const CTRect<double>& BINDING_OBJ::operator=(const CTRect<double>& r) {
  SetRect(r.left, r.top, r.right, r.bottom);
  return *this;
}

void BINDING_OBJ::init() {
  m_bVisible = true;
  m_bAutoArrange = true;
}

bool BINDING_OBJ::CanMove(const CTRect<double>& r) { return CTRect<double>::Intersect(r).IsRectEmpty() != 0; }

void BINDING_OBJ::Move(int dx, int dy) {
  left += dx;
  right += dx;
  top += dy;
  bottom += dy;
}

void BINDING_OBJ::Resize(double a, double b, double c, double d) {
  top += a;
  bottom += b;
  left += c;
  right += d;
}

void BINDING_OBJ::MakeSameSize(const CTRect<double>& r) {
  right = left + r.Width();
  bottom = top + r.Height();
}

void BINDING_OBJ::MakeSameSize(const SIZE& s) {
  right = left + s.cx;
  bottom = top + s.cy;
}

// The qualified call reaches the base version; a plain Union(other) would pick this same overload
// and recurse without end.
CTRect<double> BINDING_OBJ::Union(const BINDING_OBJ& other) const { return CTRect<double>::Union(other); }

// An empty array gives back this rectangle. Elements of no size count too: 0,0,2,2 with an element
// 5,5,5,5 gives 0,0,5,5.
CTRect<double> BINDING_OBJ::Union(ARRAY<BINDING_OBJ>& others) const {
  CTRect<double> result(left, top, right, bottom);
  for (int i = 0; i < others.Length(); ++i) {
    const BINDING_OBJ& o = others[i];
    result.left = std::min(result.left, o.left);
    result.top = std::min(result.top, o.top);
    result.right = std::max(result.right, o.right);
    result.bottom = std::max(result.bottom, o.bottom);
  }
  return result;
}

CTRect<double> BINDING_OBJ::Intersect(const BINDING_OBJ& other) const { return CTRect<double>::Intersect(other); }

// Without the centre bit neither output is written, so a caller must set its own starting values.
// A rectangle from x 0 to 2 inside one from 10 to 20 gets 10 + (10 - 2) * 0.5 = 14, which puts it
// at 14 to 16 with 4 free on both sides.
void BINDING_OBJ::CenterOffset(const CTRect<double>& r, int dir, double* dx, double* dy) const {
  if ((dir & DIR_CENTER) == 0) return;
  int d = dir & ~DIR_CENTER;
  double x = (r.left - left) + ((r.right - r.left) - (right - left)) * 0.5;
  double y = (r.top - top) + ((r.bottom - r.top) - (bottom - top)) * 0.5;
  bool writeX = true, writeY = true;
  if (d == DIR_TOP || d == DIR_BOTTOM)
    writeY = false;
  else if (d == DIR_LEFT || d == DIR_RIGHT)
    writeX = false;
  if (writeX && dx) *dx = x;
  if (writeY && dy) *dy = y;
}

int BINDING_OBJ::Output(FILE* stream) {
  if (stream == nullptr) return -1;
  if (std::ferror(stream)) return std::ferror(stream);
  unsigned char record[35] = {'B', 'O', 0};
  PutF64(record + 3, left);
  PutF64(record + 11, top);
  PutF64(record + 19, right);
  PutF64(record + 27, bottom);
  if (std::fwrite(record, 1, sizeof record, stream) != sizeof record) return StreamStatus(stream);
  return std::ferror(stream);
}

int BINDING_OBJ::Input(FILE* stream) {
  if (stream == nullptr) return -1;
  if (std::ferror(stream)) return std::ferror(stream);
  long start = std::ftell(stream);
  unsigned char tag[3];
  if (std::fread(tag, 1, 3, stream) != 3 || tag[0] != 'B' || tag[1] != 'O' || tag[2] != 0) {
    // A stream that ends inside the tag also counts as having no record, so its end mark is
    // cleared. When ftell gave no position, start is negative and the bytes read stay consumed.
    std::clearerr(stream);
    if (start >= 0) std::fseek(stream, start, SEEK_SET);
    return kNoBindingObject;
  }
  unsigned char coordinates[32];
  if (std::fread(coordinates, 1, sizeof coordinates, stream) != sizeof coordinates) return StreamStatus(stream);
  SetRect(GetF64(coordinates), GetF64(coordinates + 8), GetF64(coordinates + 16), GetF64(coordinates + 24));
  return std::ferror(stream);
}

bool BINDING_OBJ::jwrite(cKVNobject&, JOURNAL_OPERATIONS) const {
  if (!cKVNobject::IsJournalOpen()) return true;
  return cKVNobject::writeF64(left) && cKVNobject::writeF64(right) && cKVNobject::writeF64(top) &&
         cKVNobject::writeF64(bottom) && cKVNobject::writeBool(m_bVisible) && cKVNobject::writeBool(m_bAutoArrange);
}

bool BINDING_OBJ::jread(cKVNobject&, JOURNAL_OPERATIONS&) {
  if (!cKVNobject::IsJournalOpen()) return true;
  double l, r, t, b;
  bool visible, autoArrange;
  if (!cKVNobject::readF64(l) || !cKVNobject::readF64(r) || !cKVNobject::readF64(t) || !cKVNobject::readF64(b) ||
      !cKVNobject::readBool(visible) || !cKVNobject::readBool(autoArrange))
    return false;
  SetRect(l, t, r, b);
  m_bVisible = visible;
  m_bAutoArrange = autoArrange;
  return true;
}

std::int64_t BINDING_OBJ::StoredSize(std::uint32_t version) {
  return version < kLongFieldVersion ? static_cast<std::int64_t>(kShortField) : static_cast<std::int64_t>(kLongField);
}

void BINDING_OBJ::EncodeStored(unsigned char* out, std::uint32_t version) const {
  std::memset(out, 0, static_cast<std::size_t>(StoredSize(version)));
  // This flag is stored inverted: 0 means automatic layout may move the object. IsVisible is
  // virtual, so an override decides what the next byte holds.
  out[0] = CanAutoArrange() ? 0 : 1;
  out[1] = IsVisible() ? 1 : 0;
  // bytes 2..9: two reserved 32-bit values, 0
  PutF64(out + 10, left);
  PutF64(out + 18, right);
  PutF64(out + 26, top);
  PutF64(out + 34, bottom);
}

int BINDING_OBJ::WriteStored(BUFF_FILE* stream, std::uint32_t version) const {
  unsigned char field[kLongField];
  EncodeStored(field, version);
  const int size = static_cast<int>(StoredSize(version));
  try {
    if (BUFF_FILE_WriteBytes(field, size, stream) != size) return -1;
  } catch (const CReadWriteException& e) {
    char message[256];
    e.GetErrorMessage(message, sizeof message);
    return -1;
  }
  return 0;
}

int BINDING_OBJ::ReadStored(BUFF_FILE* stream, std::uint32_t version) {
  unsigned char field[kLongField];
  const int size = static_cast<int>(StoredSize(version));
  try {
    if (BUFF_FILE_ReadBytes(field, size, stream) != size) return -1;  // cut short
  } catch (const CReadWriteException& e) {
    char message[256];
    e.GetErrorMessage(message, sizeof message);
    return -1;
  }
  // DecodeStored needs no version, since its last read ends at byte 34 + 8 = 42 and both field
  // sizes hold that much.
  DecodeStored(field);
  return 0;
}

void BINDING_OBJ::DecodeStored(const unsigned char* in) {
  SetAutoArrange(in[0] == 0);
  Show(in[1] != 0);
  // SetRect takes left, top, right, bottom, but the field holds right at 18 before top at 26,
  // hence the crossed offsets.
  SetRect(GetF64(in + 10), GetF64(in + 26), GetF64(in + 18), GetF64(in + 34));
}
