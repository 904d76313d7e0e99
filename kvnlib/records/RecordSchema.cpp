/*
 * Turns the flat schema tables into lookups and record templates. Both lookups are binary
 * searches, so they depend on the tables staying sorted by record type. BuildRecordTemplates walks
 * the types, takes each one's rows from RecordTypeFields and has NewFieldValue make the value
 * object for each row; RecordSchemaTemplates keeps one such result for sharing.
 */
#include "kvnlib/records/RecordSchema.h"

#include <algorithm>

#include "kvnlib/records/CBindingObjField.h"
#include "kvnlib/records/CBlobField.h"
#include "kvnlib/records/CDataRecordTemplate.h"
#include "kvnlib/records/CDateField.h"
#include "kvnlib/records/CDateTimeField.h"
#include "kvnlib/records/CEmbedFileField.h"
#include "kvnlib/records/CImageField.h"
#include "kvnlib/records/CMemoField.h"
#include "kvnlib/records/CNumberField.h"

const char* RecordTypeName(std::uint16_t type) {
  const auto types = RecordSchemaTypes();
  auto it = std::lower_bound(types.begin(), types.end(), type,
                             [](const RecordTypeDef& def, std::uint16_t t) { return def.type < t; });
  // The search stops at the first type not below the one asked for, which may be a higher one,
  // hence the equality test; the end test must come first.
  return it != types.end() && it->type == type ? it->name : nullptr;
}

std::span<const FieldDef> RecordTypeFields(std::uint16_t type) {
  const auto fields = RecordSchemaFields();
  auto first = std::lower_bound(fields.begin(), fields.end(), type,
                                [](const FieldDef& def, std::uint16_t t) { return def.type < t; });
  // For type 3 the span runs from {3, 8} up to {5, 9}, which is excluded. Type 4 has no rows, so
  // both searches stop at {5, 9} and the span is empty.
  auto last =
      std::upper_bound(first, fields.end(), type, [](std::uint16_t t, const FieldDef& def) { return t < def.type; });
  return {first, last};
}

std::unique_ptr<CFieldData> NewFieldValue(FieldKind kind) {
  switch (kind) {
    case FieldKind::Int32:
    case FieldKind::Enum:
      return std::make_unique<CNumberField<std::int32_t>>();
    case FieldKind::UInt32:
      return std::make_unique<CNumberField<std::uint32_t>>();
    case FieldKind::Int16:
      return std::make_unique<CNumberField<std::int16_t>>();
    case FieldKind::UInt16:
      return std::make_unique<CNumberField<std::uint16_t>>();
    case FieldKind::UInt8:
      return std::make_unique<CNumberField<std::uint8_t>>();
    case FieldKind::Bool:
      return std::make_unique<CNumberField<bool>>();
    case FieldKind::Int64:
      return std::make_unique<CNumberField<std::int64_t>>();
    case FieldKind::Float:
      return std::make_unique<CNumberField<float>>();
    case FieldKind::Double:
      return std::make_unique<CNumberField<double>>();
    case FieldKind::Blob32:
      return std::make_unique<CBlobField<unsigned char, 32>>();
    case FieldKind::Blob128:
      return std::make_unique<CBlobField<unsigned char, 128>>();
    case FieldKind::Blob256:
      return std::make_unique<CBlobField<unsigned char, 256>>();
    case FieldKind::Text:
      return std::make_unique<CMemoField>();
    case FieldKind::Date:
      return std::make_unique<CDateField>();
    case FieldKind::DateTime:
      return std::make_unique<CDateTimeField>();
    case FieldKind::BindingObj:
      return std::make_unique<CBindingObjField>();
    case FieldKind::Image:
      return std::make_unique<CImageField>();
    case FieldKind::EmbedFile:
      return std::make_unique<CEmbedFileField>();
  }
  // Reached only for a value outside the enumeration. A new kind needs its own case, because
  // BuildRecordTemplates dereferences the result unchecked.
  return nullptr;
}

std::vector<std::unique_ptr<CDataRecordTemplate>> BuildRecordTemplates() {
  std::vector<std::unique_ptr<CDataRecordTemplate>> templates;
  for (const RecordTypeDef& type : RecordSchemaTypes()) {
    auto tmpl = std::make_unique<CDataRecordTemplate>(type.type);
    // No version filter here: retired rows such as {1, 1}, last stored in 369, get a field too,
    // with their range passed along.
    for (const FieldDef& def : RecordTypeFields(type.type)) {
      std::unique_ptr<CFieldData> value = NewFieldValue(def.kind);
      tmpl->AddField(__CField(def.first, def.last, def.id, *value));
    }
    templates.push_back(std::move(tmpl));
  }
  return templates;
}

const std::vector<std::unique_ptr<CDataRecordTemplate>>& RecordSchemaTemplates() {
  // Built on the first call; the language makes concurrent first calls wait. The const covers the
  // vector, not the templates its pointers reach, so callers must leave those unchanged.
  static const std::vector<std::unique_ptr<CDataRecordTemplate>> templates = BuildRecordTemplates();
  return templates;
}
