#pragma once
// A style: the property set of one kind of chart object, a style type
// (0..14, fixed at construction) and two flags, locked (a built-in style the
// user may not edit or delete) and default (the style new objects get).
//
// Style record (little-endian): i32 style type, u32 flags word (bit 31
// locked, bit 30 default, other bits 0 and ignored), then the class data:
// the property set's record, written with the enclosing file's version.
//
// The journal form of a style is its class data written with version -1;
// the pool that journals it adds the flags behind it.
#include <cstdint>
#include <optional>
#include <string>

#include "kvnlib/foundation/ARRAY.h"
#include "kvnlib/base/cKVNobject.h"
#include "kvnlib/styles/CFillStyle.h"
#include "kvnlib/styles/StyleColor.h"
#include "platform/gdiplus/CRect.h"
#include "platform/win/WinTypes.h"

namespace kvn::styles {
class RecordReader;
class RecordWriter;
}  // namespace kvn::styles
namespace kvn::gdi {
class DeviceContext;
}

class CGBaseObjectStyle : public cKVNobject {
 public:
  static constexpr unsigned kTypeCount = 15;

  explicit CGBaseObjectStyle(unsigned type) : m_type(type) {}
  CGBaseObjectStyle(const CGBaseObjectStyle& other) : cKVNobject(), m_type(other.m_type), m_flags(other.m_flags) {}
  // Copies the flags when both styles are of the same type; the type never
  // changes.
  CGBaseObjectStyle& operator=(const CGBaseObjectStyle& other);
  ~CGBaseObjectStyle() override = default;

  using cKVNobject::jread;
  using cKVNobject::jwrite;
  const char* whoAmI() const override { return "CGBaseObjectStyle"; }

  // A new copy of the same class, with the same flags; the caller owns it.
  virtual CGBaseObjectStyle* Copy() const = 0;
  // Takes the other style's property set when the types match; the flags
  // stay. Returns this style.
  virtual CGBaseObjectStyle& CopyData(const CGBaseObjectStyle& other) = 0;
  // 0 equal, -1 less, 1 greater by the property sets; 1 for null or a style
  // of another type.
  virtual int Compare(const CGBaseObjectStyle* other) const = 0;
  // The class data; raise CReadWriteException on a short transfer.
  virtual int Read(kvn::styles::RecordReader& in, int version) = 0;
  virtual int Write(kvn::styles::RecordWriter& out, int version) const = 0;
  // The fills category colouring replaces (SetMapFills from index on;
  // returns the index after the fills taken).
  virtual void GetMapFills(ARRAY<CFillStyle>& fills) const = 0;
  virtual int SetMapFills(const ARRAY<CFillStyle>& fills, int index) = 0;
  // Every fill of the style, in a fixed order; SetFills takes exactly as
  // many back (other counts change nothing).
  virtual void GetFills(ARRAY<CFillStyle>& fills) const = 0;
  virtual void SetFills(const ARRAY<CFillStyle>& fills) = 0;
  // Every attribute the kind of object needs is set.
  virtual bool IsComplete() const = 0;
  // Draws the style's preview (a sample object of its kind) onto the
  // context: preview and clip in device pixels, the sample placed at the
  // context's origin and sized by preview. The style does not change.
  virtual void Draw(kvn::gdi::DeviceContext* dc, const CRect& preview, const CRect& clip) const;
  // The class data inside the owner's open journal record (version -1);
  // never raise: false when it could not be transferred.
  virtual bool jread(cKVNobject& owner, JOURNAL_OPERATIONS& op);
  virtual bool jwrite(cKVNobject& owner, JOURNAL_OPERATIONS op) const;

  unsigned Type() const { return m_type; }
  bool IsLocked() const { return (m_flags & kLocked) != 0; }
  void SetLock(bool locked) { m_flags = locked ? (m_flags | kLocked) : (m_flags & ~kLocked); }
  bool IsDefault() const { return (m_flags & kDefault) != 0; }
  void SetDefault(bool on) { m_flags = on ? (m_flags | kDefault) : (m_flags & ~kDefault); }

  // Same type, flags and data.
  bool operator==(const CGBaseObjectStyle& other) const;
  bool operator!=(const CGBaseObjectStyle& other) const { return !(*this == other); }
  // Type, then unlocked before locked, then the data; the default flag
  // takes no part.
  bool operator<(const CGBaseObjectStyle& other) const;
  bool operator>(const CGBaseObjectStyle& other) const;
  bool operator<=(const CGBaseObjectStyle& other) const { return !(*this > other); }
  bool operator>=(const CGBaseObjectStyle& other) const { return !(*this < other); }

  // The head of a style record: the stored type goes to type (the style's
  // own stays), the flags word sets locked and default. Returns 8.
  int ReadBase(kvn::styles::RecordReader& in, unsigned& type);
  int WriteBase(kvn::styles::RecordWriter& out) const;

 private:
  static constexpr std::uint32_t kLocked = 1;
  static constexpr std::uint32_t kDefault = 2;
  static constexpr std::uint32_t kStoredLocked = 0x80000000u;
  static constexpr std::uint32_t kStoredDefault = 0x40000000u;

  unsigned m_type;
  std::uint32_t m_flags = 0;
};

// "<face> (<height>pt)" for a font, and a copy of it 10 high in sample;
// "(??)" without a font (sample left alone).
std::string BuildSampleText(const LOGFONTA* font, LOGFONTA& sample);
