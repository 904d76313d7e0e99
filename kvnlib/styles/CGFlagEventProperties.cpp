/*
 * Compares, resets and serializes two pooled ids, a shadow and a flag shape. The stream and
 * journal reads both end in the RecordReader overload, which decodes into a local object and
 * assigns it to this one as its last step, so an exception on the way leaves the object untouched.
 */
#include "kvnlib/styles/CGFlagEventProperties.h"

#include "kvnlib/styles/PresenceRecord.h"
#include "kvnlib/styles/ValueRecord.h"

using namespace kvn::styles;

namespace {
constexpr std::size_t kOldBlock = 32;
}

void CGFlagEventProperties::SetShape(const CFlagEventShape* shape) { GetPools()->flagShapes.Set(m_shape, shape); }

void CGFlagEventProperties::Clear() {
  m_shadow.Release();
  m_shape.Release();
}

int CGFlagEventProperties::Compare(const CGFlagEventProperties& other) const {
  if (int c = m_shape.Order(other.m_shape)) return c;
  return CShadowProperty::Compare(other);
}

void CGFlagEventProperties::Write(RecordWriter& out) const {
  WriteOptional(out, GetShadow());
  const CFlagEventShape* shape = GetShape();
  out.Bool(shape != nullptr);
  // Written as version 1, which is also the default shapeVersion of Read.
  if (shape) shape->Write(out, 1);
}

void CGFlagEventProperties::Read(RecordReader& in, bool oldForm, std::int32_t shapeVersion) {
  // Each skipped block still has to be consumed, or the next presence byte would be taken from the
  // middle of it.
  if (oldForm) {
    for (int block = 0; block < 2; ++block) {
      if (!ReadPresence(in, Presence::One)) continue;
      unsigned char skipped[kOldBlock];
      in.Bytes(skipped, sizeof skipped);
    }
    // Overrides whatever version the caller passed.
    shapeVersion = 0;
  }
  const auto shadow = ReadOptional<CShadow>(in, Presence::NotZero);
  std::optional<CFlagEventShape> shape;
  if (ReadPresence(in, Presence::NotZero)) {
    shape.emplace();
    shape->Read(in, shapeVersion);
  }
  // Nothing enters the shape pool until both records have been read in full.
  CGFlagEventProperties read;
  read.SetShadow(Ptr(shadow));
  read.SetShape(Ptr(shape));
  *this = read;
}

int CGFlagEventProperties::Read(FILE* stream, bool oldForm, std::int32_t shapeVersion) {
  FileRecordReader in(stream);
  Read(in, oldForm, shapeVersion);
  return static_cast<int>(in.Read());
}

int CGFlagEventProperties::Write(FILE* stream) const { return WriteToFile(*this, stream); }
bool CGFlagEventProperties::jwrite(cKVNobject&, JOURNAL_OPERATIONS) const { return WriteToJournal(*this); }
bool CGFlagEventProperties::jread(cKVNobject&, JOURNAL_OPERATIONS&) {
  return JournalTransfer([this] {
    JournalRecordReader in;
    Read(in);
  });
}
