#pragma once
// JARRAY<T>: a growable array that is journaled as one object. Its record
// lists the positions of the elements whose dirty mark is set and carries
// each of those elements' own records nested inside it; undo and redo read
// the record back and add, change or delete the listed elements.
//
// T is itself a journaled object (a cKVNobject with jwrite and jread).
//
// Payload: u32 n, n ascending u32 positions, n nested element records.
// Reading checks the whole record before it changes the array: positions
// must be ascending and valid for the operation, and every nested record
// must read whole. Deletions are applied from the last position to the
// first, so that each removal hits the element it names.
#include <cstdint>
#include <memory>
#include <vector>

#include "kvnlib/foundation/ARRAY.h"
#include "kvnlib/base/cKVNobject.h"

template <class T>
class JARRAY : public ARRAY<T>, public cKVNobject {
 public:
  JARRAY(std::uint16_t type, long hint, long n)
      : ARRAY<T>(nullptr, static_cast<int>(hint), static_cast<int>(n), false), cKVNobject(type, true) {}
  JARRAY(const JARRAY& other) : ARRAY<T>(other), cKVNobject(other.getType(), true) {}
  ~JARRAY() override = default;

  // The elements only; the journal state stays.
  JARRAY& operator=(const JARRAY& other) {
    ARRAY<T>::operator=(other);
    return *this;
  }

  const char* whoAmI() const override { return "JARRAY"; }

  // Some element in use has its dirty mark set (spares do not count).
  bool IsAnyDirty() const {
    for (int i = 0; i < this->Length(); ++i)
      if ((*this)[i].IsDirty()) return true;
    return false;
  }

  bool jwrite(JOURNAL_OPERATIONS op) override {
    if (!startWrite(op, 0xFFFF)) return false;
    std::vector<std::uint32_t> positions;
    for (int i = 0; i < this->Length(); ++i)
      if ((*this)[i].IsDirty()) positions.push_back(static_cast<std::uint32_t>(i));
    bool ok = writeU32(static_cast<std::uint32_t>(positions.size()));
    for (std::size_t k = 0; ok && k < positions.size(); ++k) ok = writeU32(positions[k]);
    for (std::size_t k = 0; ok && k < positions.size(); ++k) {
      T& element = (*this)[static_cast<int>(positions[k])];
      element.setJournal(getJournal());
      ok = element.jwrite(op);
    }
    if (!ok) {
      abandonWrite();
      return false;
    }
    return endWrite();
  }

  // The caller has read the array's header; op is the operation to apply.
  bool jread(JOURNAL_OPERATIONS& op) override {
    if (op != JOURNAL_OPERATIONS::Add && op != JOURNAL_OPERATIONS::ChangeBefore && op != JOURNAL_OPERATIONS::ChangeAfter && op != JOURNAL_OPERATIONS::Delete) return false;
    std::uint32_t n = 0;
    if (!readU32(n) || n > RemainingPayload() / 4) return false;
    std::vector<std::uint32_t> positions(n);
    for (std::uint32_t& p : positions)
      if (!readU32(p)) return false;
    // Positions must be ascending and name elements that exist (for ADD: the
    // place each new element takes among those already inserted).
    const std::int64_t count = this->Length();
    for (std::size_t k = 0; k < positions.size(); ++k) {
      if (k > 0 && positions[k] <= positions[k - 1]) return false;
      std::int64_t limit = op == JOURNAL_OPERATIONS::Add ? count + static_cast<std::int64_t>(k) : count - 1;
      if (static_cast<std::int64_t>(positions[k]) > limit) return false;
    }
    // Every element record is read into a scratch element first.
    std::vector<std::unique_ptr<T>> read;
    read.reserve(positions.size());
    for (std::uint32_t p : positions) {
      std::unique_ptr<T> element = op == JOURNAL_OPERATIONS::Add || op == JOURNAL_OPERATIONS::Delete ? std::make_unique<T>()
                                                             : std::make_unique<T>((*this)[static_cast<int>(p)]);
      element->setJournal(getJournal());
      JOURNAL_OPERATIONS nestedOp = op;
      std::uint16_t type = 0;
      if (!element->startRead(nestedOp, type)) return false;
      nestedOp = op;
      if (!element->jread(nestedOp)) return false;
      read.push_back(std::move(element));
    }
    if (!endRead()) return false;

    switch (op) {
      case JOURNAL_OPERATIONS::Add:
        for (std::size_t k = 0; k < positions.size(); ++k) {
          int at = static_cast<int>(positions[k]);
          if (this->InsertNULL(at, 1) < 0) return false;
          (*this)[at] = *read[k];
        }
        break;
      case JOURNAL_OPERATIONS::ChangeBefore:
      case JOURNAL_OPERATIONS::ChangeAfter:
        for (std::size_t k = 0; k < positions.size(); ++k) (*this)[static_cast<int>(positions[k])] = *read[k];
        break;
      default:  // DELETE, last position first
        for (std::size_t k = positions.size(); k-- > 0;) this->Remove(static_cast<int>(positions[k]));
        break;
    }
    return true;
  }
};
