// The document's last search: one find-criterion record (type 19) whose
// offset header field 187 holds.
#include "kvnlib/datafile/CKVNDataFile.h"
#include "kvnlib/datafile/RecordFields.h"
#include "kvnlib/model/CCriterion.h"

using namespace kvn::datafile;

namespace {

// Keeps the last search in a single record that is reached through the header. Writing fills the
// working record from the criterion and stores the offset once the write has succeeded. Reading
// follows that offset and copies the values back, choosing by file version where the category
// comes from and whether the options are read.
constexpr std::uint16_t kCriterionType = 19;
constexpr std::uint32_t kCriterionHead = 187;
constexpr int kTextProperties[] = {4, 5, 6, 7};  // fields 1 to 4

}  // namespace

int CKVNDataFile::WriteFindCriterion(const CCriterion& criterion) {
  CDataRecord* header = GetHeaderRecord();
  CDataRecord* record = GetWorkingRecord(kCriterionType);
  if (!header || !record) return -1;
  record->ResetLinks();
  // Property 4 goes to field 1 and property 7 to field 4; ReadFindCriterion uses the same pairing.
  for (std::uint32_t i = 0; i < 4; ++i) SetText(*record, i + 1, criterion.Get(kTextProperties[i], 0));
  SetDateTime(*record, 181, criterion.user_start_date());
  SetDateTime(*record, 182, criterion.user_end_date());
  SetText(*record, 610, criterion.Get(KvnTypes::EVENT_PROP_CATEGORY, 0));
  SetText(*record, 184, criterion.m_strSearchText);
  SetNumber<std::int32_t>(*record, 185, criterion.m_nScope);
  SetNumber<std::int32_t>(*record, 186, criterion.m_nMatchMode);
  SetNumber<std::int32_t>(*record, 188, criterion.m_nOptions);
  std::uint32_t offset = 0;
  const int result = m_pool->WriteFirst(record, &offset);
  // After a failed write the header keeps the offset it had.
  if (result == 0) SetNumber<std::uint32_t>(*header, kCriterionHead, offset);
  return result;
}

int CKVNDataFile::ReadFindCriterion(CCriterion& criterion) {
  CDataRecord* header = GetHeaderRecord();
  const std::uint32_t version = GetFileVersion();
  if (!m_pool || !header || version < 297) return 0;
  const CDataRecord* found =
      m_pool->ReadAtOfType(GetNumber<std::uint32_t>(*header, kCriterionHead, kNoChain), kCriterionType);
  // With no record found the criterion stays as the caller passed it, and the result is still 0.
  if (!found) return 0;
  const CDataRecord& r = *found;
  for (std::uint32_t i = 0; i < 4; ++i) criterion.Set(kTextProperties[i], GetText(r, i + 1).c_str());
  criterion.set_start_date(GetDateTime(r, 181), true);
  criterion.set_end_date(GetDateTime(r, 182), true);
  std::string category;
  if (version >= 369) {
    category = GetText(r, 610);
  } else {
    // Files before version 369 give the category as a number, so m_categoryMap must be filled
    // before this call. A number that leads to no category sets an empty name.
    CAttributeID<CCategory> id = m_categoryMap.Get(GetNumber<std::int32_t>(r, 74, -1));
    if (const CCategory* named = id.Get()) category = named->GetName();
  }
  criterion.Set(KvnTypes::EVENT_PROP_CATEGORY, category.c_str());
  criterion.m_strSearchText = GetText(r, 184);
  // The criterion's present value is the fallback, so a missing number changes nothing.
  criterion.m_nScope = GetNumber<std::int32_t>(r, 185, criterion.m_nScope);
  criterion.m_nMatchMode = GetNumber<std::int32_t>(r, 186, criterion.m_nMatchMode);
  if (version >= 304) criterion.m_nOptions = GetNumber<std::int32_t>(r, 188, criterion.m_nOptions);
  return 0;
}
