#include "kvnlib/records/CChainWalker.h"

#include <algorithm>
#include <deque>
#include <set>
#include <unordered_set>

#include "kvnlib/records/CNumberField.h"
#include "kvnlib/records/RecordSchema.h"

namespace {

constexpr std::uint32_t kEventChainField = 21;
constexpr std::uint16_t kEventRecordType = 1;

constexpr std::uint32_t kNoChain = 0xFFFFFFFFu;

struct Pending {
  std::uint16_t type;
  std::uint32_t head;  // 0: at the start of the data
  std::string from;
};

// The chains anchored in a record of the given owner type. A head that is
// neither "no chain" nor inside the data is queued too, so that the walk
// reports it.
void CollectLinks(const CDataRecord& record, std::uint16_t owner, std::deque<Pending>& queue) {
  for (const ChainLink& link : RecordSchemaChainLinks()) {
    if (link.owner != owner || !record.IsFieldStored(link.field)) continue;
    const auto* head = record.GetValue<CNumberField<std::uint32_t>>(link.field);
    if (!head || head->m_value == 0 || head->m_value == kNoChain) continue;
    std::string from = owner == kHeaderRecordType ? "header field " + std::to_string(link.field)
                                                  : "field " + std::to_string(link.field) + " of the record at " +
                                                        std::to_string(record.m_ownOffset);
    queue.push_back({link.target, head->m_value, std::move(from)});
  }
}

}  // namespace

int CChainWalker::Walk(Visitor& visitor) {
  std::deque<Pending> queue;
  const CDataRecord* header = m_pool.GetHeaderRecord();
  // Files without the event chain's head keep their events right after the
  // header; read them first, while the stream stands there.
  if (!header || !header->IsFieldStored(kEventChainField))
    queue.push_back({kEventRecordType, 0, "the start of the data"});
  if (header) CollectLinks(*header, kHeaderRecordType, queue);
  for (const auto& [type, head] : m_pool.ChainHeads())
    if (type <= 0xFFFF) queue.push_back({static_cast<std::uint16_t>(type), head, "the chain-head map"});
  for (const auto& [type, head] : m_pool.RefusedChainHeads())
    queue.push_back({static_cast<std::uint16_t>(std::min<std::uint32_t>(type, 0xFFFF)), head, "the chain-head map"});

  std::set<std::pair<std::uint16_t, std::uint32_t>> walked;
  std::unordered_set<std::uint32_t> seen;  // records reached so far
  int damaged = 0;
  while (!queue.empty()) {
    Pending chain = std::move(queue.front());
    queue.pop_front();
    if (!walked.insert({chain.type, chain.head}).second) continue;
    visitor.OnChain(chain.type, chain.head, chain.from);
    CDataRecord* record = chain.head ? m_pool.ReadAt(chain.head) : m_pool.ReadHere();
    // A stated head must start a chain of its type that no other chain has
    // reached: anything else is damage, not an empty chain.
    if (chain.head && record) {
      std::string reason;
      if (record->GetType() != chain.type)
        reason = "the head " + std::to_string(chain.head) + " holds a record of type " +
                 std::to_string(record->GetType()) + ", not " + std::to_string(chain.type);
      else if (seen.count(record->m_ownOffset))
        reason = "the head " + std::to_string(chain.head) + " points at a record another chain has already reached";
      if (!reason.empty()) {
        ++damaged;
        visitor.OnStop(chain.type, chain.head, reason);
        continue;
      }
    }
    while (record && record->GetType() == chain.type && seen.insert(record->m_ownOffset).second) {
      visitor.OnRecord(*record);
      CollectLinks(*record, record->GetType(), queue);
      record = m_pool.ReadNext();
    }
    if (!record && !m_pool.LastError().empty()) {
      ++damaged;
      visitor.OnStop(chain.type, chain.head, m_pool.LastError());
    }
  }
  return damaged;
}
