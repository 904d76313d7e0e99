/*
 * Sets, compares and stores the pooled shadow that text boxes and bar events hold by id. Each
 * class supplies its own record layout through Read and Write, and the file and journal methods
 * hand the object to shared helpers.
 */
#include "kvnlib/styles/CGAnnotationProperties.h"

#include "kvnlib/styles/PresenceRecord.h"
#include "kvnlib/styles/ValueRecord.h"

using namespace kvn::styles;

void CShadowProperty::SetShadow(const CShadow* shadow) { GetPools()->shadows.Set(m_shadow, shadow); }

int CShadowProperty::Compare(const CShadowProperty& other) const {
  // Only the sign of the id comparison is passed on, so callers get -1, 0 or 1.
  const int c = CompareShadowIDs(m_shadow, other.m_shadow);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// ---------------------------------------------------------------- text box

void CGAnnotationProperties::Write(RecordWriter& out) const { WriteOptional(out, GetShadow()); }

void CGAnnotationProperties::Read(RecordReader& in) {
  // The shadow is read in full before SetShadow runs, so an exception leaves the old one in place;
  // an absent one releases it.
  const auto shadow = ReadOptional<CShadow>(in, Presence::NotZero);
  SetShadow(Ptr(shadow));
}

int CGAnnotationProperties::Read(FILE* stream) { return ReadFromFile(*this, stream); }

int CGAnnotationProperties::Write(FILE* stream) const { return WriteToFile(*this, stream); }

bool CGAnnotationProperties::jwrite(cKVNobject&, JOURNAL_OPERATIONS) const { return WriteToJournal(*this); }

bool CGAnnotationProperties::jread(cKVNobject&, JOURNAL_OPERATIONS&) { return ReadFromJournal(*this); }

// ---------------------------------------------------------------- bar event

void CGEventProperties::Write(RecordWriter& out) const {
  out.U8(0);  // the unused value is never present
  WriteOptional(out, GetShadow());
}

void CGEventProperties::Read(RecordReader& in) {
  // A value behind a 1 must still be consumed, or its four bytes would be taken for the shadow's
  // presence byte and data.
  if (ReadPresence(in, Presence::One)) in.I32();
  const auto shadow = ReadOptional<CShadow>(in, Presence::One);
  SetShadow(Ptr(shadow));
}

int CGEventProperties::Read(FILE* stream) { return ReadFromFile(*this, stream); }

int CGEventProperties::Write(FILE* stream) const { return WriteToFile(*this, stream); }

bool CGEventProperties::jwrite(cKVNobject&, JOURNAL_OPERATIONS) const { return WriteToJournal(*this); }

bool CGEventProperties::jread(cKVNobject&, JOURNAL_OPERATIONS&) { return ReadFromJournal(*this); }
