/*
 * Keeps the background fill as a pool id beside a private override, and stores only the pooled
 * one. Colour changes build a new fill and set it through the pool, because equal fills are
 * shared.
 */
#include "kvnlib/styles/CGBackgroundProperties.h"

#include "kvnlib/styles/CDeviceNodeProperties.h"
#include "kvnlib/styles/PresenceRecord.h"
#include "kvnlib/styles/StyleColor.h"
#include "kvnlib/styles/ValueRecord.h"

using namespace kvn::styles;

void CGBackgroundProperties::SetFill(const CFillStyle* fill) { GetPools()->fills.Set(m_fill, fill); }

void CGBackgroundProperties::SetFillEx(const CFillStyle* fill) {
  SetFill(fill);
  // Null releases the pooled fill but leaves an earlier override, which GetFillEx then still
  // returns.
  if (!fill) return;
  m_fillEx = *fill;
  m_fillExSet = true;
}

const CFillStyle& CGBackgroundProperties::GetFillEx() const {
  // The override also wins over a fill set later through SetFill.
  if (m_fillExSet) return m_fillEx;
  if (const CFillStyle* fill = GetFill()) return *fill;
  return DefaultNodeFill();
}

void CGBackgroundProperties::GetFillColors(ARRAY<unsigned long>& colors) const {
  AppendFillColors(GetFill(), colors);
}

int CGBackgroundProperties::SetFillColors(const ARRAY<unsigned long>& colors, int start) {
  // Indices outside the array count as no colour: with four colours and a start of 3, the second
  // is kNoStyleColor. The result is still start + 2.
  auto at = [&](int i) { return i >= 0 && i < colors.Length() ? colors[i] : kNoStyleColor; };
  const CFillStyle fill = FillWithColors(GetFill(), at(start), at(start + 1));
  SetFill(&fill);
  return start + 2;
}

void CGBackgroundProperties::Write(RecordWriter& out) const { WriteOptional(out, GetFill()); }

void CGBackgroundProperties::Read(RecordReader& in) {
  // Reading finishes before SetFill, so a failure keeps the current fill.
  const auto fill = ReadOptional<CFillStyle>(in, Presence::NotZero);
  SetFill(Ptr(fill));
}

int CGBackgroundProperties::Read(FILE* stream) { return ReadFromFile(*this, stream); }
int CGBackgroundProperties::Write(FILE* stream) const { return WriteToFile(*this, stream); }
bool CGBackgroundProperties::jwrite(cKVNobject&, JOURNAL_OPERATIONS) const { return WriteToJournal(*this); }
bool CGBackgroundProperties::jread(cKVNobject&, JOURNAL_OPERATIONS&) { return ReadFromJournal(*this); }
