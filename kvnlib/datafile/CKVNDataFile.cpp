/*
 * Opens, checks and closes a data file on one record pool, for reading or writing. OpenRead checks
 * the application id through ReadFileHeader, opens the file again and takes the tags in the header
 * memo as settings for the rest of the read; OpenWrite puts those tags there. Finish then releases
 * the id maps, writes the footer of a created file and closes the pool. A kind other than 1 or 2
 * gets no pool, and the opening calls return -1.
 */
#include "kvnlib/datafile/CKVNDataFile.h"

#include <algorithm>
#include <cstring>

#include "kvnlib/datafile/LookRecordWriteCache.h"
#include "kvnlib/foundation/CReadWriteException.h"
#include "kvnlib/foundation/DateTemplates.h"
#include "kvnlib/records/CMemoField.h"
#include "kvnlib/records/RecordSchema.h"

namespace {

constexpr std::uint32_t kMemoField = 7;
constexpr std::uint32_t kColumnMapDateFormatField = 751;
constexpr std::int32_t kIdBufferLength = 64;

// The number at the start of a text as atoi reads it: leading blanks, a
// sign, digits; 0 when there are none. Saturates instead of overflowing.
long long LeadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  // The cap is applied at each digit, so the next value * 10 still fits: "99999999999" ends at
  // 2147483647.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = std::min(value * 10 + (text[i] - '0'), 0x7FFFFFFFll);
  return negative ? -value : value;
}

bool SameId(const char* buffer, const char* id) { return std::strncmp(buffer, id, kIdBufferLength) == 0; }

}  // namespace

// Takes what stands in the brackets at the first match: "Subversion" in
// "x,Subversion[1],FooterRecord[1]" gives "1". A missing tag, a missing closing bracket and empty
// brackets all give an empty string.
std::string GetTaggedValue(std::string_view name, std::string_view text) {
  const std::string pattern = std::string(name) + "[";
  const std::size_t at = text.find(pattern);
  if (at == std::string_view::npos) return {};
  const std::size_t open = text.find('[', at);
  const std::size_t close = text.find(']', open);
  if (close == std::string_view::npos || close < open + 2) return {};
  return std::string(text.substr(open + 1, close - open - 1));
}

// An absent tag gives 0, the same as a stored 0.
long long GetTaggedNumber(std::string_view name, std::string_view text) {
  return LeadingNumber(GetTaggedValue(name, text));
}

CKVNDataFile::CKVNDataFile(int kind) : m_kind(kind) {
  if (kind != 1 && kind != 2) return;
  const CDataRecordTemplate* header = nullptr;
  std::vector<const CDataRecordTemplate*> others;
  for (const auto& tmpl : GetTemplates()) {
    if (tmpl->m_type == kHeaderRecordType) {
      header = tmpl.get();
    } else {
      others.push_back(tmpl.get());
      // The records are held by pointer, so the addresses kept in m_workingByType stay good while
      // m_working grows.
      m_working.push_back(std::make_unique<CDataRecord>(*tmpl));
      // The first record of a type is the working one.
      if (m_workingByType.size() <= tmpl->m_type) m_workingByType.resize(std::size_t(tmpl->m_type) + 1, nullptr);
      if (!m_workingByType[tmpl->m_type]) m_workingByType[tmpl->m_type] = m_working.back().get();
    }
  }
  m_pool = std::make_unique<CDataPool>(header, others);
}

CKVNDataFile::~CKVNDataFile() { ReleaseMaps(); }

const std::vector<std::unique_ptr<CDataRecordTemplate>>& CKVNDataFile::GetTemplates() const {
  static const std::vector<std::unique_ptr<CDataRecordTemplate>> none;
  return m_kind == 1 || m_kind == 2 ? RecordSchemaTemplates() : none;
}

// Also null for the header type, whose template gets no working record.
CDataRecord* CKVNDataFile::GetWorkingRecord(std::uint16_t type) {
  return type < m_workingByType.size() ? m_workingByType[type] : nullptr;
}

// Opens and closes the object's own pool, so it must not be called while a file is open here. On
// failure the version is 0 and the buffer all zeros. An id that fills the buffer leaves no
// terminating zero.
int CKVNDataFile::ReadFileHeader(const char* path, std::uint32_t* version, char* buffer, std::int32_t length) {
  if (version) *version = 0;
  if (buffer && length > 0) std::memset(buffer, 0, static_cast<std::size_t>(length));
  if (!m_pool) return -1;
  const int result = m_pool->Open(path, "", kWriteVersion, CDataPool::kRead);
  if (result == 0) {
    const auto& id = m_pool->GetHeader().m_appId;
    if (buffer && length > 0)
      std::memcpy(buffer, id.data(), std::min<std::size_t>(static_cast<std::size_t>(length), id.size()));
    if (version) *version = m_pool->GetFormatVersion();
  }
  m_pool->Close();
  return result;
}

namespace {

// The file's application id and version; false when the header cannot be read.
bool ReadIdAndVersion(CKVNDataFile& file, const char* path, char (&id)[kIdBufferLength], std::uint32_t& version) {
  try {
    return file.ReadFileHeader(path, &version, id, kIdBufferLength) == 0;
  } catch (const CReadWriteException&) {
    return false;
  }
}

}  // namespace

bool CKVNDataFile::IsValidBFile(const char* path) {
  char id[kIdBufferLength];
  std::uint32_t version = 0;
  return ReadIdAndVersion(*this, path, id, version) && SameId(id, kKind1ApplicationId) && version >= kLowestKind1Version;
}

// Accepts either id and sets no lowest version, unlike IsValidBFile.
bool CKVNDataFile::IsValidPFile(const char* path) {
  char id[kIdBufferLength];
  std::uint32_t version = 0;
  return ReadIdAndVersion(*this, path, id, version) &&
         (SameId(id, kKind1ApplicationId) || SameId(id, kKind2ApplicationId));
}

int CKVNDataFile::OpenRead(const char* path, std::string& headerMemo, std::string& columnMapDateFormat) {
  if (!m_pool) return -1;
  // Has to come before the real open, since the check closes the pool when it is done.
  if (m_kind == 1 ? !IsValidBFile(path) : !IsValidPFile(path)) return -1;
  if (int result = m_pool->Open(path, kKind2ApplicationId, kWriteVersion, CDataPool::kRead); result != 0) return result;
  m_filePath = path;
  // A header that cannot be read leaves nothing to go on: reading around it
  // would show a damaged file as an empty document, which could then be
  // saved over what is still recoverable.
  if (m_pool->GetHeaderStatus() < 0) {
    SetLastError("the file header cannot be read: " + m_pool->LastError());
    m_pool->Close();
    return -1;
  }
  // No program writes format version 0: the header was overwritten, and
  // reading it as the oldest format would find nothing and show an empty
  // document.
  if (m_pool->GetFormatVersion() == 0) {
    SetLastError("the file header is damaged: it gives the format version 0");
    m_pool->Close();
    return -1;
  }
  headerMemo.clear();
  bool haveFormat = false;
  if (CDataRecord* header = m_pool->GetHeaderRecord()) {
    if (const auto* memo = header->GetValue<CMemoField>(kMemoField)) headerMemo = memo->m_text;
    if (header->IsFieldStored(kColumnMapDateFormatField)) {
      if (const auto* format = header->GetValue<CMemoField>(kColumnMapDateFormatField)) {
        columnMapDateFormat = format->m_text;
        haveFormat = true;
      }
    }
  }
  // Reached when the field is not stored or holds no memo, so the caller's string is set either
  // way.
  if (!haveFormat) columnMapDateFormat = GetDllDateTimeFormat(false);
  // Must precede the HasFooterChain calls below, which depend on the subversion.
  m_pool->SetSubversion(static_cast<std::uint32_t>(GetTaggedNumber("Subversion", headerMemo)));
  const bool footer = GetTaggedNumber("FooterRecord", headerMemo) == 1;
  // Cuts the tags off only after both have been read: "A,Subversion[1],FooterRecord[1]" becomes
  // "A".
  if (const std::size_t comma = headerMemo.find(',', 1); comma != std::string::npos) headerMemo.resize(comma);
  // A chain missing from the map is noted as damage, but the open still returns 0. At version 400,
  // for example, type 1032 is checked and type 1034 is not.
  if (footer) {
    m_pool->ReadFooter();
    // The writers list the chains of the event dates and the category
    // fills in the map whether or not they hold records: a map without
    // them is not the map the file was written with (a file cut short
    // ends in other bytes).
    for (const auto& [type, version] : {std::pair<std::uint32_t, std::uint32_t>{1032, 399}, {1034, 402}})
      if (HasFooterChain(version) && !m_pool->MapListsType(type))
        m_pool->NoteDamage("the chain-head map at the end of the file lacks the chain of record type " +
                           std::to_string(type));
  }
  return 0;
}

int CKVNDataFile::OpenWrite(const char* path, std::string_view connectorFlags, std::string_view columnMapDateFormat) {
  if (!m_pool) return -1;
  CDataRecord* header = m_pool->GetHeaderRecord();
  if (header) {
    header->SetFieldValue(kMemoField, CMemoField(std::string(connectorFlags) + ",Subversion[1],FooterRecord[1]"));
    header->SetFieldValue(kColumnMapDateFormatField, CMemoField(std::string(columnMapDateFormat)));
  }
  const char* id = m_kind == 1 ? kKind1ApplicationId : kKind2ApplicationId;
  int result = -1;
  try {
    result = m_pool->Open(path, id, kWriteVersion, CDataPool::kCreate);
  } catch (...) {
    // Set on this path too, so that the subversion agrees with the tag in the memo whether Open
    // returns or throws.
    m_pool->SetSubversion(1);
    throw;
  }
  m_pool->SetSubversion(1);
  return result;
}

std::uint32_t CKVNDataFile::GetFileVersion() const { return m_pool ? m_pool->GetFormatVersion() : 0; }

// Runs in Finish and again in the destructor; a map already emptied has nothing left to release.
void CKVNDataFile::ReleaseMaps() {
  m_colourMap.destroy();
  m_penMap.destroy();
  m_nodeTypeMap.destroy();
  m_uintMap.destroy();
  m_fontMap.destroy();
  m_categoryMap.destroy();
  m_fillMap.destroy();
  m_shadowMap.destroy();
  m_connectorShapeMap.destroy();
  m_flagShapeMap.destroy();
}

// With typeVersion 399, a file of version 399 and subversion 0 gives false, while 399 with
// subversion 1 and 400 with subversion 0 give true.
bool CKVNDataFile::HasFooterChain(std::uint32_t typeVersion) const {
  const std::uint32_t version = GetFileVersion();
  return version > typeVersion || (version == typeVersion && GetSubversion() != 0);
}

void CKVNDataFile::NumberPools(const CPools& pools) { m_numbering.Take(pools); }

bool CKVNDataFile::PoolsUnchanged(const CPools& pools) const { return m_numbering.Holds(pools); }

// Releases the maps even when there is no pool. A file opened for reading is just closed, whatever
// succeeded says.
int CKVNDataFile::Finish(bool succeeded) {
  ReleaseMaps();
  if (!m_pool) return -1;
  if (m_pool->GetMode() == CDataPool::kCreate) {
    // Marking comes before the test below, so an unsuccessful write gets no footer; nor does one
    // the pool already counts as failed, even if the caller reports success.
    if (!succeeded) m_pool->MarkFailed();
    if (!m_pool->HasFailed()) m_pool->WriteFooter();
  }
  return m_pool->Close();
}
