#pragma once
// Damaged copies of a sound timeline data file, as a disk, a transfer or a
// careless tool leaves them: the file cut at every twentieth of its length,
// and copies in which one record of a chart's records has its type word,
// its size word or its first field's size word changed.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "kvnlib/datafile/CKVNDataFile.h"
#include "kvnlib/records/CChainWalker.h"
#include "kvnlib/tests/datafile/ChartComparison.h"

namespace kvntest {

struct DamagedCopy {
  std::string name;
  std::string bytes;
  bool cut = false;  // cut short (always damage)
};

inline void PutBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The record types that make up charts: bar, flag, vertical, project and
// chronology charts, the chart list, pictures, text boxes, legends with
// their items and swatches, axes with their breaks, themes and the task
// table's columns.
inline const std::set<std::uint16_t>& ChartRecordTypes() {
  static const std::set<std::uint16_t> types = {13, 14, 15, 17, 23, 24, 25, 32, 40, 43, 44, 56, 65, 1026, 1033};
  return types;
}

// Whether the dump's walk finds the file damaged (a chain that stops on
// damage, a head that is not a chain, records passed over or unreadable),
// as kvndump says it.
inline bool WalkFindsDamage(const std::string& path) {
  CKVNDataFile data(2);
  std::string memo, format;
  if (data.OpenRead(path.c_str(), memo, format) != 0) return true;
  CChainWalker::Visitor quiet;
  const int stopped = CChainWalker(*data.GetPool()).Walk(quiet);
  const bool damaged = stopped > 0 || data.GetPool()->ReadDamage().count != 0;
  data.Finish();
  return damaged;
}

// Where each chart record of the file lies, the first few of each type.
inline std::vector<std::pair<std::uint16_t, std::uint32_t>> ChartRecordsOf(const std::string& path, int perType) {
  struct Collect : CChainWalker::Visitor {
    int perType = 0;
    std::vector<std::pair<std::uint16_t, std::uint32_t>> found;
    std::map<std::uint16_t, int> counts;
    void OnRecord(const CDataRecord& r) override {
      if (ChartRecordTypes().count(r.GetType()) && counts[r.GetType()]++ < perType)
        found.emplace_back(r.GetType(), r.m_ownOffset);
    }
  } collect;
  collect.perType = perType;
  CKVNDataFile data(2);
  std::string memo, format;
  if (data.OpenRead(path.c_str(), memo, format) == 0) CChainWalker(*data.GetPool()).Walk(collect);
  data.Finish();
  return collect.found;
}

// The copies of the file at `path`. A record's size word lies 12 bytes
// into it, its type word at 16, its first field's size word at 34.
inline std::vector<DamagedCopy> DamagedCopiesOf(const std::string& path, int recordsPerType = 1) {
  const std::string sound = FileBytes(path);
  std::vector<DamagedCopy> copies;
  for (int twentieth = 1; twentieth < 20; ++twentieth)
    copies.push_back({"cut at " + std::to_string(5 * twentieth) + "%", sound.substr(0, sound.size() * twentieth / 20), true});
  auto changed = [&](std::size_t at, int bytes, std::uint32_t mask, std::uint32_t add) {
    std::string copy = sound;
    std::uint32_t word = 0;
    for (int i = 0; i < bytes; ++i) word |= std::uint32_t{static_cast<unsigned char>(copy[at + i])} << (8 * i);
    word = (word ^ mask) + add;
    for (int i = 0; i < bytes; ++i) copy[at + i] = static_cast<char>(word >> (8 * i));
    return copy;
  };
  for (const auto& [type, at] : ChartRecordsOf(path, recordsPerType)) {
    const std::string where = "record type " + std::to_string(type) + " at " + std::to_string(at) + ": ";
    if (at + 40 > sound.size()) continue;
    copies.push_back({where + "type word of an unknown type", changed(at + 16, 2, 0x8000, 0)});
    copies.push_back({where + "type word of a neighbouring type", changed(at + 16, 2, 0x0001, 0)});
    copies.push_back({where + "size word with its top bit", changed(at + 12, 4, 0x80000000u, 0)});
    copies.push_back({where + "first field's size word far too large", changed(at + 34, 4, 0x00010000u, 0)});
    copies.push_back({where + "first field's size word one larger", changed(at + 34, 4, 0, 1)});
  }
  return copies;
}

}  // namespace kvntest
