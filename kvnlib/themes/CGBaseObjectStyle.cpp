/*
 * Gives a style its ordering, the 8-byte head of its stored record and its journal transfer, built
 * on the type and the two flags it holds. The class data is left to the derived class, reached
 * through Compare, Read and Write. A separate helper builds the sample text for a font.
 */
#include "kvnlib/themes/CGBaseObjectStyle.h"

#include <cstdio>

#include "kvnlib/styles/PresenceRecord.h"
#include "kvnlib/styles/ValueRecord.h"

using namespace kvn::styles;

CGBaseObjectStyle& CGBaseObjectStyle::operator=(const CGBaseObjectStyle& other) {
  if (&other != this && other.m_type == m_type) m_flags = other.m_flags;
  return *this;
}

bool CGBaseObjectStyle::operator==(const CGBaseObjectStyle& other) const {
  return m_type == other.m_type && IsLocked() == other.IsLocked() && IsDefault() == other.IsDefault() &&
         Compare(&other) == 0;
}

// Two styles that differ only in the default flag are neither less nor greater, yet operator==
// tells them apart.
bool CGBaseObjectStyle::operator<(const CGBaseObjectStyle& other) const {
  if (m_type != other.m_type) return m_type < other.m_type;
  if (IsLocked() != other.IsLocked()) return !IsLocked();
  return Compare(&other) < 0;
}

bool CGBaseObjectStyle::operator>(const CGBaseObjectStyle& other) const {
  if (m_type != other.m_type) return m_type > other.m_type;
  if (IsLocked() != other.IsLocked()) return IsLocked();
  return Compare(&other) > 0;
}

int CGBaseObjectStyle::ReadBase(RecordReader& in, unsigned& type) {
  type = static_cast<unsigned>(in.I32());
  const std::uint32_t stored = in.U32();
  SetLock((stored & kStoredLocked) != 0);
  SetDefault((stored & kStoredDefault) != 0);
  return 8;
}

int CGBaseObjectStyle::WriteBase(RecordWriter& out) const {
  out.I32(static_cast<std::int32_t>(m_type));
  out.U32((IsLocked() ? kStoredLocked : 0) | (IsDefault() ? kStoredDefault : 0));
  return 8;
}

bool CGBaseObjectStyle::jread(cKVNobject&, JOURNAL_OPERATIONS&) {
  return JournalTransfer([this] {
    JournalRecordReader in;
    Read(in, -1);
  });
}

bool CGBaseObjectStyle::jwrite(cKVNobject&, JOURNAL_OPERATIONS) const {
  return JournalTransfer([this] {
    JournalRecordWriter out;
    Write(out, -1);
  });
}

std::string BuildSampleText(const LOGFONTA* font, LOGFONTA& sample) {
  if (!font) return "(?" "?)";
  sample = *font;
  sample.lfHeight = 10;
  // The face name may fill its array without a terminator, so the copy is bounded by the array
  // size and has one byte more. Arial with lfHeight 12 gives "Arial (12pt)".
  char face[sizeof font->lfFaceName + 1] = {};
  std::snprintf(face, sizeof face, "%.*s", static_cast<int>(sizeof font->lfFaceName), font->lfFaceName);
  return std::string(face) + " (" + std::to_string(static_cast<long>(font->lfHeight)) + "pt)";
}
