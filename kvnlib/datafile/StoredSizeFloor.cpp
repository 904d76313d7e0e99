// Installs in the importer the least number of bytes an event takes in a
// timeline data file, and the size a data file can hold, so that an import
// that could never be saved stops early. Every event is stored as its
// event record, its date-time record, one field value record per field of
// the schema (with the value's text), one chart-set record per chart after
// the first and, for each of those sets whose kind the event already
// holds, the graphic event's records (a bar or chronology event; a flag
// with its connector and two cells); the record sizes are those of the
// working records with empty texts, so the floor never passes what a write
// takes.
#include "kvnlib/datafile/CKVNDataFile.h"
#include "kvnlib/exchange/EventImporter.h"
#include "kvnlib/model/CGraphicEvs.h"
#include "kvnlib/model/cEVENT.h"
#include "kvnlib/records/CDataPool.h"

namespace {

struct FixedSizes {
  std::uint64_t event = 0, dateTime = 0, value = 0, chartSet = 0, bar = 0, flag = 0;
};

const FixedSizes& Sizes() {
  static const FixedSizes sizes = [] {
    FixedSizes s;
    CKVNDataFile file(2);
    auto length = [&file](std::uint16_t type) -> std::uint64_t {
      const CDataRecord* record = file.GetWorkingRecord(type);
      const std::int64_t n = record ? record->StoredLength(CKVNDataFile::kWriteVersion) : 0;
      return n > 0 ? static_cast<std::uint64_t>(n) : 0;
    };
    s.event = length(1);
    s.dateTime = length(1034);
    s.value = length(64);
    s.chartSet = length(42);
    s.bar = length(12);
    s.flag = length(38) + length(37) + 2 * length(39);
    return s;
  }();
  return sizes;
}

std::uint64_t StoredEventFloor(const cEVENT& event, int charts) {
  const FixedSizes& s = Sizes();
  std::uint64_t bytes = s.event + s.dateTime + (charts > 1 ? static_cast<std::uint64_t>(charts - 1) * s.chartSet : 0);
  for (int c = 1; c < charts && c < event.GraphicEventSetCount(); ++c) {
    switch (event.GetGraphicEventSet(c)->GetReportType()) {
      case KvnTypes::KVN_RT_TIMELINE:
      case KvnTypes::KVN_RT_CHRONOLOGY: bytes += s.bar; break;
      case KvnTypes::KVN_RT_FLAG_CHART:
      case KvnTypes::KVN_RT_VERTICAL_CHART: bytes += s.flag; break;
      default: break;
    }
  }
  for (const CEventFieldValue& value : event.Fields()) bytes += s.value + value.Value().size();
  return bytes;
}

const bool kInstalled = [] {
  EventImporter::SetStoredSizeLimit(&StoredEventFloor, CDataPool::kMaxOffset);
  return true;
}();

}  // namespace
