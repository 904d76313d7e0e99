// The graphic events of every event in the charts from position 1 on, by
// kind: flag events (record type 38, each with its connector, 37, and its
// head and body cells, 39), bar and chronology events (12); four chains per
// event anchored in its event record. A set takes the next graphic event
// of its kind from its event's chains, so the chains hold one record per
// set of that kind, in chart order.
#include <algorithm>
#include <array>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>

#include "kvnlib/datafile/CKVNDataFile.h"
#include "kvnlib/datafile/CaptionPartText.h"
#include "kvnlib/datafile/LookRecordWriteCache.h"
#include "kvnlib/datafile/RecordFieldMap.h"
#include "kvnlib/datafile/SharedLooks.h"
#include "kvnlib/model/CGraphicEvs.h"
#include "kvnlib/model/EVENT_ARRAY.h"
#include "kvnlib/objects/CGEVENT.h"
#include "kvnlib/objects/CGFlagEvent.h"
#include "kvnlib/records/CDataPool.h"
#include "kvnlib/records/RecordImageWriter.h"
#include "kvnlib/records/RecordStream.h"

using namespace kvn::datafile;

namespace {

constexpr std::uint16_t kBarEventType = 12, kConnectorType = 37, kFlagEventType = 38, kCellType = 39;
// The fields of a flag's record that hold the heads of its cells' and its
// connector's chains, which say nothing of its look.
constexpr std::uint32_t kFlagCellsField = 267, kFlagConnectorField = 268;
// An event has one graphic event per chart: a chain claiming more than a
// document could have charts is damaged, and the records past this many
// are passed over.
constexpr std::size_t kMostPerEvent = 1024;

struct NodeIds {
  std::uint32_t fill, colour, pen, shape;
};

void MapNode(RecordFieldMap& fields, CDeviceNode& node, const NodeIds& ids, std::uint32_t fillFrom = 0) {
  fields.PooledBy<CFillStyle>(
      ids.fill, [&] { return node.GetFill(); }, [&](const CFillStyle* f) { node.SetFill(f, false); }, fillFrom);
  fields.PooledBy<unsigned long>(
      ids.colour, [&] { return node.GetFgColor(); }, [&](const unsigned long* c) { node.SetFgColor(c); });
  fields.PooledBy<CPenStyle>(ids.pen, [&] { return node.GetFgStyle(); }, [&](const CPenStyle* p) { node.SetFgStyle(p); });
}

void MapText(RecordFieldMap& fields, CDeviceTextProperties& text, std::uint32_t colour, std::uint32_t font) {
  fields.PooledBy<unsigned long>(colour, [&] { return text.GetColor(); }, [&](const unsigned long* c) { text.SetColor(c); });
  fields.PooledBy<LOGFONTA>(font, [&] { return text.GetFont(); }, [&](const LOGFONTA* f) { text.SetFont(f); });
}

// The caption parts of a record: the text form from 383, the named form
// from 371, a pooled caption mask before (a mask the file does not hold
// leaves the parts as they are).
void ReadCaptionParts(RecordFieldMap& fields, CDataRecord& r, std::uint32_t textField, std::uint32_t maskField,
                      std::vector<FieldPart>& parts) {
  const std::uint32_t v = fields.Version();
  if (v >= 383) {
    CaptionPartsFromText(parts, GetText(r, textField));
  } else if (v >= 371) {
    CaptionPartsFromNamedText(parts, GetText(r, textField));
  } else if (const CAttributeID<unsigned int> mask = fields.ReadValue<unsigned int>(maskField); mask.Get()) {
    parts.clear();
    CaptionPartsFromMask(parts, *mask.Get());
  }
}

// The working record of a bar or chronology event from the event's look.
void FillBarRecord(CKVNDataFile& file, CDataRecord& record, CGEVENT& ev) {
  RecordFieldMap fields(file, record, true);
  MapNode(fields, ev.Node(), {202, 14, 17, 0});
  fields.WriteValue(18, ev.Node().GetNodeType());
  MapText(fields, ev.Caption(), 15, 20);
  SetText(record, 617, CaptionPartsToText(ev.GetCaptionOptions()));
  fields.Binding(99, ev.Node());
  fields.Binding(100, ev.Caption());
  fields.WriteValue(212, ev.GetShadow());
  SetNumber<std::int32_t>(record, 312, ev.Caption().GetAlignment());
  SetNumber<std::int32_t>(record, 605, ev.GetTextPos());
}

// A bar or chronology event read from its record, over a new one.
void ReadBarRecord(CKVNDataFile& file, CDataRecord& r, CGEVENT& ev) {
  const std::uint32_t v = file.GetFileVersion();
  RecordFieldMap fields(file, r, false);
  CDeviceNode& node = ev.Node();
  if (v > 305) {
    MapNode(fields, node, {202, 0, 0, 0});
  } else if (const CAttributeID<unsigned long> colour = fields.ReadValue<unsigned long>(13); colour.Get()) {
    CFillStyle solid(*colour.Get());
    solid.SetKind(CFillStyle::SOLID);
    node.SetFill(&solid, false);
  } else {
    node.SetFill(nullptr, false);
  }
  MapNode(fields, node, {0, 14, 17, 0});
  MapText(fields, ev.Caption(), 15, 0);
  if (fields.Takes(18)) {
    const CAttributeID<NODE_TYPE> shape = fields.ReadValue<NODE_TYPE>(18);
    if (shape.Get())
      ev.SetNodeType(*shape.Get());
    else
      node.ClearNodeType();
  }
  std::vector<FieldPart> parts = ev.GetCaptionOptions();
  ReadCaptionParts(fields, r, 617, 19, parts);
  ev.SetCaptionParts(parts);
  MapText(fields, ev.Caption(), 0, 20);
  fields.Binding(99, node);
  fields.Binding(100, ev.Caption());
  ev.SetShadow(v >= 311 ? fields.ReadValue<CShadow>(212).Get() : nullptr);
  if (v >= 341) {
    ev.Caption().SetAlignment(static_cast<DIRECTION>(GetNumber<std::int32_t>(r, 312, DIR_CENTER)));
  } else {
    const CTRect<double> meet = node.Intersect(ev.Caption());
    ev.Caption().SetAlignment(meet.left >= meet.right && meet.top >= meet.bottom ? DIR_LEFT : DIR_CENTER);
  }
  ev.SetTextPos(v >= 363 ? GetNumber<std::int32_t>(r, 605, 31) : 31);
}

void FillConnectorRecord(CKVNDataFile& file, CDataRecord& record, const CConnectorProperties& connector) {
  RecordFieldMap fields(file, record, true);
  fields.WriteValue(254, connector.GetOuterPenStyle());
  fields.WriteValue(255, connector.GetInnerPenStyle());
  fields.WriteValue(256, connector.GetOuterPenColor());
  fields.WriteValue(257, connector.GetInnerPenColor());
  fields.WriteValue(258, connector.GetShape());
}

void FillCellRecord(CKVNDataFile& file, CDataRecord& record, CGFlagCell& cell) {
  RecordFieldMap fields(file, record, true);
  MapNode(fields, cell.Node(), {269, 270, 271, 0});
  fields.WriteValue(272, cell.Node().GetNodeType());
  fields.Binding(273, cell.Node());
  MapText(fields, cell.Text(), 274, 275);
  fields.Binding(276, cell.Text());
  SetNumber<std::int32_t>(record, 313, cell.Text().GetAlignment());
}

// The flag's own record; the heads of its cells and its connector are
// set by the caller.
void FillFlagRecord(CKVNDataFile& file, CDataRecord& record, const CGFlagEvent& flag) {
  RecordFieldMap fields(file, record, true);
  fields.WriteValue(263, flag.GetShape());
  fields.WriteValue(264, flag.GetShadow());
  SetText(record, 624, CaptionPartsToText(flag.GetHeadCaption()));
  SetText(record, 625, CaptionPartsToText(flag.GetBodyCaption()));
}

// A flag event's own record read over a new one (its cells and connector
// are read from their chains).
void ReadFlagRecord(CKVNDataFile& file, CDataRecord& r, CGFlagEvent& flag) {
  RecordFieldMap fields(file, r, false);
  fields.PooledBy<CFlagEventShape>(
      263, [&] { return flag.GetShape(); }, [&](const CFlagEventShape* s) { flag.SetShape(s); });
  fields.PooledBy<CShadow>(264, [&] { return flag.GetShadow(); }, [&](const CShadow* s) { flag.SetShadow(s); });
  std::vector<FieldPart> head = flag.GetHeadCaption(), body = flag.GetBodyCaption();
  ReadCaptionParts(fields, r, 624, 265, head);
  ReadCaptionParts(fields, r, 625, 266, body);
  flag.SetHeadCaption(head);
  flag.SetBodyCaption(body);
}

// The record to write for a graphic event: the record kept for its look
// and slot when the look is shared (filled and kept the first time), else
// the working record, filled.
template <class Fill>
CDataRecord* FilledFromLook(LookRecordWriteCache* cache, const void* look, int slot, CDataRecord& working,
                            Fill&& fill) {
  if (!cache) {
    fill();
    return &working;
  }
  if (CDataRecord* kept = cache->Find(look, slot)) return kept;
  fill();
  if (!cache->IsShared(look)) return &working;
  CDataRecord* kept = cache->Keep(look, slot, working);
  return kept ? kept : &working;
}

// Writes the record of a graphic event of a look that stays as it is while
// the save lasts (bars, flag connectors and cells): a record kept for the
// look is written from its image, else as FilledFromLook gives it. The
// first of a chain gives its offset to *head.
template <class Fill>
int WriteFromLook(CDataPool& pool, LookRecordWriteCache* cache, const void* look, int slot, CDataRecord& working,
                  Fill&& fill, bool first, std::uint32_t* head) {
  if (cache)
    if (const auto* image = cache->ImageOf(pool, look, slot))
      return pool.WriteImage(*image, first, first ? head : nullptr);
  const CDataRecord* source = FilledFromLook(cache, look, slot, working, std::forward<Fill>(fill));
  return first ? pool.WriteFirst(source, head) : pool.WriteNext(source);
}

}  // namespace

// ---- bar and chronology events ----

int CKVNDataFile::WriteBarEventChain(const std::vector<CGEVENT*>& events, std::uint32_t& head) {
  // Mostly one bar of a shared look, whose record is imaged.
  if (LookRecordWriteCache* cache = m_lookRecords.get(); cache && m_pool && events.size() == 1)
    if (const auto* image = cache->ImageOf(*m_pool, events[0], 0)) return m_pool->WriteImage(*image, true, &head);
  CDataRecord* record = GetWorkingRecord(kBarEventType);
  if (!m_pool || !record) return -1;
  if (events.empty()) return 0;
  record->ResetLinks();
  int result = 0;
  for (std::size_t i = 0; i < events.size(); ++i)
    result = WriteFromLook(*m_pool, m_lookRecords.get(), events[i], 0, *record,
                           [&] { FillBarRecord(*this, *record, *events[i]); }, i == 0, &head);
  return result;
}

int CKVNDataFile::ReadBarEventChain(std::vector<std::unique_ptr<CGEVENT>>& events, std::uint32_t head) {
  const std::uint32_t v = GetFileVersion();
  if (!m_pool || v < 285 || head == 0 || head == kNoChain) return 0;
  std::vector<std::unique_ptr<CGEVENT>> read;
  m_pool->ForEachInChain(head, kBarEventType, [&](CDataRecord& r) {
    auto ev = std::make_unique<CGEVENT>(nullptr);
    ReadBarRecord(*this, r, *ev);
    read.push_back(std::move(ev));
    return read.size() < kMostPerEvent;
  });
  events = std::move(read);
  return 0;
}

// ---- flag events ----

int CKVNDataFile::WriteFlagConnector(const CConnectorProperties& connector, std::uint32_t& head) {
  CDataRecord* record = GetWorkingRecord(kConnectorType);
  if (!m_pool || !record) return -1;
  record->ResetLinks();
  FillConnectorRecord(*this, *record, connector);
  return m_pool->WriteFirst(record, &head);
}

int CKVNDataFile::WriteFlagConnectorOf(const CGFlagEvent& flag, std::uint32_t& head) {
  CDataRecord* record = GetWorkingRecord(kConnectorType);
  if (!m_pool || !record) return -1;
  record->ResetLinks();
  return WriteFromLook(*m_pool, m_lookRecords.get(), &flag, 1, *record,
                       [&] { FillConnectorRecord(*this, *record, flag.GetConnector()); }, true, &head);
}

int CKVNDataFile::ReadFlagConnector(CConnectorProperties& connector, std::uint32_t head) {
  if (!m_pool || GetFileVersion() <= 328 || head == 0 || head == kNoChain) return 0;
  CDataRecord* r = m_pool->ReadAtOfType(head, kConnectorType);
  if (!r) return 0;
  RecordFieldMap fields(*this, *r, false);
  fields.Pooled(254, connector, &CConnectorProperties::GetOuterPenStyle, &CConnectorProperties::SetOuterPenStyle);
  fields.Pooled(255, connector, &CConnectorProperties::GetInnerPenStyle, &CConnectorProperties::SetInnerPenStyle);
  fields.Pooled(256, connector, &CConnectorProperties::GetOuterPenColor, &CConnectorProperties::SetOuterPenColor);
  fields.Pooled(257, connector, &CConnectorProperties::GetInnerPenColor, &CConnectorProperties::SetInnerPenColor);
  fields.Pooled(258, connector, &CConnectorProperties::GetShape, &CConnectorProperties::SetShape);
  return 0;
}

int CKVNDataFile::WriteFlagCells(const std::vector<const CGFlagCell*>& cells, std::uint32_t& head) {
  CDataRecord* record = GetWorkingRecord(kCellType);
  if (!m_pool || !record) return -1;
  record->ResetLinks();
  for (std::size_t i = 0; i < cells.size(); ++i) {
    FillCellRecord(*this, *record, const_cast<CGFlagCell&>(*cells[i]));
    const int result = i == 0 ? m_pool->WriteFirst(record, &head) : m_pool->WriteNext(record);
    if (result != 0) return result;
  }
  return 0;
}

int CKVNDataFile::WriteFlagCellsOf(const CGFlagEvent& flag, std::uint32_t& head) {
  CDataRecord* record = GetWorkingRecord(kCellType);
  if (!m_pool || !record) return -1;
  record->ResetLinks();
  auto& owner = const_cast<CGFlagEvent&>(flag);
  CGFlagCell* cells[] = {&owner.Head(), &owner.Body()};
  for (int i = 0; i < 2; ++i) {
    const int result = WriteFromLook(*m_pool, m_lookRecords.get(), &flag, 2 + i, *record,
                                     [&] { FillCellRecord(*this, *record, *cells[i]); }, i == 0, &head);
    if (result != 0) return result;
  }
  return 0;
}

int CKVNDataFile::ReadFlagCells(std::vector<CGFlagCell>& cells, std::uint32_t head) {
  cells.clear();
  const std::uint32_t v = GetFileVersion();
  if (!m_pool || v <= 328 || head == 0 || head == kNoChain) return 0;
  m_pool->ForEachInChain(head, kCellType, [&](CDataRecord& r) {
    CGFlagCell cell;
    RecordFieldMap fields(*this, r, false);
    MapNode(fields, cell.Node(), {269, 270, 271, 0});
    if (fields.Takes(272)) {
      const CAttributeID<NODE_TYPE> shape = fields.ReadValue<NODE_TYPE>(272);
      if (shape.Get())
        cell.Node().SetNodeType(*shape.Get());
      else
        cell.Node().ClearNodeType();
    }
    fields.Binding(273, cell.Node());
    MapText(fields, cell.Text(), 274, 275);
    fields.Binding(276, cell.Text());
    DIRECTION alignment = DIR_NONE;
    if (v >= 341) {
      cell.Text().SetAlignment(static_cast<DIRECTION>(GetNumber<std::int32_t>(r, 313, 0)));
      cell.Text().FixAlignment();
      alignment = cell.Text().GetAlignment();
    }
    cell.Text().SetAlignment(alignment == DIR_NONE ? DIR_CENTER : alignment);
    cells.push_back(cell);
    return cells.size() < kMostPerEvent;
  });
  return 0;
}

namespace {

// An event has one flag per flag chart, mostly a few.
constexpr std::size_t kFewFlags = 8;

// The images of the four records of a flag of a shared look (slots 1 to
// 4), once all are made.
struct FlagImages {
  const kvn::records::RecordImageWriter::Image *connector, *head, *body;
  LookRecordWriteCache::PatchedImage* flag;
};

bool ImagesOfFlag(LookRecordWriteCache& cache, CDataPool& pool, const CGFlagEvent* look, FlagImages& images) {
  images.connector = cache.ImageOf(pool, look, 1);
  images.head = images.connector ? cache.ImageOf(pool, look, 2) : nullptr;
  images.body = images.head ? cache.ImageOf(pool, look, 3) : nullptr;
  images.flag = images.body ? cache.ImageToPatch(pool, look, 4, {kFlagCellsField, kFlagConnectorField}) : nullptr;
  return images.flag != nullptr;
}

// Writes the flags' records from their images, in the order the record
// by record way writes them: the connectors, the cells, then the flags
// with the heads of their connectors' and cells' chains put in.
int WriteFlagImages(CDataPool& pool, const FlagImages* flags, std::size_t count, std::uint32_t& head) {
  std::array<std::uint32_t, kFewFlags> connectors{}, cells{};
  for (std::size_t i = 0; i < count; ++i)
    if (int result = pool.WriteImage(*flags[i].connector, true, &connectors[i]); result != 0) return result;
  for (std::size_t i = 0; i < count; ++i) {
    if (int result = pool.WriteImage(*flags[i].head, true, &cells[i]); result != 0) return result;
    if (int result = pool.WriteImage(*flags[i].body, false); result != 0) return result;
  }
  for (std::size_t i = 0; i < count; ++i) {
    LookRecordWriteCache::PatchedImage& flag = *flags[i].flag;
    kvn::records::EncodeLE(cells[i], flag.image.bytes.data() + flag.valueAt[0]);
    kvn::records::EncodeLE(connectors[i], flag.image.bytes.data() + flag.valueAt[1]);
    if (int result = pool.WriteImage(flag.image, i == 0, i == 0 ? &head : nullptr); result != 0) return result;
  }
  return 0;
}

}  // namespace

int CKVNDataFile::WriteFlagEvents(const std::vector<CGFlagEvent*>& flags, std::uint32_t& head) {
  LookRecordWriteCache* cache = m_lookRecords.get();
  if (cache && m_pool && !flags.empty() && flags.size() <= kFewFlags) {
    std::array<FlagImages, kFewFlags> images;
    std::size_t ready = 0;
    while (ready < flags.size() && ImagesOfFlag(*cache, *m_pool, flags[ready], images[ready])) ++ready;
    if (ready == flags.size()) return WriteFlagImages(*m_pool, images.data(), ready, head);
  }
  // The heads of each flag's connector and cells.
  std::array<std::uint32_t, 2 * kFewFlags> few{};
  std::vector<std::uint32_t> many;
  if (flags.size() > kFewFlags) many.assign(2 * flags.size(), 0);
  std::uint32_t* const connectors = flags.size() > kFewFlags ? many.data() : few.data();
  std::uint32_t* const cells = connectors + flags.size();
  for (std::size_t i = 0; i < flags.size(); ++i)
    if (int result = WriteFlagConnectorOf(*flags[i], connectors[i]); result != 0) return result;
  for (std::size_t i = 0; i < flags.size(); ++i)
    if (int result = WriteFlagCellsOf(*flags[i], cells[i]); result != 0) return result;
  CDataRecord* record = GetWorkingRecord(kFlagEventType);
  if (!m_pool || !record) return -1;
  record->ResetLinks();
  // The chain heads differ from flag to flag: a record kept for the look
  // is written from its image with them put in, else they are set after
  // the look's fields.
  auto writePatched = [&](std::size_t i) -> std::optional<int> {
    auto* patched = cache ? cache->ImageToPatch(*m_pool, flags[i], 4, {kFlagCellsField, kFlagConnectorField}) : nullptr;
    if (!patched) return std::nullopt;
    unsigned char* bytes = patched->image.bytes.data();
    kvn::records::EncodeLE(cells[i], bytes + patched->valueAt[0]);
    kvn::records::EncodeLE(connectors[i], bytes + patched->valueAt[1]);
    return m_pool->WriteImage(patched->image, i == 0, i == 0 ? &head : nullptr);
  };
  for (std::size_t i = 0; i < flags.size(); ++i) {
    const bool first = i == 0;
    if (const std::optional<int> result = writePatched(i)) {
      if (*result != 0) return *result;
      continue;
    }
    CDataRecord* source =
        FilledFromLook(cache, flags[i], 4, *record, [&] { FillFlagRecord(*this, *record, *flags[i]); });
    if (source != record)
      if (const std::optional<int> result = writePatched(i)) {
        if (*result != 0) return *result;
        continue;
      }
    SetNumber<std::uint32_t>(*source, kFlagCellsField, cells[i]);
    SetNumber<std::uint32_t>(*source, kFlagConnectorField, connectors[i]);
    const int result = first ? m_pool->WriteFirst(source, &head) : m_pool->WriteNext(source);
    if (result != 0) return result;
  }
  return 0;
}

int CKVNDataFile::ReadFlagEvents(std::vector<std::unique_ptr<CGFlagEvent>>& flags, std::uint32_t head) {
  flags.clear();
  const std::uint32_t v = GetFileVersion();
  if (!m_pool || v < 329 || head == 0 || head == kNoChain) return 0;
  std::vector<std::uint32_t> cellHeads, connectorHeads;
  m_pool->ForEachInChain(head, kFlagEventType, [&](CDataRecord& r) {
    auto flag = std::make_unique<CGFlagEvent>(nullptr);
    ReadFlagRecord(*this, r, *flag);
    cellHeads.push_back(GetNumber<std::uint32_t>(r, 267, 0));
    connectorHeads.push_back(GetNumber<std::uint32_t>(r, 268, 0));
    flags.push_back(std::move(flag));
    return flags.size() < kMostPerEvent;
  });
  for (std::size_t i = 0; i < flags.size(); ++i)
    if (int result = ReadFlagConnector(flags[i]->GetConnector(), connectorHeads[i]); result != 0) return result;
  std::vector<CGFlagCell> cells;
  for (std::size_t i = 0; i < flags.size(); ++i) {
    if (int result = ReadFlagCells(cells, cellHeads[i]); result != 0) return result;
    if (cells.size() != 2) continue;  // the flag keeps the cells it was made with
    flags[i]->Head() = cells[0];
    flags[i]->Body() = cells[1];
  }
  return 0;
}

// ---- the hand-out to the sets ----

namespace {

bool IsFlagKind(KvnTypes::KVN_REPORT_TYPES kind) {
  return kind == KvnTypes::KVN_RT_FLAG_CHART || kind == KvnTypes::KVN_RT_VERTICAL_CHART;
}

// The bar or chronology event of a set; the set's graphic event is made.
CGEVENT* BarOf(CGraphicEvs& set) {
  CGEVENT* bar = set.BarEv<CGEVENT>();
  return bar ? bar : set.ChronEv<CGEVENT>();
}

// Whether a look read may stay unmade in its sets: code that passes over
// graphic events not made (finding the first shown flag, replacing picture
// fills, clearing dirty marks) takes them for new ones, which are hidden
// and hold no picture. Other looks are made in their sets.
bool LookFillIsPicture(const CFillStyle* fill) { return fill && fill->GetKind() == CFillStyle::IMAGE; }
bool MayShare(const CGEVENT& bar) {
  return !bar.isVisible() && !LookFillIsPicture(bar.GetHeadFill()) && !LookFillIsPicture(bar.Node().GetFill());
}
bool MayShare(const CGFlagEvent& flag) { return !flag.isVisible(); }

using BarLooks = SharedLooks<CGEVENT, 1>;
using FlagLooks = SharedLooks<CGFlagEvent, 4>;

// Hands a chain's bar (or chronology) events to the sets, in order. A set
// whose graphic event is not made yet (and untouched) shares the look of
// earlier equal records.
void ReadBarsInto(CKVNDataFile& file, const std::vector<CGraphicEvs*>& sets, std::uint32_t head, BarLooks& looks) {
  CDataPool* pool = file.GetPool();
  const std::uint32_t v = file.GetFileVersion();
  if (sets.empty() || !pool || v < 285 || head == 0 || head == kNoChain) return;
  std::size_t next = 0;
  pool->ForEachInChain(head, kBarEventType, [&](CDataRecord& r) {
    CGraphicEvs& set = *sets[next++];
    if (set.IsUntouched()) {
      std::shared_ptr<const CGEVENT> look = looks.FindMarked({&r}, {pool->ValuesMark(kBarEventType)}, v);
      if (!look && looks.HasRoom()) {
        auto read = std::make_shared<CGEVENT>(nullptr);
        ReadBarRecord(file, r, *read);
        if (!MayShare(*read)) {
          if (CGEVENT* bar = BarOf(set)) *bar = *read;
          return next < sets.size();
        }
        looks.Add({&r}, read);
        look = std::move(read);
      }
      if (look && set.ShareLook(look)) return next < sets.size();
    }
    CGEVENT read(nullptr);
    ReadBarRecord(file, r, read);
    if (CGEVENT* bar = BarOf(set)) *bar = read;
    return next < sets.size();
  });
}

// A flag event read from its record, its connector's and its cells'.
int ReadWholeFlag(CKVNDataFile& file, CDataRecord& r, std::uint32_t connector, std::uint32_t cells,
                  CGFlagEvent& flag, std::vector<CGFlagCell>& scratch) {
  ReadFlagRecord(file, r, flag);
  if (int result = file.ReadFlagConnector(flag.GetConnector(), connector); result != 0) return result;
  if (int result = file.ReadFlagCells(scratch, cells); result != 0) return result;
  if (scratch.size() == 2) {  // else the flag keeps the cells it was made with
    flag.Head() = scratch[0];
    flag.Body() = scratch[1];
  }
  return 0;
}

// Working copies of the four records of one flag event.
struct FlagRecords {
  std::unique_ptr<CDataRecord> flag, connector, head, body;

  // Copies the records of the flag whose own record is r; false when its
  // connector or cells are not one record and two.
  bool Take(CDataPool& pool, const CDataRecord& r, std::uint32_t connectorAt, std::uint32_t cellsAt) {
    Copy(flag, r);
    if (connectorAt == 0 || connectorAt == kNoChain) return false;
    const CDataRecord* c = pool.ReadAtOfType(connectorAt, kConnectorType);
    if (!c) return false;
    Copy(connector, *c);
    if (cellsAt == 0 || cellsAt == kNoChain) return false;
    int count = 0;
    pool.ForEachInChain(cellsAt, kCellType, [&](CDataRecord& cell) {
      if (count < 2) Copy(count == 0 ? head : body, cell);
      return ++count <= 2;
    });
    return count == 2;
  }
  FlagLooks::Records All() const { return {flag.get(), connector.get(), head.get(), body.get()}; }

 private:
  static void Copy(std::unique_ptr<CDataRecord>& to, const CDataRecord& from) {
    if (to)
      *to = from;
    else
      to = std::make_unique<CDataRecord>(from);
  }
};

// Whether the flag whose own record is r has one connector record and two
// cells; the looks whose four records equal them stay in candidates. The
// records are compared where the pool reads them, one at a time.
bool WholeFlagRecords(CDataPool& pool, std::uint32_t v, const CDataRecord& r, std::uint32_t connectorAt,
                      std::uint32_t cellsAt, FlagLooks& looks, unsigned& candidates) {
  const std::initializer_list<std::uint32_t> except{kFlagCellsField, kFlagConnectorField};
  candidates = looks.AllCandidates();
  looks.KeepMarked(candidates, 0, r, pool.ValuesMark(kFlagEventType), v, except);
  if (connectorAt == 0 || connectorAt == kNoChain) return false;
  const CDataRecord* c = pool.ReadAtOfType(connectorAt, kConnectorType);
  if (!c) return false;
  looks.KeepMarked(candidates, 1, *c, pool.ValuesMark(kConnectorType), v, except);
  if (cellsAt == 0 || cellsAt == kNoChain) return false;
  int count = 0;
  pool.ForEachInChain(cellsAt, kCellType, [&](CDataRecord& cell) {
    if (count < 2)
      looks.KeepMarked(candidates, 2 + static_cast<std::size_t>(count), cell, pool.ValuesMark(kCellType), v, except);
    return ++count <= 2;
  });
  return count == 2;
}

// Where a flag's own record lies and the heads of its cells' and its
// connector's chains.
struct StoredFlag {
  std::uint32_t at, cells, connector;
};

// Hands a chain's flag events (with their connectors and cells) to the
// sets, in order; an untouched set whose flag's four records equal those
// of an earlier one shares its look. `stored` is scratch, kept from event
// to event.
int ReadFlagsInto(CKVNDataFile& file, const std::vector<CGraphicEvs*>& sets, std::uint32_t head, FlagLooks& looks,
                  FlagRecords& records, std::vector<StoredFlag>& stored) {
  CDataPool* pool = file.GetPool();
  const std::uint32_t v = file.GetFileVersion();
  if (sets.empty() || !pool || v < 329 || head == 0 || head == kNoChain) return 0;
  stored.clear();
  CDataRecord* lastRead = nullptr;
  pool->ForEachInChain(head, kFlagEventType, [&](CDataRecord& r) {
    stored.push_back({r.m_ownOffset, GetNumber<std::uint32_t>(r, 267, 0), GetNumber<std::uint32_t>(r, 268, 0)});
    lastRead = &r;
    return stored.size() < sets.size();
  });
  std::vector<CGFlagCell> cells;
  unsigned candidates = 0;
  for (std::size_t i = 0; i < stored.size(); ++i) {
    CGraphicEvs& set = *sets[i];
    // An event's only flag is still in the pool's record of the type, unless
    // a later record of the type was read over it (which then lies at
    // another offset); otherwise the flag's record is read again.
    CDataRecord* r = i == 0 && stored.size() == 1 && lastRead && lastRead->GetType() == kFlagEventType &&
                             lastRead->m_ownOffset == stored[0].at
                         ? lastRead
                         : pool->ReadAt(stored[i].at);
    if (!r || r->GetType() != kFlagEventType) continue;
    if (set.IsUntouched() && WholeFlagRecords(*pool, v, *r, stored[i].connector, stored[i].cells, looks, candidates)) {
      // Where the cells and the connector lie is no part of the look.
      std::shared_ptr<const CGFlagEvent> look = looks.FirstOf(candidates);
      if (!look && looks.HasRoom()) {
        r = pool->ReadAt(stored[i].at);
        if (!r || r->GetType() != kFlagEventType || !records.Take(*pool, *r, stored[i].connector, stored[i].cells))
          continue;
        auto read = std::make_shared<CGFlagEvent>(nullptr);
        if (int result = ReadWholeFlag(file, *records.flag, stored[i].connector, stored[i].cells, *read, cells);
            result != 0)
          return result;
        if (!MayShare(*read)) {
          if (CGFlagEvent* flag = set.FlagEv<CGFlagEvent>()) *flag = *read;
          continue;
        }
        looks.Add(records.All(), read);
        look = std::move(read);
      }
      if (look && set.ShareLook(look)) continue;
    }
    CGFlagEvent read(nullptr);
    r = pool->ReadAt(stored[i].at);
    if (!r || r->GetType() != kFlagEventType) continue;
    if (int result = ReadWholeFlag(file, *r, stored[i].connector, stored[i].cells, read, cells); result != 0)
      return result;
    if (CGFlagEvent* flag = set.FlagEv<CGFlagEvent>()) *flag = read;
  }
  return 0;
}

}  // namespace

int CKVNDataFile::WriteGraphicEvents(EVENT_ARRAY& events, GraphicEventHeads& heads) {
  const auto count = static_cast<std::size_t>(events.Length());
  heads.flag.assign(count, 0);
  heads.bar.assign(count, 0);
  heads.chronology.assign(count, 0);
  heads.project.assign(count, 0);
  std::vector<CGFlagEvent*> flags;
  std::vector<CGEVENT*> bars, chronologies;
  // Sets whose graphic event is not made are written as it would be made,
  // without making it; the records of such looks, which many events share,
  // are filled once.
  struct Scope {
    std::unique_ptr<LookRecordWriteCache>& cache;
    ~Scope() { cache.reset(); }
  } scope{m_lookRecords};
  m_lookRecords = std::make_unique<LookRecordWriteCache>();
  const bool keepLooks = !kvn::records::RecordImageWriter::Plain();
  CGraphicEvs::StandIns& standIns = m_lookRecords->StandIns();
  for (std::size_t i = 0; i < count; ++i) {
    cEVENT& event = events[static_cast<int>(i)];
    flags.clear();
    bars.clear();
    chronologies.clear();
    bool projects = false;
    for (int c = 1; c < event.GraphicEventSetCount(); ++c) {
      CGraphicEvs* set = event.GetGraphicEventSet(c);
      if (!set) continue;
      if (set->GetReportType() == KvnTypes::KVN_RT_PROJECT_CHART) {
        // Written below, from the event's sets.
        projects = true;
        continue;
      }
      CGBaseEvent* look = standIns.For(*set);
      if (!look) continue;
      const bool shared = keepLooks && !set->IsGevMade();
      const KvnTypes::KVN_REPORT_TYPES kind = set->GetReportType();
      if (IsFlagKind(kind)) flags.push_back(static_cast<CGFlagEvent*>(look));
      if (kind == KvnTypes::KVN_RT_TIMELINE) bars.push_back(static_cast<CGEVENT*>(look));
      if (kind == KvnTypes::KVN_RT_CHRONOLOGY) chronologies.push_back(static_cast<CGEVENT*>(look));
      if (shared && IsFlagKind(kind)) m_lookRecords->AddShared(flags.back());
      if (shared && kind == KvnTypes::KVN_RT_TIMELINE) m_lookRecords->AddShared(bars.back());
      if (shared && kind == KvnTypes::KVN_RT_CHRONOLOGY) m_lookRecords->AddShared(chronologies.back());
    }
    if (int result = WriteFlagEvents(flags, heads.flag[i]); result != 0) return result;
    if (int result = WriteBarEventChain(bars, heads.bar[i]); result != 0) return result;
    if (int result = WriteBarEventChain(chronologies, heads.chronology[i]); result != 0) return result;
    // An event shown in no project chart has no project chain.
    if (!projects) continue;
    if (int result = WriteEventProjectEvents(event, heads.project[i]); result != 0) return result;
  }
  return 0;
}

int CKVNDataFile::ReadGraphicEvents(EVENT_ARRAY& events, const GraphicEventHeads& heads) {
  const std::uint32_t v = GetFileVersion();
  if (v < 285) return 0;
  // An event chain head whose records could not be read left no event.
  if (events.Length() == 0) return -1;
  // The heads belong to the last events of the list, in order.
  const std::size_t stored = heads.bar.size();
  if (stored > static_cast<std::size_t>(events.Length())) return -1;
  const int first = events.Length() - static_cast<int>(stored);
  auto headOf = [](const std::vector<std::uint32_t>& list, std::size_t k) { return k < list.size() ? list[k] : 0u; };
  // The graphic events of a timeline mostly share one look: their records
  // come in runs that differ only in where they lie and, for flags, in the
  // heads of their cells and connector. A record that repeats the one of
  // its type read before keeps that one's values. The readers below only
  // read the records.
  std::optional<CDataPool::RepeatScope> repeats;
  if (m_pool)
    repeats.emplace(*m_pool, std::vector<CDataPool::RepeatedType>{
                                 {kBarEventType, {}},
                                 {kConnectorType, {}},
                                 {kFlagEventType, {kFlagCellsField, kFlagConnectorField}},
                                 {kCellType, {}}});
  // Looks shared by the events whose records are the same.
  BarLooks barLooks;
  FlagLooks flagLooks;
  ProjectEventLooks projectLooks;
  FlagRecords flagRecords;
  std::vector<StoredFlag> storedFlags;
  std::vector<std::unique_ptr<CGEVENT>> bars;
  std::vector<CGraphicEvs*> flagSets, barSets, chronologySets;
  const bool handChronologies = v != 348 && v != 349;
  for (std::size_t k = 0; k < stored; ++k) {
    cEVENT& event = events[first + static_cast<int>(k)];
    if (v < 337) {
      bars.clear();
      if (int result = ReadBarEventChain(bars, headOf(heads.bar, k)); result != 0) return result;
      if (event.GraphicEventSetCount() != 2 || bars.empty()) continue;
      for (int c = 0; c < event.GraphicEventSetCount(); ++c)
        if (CGEVENT* bar = event.GetGraphicEventSet(c)->BarEv<CGEVENT>()) *bar = *bars.front();
      continue;
    }
    flagSets.clear();
    barSets.clear();
    chronologySets.clear();
    for (int c = 1; c < event.GraphicEventSetCount(); ++c) {
      CGraphicEvs* set = event.GetGraphicEventSet(c);
      if (!set) continue;
      const KvnTypes::KVN_REPORT_TYPES kind = set->GetReportType();
      if (IsFlagKind(kind)) flagSets.push_back(set);
      if (kind == KvnTypes::KVN_RT_TIMELINE) barSets.push_back(set);
      if (kind == KvnTypes::KVN_RT_CHRONOLOGY) chronologySets.push_back(set);
    }
    if (int result = ReadFlagsInto(*this, flagSets, headOf(heads.flag, k), flagLooks, flagRecords, storedFlags);
        result != 0)
      return result;
    ReadBarsInto(*this, barSets, headOf(heads.bar, k), barLooks);
    if (handChronologies) ReadBarsInto(*this, chronologySets, headOf(heads.chronology, k), barLooks);
    if (int result = ReadEventProjectEvents(event, headOf(heads.project, k), projectLooks); result != 0) return result;
  }
  return 0;
}
