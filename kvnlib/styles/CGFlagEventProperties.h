#pragma once
// The pooled look a flag event adds to its cells: a drop shadow and the
// flag shape (head and body outlines).
//
// Record (little-endian): presence byte and 24-byte shadow, presence byte
// and flag shape record (version 1: 11 bytes; version 0: 10 bytes), each
// read when its byte is not 0. The old form, read only on request, starts
// with two more optional 32-byte blocks that are skipped, and always
// carries the version-0 shape.
#include <cstdint>
#include <cstdio>

#include "kvnlib/styles/CGAnnotationProperties.h"

class CGFlagEventProperties : public CShadowProperty {
 public:
  CGFlagEventProperties() = default;
  CGFlagEventProperties(const CGFlagEventProperties&) = default;
  CGFlagEventProperties& operator=(const CGFlagEventProperties&) = default;
  ~CGFlagEventProperties() override = default;

  virtual void SetShape(const CFlagEventShape* shape);
  virtual const CFlagEventShape* GetShape() const { return m_shape.Get(); }
  // Releases shadow and shape.
  virtual void Clear();

  // The shape ids by id order, then the shadows.
  int Compare(const CGFlagEventProperties& other) const;
  bool operator==(const CGFlagEventProperties& other) const { return Compare(other) == 0; }
  bool operator!=(const CGFlagEventProperties& other) const { return Compare(other) != 0; }
  bool operator<(const CGFlagEventProperties& other) const { return Compare(other) < 0; }
  bool operator>(const CGFlagEventProperties& other) const { return Compare(other) > 0; }

  // A failed read (CReadWriteException) changes nothing.
  void Read(kvn::styles::RecordReader& in, bool oldForm = false, std::int32_t shapeVersion = 1);
  void Write(kvn::styles::RecordWriter& out) const;
  int Read(FILE* stream, bool oldForm = false, std::int32_t shapeVersion = 1);
  int Write(FILE* stream) const;
  bool jwrite(cKVNobject& owner, JOURNAL_OPERATIONS op) const;
  bool jread(cKVNobject& owner, JOURNAL_OPERATIONS& op);

 private:
  CAttributeID<CFlagEventShape> m_shape;
};
