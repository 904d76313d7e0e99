// The sub-records of an event and the document's field schema: field
// descriptions (record type 57), field values (64), attachments (20) and
// the per-chart display settings of the event's graphic event sets (42).
#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>
#include <utility>

#include "kvnlib/datafile/CKVNDataFile.h"
#include "kvnlib/datafile/RecordFields.h"
#include "kvnlib/model/CAttachment.h"
#include "kvnlib/model/CEventRecord.h"
#include "kvnlib/model/CEventRecordDesc.h"
#include "kvnlib/model/cEVENT.h"
#include "kvnlib/records/RecordReadMode.h"

using namespace kvn::datafile;

namespace {

constexpr std::uint16_t kFieldDescType = 57, kFieldValueType = 64, kAttachmentType = 20, kDisplayType = 42;
// How many fields a read may add to keep values whose field the schema
// lacks; values of further unknown fields are dropped.
constexpr int kMostAddedFields = 64;
// An event has one graphic event set per chart: a display chain claiming
// more than a document could have charts is damaged, and the records past
// this many are passed over (as for the event's other per-chart chains).
constexpr int kMostDisplaySettingsPerEvent = 1024;
// How many read attachments are kept for the next event to reuse.
constexpr std::size_t kKeptAttachmentEntries = 16;

// The fields of a record type written once per element of a list: its
// 32-bit number fields and its text fields.
template <std::size_t Numbers, std::size_t Texts>
struct ValueFields {
  std::array<std::uint32_t, Numbers> numbers;
  std::array<std::uint32_t, Texts> texts;
};

constexpr ValueFields<1, 1> kSchemaFields{{612}, {613}};
constexpr ValueFields<1, 1> kFieldValueFields{{615}, {616}};
constexpr ValueFields<1, 2> kAttachmentFields{{191}, {189, 190}};
constexpr ValueFields<2, 0> kDisplayFields{{576, 598}, {}};
// The images of the event's part records, by kind.
constexpr std::size_t kSchemaImage = 0, kFieldValueImage = 1, kAttachmentImage = 2, kDisplayImage = 3;

// Writes one record of the working record's type per element, each holding
// the values values(element, numbers, texts) gives: the first with
// WriteFirst (its offset into head), the rest with WriteNext. Records go
// from the image when it can serve, else the working record is filled and
// written. Stops at the first failed write.
// The set indices from `first` to before `last`, as a range a loop walks
// (written out: the standard's iota view does not build with every
// compiler the project is built with).
struct EventSetIndices {
  int first, last;
  struct Position {
    int i;
    int operator*() const { return i; }
    Position& operator++() {
      ++i;
      return *this;
    }
    bool operator!=(const Position& other) const { return i != other.i; }
  };
  Position begin() const { return {first}; }
  Position end() const { return {last}; }
};

template <std::size_t Numbers, std::size_t Texts, class Range, class Values>
int WriteValueChain(CDataPool& pool, CDataRecord* record, FilledRecordImage& image,
                    const ValueFields<Numbers, Texts>& fields, const Range& range, std::uint32_t& head,
                    Values&& values) {
  if (!record) return -1;
  const bool imaged = image.Ready(pool, *record, fields.numbers, fields.texts);
  // The working record's values, looked up when a record is first filled
  // (an image is made only of a record that has them all).
  std::array<CNumberField<std::int32_t>*, Numbers> numberValues{};
  std::array<CMemoField*, Texts> textValues{};
  bool found = false;
  auto find = [&] {
    found = true;
    for (std::size_t k = 0; k < Numbers; ++k)
      found = found && (numberValues[k] = record->GetValue<CNumberField<std::int32_t>>(fields.numbers[k]));
    for (std::size_t k = 0; k < Texts; ++k)
      found = found && (textValues[k] = record->GetValue<CMemoField>(fields.texts[k]));
    return found;
  };
  if (!imaged && !find()) return -1;
  head = 0;
  record->ResetLinks();
  std::array<std::int32_t, Numbers> numbers{};
  std::array<std::string_view, Texts> texts{};
  // Records from the image go one after another into the stream's buffer,
  // taken as written at the end (or before a record written otherwise).
  kvn::records::ChainAppender appender(pool, record->GetType());
  bool first = true;
  for (const auto& element : range) {
    values(element, numbers, texts);
    std::uint32_t* const offset = first ? &head : nullptr;
    int result = imaged ? image.Write(appender, first, offset, numbers.data(), texts.data())
                        : FilledRecordImage::kWriteFilled;
    if (result == FilledRecordImage::kWriteFilled) {
      if (!found && !find()) return -1;
      for (std::size_t k = 0; k < Numbers; ++k) numberValues[k]->m_value = numbers[k];
      for (std::size_t k = 0; k < Texts; ++k) textValues[k]->m_text.assign(texts[k].data(), texts[k].size());
      result = first ? pool.WriteFirst(record, offset) : pool.WriteNext(record);
    }
    if (result != 0) return result;
    first = false;
  }
  return 0;
}

}  // namespace

int CKVNDataFile::WriteFieldSchema(const CEventRecordDesc& schema, std::uint32_t& head) {
  head = 0;
  CDataRecord* record = GetWorkingRecord(kFieldDescType);
  if (!record) return -1;
  std::vector<const CEventFieldDesc*> fields;
  for (auto it = schema.Begin(); it != schema.End(); ++it) fields.push_back(*it);
  // The schema leads a save's events: their records' images are made
  // afresh for this file.
  static_assert(std::tuple_size_v<decltype(m_partImages)> == kDisplayImage + 1);
  for (FilledRecordImage& image : m_partImages) image.Forget();
  std::string name;  // a field gives a copy of its name
  return WriteValueChain(*m_pool, record, m_partImages[kSchemaImage], kSchemaFields, fields, head,
                         [&name](const CEventFieldDesc* field, auto& numbers, auto& texts) {
                           numbers[0] = static_cast<std::int32_t>(field->Uid());
                           name = field->GetName();
                           texts[0] = name;
                         });
}

int CKVNDataFile::ReadFieldSchema(CEventRecordDesc& schema, std::uint32_t head) {
  if (!m_pool || GetFileVersion() < 370 || head == 0 || head == kNoChain) return 0;
  schema.Clear();
  m_pool->ForEachInChain(head, kFieldDescType, [&](CDataRecord& r) {
    const std::int32_t stored = GetStoredNumber<std::int32_t>(r, 612, 0);
    // A field without a (positive) id would take the next free one: a
    // different field.
    if (stored <= 0) return true;
    const auto uid = static_cast<std::uint32_t>(stored);
    const CEventFieldDesc field(GetText(r, 613).c_str(), uid);
    schema.Add(field);
    return true;
  });
  return 0;
}

int CKVNDataFile::WriteFieldValues(const CEventRecord& values, std::uint32_t& head) {
  return WriteValueChain(*m_pool, GetWorkingRecord(kFieldValueType), m_partImages[kFieldValueImage],
                         kFieldValueFields, values, head,
                         [](const CEventFieldValue& value, auto& numbers, auto& texts) {
                           numbers[0] = static_cast<std::int32_t>(value.Uid());
                           texts[0] = value.Value();
                         });
}

int CKVNDataFile::ReadFieldValues(CEventRecord& values, std::uint32_t head) {
  if (!m_pool || GetFileVersion() < 370 || head == 0 || head == kNoChain) return 0;
  values.Clear();
  CEventRecordDesc* schema = values.GetEventRecordDesc();
  // Values are stored in ascending field id: each is looked for first
  // where the one before it was set.
  std::size_t next = 0;
  // A value read: its field's id as stored (0 when the record stores none)
  // and its text.
  auto take = [&](std::int32_t stored, std::string_view value) {
    const auto uid = static_cast<std::uint32_t>(stored);
    if (stored <= 0) return true;
    if (values.SetValueInOrder(uid, value, next)) return true;
    // A value of a field the schema lacks is kept under a field made for
    // it, rather than refusing the whole file.
    if (!schema || m_addedFields >= kMostAddedFields) return true;
    char name[32];
    std::snprintf(name, sizeof name, "Field %u", uid);
    if (!schema->Add(CEventFieldDesc(name, uid)) || !values.Exists(uid)) return true;
    ++m_addedFields;
    values.SetValue(uid, value);
    return true;
  };
  using Uid = CNumberField<std::int32_t>;
  // Most records are read where they lie in the read buffer: their id and
  // text are taken from there.
  const CDataRecordTemplate* layout = nullptr;
  std::int32_t uidAt = -1, textAt = -1;
  auto viewed = [&](const CDataRecord&, const kvn::records::RecordView& view) {
    if (layout != m_fieldValueView.Layout()) {
      layout = m_fieldValueView.Layout();
      static constexpr std::uint32_t kFields[] = {615, 616};
      const std::int32_t* at = m_fieldValueView.Positions(kFields);
      uidAt = at[0];
      textAt = at[1];
    }
    const auto uidPos = static_cast<std::size_t>(uidAt), textPos = static_cast<std::size_t>(textAt);
    const std::int32_t stored =
        uidAt >= 0 && view.Stored(uidPos) && view.Holds<Uid>(uidPos) ? view.Number<std::int32_t>(uidPos) : 0;
    if (stored <= 0) return true;
    return take(stored, textAt >= 0 && view.Holds<CMemoField>(textPos) ? view.Text(textPos) : std::string_view());
  };
  // The others are read into one record object whose fields stay where
  // they are: they are looked up once. Whether the file stores the id is
  // asked of each record (one without fields stores none).
  const CDataRecord* known = nullptr;
  const __CField* uidField = nullptr;
  const __CField* textField = nullptr;
  auto read = [&](CDataRecord& r) {
    if (&r != known) {
      known = &r;
      uidField = r.GetField(615);
      textField = r.GetField(616);
    }
    const CFieldData* uidValue = uidField ? uidField->GetValue() : nullptr;
    const bool stores = r.IsFieldStored(615);
    const std::int32_t stored =
        stores && uidValue && typeid(*uidValue) == typeid(Uid) ? static_cast<const Uid*>(uidValue)->m_value : 0;
    if (stored <= 0) return true;
    // The value keeps a copy sized to the text.
    const CFieldData* textValue = textField ? textField->GetValue() : nullptr;
    const auto* text = textValue && typeid(*textValue) == typeid(CMemoField) ? static_cast<const CMemoField*>(textValue)
                                                                             : nullptr;
    return take(stored, text ? std::string_view(text->m_text) : std::string_view());
  };
  m_pool->ForEachInChainViewed(head, kFieldValueType, m_fieldValueView, viewed, read);
  return 0;
}

int CKVNDataFile::WriteAttachments(const ARRAY<CAttachment>& attachments, std::uint32_t& head) {
  return WriteValueChain(*m_pool, GetWorkingRecord(kAttachmentType), m_partImages[kAttachmentImage],
                         kAttachmentFields, attachments, head,
                         [](const CAttachment& attachment, auto& numbers, auto& texts) {
                           numbers[0] = attachment.DocType();
                           texts[0] = attachment.Path();
                           texts[1] = attachment.Nickname();
                         });
}

int CKVNDataFile::ReadAttachments(ARRAY<CAttachment>& attachments, std::uint32_t head) {
  if (!m_pool || GetFileVersion() < 321) return 0;
  // Each record is read into an entry that takes the next id, as a newly
  // made attachment does. The entries themselves are kept between events;
  // their texts move on into the event's list. The plain way (kept for
  // comparison) and lists with their own copy function read into new
  // entries and copy them in.
  const bool copyIn = kvn::records::PlainRecordReads() || attachments.GetCopyFunction();
  std::vector<CAttachment> fresh;
  std::vector<CAttachment>& read = copyIn ? fresh : m_attachmentsRead;
  std::size_t count = 0;
  auto next = [&]() -> CAttachment& {
    if (count == read.size()) {
      ++count;
      return read.emplace_back();
    }
    CAttachment& entry = read[count++];
    entry.copy(cKVNobject(KvnTypes::KVN_ATTACHMENT, true), KEEP_READ_WRITE);
    return entry;
  };
  // Most records are read where they lie in the read buffer; their texts
  // (which end before any NUL, as a record object's do) go straight into
  // the entry.
  const CDataRecordTemplate* layout = nullptr;
  std::int32_t pathAt = -1, nicknameAt = -1, kindAt = -1;
  auto viewed = [&](const CDataRecord&, const kvn::records::RecordView& view) {
    if (layout != m_attachmentView.Layout()) {
      layout = m_attachmentView.Layout();
      static constexpr std::uint32_t kFields[] = {189, 190, 191};
      const std::int32_t* at = m_attachmentView.Positions(kFields);
      pathAt = at[0];
      nicknameAt = at[1];
      kindAt = at[2];
    }
    auto textOf = [&](std::int32_t at) {
      const auto k = static_cast<std::size_t>(at);
      return at >= 0 && view.Holds<CMemoField>(k) ? view.Text(k) : std::string_view();
    };
    CAttachment& attachment = next();
    attachment.SetPath(textOf(pathAt));
    attachment.SetNickname(textOf(nicknameAt));
    const auto kind = static_cast<std::size_t>(kindAt);
    const std::int32_t stored = kindAt >= 0 && view.Stored(kind) && view.Holds<CNumberField<std::int32_t>>(kind)
                                    ? view.Number<std::int32_t>(kind)
                                    : 0;
    attachment.SetDocType(static_cast<CGDocList::DOC_TYPE>(stored));
    return true;
  };
  auto plain = [&](CDataRecord& r) {
    CAttachment& attachment = next();
    const auto* path = r.GetValue<CMemoField>(189);
    const auto* nickname = r.GetValue<CMemoField>(190);
    attachment.SetPath(path ? path->m_text.c_str() : "");
    attachment.SetNickname(nickname ? nickname->m_text.c_str() : "");
    attachment.SetDocType(static_cast<CGDocList::DOC_TYPE>(GetStoredNumber<std::int32_t>(r, 191, 0)));
    return true;
  };
  m_pool->ForEachInChainViewed(head, kAttachmentType, m_attachmentView, viewed, plain);
  const auto compare = attachments.GetCompareFunction();
  attachments.destroy();
  attachments.SetCompareFunction(compare);
  if (count == 0) return 0;
  const int n = static_cast<int>(count);
  // In one block of exactly the attachments read: an event's attachments
  // are stored side by side. The block's own attachments (made as a copy's
  // would be, each taking an id) take each entry's state and texts.
  if (copyIn) {
    attachments.Insert(read.data(), n, 0);
    return 0;
  }
  if (attachments.InsertNULL(-1, n) >= 0)
    for (int i = 0; i < n; ++i) attachments[i] = std::move(read[static_cast<std::size_t>(i)]);
  // An event with very many attachments leaves no more entries behind than
  // ordinary events use.
  if (read.size() > kKeptAttachmentEntries) {
    read.erase(read.begin() + static_cast<std::ptrdiff_t>(kKeptAttachmentEntries), read.end());
    read.shrink_to_fit();
  }
  return 0;
}

int CKVNDataFile::WriteDisplaySettings(const cEVENT& event, std::uint32_t& head) {
  // The sets after the working chart's.
  const EventSetIndices sets{1, std::max(1, event.GraphicEventSetCount())};
  return WriteValueChain(*m_pool, GetWorkingRecord(kDisplayType), m_partImages[kDisplayImage], kDisplayFields, sets,
                         head, [&](int i, auto& numbers, auto&) {
                           const CGraphicEvs* set = event.GetGraphicEventSet(i);
                           numbers[0] = set->GetReportType();
                           numbers[1] = set->GetUseable();
                         });
}

int CKVNDataFile::ReadDisplaySettings(cEVENT& event, std::uint32_t head, bool matched) {
  const std::uint32_t version = GetFileVersion();
  if (!matched) {
    event.DropGraphicEventSets();
    event.AddGraphicEventSet(KvnTypes::KVN_RT_TIMELINE, -1);
    event.SetUseable(0, EV_IS_USEABLE);
  }
  if (!m_pool || version <= 338 || head == 0) return 0;
  int records = 0;
  // The index of the next set read. Matching to the charts keeps each set
  // read at a chart's index (a set of another kind is replaced, keeping
  // its shown state), drops those past the last chart and shows the sets
  // of the charts past the last set read: so only a matched set's state
  // comes from a record.
  int next = 1;
  auto give = [&](KvnTypes::KVN_REPORT_TYPES kind, EV_USEABLE shown) {
    event.SetUseable(matched ? next : event.AddGraphicEventSet(kind, -1), shown);
    ++next;
  };
  // One record's set(s), from the record's numbers: the retired shown flag,
  // the chart kind and whether the event is shown.
  auto add = [&](bool retiredShown, std::int32_t kindNumber, std::int32_t shownNumber) {
    if (version < 348) {
      const EV_USEABLE shown = retiredShown ? EV_IS_USEABLE : EV_NOT_USEABLE;
      give(KvnTypes::KVN_RT_TIMELINE, shown);
      give(KvnTypes::KVN_RT_FLAG_CHART, shown);
    } else {
      const auto kind = static_cast<KvnTypes::KVN_REPORT_TYPES>(kindNumber);
      const bool shown = version >= 360 ? shownNumber != 0 : retiredShown;
      give(kind, shown ? EV_IS_USEABLE : EV_NOT_USEABLE);
    }
    return ++records < kMostDisplaySettingsPerEvent;
  };
  // Most records are read where they lie in the read buffer.
  const CDataRecordTemplate* layout = nullptr;
  std::int32_t retiredAt = -1, kindAt = -1, shownAt = -1;
  auto viewed = [&](const CDataRecord&, const kvn::records::RecordView& view) {
    if (layout != m_displayView.Layout()) {
      layout = m_displayView.Layout();
      static constexpr std::uint32_t kFields[] = {308, 576, 598};
      const std::int32_t* at = m_displayView.Positions(kFields);
      retiredAt = at[0];
      kindAt = at[1];
      shownAt = at[2];
    }
    return add(view.NumberOr<bool>(retiredAt, false), view.NumberOr<std::int32_t>(kindAt, 0),
               view.NumberOr<std::int32_t>(shownAt, 0));
  };
  auto plain = [&](CDataRecord& r) {
    return add(GetNumber<bool>(r, 308, false), GetNumber<std::int32_t>(r, 576, 0), GetNumber<std::int32_t>(r, 598, 0));
  };
  m_pool->ForEachInChainViewed(head, kDisplayType, m_displayView, viewed, plain);
  m_pool->NoteIfCapped(static_cast<std::size_t>(records), kMostDisplaySettingsPerEvent, "display settings of an event");
  // The chronology set of the upgrade is shown, as the matched set at its
  // index (if any) is already.
  if (!matched && version < 367 && event.GraphicEventSetCount() > 1 && m_upgradeChronology)
    event.SetUseable(event.AddGraphicEventSet(KvnTypes::KVN_RT_CHRONOLOGY, -1), EV_IS_USEABLE);
  return 0;
}
