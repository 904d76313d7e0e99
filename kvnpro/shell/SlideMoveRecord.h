#pragma once
// The undo record of a slide move in the presentation order (the chart
// list's record): two slide indexes, from and to. A move is written as the
// pair (from, from) before and (from, to) after, so that reading the
// after-image moves the slide from `from` to `to` and reading the
// before-image (as undo does, with the operation inverted) moves the slide
// at `to` back to `from`. Additions and deletions move nothing.
#include <cstdint>
#include <functional>

#include "kvnlib/base/cKVNobject.h"

namespace kvn::shell {

class SlideMoveRecord : public cKVNobject {
 public:
  // The move that a record read asks for; false when the slides cannot
  // move so (the record then counts as failed).
  using Mover = std::function<bool(int from, int to)>;

  SlideMoveRecord();
  explicit SlideMoveRecord(Mover mover);
  const char* whoAmI() const override { return "CChartMgmtWnd"; }

  // Writes the record with the move's indexes.
  bool WriteMove(JOURNAL_OPERATIONS op, int from, int to);
  bool jwrite(JOURNAL_OPERATIONS op) override;
  // Reads the payload of a record whose header the caller read, then
  // moves: CHANGE_AFTER from -> to, CHANGE_BEFORE to -> from. Indexes are
  // checked by the mover before anything moves.
  bool jread(JOURNAL_OPERATIONS& op) override;

 private:
  Mover m_mover;
  std::int32_t m_from = 0;
  std::int32_t m_to = 0;
};

}  // namespace kvn::shell
