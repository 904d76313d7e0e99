#pragma once
// The look of the timescale: its drop shadow, the fonts and colours of the
// major (greater) and minor (lesser) label rows, the borders drawn
// (DIRECTION bits 1 top, 2 bottom, 4 left, 8 right), whether it runs
// vertically, and two listened flags (the timescale turns them into its
// zone flags).
//
// Record (little-endian), level v 0..2:
//   u32 word          border bits in bits 0-3, v in bits 8 and up
//   shadow            presence byte, 24 bytes
//   greater font      presence byte, 60 bytes
//   greater colour    presence byte, u32
//   lesser font       presence byte, 60 bytes
//   lesser colour     presence byte, u32
//   u8 vertical, u8 IsSilent       when v >= 1
//   u8 IsOuterSilent               when v >= 2
// Optional values are taken when their byte is 1.
#include <cstdint>
#include <cstdio>

#include "kvnlib/foundation/ARRAY.h"
#include "kvnlib/base/KvnTypes.h"
#include "kvnlib/styles/CPools.h"
#include "kvnlib/styles/Observable.h"

class cKVNobject;
namespace kvn::styles {
class RecordReader;
class RecordWriter;
}  // namespace kvn::styles

class CDeviceAxisProperties {
 public:
  static constexpr std::int32_t kCurrentLevel = 2;

  CDeviceAxisProperties() = default;
  // Copies the values and sets both listened flags with notification.
  CDeviceAxisProperties(const CDeviceAxisProperties& other);
  CDeviceAxisProperties& operator=(const CDeviceAxisProperties& other);
  virtual ~CDeviceAxisProperties() = default;

  virtual void SetShadow(const CShadow* shadow);
  virtual const CShadow* GetShadow() const { return m_shadow.Get(); }
  virtual void SetLesserFont(const tagLOGFONTA* font);
  virtual const tagLOGFONTA* GetLesserFont() const { return m_lesserFont.Get(); }
  virtual void SetGreaterFont(const tagLOGFONTA* font);
  virtual const tagLOGFONTA* GetGreaterFont() const { return m_greaterFont.Get(); }
  virtual void SetLesserFontColor(const unsigned long* color);
  virtual const unsigned long* GetLesserFontColor() const { return m_lesserColor.Get(); }
  virtual void SetGreaterFontColor(const unsigned long* color);
  virtual const unsigned long* GetGreaterFontColor() const { return m_greaterColor.Get(); }
  // Keeps the low 4 bits.
  virtual void SetBorderVisibility(std::uint32_t bits) { m_borders = bits & 0xF; }
  virtual const std::uint32_t& GetBorderVisibility() const { return m_borders; }

  bool IsVertical() const { return m_vertical; }
  void SetVertical(bool vertical) { m_vertical = vertical; }
  Observable<bool> IsSilent;
  Observable<bool> IsOuterSilent;

  bool operator==(const CDeviceAxisProperties& other) const;
  bool operator!=(const CDeviceAxisProperties& other) const { return !(*this == other); }
  // Borders, greater font, lesser font, greater colour, lesser colour,
  // shadow, vertical, IsSilent, IsOuterSilent; the first that differs.
  int Compare(const CDeviceAxisProperties& other) const;
  bool operator<(const CDeviceAxisProperties& other) const { return Compare(other) < 0; }
  bool operator>(const CDeviceAxisProperties& other) const { return Compare(other) > 0; }

  // The lesser, then the greater label colour.
  void GetColors(ARRAY<unsigned long>& colors) const;
  int SetColors(const ARRAY<unsigned long>& colors, int start);

  // Write at a level (-1: the current one); Read takes the level from the
  // record. A failed read (CReadWriteException) changes nothing.
  int Read(FILE* stream);
  int Write(FILE* stream, std::int32_t level = -1) const;
  void Read(kvn::styles::RecordReader& in);
  void Write(kvn::styles::RecordWriter& out, std::int32_t level = -1) const;
  bool jwrite(cKVNobject& owner, JOURNAL_OPERATIONS op) const;
  bool jread(cKVNobject& owner, JOURNAL_OPERATIONS& op);

 private:
  CAttributeID<CShadow> m_shadow;
  CAttributeID<tagLOGFONTA> m_greaterFont;
  CAttributeID<tagLOGFONTA> m_lesserFont;
  CAttributeID<unsigned long> m_greaterColor;
  CAttributeID<unsigned long> m_lesserColor;
  std::uint32_t m_borders = 0;
  bool m_vertical = false;
};
