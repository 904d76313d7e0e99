#pragma once
// A shaped box of a chart: its binding rectangle and its colours. The
// outline shape, pen, fill and drawing come with the drawing primitives.
#include <cstdint>

#include "kvnlib/foundation/ARRAY.h"
#include "kvnlib/base/BINDING_OBJ.h"
#include "kvnlib/base/cKVNobject.h"
#include "platform/win/WinTypes.h"

class CDeviceNode : public BINDING_OBJ, public cKVNobject {
 public:
  CDeviceNode();
  CDeviceNode(const CDeviceNode& other);
  CDeviceNode& operator=(const CDeviceNode& other);
  ~CDeviceNode() override = default;

  // The rectangle and both colours back to their defaults.
  void Clear();

  COLORREF GetLineColor() const { return m_lineColor; }
  void SetLineColor(COLORREF c) { m_lineColor = c; }
  COLORREF GetFillColor() const { return m_fillColor; }
  void SetFillColor(COLORREF c) { m_fillColor = c; }
  // Appends the outline colour, then the fill colour.
  void GetColors(ARRAY<unsigned long>& colors) const;
  // Takes them from index on; returns the index after them.
  int SetColors(const ARRAY<unsigned long>& colors, int index);

  // The node's record: its binding object and its colours. jread reads the
  // payload and trailer of a record whose header the caller has read and
  // changes nothing unless all of it was read.
  bool jwrite(JOURNAL_OPERATIONS op) override;
  bool jread(JOURNAL_OPERATIONS& op) override;

 private:
  COLORREF m_lineColor = 0;
  COLORREF m_fillColor = 0xFFFFFF;
};
