// The document's printer settings: one record (type 18) whose offset the
// header record's field 169 holds, member by member.
#include <cstring>

#include "kvnlib/datafile/CKVNDataFile.h"
#include "platform/win/DEVMODEA.h"
#include "kvnlib/datafile/RecordFields.h"
#include "kvnlib/records/CBlobField.h"

using namespace kvn::datafile;

namespace {

// Copies a DEVMODEA to and from a single record, one field per member, so that the file does not
// depend on the structure's memory layout. Two tables of member pointers drive the runs of equally
// sized members, and both directions walk them with the same field numbers. The document's own
// settings go through the header record, while the Record variants take or return a bare offset,
// so settings can also be anchored elsewhere.
constexpr std::uint16_t kPrinterType = 18;
constexpr std::uint32_t kHeaderField = 169;
constexpr std::uint32_t kFirstVersion = 290;
using Name = CBlobField<unsigned char, 32>;

// The int16 members stored in fields 141 to 153, in this order.
std::int16_t DEVMODEA::* const kShorts[] = {
    &DEVMODEA::dmOrientation, &DEVMODEA::dmPaperSize,    &DEVMODEA::dmPaperLength,   &DEVMODEA::dmPaperWidth,
    &DEVMODEA::dmScale,       &DEVMODEA::dmCopies,       &DEVMODEA::dmDefaultSource, &DEVMODEA::dmPrintQuality,
    &DEVMODEA::dmColor,       &DEVMODEA::dmDuplex,       &DEVMODEA::dmYResolution,   &DEVMODEA::dmTTOption,
    &DEVMODEA::dmCollate};
// The uint32 members stored in fields 156 to 164, in this order.
DWORD DEVMODEA::* const kWords[] = {&DEVMODEA::dmBitsPerPel,      &DEVMODEA::dmPelsWidth, &DEVMODEA::dmPelsHeight,
                                    &DEVMODEA::dmDisplayFlags,    &DEVMODEA::dmDisplayFrequency,
                                    &DEVMODEA::dmICMMethod,       &DEVMODEA::dmICMIntent, &DEVMODEA::dmMediaType,
                                    &DEVMODEA::dmDitherType};

// Copies all 32 bytes, terminated or not; the array reference makes the compiler refuse a buffer
// of another size.
void SetName(CDataRecord& record, std::uint32_t id, const BYTE (&name)[32]) {
  if (auto* field = record.GetValue<Name>(id)) std::memcpy(field->m_data.data(), name, 32);
}

// Leaves the name as it was if the field is missing.
void GetName(const CDataRecord& record, std::uint32_t id, BYTE (&name)[32]) {
  if (const auto* field = record.GetValue<Name>(id)) std::memcpy(name, field->m_data.data(), 32);
}

}  // namespace

// Checks for the header before writing, so no record is stored that nothing could refer to. The
// header field changes only if the write succeeds.
int CKVNDataFile::WritePrinterSettings(const DEVMODEA& settings) {
  CDataRecord* record = GetWorkingRecord(kPrinterType);
  CDataRecord* header = GetHeaderRecord();
  if (!record || !header) return -1;
  record->ResetLinks();
  std::uint32_t offset = 0;
  const int result = WritePrinterSettingsRecord(settings, offset);
  if (result == 0) SetNumber<std::uint32_t>(*header, kHeaderField, offset);
  return result;
}

// Leaves the header alone; the caller must keep the returned offset to find the record again.
int CKVNDataFile::WritePrinterSettingsRecord(const DEVMODEA& settings, std::uint32_t& offset) {
  CDataRecord* record = GetWorkingRecord(kPrinterType);
  if (!record) return -1;
  record->ResetLinks();
  // The table index sets the field number: index 0 is dmOrientation in 141, index 12 is dmCollate
  // in 153. Reordering or inserting entries would change the meaning of existing files.
  for (std::uint32_t i = 0; i < std::size(kShorts); ++i) SetNumber<std::int16_t>(*record, 141 + i, settings.*kShorts[i]);
  SetName(*record, 154, settings.dmFormName);
  SetNumber<std::uint16_t>(*record, 155, settings.dmLogPixels);
  // Same scheme from 156: index 3, dmDisplayFlags, goes to 159.
  for (std::uint32_t i = 0; i < std::size(kWords); ++i) SetNumber<std::uint32_t>(*record, 156 + i, settings.*kWords[i]);
  SetName(*record, 165, settings.dmDeviceName);
  SetNumber<std::uint16_t>(*record, 166, settings.dmSpecVersion);
  SetNumber<std::uint16_t>(*record, 167, settings.dmDriverVersion);
  SetNumber<std::uint32_t>(*record, 168, settings.dmFields);
  return m_pool->WriteFirst(record, &offset);
}

int CKVNDataFile::ReadPrinterSettings(DEVMODEA& settings) {
  CDataRecord* header = GetHeaderRecord();
  if (!header || GetFileVersion() < kFirstVersion) return 0;
  return ReadPrinterSettingsRecord(settings, GetNumber<std::uint32_t>(*header, kHeaderField, kNoChain));
}

// Overlays the stored members on the caller's settings. Members that are not stored, such as
// dmSize and dmDriverExtra, keep their values, so pass in an initialised structure. Returns 0 even
// when no record is found.
int CKVNDataFile::ReadPrinterSettingsRecord(DEVMODEA& settings, std::uint32_t offset) {
  if (!m_pool || GetFileVersion() < kFirstVersion || offset == 0) return 0;
  const CDataRecord* record = m_pool->ReadAtOfType(offset, kPrinterType);
  if (!record) return 0;
  // The current value serves as the fallback, so a missing field changes nothing.
  for (std::uint32_t i = 0; i < std::size(kShorts); ++i)
    settings.*kShorts[i] = GetNumber<std::int16_t>(*record, 141 + i, settings.*kShorts[i]);
  GetName(*record, 154, settings.dmFormName);
  settings.dmLogPixels = GetNumber<std::uint16_t>(*record, 155, settings.dmLogPixels);
  for (std::uint32_t i = 0; i < std::size(kWords); ++i)
    settings.*kWords[i] = GetNumber<std::uint32_t>(*record, 156 + i, settings.*kWords[i]);
  GetName(*record, 165, settings.dmDeviceName);
  settings.dmSpecVersion = GetNumber<std::uint16_t>(*record, 166, settings.dmSpecVersion);
  settings.dmDriverVersion = GetNumber<std::uint16_t>(*record, 167, settings.dmDriverVersion);
  // This mask tells Windows which members are in use, so it has to be restored along with them.
  settings.dmFields = GetNumber<std::uint32_t>(*record, 168, settings.dmFields);
  return 0;
}
