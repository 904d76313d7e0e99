#pragma once
// The look of a shaped box (the node of a chart object): outline colour,
// outline pen, outline shape and drop shadow; the extension adds the fill
// and a private override fill. Every value is an id into the process pools,
// so equal values are shared and two property objects compare by id.
//
// Record (little-endian; each item a presence byte, 0 or 1, then the value
// when the byte is 1):
//   outline colour u32
//   shape          i32 NODE_TYPE (out-of-range shapes read as a box)
//   pen            12-byte pen record
//   shadow         24-byte shadow record
//   fill           fill record (extension only; the override is not stored)
#include <cstdint>
#include <cstdio>
#include <memory>

#include "kvnlib/foundation/ARRAY.h"
#include "kvnlib/base/KvnTypes.h"
#include "kvnlib/styles/CPools.h"

class cKVNobject;
namespace kvn::styles {
class RecordReader;
class RecordWriter;
}  // namespace kvn::styles

class CDeviceNodeProperties {
 public:
  CDeviceNodeProperties() = default;
  CDeviceNodeProperties(const CDeviceNodeProperties&) = default;
  CDeviceNodeProperties& operator=(const CDeviceNodeProperties&) = default;
  virtual ~CDeviceNodeProperties() = default;

  // Setters intern the value (null releases it); getters give null for a
  // value that is not set.
  virtual void SetFgColor(const unsigned long* color);
  virtual const unsigned long* GetFgColor() const { return m_fgColor.Get(); }
  virtual void SetFgStyle(const CPenStyle* pen);
  virtual const CPenStyle* GetFgStyle() const { return m_fgStyle.Get(); }
  // Shapes outside 0..17 become a box (3).
  virtual void SetNodeType(NODE_TYPE type);
  virtual const NODE_TYPE* GetNodeType() const { return m_nodeType.Get(); }
  virtual void SetShadow(const CShadow* shadow);
  virtual const CShadow* GetShadow() const { return m_shadow.Get(); }
  void ClearNodeType() { m_nodeType.Release(); }

  // Milestone shapes (9..14, 16, 17).
  static bool IsMilestoneType(NODE_TYPE type);
  // Releases all four values.
  void ClearNode();

  // Outline colour, pen, shadow (the shadow comparison of the pools), then
  // the shape: a strict order (styles are kept sorted and searched by it),
  // equal exactly when the two look the same.
  int Compare(const CDeviceNodeProperties& other) const;
  bool operator==(const CDeviceNodeProperties& other) const { return Compare(other) == 0; }
  bool operator!=(const CDeviceNodeProperties& other) const { return !(*this == other); }
  bool operator<(const CDeviceNodeProperties& other) const { return Compare(other) < 0; }
  bool operator>(const CDeviceNodeProperties& other) const { return Compare(other) > 0; }
  bool operator<=(const CDeviceNodeProperties& other) const { return !(*this > other); }
  bool operator>=(const CDeviceNodeProperties& other) const { return !(*this < other); }

  // Appends the outline colour (0xFFFFFFFF when none).
  void GetColors(ARRAY<unsigned long>& colors) const;
  // Takes it from colors[index]; returns index + 1.
  int SetColors(const ARRAY<unsigned long>& colors, int index);

  // Read builds the value aside and assigns it at the end, so a failed read
  // (CReadWriteException) changes nothing.
  int Read(FILE* stream);
  int Write(FILE* stream) const;
  void Read(kvn::styles::RecordReader& in);
  void Write(kvn::styles::RecordWriter& out) const;
  bool jwrite(cKVNobject& owner, JOURNAL_OPERATIONS op) const;
  bool jread(cKVNobject& owner, JOURNAL_OPERATIONS& op);

 protected:
  void ReadNode(kvn::styles::RecordReader& in);
  void WriteNode(kvn::styles::RecordWriter& out) const;

 private:
  CAttributeID<unsigned long> m_fgColor;
  CAttributeID<CPenStyle> m_fgStyle;
  CAttributeID<NODE_TYPE> m_nodeType;
  CAttributeID<CShadow> m_shadow;
};

class CDeviceNodePropertiesEx : public CDeviceNodeProperties {
 public:
  CDeviceNodePropertiesEx() = default;
  // Copies the node values and the fill id; never the override fill.
  CDeviceNodePropertiesEx(const CDeviceNodePropertiesEx& other);
  CDeviceNodePropertiesEx& operator=(const CDeviceNodePropertiesEx& other);
  ~CDeviceNodePropertiesEx() override = default;

  virtual void SetFill(const CFillStyle* fill);
  // SetFill; a fill given also becomes the override (null leaves it).
  virtual void SetFillEx(const CFillStyle* fill);
  // Overwrites the pooled fill in place (every holder sees it) when the id
  // names one, else SetFill; nothing for null.
  virtual void UpdateFill(const CFillStyle* fill);
  virtual const CFillStyle* GetFill() const { return m_fill.Get(); }
  // The override when set, else the pooled fill, else a fill of kind none,
  // white, direction 5.
  virtual const CFillStyle& GetFillEx() const;
  const CAttributeID<CFillStyle>& GetFillID() const { return m_fill; }

  // Releases the node values and the fill.
  void ClearNode();

  // The node order, then the fill ids (CompareFillIDs).
  int Compare(const CDeviceNodePropertiesEx& other) const;
  bool operator==(const CDeviceNodePropertiesEx& other) const { return Compare(other) == 0; }
  bool operator!=(const CDeviceNodePropertiesEx& other) const { return !(*this == other); }
  bool operator<(const CDeviceNodePropertiesEx& other) const { return Compare(other) < 0; }
  bool operator>(const CDeviceNodePropertiesEx& other) const { return Compare(other) > 0; }
  bool operator<=(const CDeviceNodePropertiesEx& other) const { return !(*this > other); }
  bool operator>=(const CDeviceNodePropertiesEx& other) const { return !(*this < other); }

  // The fill's two colours (0xFFFFFFFF twice without a fill).
  void GetFillColors(ARRAY<unsigned long>& colors) const;
  // A copy of the fill (or, without one, a fill whose kind becomes gradient
  // when the second colour is set, solid when only the first is, else
  // none) with colours index and index + 1; returns index + 2.
  int SetFillColors(const ARRAY<unsigned long>& colors, int index);
  // Outline colour, then the fill colours; SetColors returns index + 3.
  void GetColors(ARRAY<unsigned long>& colors) const;
  int SetColors(const ARRAY<unsigned long>& colors, int index);

  int Read(FILE* stream);
  int Write(FILE* stream) const;
  void Read(kvn::styles::RecordReader& in);
  void Write(kvn::styles::RecordWriter& out) const;
  bool jwrite(cKVNobject& owner, JOURNAL_OPERATIONS op) const;
  bool jread(cKVNobject& owner, JOURNAL_OPERATIONS& op);

 private:
  CAttributeID<CFillStyle> m_fill;
  // The override, held apart: almost no look sets one, and every box of a
  // chart (thousands of table cells) carries a look.
  std::unique_ptr<CFillStyle> m_fillEx;
};

// The colours of a fill for the colour arrays, and a fill rebuilt from two
// such colours (shared by every look that exchanges fill colours).
void AppendFillColors(const CFillStyle* fill, ARRAY<unsigned long>& colors);
CFillStyle FillWithColors(const CFillStyle* fill, unsigned long first, unsigned long second);
// What a look without fill shows: kind none, both colours white, direction 5.
const CFillStyle& DefaultNodeFill();
