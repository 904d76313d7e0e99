#pragma once
// The look of a legend cap: a list of pooled fills (swatches; the first is
// the cap's background) and whether the cap shows.
//
// Record (little-endian): u8 visible, i32 n, then n times a presence byte
// and a fill record, the fill taken when the byte is 1 (a swatch whose byte
// is not 1 is dropped). The count is bounded by the bytes that remain.
#include <cstdio>
#include <vector>

#include "kvnlib/foundation/ARRAY.h"
#include "kvnlib/base/KvnTypes.h"
#include "kvnlib/styles/CPools.h"

class cKVNobject;
namespace kvn::styles {
class RecordReader;
class RecordWriter;
}  // namespace kvn::styles

class CGLegendItemProperties {
 public:
  CGLegendItemProperties() = default;
  CGLegendItemProperties(const CGLegendItemProperties&) = default;
  CGLegendItemProperties& operator=(const CGLegendItemProperties&) = default;
  virtual ~CGLegendItemProperties() = default;

  int GetSwatchCount() const { return static_cast<int>(m_swatches.size()); }
  // Null outside 0..count-1 or for a swatch without fill.
  const CFillStyle* GetSwatch(int i) const;
  // The position of a swatch whose fill equals it, else of a new swatch.
  int AddSwatch(const CFillStyle* fill);
  // i, or -1 outside 0..count-1.
  int RemoveSwatch(int i);
  void SetVisibility(bool visible) { m_visible = visible; }
  bool GetVisibility() const { return m_visible; }

  // Visibility, the number of swatches, then the swatch ids one by one.
  int Compare(const CGLegendItemProperties& other) const;
  bool operator==(const CGLegendItemProperties& other) const { return Compare(other) == 0; }
  bool operator!=(const CGLegendItemProperties& other) const { return Compare(other) != 0; }
  bool operator<(const CGLegendItemProperties& other) const { return Compare(other) < 0; }
  bool operator>(const CGLegendItemProperties& other) const { return Compare(other) > 0; }

  // For each swatch from the last to the first, its two colours.
  void GetColors(ARRAY<unsigned long>& colors) const;
  // Rebuilds the swatches from colour pairs in the order GetColors gives
  // them (last swatch first), while two colours remain; the rebuilt list
  // keeps the swatches' order, and swatches beyond the colours given are
  // dropped. Returns the position after the last colour taken.
  int SetColors(const ARRAY<unsigned long>& colors, int start);

  int Read(FILE* stream);
  int Write(FILE* stream) const;
  // A failed read (CReadWriteException) changes nothing.
  void Read(kvn::styles::RecordReader& in);
  void Write(kvn::styles::RecordWriter& out) const;
  bool jwrite(cKVNobject& owner, JOURNAL_OPERATIONS op) const;
  bool jread(cKVNobject& owner, JOURNAL_OPERATIONS& op);

 private:
  std::vector<CAttributeID<CFillStyle>> m_swatches;
  bool m_visible = false;
};
