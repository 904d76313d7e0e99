// The graphic events of every event in the charts from position 1 on, by
// kind: flag events (record type 38, each with its connector, 37, and its
// head and body cells, 39), bar and chronology events (12); four chains per
// event anchored in its event record. A set takes the next graphic event
// of its kind from its event's chains, so the chains hold one record per
// set of that kind, in chart order.
#include <memory>

#include "kvnlib/datafile/CKVNDataFile.h"
#include "kvnlib/datafile/CaptionPartText.h"
#include "kvnlib/datafile/RecordFieldMap.h"
#include "kvnlib/model/CGraphicEvs.h"
#include "kvnlib/model/EVENT_ARRAY.h"
#include "kvnlib/objects/CGEVENT.h"
#include "kvnlib/objects/CGFlagEvent.h"

using namespace kvn::datafile;

namespace {

constexpr std::uint16_t kBarEventType = 12, kConnectorType = 37, kFlagEventType = 38, kCellType = 39;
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

}  // namespace

// ---- bar and chronology events ----

int CKVNDataFile::WriteBarEventChain(const std::vector<CGEVENT*>& events, std::uint32_t& head) {
  CDataRecord* record = GetWorkingRecord(kBarEventType);
  if (!m_pool || !record) return -1;
  record->ResetLinks();
  int result = 0;
  for (std::size_t i = 0; i < events.size(); ++i) {
    CGEVENT& ev = *events[i];
    RecordFieldMap fields(*this, *record, true);
    MapNode(fields, ev.Node(), {202, 14, 17, 0});
    fields.WriteValue(18, ev.Node().GetNodeType());
    MapText(fields, ev.Caption(), 15, 20);
    SetText(*record, 617, CaptionPartsToText(ev.GetCaptionOptions()));
    fields.Binding(99, ev.Node());
    fields.Binding(100, ev.Caption());
    fields.WriteValue(212, ev.GetShadow());
    SetNumber<std::int32_t>(*record, 312, ev.Caption().GetAlignment());
    SetNumber<std::int32_t>(*record, 605, ev.GetTextPos());
    result = i == 0 ? m_pool->WriteFirst(record, &head) : m_pool->WriteNext(record);
  }
  return result;
}

int CKVNDataFile::ReadBarEventChain(std::vector<std::unique_ptr<CGEVENT>>& events, std::uint32_t head) {
  const std::uint32_t v = GetFileVersion();
  if (!m_pool || v < 285 || head == 0 || head == kNoChain) return 0;
  std::vector<std::unique_ptr<CGEVENT>> read;
  m_pool->ForEachInChain(head, kBarEventType, [&](CDataRecord& r) {
    auto ev = std::make_unique<CGEVENT>(nullptr);
    RecordFieldMap fields(*this, r, false);
    CDeviceNode& node = ev->Node();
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
    MapText(fields, ev->Caption(), 15, 0);
    if (fields.Takes(18)) {
      const CAttributeID<NODE_TYPE> shape = fields.ReadValue<NODE_TYPE>(18);
      if (shape.Get())
        ev->SetNodeType(*shape.Get());
      else
        node.ClearNodeType();
    }
    std::vector<FieldPart> parts = ev->GetCaptionOptions();
    ReadCaptionParts(fields, r, 617, 19, parts);
    ev->SetCaptionParts(parts);
    MapText(fields, ev->Caption(), 0, 20);
    fields.Binding(99, node);
    fields.Binding(100, ev->Caption());
    ev->SetShadow(v >= 311 ? fields.ReadValue<CShadow>(212).Get() : nullptr);
    if (v >= 341) {
      ev->Caption().SetAlignment(static_cast<DIRECTION>(GetNumber<std::int32_t>(r, 312, DIR_CENTER)));
    } else {
      const CTRect<double> meet = node.Intersect(ev->Caption());
      ev->Caption().SetAlignment(meet.left >= meet.right && meet.top >= meet.bottom ? DIR_LEFT : DIR_CENTER);
    }
    ev->SetTextPos(v >= 363 ? GetNumber<std::int32_t>(r, 605, 31) : 31);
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
  RecordFieldMap fields(*this, *record, true);
  fields.WriteValue(254, connector.GetOuterPenStyle());
  fields.WriteValue(255, connector.GetInnerPenStyle());
  fields.WriteValue(256, connector.GetOuterPenColor());
  fields.WriteValue(257, connector.GetInnerPenColor());
  fields.WriteValue(258, connector.GetShape());
  return m_pool->WriteFirst(record, &head);
}

int CKVNDataFile::ReadFlagConnector(CConnectorProperties& connector, std::uint32_t head) {
  if (!m_pool || GetFileVersion() <= 328 || head == 0 || head == kNoChain) return 0;
  CDataRecord* r = m_pool->ReadAt(head);
  if (!r || r->GetType() != kConnectorType) return 0;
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
    auto& cell = const_cast<CGFlagCell&>(*cells[i]);
    RecordFieldMap fields(*this, *record, true);
    MapNode(fields, cell.Node(), {269, 270, 271, 0});
    fields.WriteValue(272, cell.Node().GetNodeType());
    fields.Binding(273, cell.Node());
    MapText(fields, cell.Text(), 274, 275);
    fields.Binding(276, cell.Text());
    SetNumber<std::int32_t>(*record, 313, cell.Text().GetAlignment());
    const int result = i == 0 ? m_pool->WriteFirst(record, &head) : m_pool->WriteNext(record);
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

int CKVNDataFile::WriteFlagEvents(const std::vector<CGFlagEvent*>& flags, std::uint32_t& head) {
  std::vector<std::uint32_t> connectors(flags.size(), 0), cells(flags.size(), 0);
  for (std::size_t i = 0; i < flags.size(); ++i)
    if (int result = WriteFlagConnector(flags[i]->GetConnector(), connectors[i]); result != 0) return result;
  for (std::size_t i = 0; i < flags.size(); ++i)
    if (int result = WriteFlagCells({&flags[i]->Head(), &flags[i]->Body()}, cells[i]); result != 0) return result;
  CDataRecord* record = GetWorkingRecord(kFlagEventType);
  if (!m_pool || !record) return -1;
  record->ResetLinks();
  for (std::size_t i = 0; i < flags.size(); ++i) {
    const CGFlagEvent& flag = *flags[i];
    RecordFieldMap fields(*this, *record, true);
    fields.WriteValue(263, flag.GetShape());
    fields.WriteValue(264, flag.GetShadow());
    SetText(*record, 624, CaptionPartsToText(flag.GetHeadCaption()));
    SetText(*record, 625, CaptionPartsToText(flag.GetBodyCaption()));
    SetNumber<std::uint32_t>(*record, 267, cells[i]);
    SetNumber<std::uint32_t>(*record, 268, connectors[i]);
    const int result = i == 0 ? m_pool->WriteFirst(record, &head) : m_pool->WriteNext(record);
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
    RecordFieldMap fields(*this, r, false);
    fields.PooledBy<CFlagEventShape>(
        263, [&] { return flag->GetShape(); }, [&](const CFlagEventShape* s) { flag->SetShape(s); });
    fields.PooledBy<CShadow>(264, [&] { return flag->GetShadow(); }, [&](const CShadow* s) { flag->SetShadow(s); });
    std::vector<FieldPart> head = flag->GetHeadCaption(), body = flag->GetBodyCaption();
    ReadCaptionParts(fields, r, 624, 265, head);
    ReadCaptionParts(fields, r, 625, 266, body);
    flag->SetHeadCaption(head);
    flag->SetBodyCaption(body);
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

int CKVNDataFile::WriteGraphicEvents(EVENT_ARRAY& events, GraphicEventHeads& heads) {
  const auto count = static_cast<std::size_t>(events.Length());
  heads.flag.assign(count, 0);
  heads.bar.assign(count, 0);
  heads.chronology.assign(count, 0);
  heads.project.assign(count, 0);
  std::vector<CGFlagEvent*> flags;
  std::vector<CGEVENT*> bars, chronologies;
  for (std::size_t i = 0; i < count; ++i) {
    cEVENT& event = events[static_cast<int>(i)];
    flags.clear();
    bars.clear();
    chronologies.clear();
    for (int c = 1; c < event.GraphicEventSetCount(); ++c) {
      CGraphicEvs* set = event.GetGraphicEventSet(c);
      if (!set) continue;
      if (auto* flag = set->FlagEv<CGFlagEvent>()) flags.push_back(flag);
      if (auto* bar = set->BarEv<CGEVENT>()) bars.push_back(bar);
      if (auto* chronology = set->ChronEv<CGEVENT>()) chronologies.push_back(chronology);
    }
    if (int result = WriteFlagEvents(flags, heads.flag[i]); result != 0) return result;
    if (int result = WriteBarEventChain(bars, heads.bar[i]); result != 0) return result;
    if (int result = WriteBarEventChain(chronologies, heads.chronology[i]); result != 0) return result;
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
  std::vector<std::unique_ptr<CGFlagEvent>> flags;
  std::vector<std::unique_ptr<CGEVENT>> bars, chronologies;
  for (std::size_t k = 0; k < stored; ++k) {
    cEVENT& event = events[first + static_cast<int>(k)];
    flags.clear();
    bars.clear();
    chronologies.clear();
    if (v < 337) {
      if (int result = ReadBarEventChain(bars, headOf(heads.bar, k)); result != 0) return result;
      if (event.GraphicEventSetCount() != 2 || bars.empty()) continue;
      for (int c = 0; c < event.GraphicEventSetCount(); ++c)
        if (CGEVENT* bar = event.GetGraphicEventSet(c)->BarEv<CGEVENT>()) *bar = *bars.front();
      continue;
    }
    if (v >= 329)
      if (int result = ReadFlagEvents(flags, headOf(heads.flag, k)); result != 0) return result;
    if (int result = ReadBarEventChain(bars, headOf(heads.bar, k)); result != 0) return result;
    if (int result = ReadBarEventChain(chronologies, headOf(heads.chronology, k)); result != 0) return result;
    const bool handChronologies = v != 348 && v != 349;
    std::size_t nextFlag = 0, nextBar = 0, nextChronology = 0;
    for (int c = 1; c < event.GraphicEventSetCount(); ++c) {
      CGraphicEvs* set = event.GetGraphicEventSet(c);
      if (!set) continue;
      if (CGFlagEvent* flag = set->FlagEv<CGFlagEvent>()) {
        if (nextFlag < flags.size()) *flag = *flags[nextFlag++];
      } else if (CGEVENT* bar = set->BarEv<CGEVENT>()) {
        if (nextBar < bars.size()) *bar = *bars[nextBar++];
      } else if (CGEVENT* chronology = set->ChronEv<CGEVENT>()) {
        if (handChronologies && nextChronology < chronologies.size()) *chronology = *chronologies[nextChronology++];
      }
    }
  }
  return 0;
}
