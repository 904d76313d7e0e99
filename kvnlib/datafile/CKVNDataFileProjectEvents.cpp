// The project events of every event (record type 1027): how the event is
// drawn in each project chart from position 1 on, its bar on the timescale
// and its row of the table. One chain per event, anchored in its event
// record, holds one record per project chart in chart order.
#include <memory>
#include <optional>

#include "kvnlib/datafile/CKVNDataFile.h"
#include "kvnlib/datafile/LookRecordWriteCache.h"
#include "kvnlib/records/RecordImageWriter.h"
#include "kvnlib/datafile/GridRowLookFields.h"
#include "kvnlib/datafile/RecordFieldMap.h"
#include "kvnlib/datafile/SharedLooks.h"
#include "kvnlib/model/CGraphicEvs.h"
#include "kvnlib/model/cEVENT.h"
#include "kvnlib/objects/CGProjectEvent.h"

using namespace kvn::datafile;

namespace {

constexpr std::uint16_t kProjectEventType = 1027;
constexpr std::uint32_t kFirstProjectVersion = 372;
// The bar's bounds and the event's place in the rows are kept from 387.
constexpr std::uint32_t kProjectBoundsVersion = 387;
// An event has one project event per project chart: a chain claiming more
// than a document could have charts is damaged, and the records past this
// many are passed over.
constexpr std::size_t kMostProjectEventsPerEvent = 1024;

// The fields of one project event; the bar's shape is applied by the
// caller (it reshapes the node).
void MapProjectEvent(RecordFieldMap& fields, CDataRecord& r, CGProjectEvent& event) {
  CDeviceNode& node = event.bar().Node();
  fields.PooledBy<CFillStyle>(
      648, [&] { return node.GetFill(); }, [&](const CFillStyle* f) { node.SetFill(f, false); });
  fields.PooledBy<unsigned long>(
      649, [&] { return node.GetFgColor(); }, [&](const unsigned long* c) { node.SetFgColor(c); });
  fields.PooledBy<CPenStyle>(650, [&] { return node.GetFgStyle(); }, [&](const CPenStyle* p) { node.SetFgStyle(p); });
  fields.PooledBy<CShadow>(652, [&] { return node.GetShadow(); }, [&](const CShadow* s) { node.SetShadow(s); });
  fields.Binding(726, node, kProjectBoundsVersion);
  int order = event.GetVerticalLayoutOrder();
  fields.Plain<std::int32_t>(727, order, kProjectBoundsVersion);
  if (!fields.Writing()) event.SetVerticalLayoutOrder(order);
  MapGridRowLook(fields, r, event.row().Look(), 653);
}

// A project event read from its record, over a new one.
void ReadProjectRecord(CKVNDataFile& file, CDataRecord& r, CGProjectEvent& event) {
  RecordFieldMap fields(file, r, false);
  MapProjectEvent(fields, r, event);
  if (fields.Takes(651)) {
    // Through the bar, so that the node's outline follows its shape.
    const CAttributeID<NODE_TYPE> shape = fields.ReadValue<NODE_TYPE>(651);
    if (shape.Get())
      event.bar().SetNodeType(*shape.Get());
    else
      event.bar().Node().ClearNodeType();
  }
}

}  // namespace

int CKVNDataFile::WriteProjectEvents(const std::vector<const CGProjectEvent*>& events, std::uint32_t& head) {
  CDataRecord* record = GetWorkingRecord(kProjectEventType);
  if (!m_pool || !record) return -1;
  record->ResetLinks();
  for (std::size_t i = 0; i < events.size(); ++i) {
    auto& event = const_cast<CGProjectEvent&>(*events[i]);
    const bool first = i == 0;
    const CDataRecord* source = record;
    CDataRecord* kept = nullptr;
    const bool shared = m_lookRecords && m_lookRecords->IsShared(&event);
    // A kept record stays as it was filled: it is written from its image.
    if (shared)
      if (const auto* image = m_lookRecords->ImageOf(*m_pool, &event, 0)) {
        if (int result = m_pool->WriteImage(*image, first, first ? &head : nullptr); result != 0) return result;
        continue;
      }
    if (shared) kept = m_lookRecords->Find(&event, 0);
    if (kept) {
      source = kept;
    } else {
      RecordFieldMap fields(*this, *record, true);
      MapProjectEvent(fields, *record, event);
      fields.WriteValue(651, event.bar().Node().GetNodeType());
      if (shared) kept = m_lookRecords->Keep(&event, 0, *record);
      if (kept) source = kept;
    }
    const int result = first ? m_pool->WriteFirst(source, &head) : m_pool->WriteNext(source);
    if (result != 0) return result;
  }
  return 0;
}

int CKVNDataFile::ReadProjectEvents(std::vector<CGProjectEvent>& events, std::uint32_t head) {
  if (!m_pool || GetFileVersion() < kFirstProjectVersion || head == 0 || head == kNoChain) return 0;
  std::vector<CGProjectEvent> read;
  m_pool->ForEachInChain(head, kProjectEventType, [&](CDataRecord& r) {
    read.emplace_back();
    ReadProjectRecord(*this, r, read.back());
    return read.size() < kMostProjectEventsPerEvent;
  });
  events = std::move(read);
  return 0;
}

int CKVNDataFile::WriteEventProjectEvents(cEVENT& event, std::uint32_t& head) {
  // A project event not made yet is stored as a new one would be, without
  // making it in its set; one that shares a look read is stored as that
  // look. Within a save of all graphic events, the stand-ins and the new
  // one are those of the whole save, and their records are filled once.
  std::optional<CGProjectEvent> fresh;
  std::optional<CGraphicEvs::StandIns> ownStandIns;
  CGraphicEvs::StandIns& standIns = m_lookRecords ? m_lookRecords->StandIns() : ownStandIns.emplace();
  const bool keepLooks = m_lookRecords && !kvn::records::RecordImageWriter::Plain();
  std::vector<const CGProjectEvent*> list;
  for (int c = 1; c < event.GraphicEventSetCount(); ++c) {
    CGraphicEvs* set = event.GetGraphicEventSet(c);
    if (!set || set->GetReportType() != KvnTypes::KVN_RT_PROJECT_CHART) continue;
    if (set->IsGevMade()) {
      if (const CGProjectEvent* project = set->PrjEv()) list.push_back(project);
      continue;
    }
    if (set->HasSharedLook()) {
      const CGBaseEvent* look = standIns.For(*set);
      if (!look) continue;
      list.push_back(static_cast<const CGProjectEvent*>(look));
    } else if (m_lookRecords) {
      list.push_back(&m_lookRecords->Fresh());
    } else {
      if (!fresh) fresh.emplace();
      list.push_back(&*fresh);
    }
    if (keepLooks) m_lookRecords->AddShared(list.back());
  }
  return WriteProjectEvents(list, head);
}

int CKVNDataFile::ReadEventProjectEvents(cEVENT& event, std::uint32_t head, ProjectEventLooks& looks) {
  const std::uint32_t v = GetFileVersion();
  if (!m_pool || v < kFirstProjectVersion || head == 0 || head == kNoChain) return 0;
  std::vector<CGraphicEvs*> sets;
  for (int c = 1; c < event.GraphicEventSetCount(); ++c)
    if (CGraphicEvs* set = event.GetGraphicEventSet(c); set && set->GetReportType() == KvnTypes::KVN_RT_PROJECT_CHART)
      sets.push_back(set);
  if (sets.empty()) return 0;
  // The records go to the project sets in chart order. A set not made yet
  // (and untouched) whose record equals an earlier one shares the project
  // event read from it, made in the set when a chart first asks for it.
  std::size_t next = 0;
  m_pool->ForEachInChain(head, kProjectEventType, [&](CDataRecord& r) {
    CGraphicEvs& set = *sets[next++];
    if (set.IsUntouched()) {
      std::shared_ptr<const CGProjectEvent> look = looks.Find({&r}, v);
      if (!look && looks.HasRoom()) {
        auto read = std::make_shared<CGProjectEvent>();
        ReadProjectRecord(*this, r, *read);
        looks.Add({&r}, read);
        look = std::move(read);
      }
      if (look && set.ShareLook(look)) return next < sets.size();
    }
    if (CGProjectEvent* project = set.PrjEv()) {
      CGProjectEvent read;
      ReadProjectRecord(*this, r, read);
      *project = read;
    }
    return next < sets.size();
  });
  return 0;
}
