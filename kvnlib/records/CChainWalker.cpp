#include "kvnlib/records/CChainWalker.h"

#include <algorithm>
#include <bit>
#include <deque>
#include <unordered_map>
#include <vector>

#include "kvnlib/records/CNumberField.h"
#include "kvnlib/records/RecordSchema.h"

namespace {

constexpr std::uint32_t kEventChainField = 21;
constexpr std::uint16_t kEventRecordType = 1;

constexpr std::uint32_t kNoChain = 0xFFFFFFFFu;

// A chain to walk and where its head was found. The description is made
// only when the chain is walked: a large file queues hundreds of thousands
// of chains at once.
struct Pending {
  enum class From : std::uint8_t { DataStart, Header, Map, Record };
  std::uint16_t type;
  From from;
  std::uint32_t head;   // 0: at the start of the data
  std::uint32_t field;  // the anchoring field (Header, Record)
  std::uint32_t owner;  // the anchoring record's offset (Record)

  std::string Describe() const {
    switch (from) {
      case From::DataStart:
        return "the start of the data";
      case From::Header:
        return "header field " + std::to_string(field);
      case From::Map:
        return "the chain-head map";
      case From::Record:
        break;
    }
    return "field " + std::to_string(field) + " of the record at " + std::to_string(owner);
  }
};

// The chain links anchored in records of each owner type.
using LinksByOwner = std::unordered_map<std::uint16_t, std::vector<ChainLink>>;

LinksByOwner GroupLinks() {
  LinksByOwner byOwner;
  for (const ChainLink& link : RecordSchemaChainLinks()) byOwner[link.owner].push_back(link);
  return byOwner;
}

// The chains anchored in a record of the given owner type. A head that is
// neither "no chain" nor inside the data is queued too, so that the walk
// reports it.
void CollectLinks(const LinksByOwner& links, const CDataRecord& record, std::uint16_t owner,
                  std::deque<Pending>& queue) {
  const auto found = links.find(owner);
  if (found == links.end()) return;
  for (const ChainLink& link : found->second) {
    if (!record.IsFieldStored(link.field)) continue;
    const auto* head = record.GetValue<CNumberField<std::uint32_t>>(link.field);
    if (!head || head->m_value == 0 || head->m_value == kNoChain) continue;
    queue.push_back({link.target, owner == kHeaderRecordType ? Pending::From::Header : Pending::From::Record,
                     head->m_value, link.field, record.m_ownOffset});
  }
}

// The chains walked, each as type << 32 | head, in an open-addressed table
// that doubles when half full: a large file walks hundreds of thousands of
// chains, and a node per chain would cost an allocation each.
class WalkedChains {
 public:
  // False when the chain was walked before.
  bool Insert(std::uint64_t key) {
    if ((m_count + 1) * 2 > m_slots.size()) Grow();
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = Slot(key);; i = (i + 1) & mask) {
      if (m_slots[i] == key) return false;
      if (m_slots[i] == kFree) {
        m_slots[i] = key;
        ++m_count;
        return true;
      }
    }
  }

 private:
  // No key has every bit set: a type takes at most 16 bits.
  static constexpr std::uint64_t kFree = ~std::uint64_t{0};

  std::size_t Slot(std::uint64_t key) const {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> m_shift);
  }
  void Grow() {
    std::vector<std::uint64_t> old(m_slots.empty() ? 0 : m_slots.size() * 2, kFree);
    if (old.empty()) old.assign(1024, kFree);
    old.swap(m_slots);
    m_shift = 64 - std::countr_zero(m_slots.size());
    m_count = 0;
    for (std::uint64_t key : old)
      if (key != kFree) Insert(key);
  }

  std::vector<std::uint64_t> m_slots;
  std::size_t m_count = 0;
  int m_shift = 64;
};

}  // namespace

int CChainWalker::Walk(Visitor& visitor) {
  static const LinksByOwner links = GroupLinks();
  std::deque<Pending> queue;
  const CDataRecord* header = m_pool.GetHeaderRecord();
  // Files without the event chain's head keep their events right after the
  // header; read them first, while the stream stands there.
  if (!header || !header->IsFieldStored(kEventChainField))
    queue.push_back({kEventRecordType, Pending::From::DataStart, 0, 0, 0});
  if (header) CollectLinks(links, *header, kHeaderRecordType, queue);
  for (const auto& [type, head] : m_pool.ChainHeads())
    if (type <= 0xFFFF) queue.push_back({static_cast<std::uint16_t>(type), Pending::From::Map, head, 0, 0});
  for (const auto& [type, head] : m_pool.RefusedChainHeads())
    queue.push_back(
        {static_cast<std::uint16_t>(std::min<std::uint32_t>(type, 0xFFFF)), Pending::From::Map, head, 0, 0});

  WalkedChains walked;
  // The records reached so far, one bit per byte of the file: every record
  // read lies inside it (one that did not would count as reached, ending
  // its chain).
  std::vector<bool> seen(static_cast<std::size_t>(std::min<std::uint64_t>(m_pool.GetFileSize(), 0xFFFFFFFFu)) + 1);
  auto reached = [&](std::uint32_t offset) { return offset >= seen.size() || seen[offset]; };
  int damaged = 0;
  while (!queue.empty()) {
    const Pending chain = queue.front();
    queue.pop_front();
    if (!walked.Insert(std::uint64_t{chain.type} << 32 | chain.head)) continue;
    const std::string from = chain.Describe();
    visitor.OnChain(chain.type, chain.head, from);
    CDataRecord* record = chain.head ? m_pool.ReadAt(chain.head) : m_pool.ReadHere();
    // A stated head must start a chain of its type that no other chain has
    // reached: anything else is damage, not an empty chain.
    if (chain.head && record) {
      std::string reason;
      if (record->GetType() != chain.type)
        reason = "the head " + std::to_string(chain.head) + " holds a record of type " +
                 std::to_string(record->GetType()) + ", not " + std::to_string(chain.type);
      else if (reached(record->m_ownOffset))
        reason = "the head " + std::to_string(chain.head) + " points at a record another chain has already reached";
      if (!reason.empty()) {
        ++damaged;
        visitor.OnStop(chain.type, chain.head, reason);
        continue;
      }
    }
    bool any = false;
    while (record && record->GetType() == chain.type && !reached(record->m_ownOffset)) {
      any = true;
      seen[record->m_ownOffset] = true;
      visitor.OnRecord(*record);
      CollectLinks(links, *record, record->GetType(), queue);
      record = m_pool.ReadNext();
    }
    if (!record && !m_pool.LastError().empty()) {
      ++damaged;
      visitor.OnStop(chain.type, chain.head, m_pool.LastError());
    } else if (record && any && record->GetType() != chain.type) {
      // Chains hold one type each: a link to another type is damage.
      ++damaged;
      visitor.OnStop(chain.type, chain.head,
                     "the chain links on to a record of type " + std::to_string(record->GetType()) + " at " +
                         std::to_string(record->m_ownOffset));
    }
  }
  return damaged;
}
