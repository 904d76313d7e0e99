#pragma once
// The wrapped lines of a device text, one line description per line, with
// the height of the tallest line added through Add. Journaled with its text
// as a record of its own, so undoing restores the lines as they were.
//
// Record (little-endian): f64 tallest height, i32 line count, then per
// line i32 dpi, f64 width, i32 first, i32 last, f64 height.
#include "kvnlib/base/cKVNobject.h"
#include "Penrune/LineDesc.h"

namespace TEXTOUT {

class CLineDescCollection : public ARRAY<CLineDesc>, public cKVNobject {
 public:
  CLineDescCollection();
  CLineDescCollection(const CLineDescCollection& other);
  CLineDescCollection& operator=(const CLineDescCollection& other);
  ~CLineDescCollection() override = default;

  const char* whoAmI() const override { return "CLineDescCollection"; }

  // Inserts the line (at the end for -1) and answers its index (-1 when the
  // array cannot grow); the first line, or a line taller than all before,
  // sets the tallest height.
  int Add(const CLineDesc& line, int index = -1);
  // The lines become lines[0..n-1], in one block, with the tallest height
  // as Add would leave it; false (and no lines) when they cannot be held.
  bool Assign(const CLineDesc* lines, int n);
  // Empties the lines; the tallest height becomes 0.
  void destroy() override;
  // Pixels of the measuring device.
  double GetMaxHeight() const { return m_maxHeight; }
  // The widest line, pixels.
  double GetMaxWidth() const;

  bool jwrite(JOURNAL_OPERATIONS op) override;
  // Reads the payload and trailer of a record whose header the caller has
  // read; nothing changes unless all of it was read.
  bool jread(JOURNAL_OPERATIONS& op) override;
  // Reads a whole record at the journal's read position: fails, changing
  // nothing, when the record there is not a line collection's.
  bool readRecord(JOURNAL_OPERATIONS op);

 private:
  double m_maxHeight = 0;
};

}  // namespace TEXTOUT
