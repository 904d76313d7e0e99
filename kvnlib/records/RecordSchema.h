#pragma once
// The schema of the timeline data file: every record type with its fields
// (id, stored value kind, version range), the type names, and the fields
// that anchor another chain. The tables are read-only data; the templates a
// data file works with are built from them on demand.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class CDataRecordTemplate;
class CFieldData;

// The format version this library writes.
constexpr std::uint32_t kCurrentFileVersion = 408;

// The record type of the header record stored in the file header.
constexpr std::uint16_t kHeaderRecordType = 2;

// How a field's value is stored (the value class that holds it).
enum class FieldKind : std::uint8_t {
  Int32,       // CNumberField<std::int32_t>
  UInt32,      // CNumberField<std::uint32_t>
  Int16,       // CNumberField<std::int16_t>
  UInt16,      // CNumberField<std::uint16_t>
  UInt8,       // CNumberField<std::uint8_t>
  Bool,        // CNumberField<bool>
  Int64,       // CNumberField<std::int64_t>
  Float,       // CNumberField<float>
  Double,      // CNumberField<double>
  Enum,        // an enumeration, stored as CNumberField<std::int32_t>
  Blob32,      // CBlobField<unsigned char, 32>
  Blob128,     // CBlobField<unsigned char, 128>
  Blob256,     // CBlobField<unsigned char, 256>
  Text,        // CMemoField
  Date,        // CDateField
  DateTime,    // CDateTimeField
  BindingObj,  // CBindingObjField
  Image,       // CImageField
  EmbedFile,   // CEmbedFileField
};

// One field of one record type: stored in files whose version v satisfies
// first <= v <= last.
struct FieldDef {
  std::uint16_t type;
  std::uint32_t id;
  FieldKind kind;
  std::uint16_t first;
  std::uint16_t last;
};

struct RecordTypeDef {
  std::uint16_t type;
  const char* name;
};

// A uint32 field of record type `owner` that holds the offset of the first
// record of a chain of type `target` (owner 2: a chain head of the header
// record).
struct ChainLink {
  std::uint16_t owner;
  std::uint32_t field;
  std::uint16_t target;
};

// Every field of every record type, ordered by record type, then field id.
std::span<const FieldDef> RecordSchemaFields();

// The record types in ascending order.
std::span<const RecordTypeDef> RecordSchemaTypes();

// The chain-anchoring fields, ordered by owning type.
std::span<const ChainLink> RecordSchemaChainLinks();

// The record type's name, or nullptr for a number the schema does not use.
const char* RecordTypeName(std::uint16_t type);

// The fields of one record type (empty for an unknown type).
std::span<const FieldDef> RecordTypeFields(std::uint16_t type);

// A new value object of the kind's class, holding the class's unset value.
std::unique_ptr<CFieldData> NewFieldValue(FieldKind kind);

// One template per record type of the schema, in ascending type order (the
// header record's among them).
std::vector<std::unique_ptr<CDataRecordTemplate>> BuildRecordTemplates();

// The same templates built once for the process and never changed: data
// file objects share them.
const std::vector<std::unique_ptr<CDataRecordTemplate>>& RecordSchemaTemplates();
