#pragma once
// One list of a record type's fields drives both its writer and its reader:
// a record's fields are named once, in a function that hands each member of
// the object to a RecordFieldMap with its field id, and the map either
// fills the working record from the member (writing) or sets the member
// from the record read (reading).
//
// Pooled members are stored as file ids: writing numbers the value by the
// save's numbering of its pool, reading turns the file id back into a value
// through the read's id map (a file id outside the map gives no value). A
// field that the file's records of the type do not store leaves the member
// as it is, so readers start from a default object and older files keep the
// defaults of what they lack.
#include <cstdint>
#include <type_traits>

#include "kvnlib/base/BINDING_OBJ.h"
#include "kvnlib/base/PageBounds.h"
#include "kvnlib/datafile/CKVNDataFile.h"
#include "kvnlib/datafile/RecordFields.h"
#include "kvnlib/records/CBindingObjField.h"

namespace kvn::datafile {

class RecordFieldMap {
 public:
  RecordFieldMap(CKVNDataFile& file, CDataRecord& record, bool writing)
      : m_file(file), m_record(record), m_writing(writing), m_version(file.GetFileVersion()) {}

  bool Writing() const { return m_writing; }
  std::uint32_t Version() const { return m_version; }
  // Whether a read takes the field: the file stores it and its version is
  // at least `from`.
  bool Takes(std::uint32_t id, std::uint32_t from = 0) const {
    return !m_writing && m_record.IsFieldStored(id) && m_version >= from;
  }

  // A pooled member reached through the object's getter and setter.
  template <class T, class Obj, class Base>
  void Pooled(std::uint32_t id, Obj& object, const T* (Base::*get)() const, void (Base::*set)(const T*),
              std::uint32_t from = 0) {
    static_assert(std::is_base_of_v<Base, Obj>);
    if (m_writing) {
      WriteValue(id, (object.*get)());
    } else if (Takes(id, from)) {
      (object.*set)(ReadValue<T>(id).Get());
    }
  }

  // A pooled member reached through two callables: get() gives the value
  // (null for none), set(value) takes it (null clears the member).
  template <class T, class Get, class Set>
  void PooledBy(std::uint32_t id, Get&& get, Set&& set, std::uint32_t from = 0) {
    if (m_writing) {
      WriteValue<T>(id, get());
    } else if (Takes(id, from)) {
      set(ReadValue<T>(id).Get());
    }
  }

  // A placement (rectangle and flags). A stored rectangle that is not
  // finite or lies off any page leaves the member as it is.
  void Binding(std::uint32_t id, BINDING_OBJ& object, std::uint32_t from = 0) {
    if (m_writing) {
      if (auto* field = m_record.GetValue<CBindingObjField>(id)) field->m_object = object;
    } else if (Takes(id, from)) {
      if (const auto* field = m_record.GetValue<CBindingObjField>(id); field && Placeable(field->m_object))
        object = field->m_object;
    }
  }
  // The rectangle of a placement whose coordinates are all finite and
  // within a page's reach.
  static bool Placeable(const CTRect<double>& r) {
    constexpr double kFarthest = kvn::kFarthestInches;
    for (double v : {r.left, r.top, r.right, r.bottom})
      if (!(v >= -kFarthest && v <= kFarthest)) return false;
    return true;
  }

  // The file id of a pooled value into the field (null: -1).
  template <class T>
  void WriteValue(std::uint32_t id, const T* value) {
    SetNumber<std::int32_t>(m_record, id, FileIdOf(value));
  }
  // The value the field's file id names; empty when the field is not stored
  // or the file id lies outside the map.
  template <class T>
  CAttributeID<T> ReadValue(std::uint32_t id, std::uint32_t from = 0) const {
    if (!Takes(id, from)) return {};
    return MapOf(static_cast<const T*>(nullptr)).Get(GetNumber<std::int32_t>(m_record, id, -1));
  }

  // A plain member copied as the field's stored type S.
  template <class S, class V>
  void Plain(std::uint32_t id, V& value, std::uint32_t from = 0) {
    if (m_writing) {
      SetNumber<S>(m_record, id, static_cast<S>(value));
    } else if (Takes(id, from)) {
      value = static_cast<V>(GetNumber<S>(m_record, id, static_cast<S>(value)));
    }
  }
  // A double that must be finite when read (else the member stays).
  void Finite(std::uint32_t id, double& value) {
    Plain<double>(id, value);
    if (!m_writing) value = FiniteOr(value, 0.0);
  }

 private:
  std::int32_t FileIdOf(const unsigned long* v) { return m_file.Numbering().colors.FileIdOfItem(v); }
  std::int32_t FileIdOf(const CPenStyle* v) { return m_file.Numbering().pens.FileIdOfItem(v); }
  std::int32_t FileIdOf(const NODE_TYPE* v) { return m_file.Numbering().nodeTypes.FileIdOfItem(v); }
  std::int32_t FileIdOf(const unsigned int* v) { return m_file.Numbering().uints.FileIdOfItem(v); }
  std::int32_t FileIdOf(const LOGFONTA* v) { return m_file.Numbering().fonts.FileIdOfItem(v); }
  std::int32_t FileIdOf(const CFillStyle* v) { return m_file.Numbering().fills.FileIdOfItem(v); }
  std::int32_t FileIdOf(const CShadow* v) { return m_file.Numbering().shadows.FileIdOfItem(v); }
  std::int32_t FileIdOf(const CFlagEventShape* v) { return m_file.Numbering().flagShapes.FileIdOfItem(v); }
  std::int32_t FileIdOf(const CConnectorShape* v) { return m_file.Numbering().connectorShapes.FileIdOfItem(v); }

  const CIDMap<unsigned long>& MapOf(const unsigned long*) const { return m_file.m_colourMap; }
  const CIDMap<CPenStyle>& MapOf(const CPenStyle*) const { return m_file.m_penMap; }
  const CIDMap<NODE_TYPE>& MapOf(const NODE_TYPE*) const { return m_file.m_nodeTypeMap; }
  const CIDMap<unsigned int>& MapOf(const unsigned int*) const { return m_file.m_uintMap; }
  const CIDMap<LOGFONTA>& MapOf(const LOGFONTA*) const { return m_file.m_fontMap; }
  const CIDMap<CFillStyle>& MapOf(const CFillStyle*) const { return m_file.m_fillMap; }
  const CIDMap<CShadow>& MapOf(const CShadow*) const { return m_file.m_shadowMap; }
  const CIDMap<CFlagEventShape>& MapOf(const CFlagEventShape*) const { return m_file.m_flagShapeMap; }
  const CIDMap<CConnectorShape>& MapOf(const CConnectorShape*) const { return m_file.m_connectorShapeMap; }

  CKVNDataFile& m_file;
  CDataRecord& m_record;
  bool m_writing;
  std::uint32_t m_version;
};

}  // namespace kvn::datafile
