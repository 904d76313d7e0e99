#pragma once
// Graphic events read from records that are the same share one look: a
// timeline's events mostly keep the look of a new graphic event, and the
// sets of those events are given the one look read (their graphic event is
// made from it when first asked for) instead of a graphic event each.
#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "kvnlib/records/CDataRecord.h"

class CGProjectEvent;

namespace kvn::datafile {

// The values of the fields that files of the version store are the same
// in both records (of one type, read from one file); links, and the
// fields named in `except`, aside.
inline bool SameRecordValues(const CDataRecord& a, const CDataRecord& b, std::uint32_t version,
                      std::initializer_list<std::uint32_t> except = {}) {
  const std::vector<__CField>& fa = a.m_work.m_fields;
  const std::vector<__CField>& fb = b.m_work.m_fields;
  if (fa.size() != fb.size() || a.m_work.m_order != b.m_work.m_order) return false;
  for (std::size_t i = 0; i < fa.size(); ++i) {
    const __CField& x = fa[i];
    if (!x.IsStoredIn(version)) continue;
    const CFieldData* vx = x.GetValue();
    const CFieldData* vy = fb[i].GetValue();
    if (x.m_id == fb[i].m_id && (vx == vy || (vx && vy && vx->SameValue(*vy)))) continue;
    // Nearly every field is the same: the fields to pass over are looked
    // for only among those that differ.
    if (std::find(except.begin(), except.end(), x.m_id) == except.end()) return false;
  }
  return true;
}

// The looks read so far from the records of one kind of graphic event, each
// with the records it was read from: most events of a timeline keep the
// look of a new graphic event, and events whose records are the same share
// one look instead of a graphic event each (made when first asked for).
// A few looks are kept; records unlike all of them are read into their
// own graphic event.
template <class Look, std::size_t N>
class SharedLooks {
 public:
  static constexpr std::size_t kMostLooks = 4;
  using Records = std::array<const CDataRecord*, N>;

  // The look read from records equal to these, or null.
  std::shared_ptr<const Look> Find(const Records& records, std::uint32_t version,
                                   std::initializer_list<std::uint32_t> except = {}) const {
    for (const Entry& entry : m_entries) {
      bool same = true;
      for (std::size_t i = 0; same && i < N; ++i)
        same = SameRecordValues(*records[i], entry.records[i], version, except);
      if (same) return entry.look;
    }
    return nullptr;
  }
  // Record by record, without copying them: the entries whose i-th record
  // equals r stay in `candidates` (a bit per entry; all of them at first).
  unsigned AllCandidates() const { return (1u << m_entries.size()) - 1u; }
  void Keep(unsigned& candidates, std::size_t i, const CDataRecord& r, std::uint32_t version,
            std::initializer_list<std::uint32_t> except = {}) const {
    for (std::size_t e = 0; e < m_entries.size(); ++e)
      if ((candidates & (1u << e)) && !SameRecordValues(r, m_entries[e].records[i], version, except))
        candidates &= ~(1u << e);
  }
  // As Find and Keep, for records of the read's record objects whose
  // values carry a mark (CDataPool::ValuesMark; 0 for none): a record
  // compared at the same place under the same mark as before, against as
  // many entries, matches the same entries, and is not compared again. The
  // fields in which records of one mark may differ must be among `except`.
  std::shared_ptr<const Look> FindMarked(const Records& records, const std::array<std::uint64_t, N>& marks,
                                         std::uint32_t version, std::initializer_list<std::uint32_t> except = {}) {
    unsigned candidates = AllCandidates();
    for (std::size_t i = 0; candidates != 0 && i < N; ++i)
      candidates &= Matches(i, *records[i], marks[i], version, except);
    return FirstOf(candidates);
  }
  void KeepMarked(unsigned& candidates, std::size_t i, const CDataRecord& r, std::uint64_t mark, std::uint32_t version,
                  std::initializer_list<std::uint32_t> except = {}) {
    candidates &= Matches(i, r, mark, version, except);
  }
  // The look of the first entry left in candidates, or null.
  std::shared_ptr<const Look> FirstOf(unsigned candidates) const {
    for (std::size_t e = 0; e < m_entries.size(); ++e)
      if (candidates & (1u << e)) return m_entries[e].look;
    return nullptr;
  }
  bool HasRoom() const { return m_entries.size() < kMostLooks; }
  void Add(const Records& records, std::shared_ptr<const Look> look) {
    Entry entry;
    for (std::size_t i = 0; i < N; ++i) entry.records.push_back(*records[i]);
    entry.look = std::move(look);
    m_entries.push_back(std::move(entry));
  }

 private:
  struct Entry {
    std::vector<CDataRecord> records;
    std::shared_ptr<const Look> look;
  };
  // Per place: the mark of the record compared there last, the number of
  // entries then and the entries it matched.
  struct Matched {
    std::uint64_t mark = 0;
    std::size_t entries = 0;
    unsigned matches = 0;
  };

  unsigned Matches(std::size_t i, const CDataRecord& r, std::uint64_t mark, std::uint32_t version,
                   std::initializer_list<std::uint32_t> except) {
    Matched& known = m_matched[i];
    if (mark != 0 && known.mark == mark && known.entries == m_entries.size()) return known.matches;
    unsigned matches = 0;
    for (std::size_t e = 0; e < m_entries.size(); ++e)
      if (SameRecordValues(r, m_entries[e].records[i], version, except)) matches |= 1u << e;
    known = {mark, m_entries.size(), matches};
    return matches;
  }

  std::vector<Entry> m_entries;
  std::array<Matched, N> m_matched{};
};

// The looks of the project events of one read.
class ProjectEventLooks : public SharedLooks<CGProjectEvent, 1> {};

}  // namespace kvn::datafile
