#pragma once
// The pooled drop shadows of text boxes (CGAnnotationProperties) and of bar
// events (CGEventProperties), mixed into those chart objects.
//
// Records (little-endian):
//   text box:  presence byte, then the 24-byte shadow; read when not 0
//   bar event: a presence byte of an unused int32 (written 0; a value
//              behind a 1 is skipped), then presence byte and shadow, read
//              when the byte is 1
#include <cstdio>

#include "kvnlib/base/KvnTypes.h"
#include "kvnlib/styles/CPools.h"

class cKVNobject;
namespace kvn::styles {
class RecordReader;
class RecordWriter;
}  // namespace kvn::styles

// The shared part: a shadow id compared with CompareShadowIDs.
class CShadowProperty {
 public:
  virtual ~CShadowProperty() = default;
  virtual void SetShadow(const CShadow* shadow);
  virtual const CShadow* GetShadow() const { return m_shadow.Get(); }
  int Compare(const CShadowProperty& other) const;
  bool operator==(const CShadowProperty& other) const { return Compare(other) == 0; }
  bool operator!=(const CShadowProperty& other) const { return Compare(other) != 0; }
  bool operator<(const CShadowProperty& other) const { return Compare(other) < 0; }
  bool operator>(const CShadowProperty& other) const { return Compare(other) > 0; }
  bool operator<=(const CShadowProperty& other) const { return Compare(other) <= 0; }
  bool operator>=(const CShadowProperty& other) const { return Compare(other) >= 0; }

 protected:
  CShadowProperty() = default;
  CShadowProperty(const CShadowProperty&) = default;
  CShadowProperty& operator=(const CShadowProperty&) = default;
  CAttributeID<CShadow> m_shadow;
};

class CGAnnotationProperties : public CShadowProperty {
 public:
  int Read(FILE* stream);
  int Write(FILE* stream) const;
  // A failed read (CReadWriteException) changes nothing.
  void Read(kvn::styles::RecordReader& in);
  void Write(kvn::styles::RecordWriter& out) const;
  bool jwrite(cKVNobject& owner, JOURNAL_OPERATIONS op) const;
  bool jread(cKVNobject& owner, JOURNAL_OPERATIONS& op);
};

class CGEventProperties : public CShadowProperty {
 public:
  CGEventProperties() = default;
  CGEventProperties(const CGEventProperties&) = default;
  CGEventProperties& operator=(const CGEventProperties&) = default;
  ~CGEventProperties() override { Clear(); }
  // Releases the shadow.
  virtual void Clear() { m_shadow.Release(); }

  int Read(FILE* stream);
  int Write(FILE* stream) const;
  void Read(kvn::styles::RecordReader& in);
  void Write(kvn::styles::RecordWriter& out) const;
  bool jwrite(cKVNobject& owner, JOURNAL_OPERATIONS op) const;
  bool jread(cKVNobject& owner, JOURNAL_OPERATIONS& op);
};
