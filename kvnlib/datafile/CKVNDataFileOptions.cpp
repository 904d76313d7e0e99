// The document's default chart options: one options record (type 9) whose
// offset header field 71 holds. Pooled members are stored by file id.
#include "kvnlib/datafile/CKVNDataFile.h"
#include "kvnlib/datafile/RecordFields.h"
#include "kvnlib/model/CKvnOptions.h"
#include "kvnlib/records/CDateField.h"

using namespace kvn::datafile;

namespace {

// Stores the chart options as a single record and restores them, choosing fields by file version.
// Fonts, colours and other pooled members go out as file ids and come back through the id maps, so
// the pools must be read before the options. The header record keeps the offset that leads from
// one to the other. A document without a usable options record leaves the caller's options
// unchanged.
constexpr std::uint16_t kOptionsType = 9;
constexpr std::uint32_t kOptionsHead = 71;

// Does nothing when the record has no date field under this id. The date goes in as the first of
// the two CFuzzyDate arguments, with no second date, and GetDate takes it back with GetLow.
void SetDate(CDataRecord& record, std::uint32_t id, const BIGDATE& date) {
  if (auto* field = record.GetValue<CDateField>(id)) {
    field->m_date = CFuzzyDate(&date, nullptr);
    field->m_extra = 0;
  }
}

// A missing field gives a default-constructed BIGDATE.
BIGDATE GetDate(const CDataRecord& record, std::uint32_t id) {
  const auto* field = record.GetValue<CDateField>(id);
  return field ? field->m_date.GetLow() : BIGDATE();
}

}  // namespace

// Returns -1 before writing anything if the header or working record is unavailable, otherwise the
// pool's result. It changes only the header record's field; saving the header itself is not done
// here.
int CKVNDataFile::WriteOptions(const CKvnOptions& options) {
  CDataRecord* header = GetHeaderRecord();
  CDataRecord* record = GetWorkingRecord(kOptionsType);
  if (!header || !record) return -1;
  record->ResetLinks();
  SetNumber<std::int32_t>(*record, 43, FileId(options.HeaderFont));
  SetNumber<std::int32_t>(*record, 44, FileId(options.FooterFont));
  SetNumber<std::int32_t>(*record, 45, FileId(options.BodyFont));
  SetNumber<std::int32_t>(*record, 46, FileId(options.TicFont));
  SetNumber<std::int32_t>(*record, 47, FileId(options.HeaderFontColour));
  SetNumber<std::int32_t>(*record, 48, FileId(options.FooterFontColour));
  SetNumber<std::int32_t>(*record, 49, FileId(options.BodyFontColour));
  SetNumber<std::int32_t>(*record, 50, FileId(options.EventBorderColour));
  SetNumber<std::int32_t>(*record, 51, FileId(options.EventFillColour));
  SetNumber<std::int32_t>(*record, 52, FileId(options.EventBoxType));
  SetNumber<std::int32_t>(*record, 53, FileId(options.EventPen));
  SetNumber<std::int32_t>(*record, 54, FileId(options.EventCaptionType));
  SetText(*record, 55, options.HeaderText);
  SetText(*record, 57, options.FooterText);
  // ReadOptions accepts exactly 1 as shown, so any other stored value comes back as false.
  SetNumber<std::int32_t>(*record, 59, options.ShowHeaderText);
  SetNumber<std::int32_t>(*record, 61, options.ShowFooterText);
  // ReadOptions takes dates from 170 and 171 only for versions above 290; the older packed fields
  // 63 and 64 are not filled here.
  SetDate(*record, 170, options.ReqStartDate);
  SetDate(*record, 171, options.ReqEndDate);
  SetNumber<std::int32_t>(*record, 65, options.ExtraValue1);
  SetNumber<std::int32_t>(*record, 66, options.ExtraValue2);
  SetNumber<std::int32_t>(*record, 67, options.ShowGridlines);
  SetNumber<std::int32_t>(*record, 68, options.ToggledOption);
  SetNumber<std::int32_t>(*record, 69, options.YearsPerTic);
  SetText(*record, 70, "");
  std::uint32_t offset = 0;
  const int result = m_pool->WriteFirst(record, &offset);
  // Set only after a successful write, so that a failure does not point the header at a record
  // that was not stored.
  if (result == 0) SetNumber<std::uint32_t>(*header, kOptionsHead, offset);
  return result;
}

// Returns 0 on every path, including when nothing was read, so the result does not tell whether
// options were found. Callers should fill in their defaults first.
int CKVNDataFile::ReadOptions(CKvnOptions& options) {
  CDataRecord* header = GetHeaderRecord();
  const std::uint32_t version = GetFileVersion();
  if (!m_pool || !header || version < 272) return 0;
  const std::uint32_t head = GetNumber<std::uint32_t>(*header, kOptionsHead, kNoChain);
  if (head == kNoChain) return 0;
  const CDataRecord* found = m_pool->ReadAtOfType(head, kOptionsType);
  if (!found) return 0;
  const CDataRecord& r = *found;
  // The fallback -1 stands for no id, so a missing field does not select the pool's first entry,
  // whose id is 0.
  options.HeaderFont = m_fontMap.Get(GetNumber<std::int32_t>(r, 43, -1));
  options.FooterFont = m_fontMap.Get(GetNumber<std::int32_t>(r, 44, -1));
  options.BodyFont = m_fontMap.Get(GetNumber<std::int32_t>(r, 45, -1));
  options.TicFont = m_fontMap.Get(GetNumber<std::int32_t>(r, 46, -1));
  options.HeaderFontColour = m_colourMap.Get(GetNumber<std::int32_t>(r, 47, -1));
  options.FooterFontColour = m_colourMap.Get(GetNumber<std::int32_t>(r, 48, -1));
  options.BodyFontColour = m_colourMap.Get(GetNumber<std::int32_t>(r, 49, -1));
  options.EventBorderColour = m_colourMap.Get(GetNumber<std::int32_t>(r, 50, -1));
  options.EventFillColour = m_colourMap.Get(GetNumber<std::int32_t>(r, 51, -1));
  options.EventBoxType = m_nodeTypeMap.Get(GetNumber<std::int32_t>(r, 52, -1));
  options.EventPen = m_penMap.Get(GetNumber<std::int32_t>(r, 53, -1));
  options.EventCaptionType = m_uintMap.Get(GetNumber<std::int32_t>(r, 54, -1));

  options.HeaderText = GetText(r, 55);
  options.ShowHeaderText = GetNumber<std::int32_t>(r, 59, 0) == 1;
  options.FooterText = GetText(r, 57);
  options.ShowFooterText = GetNumber<std::int32_t>(r, 61, 0) == 1;
  // Up to version 284 an empty text is replaced together with its flag, since the two belong as a
  // pair. If field 55 is empty, field 56 holds "Plan" and field 60 holds 1, the header becomes
  // "Plan" and is shown, whatever field 59 said. The footer is decided separately in the same way.
  if (version <= 284) {
    if (options.HeaderText.empty()) {
      options.HeaderText = GetText(r, 56);
      options.ShowHeaderText = GetNumber<std::int32_t>(r, 60, 0) == 1;
    }
    if (options.FooterText.empty()) {
      options.FooterText = GetText(r, 58);
      options.ShowFooterText = GetNumber<std::int32_t>(r, 62, 0) == 1;
    }
  }
  // Version 290 still uses the packed integers; 291 is the first to use the date fields.
  if (version <= 290) {
    options.ReqStartDate = BIGDATE::FromPackedInt(GetStoredNumber<std::int32_t>(r, 63, 0));
    options.ReqEndDate = BIGDATE::FromPackedInt(GetStoredNumber<std::int32_t>(r, 64, 0));
  } else {
    options.ReqStartDate = GetDate(r, 170);
    options.ReqEndDate = GetDate(r, 171);
  }
  options.ExtraValue1 = GetStoredNumber<std::int32_t>(r, 65, 0);
  options.ExtraValue2 = GetStoredNumber<std::int32_t>(r, 66, 0);
  options.ShowGridlines = GetNumber<std::int32_t>(r, 67, 0) == 1;
  options.ToggledOption = GetNumber<std::int32_t>(r, 68, 0) == 1;
  options.YearsPerTic = GetStoredNumber<std::int32_t>(r, 69, 0);
  return 0;
}
