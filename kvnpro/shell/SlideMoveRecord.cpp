/*
 * Journals a slide move as two indexes and replays it through the mover given at construction.
 * Without a mover a record is still read to its end, but nothing moves.
 */
#include "kvnpro/shell/SlideMoveRecord.h"

#include "kvnlib/base/KvnTypes.h"

namespace kvn::shell {

SlideMoveRecord::SlideMoveRecord() : cKVNobject(KvnTypes::KVN_CHART_LIST, true) {}

SlideMoveRecord::SlideMoveRecord(Mover mover) : SlideMoveRecord() { m_mover = std::move(mover); }

bool SlideMoveRecord::WriteMove(JOURNAL_OPERATIONS op, int from, int to) {
  m_from = from;
  m_to = to;
  return jwrite(op);
}

bool SlideMoveRecord::jwrite(JOURNAL_OPERATIONS op) {
  if (!startWrite(op, KvnTypes::KVN_CHART_LIST)) return false;
  if (!writeI32(m_from) || !writeI32(m_to)) {
    abandonWrite();
    return false;
  }
  return endWrite();
}

bool SlideMoveRecord::jread(JOURNAL_OPERATIONS& op) {
  std::int32_t from = 0, to = 0;
  // The members change only once the whole payload has been read.
  if (!readI32(from) || !readI32(to) || !endRead()) return false;
  m_from = from;
  m_to = to;
  // For a record holding 2 and 5, ChangeAfter calls the mover with (2, 5) and ChangeBefore with
  // (5, 2).
  switch (op) {
    case JOURNAL_OPERATIONS::ChangeAfter: return !m_mover || m_mover(from, to);
    case JOURNAL_OPERATIONS::ChangeBefore: return !m_mover || m_mover(to, from);
    case JOURNAL_OPERATIONS::Add:
    case JOURNAL_OPERATIONS::Delete: return true;
  }
  return false;
}

}  // namespace kvn::shell
