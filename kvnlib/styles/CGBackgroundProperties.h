#pragma once
// The pooled fill of the chart background, and a private override fill
// (neither copied, compared nor stored).
//
// Record: presence byte, then the fill record; read when the byte is not 0.
#include <cstdio>

#include "kvnlib/foundation/ARRAY.h"
#include "kvnlib/base/KvnTypes.h"
#include "kvnlib/styles/CPools.h"

class cKVNobject;
namespace kvn::styles {
class RecordReader;
class RecordWriter;
}  // namespace kvn::styles

class CGBackgroundProperties {
 public:
  CGBackgroundProperties() = default;
  CGBackgroundProperties(const CGBackgroundProperties& other) : m_fill(other.m_fill) {}
  CGBackgroundProperties& operator=(const CGBackgroundProperties& other) {
    m_fill = other.m_fill;
    return *this;
  }
  virtual ~CGBackgroundProperties() = default;

  virtual void SetFill(const CFillStyle* fill);
  // SetFill; a fill given also becomes the override (null leaves it).
  virtual void SetFillEx(const CFillStyle* fill);
  virtual const CFillStyle* GetFill() const { return m_fill.Get(); }
  // The override when set, else the pooled fill, else a fill of kind none,
  // white, direction 5.
  virtual const CFillStyle& GetFillEx() const;

  // By the fill ids.
  int Compare(const CGBackgroundProperties& other) const { return m_fill.Order(other.m_fill); }
  bool operator==(const CGBackgroundProperties& other) const { return Compare(other) == 0; }
  bool operator!=(const CGBackgroundProperties& other) const { return Compare(other) != 0; }
  bool operator<(const CGBackgroundProperties& other) const { return Compare(other) < 0; }
  bool operator>(const CGBackgroundProperties& other) const { return Compare(other) > 0; }

  // The fill's two colours (0xFFFFFFFF twice without a fill).
  void GetFillColors(ARRAY<unsigned long>& colors) const;
  void GetColors(ARRAY<unsigned long>& colors) const { GetFillColors(colors); }
  // A copy of the fill with colours start and start + 1 (see
  // FillWithColors); returns start + 2.
  int SetFillColors(const ARRAY<unsigned long>& colors, int start);
  int SetColors(const ARRAY<unsigned long>& colors, int start) { return SetFillColors(colors, start); }

  int Read(FILE* stream);
  int Write(FILE* stream) const;
  void Read(kvn::styles::RecordReader& in);
  void Write(kvn::styles::RecordWriter& out) const;
  bool jwrite(cKVNobject& owner, JOURNAL_OPERATIONS op) const;
  bool jread(cKVNobject& owner, JOURNAL_OPERATIONS& op);

 private:
  CAttributeID<CFillStyle> m_fill;
  CFillStyle m_fillEx;
  bool m_fillExSet = false;
};
