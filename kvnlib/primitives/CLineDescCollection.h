#pragma once
// The wrapped lines of a device text, one line description per line, with
// the height of the tallest line added through Add. Journaled with its text
// as a record of its own, so undoing restores the lines as they were.
//
// Record (little-endian): f64 tallest height, i32 line count, then per
// line i32 dpi, f64 width, i32 first, i32 last, f64 height.
//
// Every text of a chart holds one (a table of 100,000 rows holds
// hundreds of thousands), mostly of one or two lines: the lines sit in one
// plain block, not in an array of separately held elements.
#include <cassert>
#include <vector>

#include "kvnlib/base/cKVNobject.h"
#include "Penrune/LineDesc.h"

namespace TEXTOUT {

class CLineDescCollection : public cKVNobject {
 public:
  CLineDescCollection();
  CLineDescCollection(const CLineDescCollection& other);
  CLineDescCollection& operator=(const CLineDescCollection& other);
  ~CLineDescCollection() override = default;

  const char* whoAmI() const override { return "CLineDescCollection"; }

  int Length() const { return static_cast<int>(m_lines.size()); }
  CLineDesc& operator[](int i) {
    assert(i >= 0 && i < Length());
    return m_lines[static_cast<std::size_t>(i)];
  }
  const CLineDesc& operator[](int i) const {
    assert(i >= 0 && i < Length());
    return m_lines[static_cast<std::size_t>(i)];
  }
  std::vector<CLineDesc>::iterator begin() { return m_lines.begin(); }
  std::vector<CLineDesc>::iterator end() { return m_lines.end(); }
  std::vector<CLineDesc>::const_iterator begin() const { return m_lines.begin(); }
  std::vector<CLineDesc>::const_iterator end() const { return m_lines.end(); }

  // Inserts the line (at the end for -1 or an index past the end) and
  // answers its index (-1 when there is no memory for it); the first line,
  // or a line taller than all before, sets the tallest height.
  int Add(const CLineDesc& line, int index = -1);
  // The lines become lines[0..n-1], in one block, with the tallest height
  // as Add would leave it; false (and no lines) when they cannot be held.
  bool Assign(const CLineDesc* lines, int n);
  // Empties the lines and frees their block; the tallest height becomes 0.
  void destroy();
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
  std::vector<CLineDesc> m_lines;
  double m_maxHeight = 0;
};

}  // namespace TEXTOUT
