/*
 * Keeps a connector line's look as five pooled ids and moves it to and from records, colour arrays
 * and the journal. The setters intern a value and hold its id, and comparison and writing start
 * from those ids. The record format lives in the RecordReader and RecordWriter versions of Read
 * and Write; the file and journal versions wrap them. Setting, clearing and reading change
 * reference counts in the process-wide pools, so they need the model's lock.
 */
#include "kvnlib/styles/CConnectorProperties.h"

#include "kvnlib/base/cKVNobject.h"
#include "kvnlib/styles/CPools.h"
#include "kvnlib/styles/StyleColor.h"
#include "kvnlib/styles/ValueRecord.h"

using namespace kvn::styles;

namespace {

void WriteColor(RecordWriter& out, const unsigned long* color) {
  out.Bool(color != nullptr);
  if (color) out.U32(static_cast<std::uint32_t>(*color));
}

void WritePen(RecordWriter& out, const CPenStyle* pen) {
  out.Bool(pen != nullptr);
  if (pen) pen->Write(out);
}

// The value behind a presence byte, or nothing when the byte is 0.
template <class Value>
bool ReadPresent(RecordReader& in, Value& value) {
  // On 0 the value keeps what it held before, so the caller must test the result before using it.
  if (in.U8() == 0) return false;
  value.Read(in);
  return true;
}

}  // namespace

// Set interns the new value before it releases the old id, so a pointer from this object's own
// getter may be passed in.
void CConnectorProperties::SetOuterPenStyle(const CPenStyle* pen) { GetPools()->pens.Set(m_outerPen, pen); }
void CConnectorProperties::SetInnerPenStyle(const CPenStyle* pen) { GetPools()->pens.Set(m_innerPen, pen); }
void CConnectorProperties::SetOuterPenColor(const unsigned long* color) { SetPooledColor(m_outerColor, color); }
void CConnectorProperties::SetInnerPenColor(const unsigned long* color) { SetPooledColor(m_innerColor, color); }
void CConnectorProperties::SetShape(const CConnectorShape* shape) { GetPools()->connectorShapes.Set(m_shape, shape); }

void CConnectorProperties::Clear() {
  m_outerPen.Release();
  m_innerPen.Release();
  m_outerColor.Release();
  m_innerColor.Release();
  m_shape.Release();
}

// Ids order by address, so the result can differ from run to run and must not decide anything
// stored. An unset value sorts before a set one.
int CConnectorProperties::Compare(const CConnectorProperties& other) const {
  if (int c = m_outerPen.Order(other.m_outerPen)) return c;
  if (int c = m_innerPen.Order(other.m_innerPen)) return c;
  if (int c = m_outerColor.Order(other.m_outerColor)) return c;
  if (int c = m_innerColor.Order(other.m_innerColor)) return c;
  return m_shape.Order(other.m_shape);
}

void CConnectorProperties::GetColors(ARRAY<unsigned long>& colors) const {
  const unsigned long* outer = GetOuterPenColor();
  const unsigned long* inner = GetInnerPenColor();
  colors.Insert(outer ? *outer : kNoColor, -1);
  colors.Insert(inner ? *inner : kNoColor, -1);
}

int CConnectorProperties::SetColors(const ARRAY<unsigned long>& colors, int start) {
  auto take = [&](int index, void (CConnectorProperties::*set)(const unsigned long*)) {
    if (index < 0 || index >= colors.Length()) return;
    // unsigned long has 64 bits on some platforms, so 0xFFFFFFFF and 0xFFFFFFFFFFFFFFFF both
    // remove the colour.
    const unsigned long value = colors[index];
    (this->*set)(static_cast<std::uint32_t>(value) == kNoColor ? nullptr : &value);
  };
  take(start, &CConnectorProperties::SetOuterPenColor);
  take(start + 1, &CConnectorProperties::SetInnerPenColor);
  // The step is 2 even past the end: with 3 colours and start 2, only the outer colour is taken
  // and 4 is returned.
  return start + 2;
}

// ---------------------------------------------------------------- records

void CConnectorProperties::Write(RecordWriter& out) const {
  WritePen(out, GetOuterPenStyle());
  WritePen(out, GetInnerPenStyle());
  WriteColor(out, GetOuterPenColor());
  WriteColor(out, GetInnerPenColor());
  const CConnectorShape* shape = GetShape();
  out.Bool(shape != nullptr);
  if (shape) shape->Write(out);
}

void CConnectorProperties::Read(RecordReader& in) {
  // Values gather in a local object, so an exception halfway leaves this one as it was and the
  // local ids release their references.
  CConnectorProperties read;
  CPenStyle pen;
  if (ReadPresent(in, pen)) read.SetOuterPenStyle(&pen);
  if (ReadPresent(in, pen)) read.SetInnerPenStyle(&pen);
  for (auto set : {&CConnectorProperties::SetOuterPenColor, &CConnectorProperties::SetInnerPenColor}) {
    if (in.U8() == 0) continue;
    const unsigned long color = in.U32();
    (read.*set)(&color);
  }
  CConnectorShape shape;
  if (ReadPresent(in, shape)) read.SetShape(&shape);
  *this = read;
}

int CConnectorProperties::Read(FILE* stream) {
  FileRecordReader in(stream);
  Read(in);
  return static_cast<int>(in.Read());
}

int CConnectorProperties::Write(FILE* stream) const {
  FileRecordWriter out(stream);
  Write(out);
  return static_cast<int>(out.Written());
}

bool CConnectorProperties::jread(cKVNobject&, JOURNAL_OPERATIONS&) {
  if (!cKVNobject::IsJournalOpen()) return true;
  return Journaled([this] {
    JournalRecordReader in;
    Read(in);
  });
}

bool CConnectorProperties::jwrite(cKVNobject&, JOURNAL_OPERATIONS) const {
  if (!cKVNobject::IsJournalOpen()) return true;
  return Journaled([this] {
    JournalRecordWriter out;
    Write(out);
  });
}
