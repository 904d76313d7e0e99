// A chart's theme: the theme record (type 44) with the heads of its colour
// pair chain (type 55) and of one chain of style records per stored style
// type, and its integer setting.
#include <memory>

#include "kvnlib/datafile/CKVNDataFile.h"
#include "kvnlib/datafile/PoolChains.h"
#include "kvnlib/datafile/RecordFieldMap.h"
#include "kvnlib/datafile/StyleRecordFields.h"
#include "kvnlib/themes/CTheme.h"
#include "kvnlib/themes/StyleClasses.h"

using namespace kvn::datafile;

namespace {

constexpr std::uint16_t kThemeType = 44, kThemeColourType = 55;
constexpr std::uint32_t kThemeColourHead = 346, kSetting = 772;
constexpr int kColourSlots = 12;
// A theme offers a handful of styles of each type; a chain claiming more is
// damaged, and since every style read is compared with the pool's styles,
// the records past this many are passed over.
constexpr int kMostStylesPerPool = 1024;

const StyleRecordKind* KindOfType(unsigned styleType) {
  for (const StyleRecordKind& kind : StoredStyleKinds())
    if (kind.styleType == styleType) return &kind;
  return nullptr;
}

// The chain head a record holds in a field, 0 for none.
std::uint32_t HeadIn(const CDataRecord& record, std::uint32_t field) {
  const std::uint32_t head = GetStoredNumber<std::uint32_t>(record, field, 0);
  return head == kNoChain ? 0 : head;
}

}  // namespace

int CKVNDataFile::WriteThemeColours(const std::array<std::int32_t, 12>& colours,
                                    const std::array<std::int32_t, 12>& saved, std::uint32_t& head) {
  head = 0;
  CDataRecord* record = GetWorkingRecord(kThemeColourType);
  if (!m_pool || !record) return -1;
  record->ResetLinks();
  for (int i = 0; i < kColourSlots; ++i) {
    SetNumber<std::uint32_t>(*record, 357, static_cast<std::uint32_t>(colours[static_cast<std::size_t>(i)]));
    SetNumber<std::uint32_t>(*record, 593, static_cast<std::uint32_t>(saved[static_cast<std::size_t>(i)]));
    const int result = i == 0 ? m_pool->WriteFirst(record, &head) : m_pool->WriteNext(record);
    if (result != 0) return result;
  }
  return 0;
}

int CKVNDataFile::ReadThemeColours(std::array<std::int32_t, 12>& colours, std::array<std::int32_t, 12>& saved,
                                   std::uint32_t head) {
  const std::uint32_t version = GetFileVersion();
  if (!m_pool || version <= 344 || head == 0 || head == kNoChain) return 0;
  std::size_t slot = 0;
  m_pool->ForEachInChain(head, kThemeColourType, [&](CDataRecord& r) {
    const auto colour = static_cast<std::int32_t>(GetStoredNumber<std::uint32_t>(r, 357, 0xFFFFFFFFu));
    colours[slot] = colour;
    saved[slot] = version >= 358 ? static_cast<std::int32_t>(GetStoredNumber<std::uint32_t>(r, 593, 0xFFFFFFFFu))
                                 : colour;
    return ++slot < colours.size();
  });
  return 0;
}

int CKVNDataFile::WriteStylePool(const CStylePool& pool, std::uint32_t& head) {
  head = 0;
  const StyleRecordKind* kind = KindOfType(static_cast<unsigned>(pool.Type()));
  if (!kind || pool.Length() == 0) return 0;
  CDataRecord* record = GetWorkingRecord(kind->recordType);
  if (!m_pool || !record) return -1;
  record->ResetLinks();
  for (int i = 0; i < pool.Length(); ++i) {
    const CGBaseObjectStyle* pooled = pool.At(i);
    if (!pooled) return -1;
    // The field list maps a style it may change; writing only reads it.
    std::unique_ptr<CGBaseObjectStyle> style(pooled->Copy());
    RecordFieldMap fields(*this, *record, true);
    MapStyleFields(fields, *style);
    const int result = i == 0 ? m_pool->WriteFirst(record, &head) : m_pool->WriteNext(record);
    if (result != 0) return result;
  }
  return 0;
}

int CKVNDataFile::ReadStylePool(CStylePool& pool, std::uint32_t head) {
  const StyleRecordKind* kind = KindOfType(static_cast<unsigned>(pool.Type()));
  if (!m_pool || !kind || GetFileVersion() < kind->firstVersion || head == 0 || head == kNoChain) return 0;
  int count = 0;
  m_pool->ForEachInChain(head, kind->recordType, [&](CDataRecord& r) {
    std::unique_ptr<CGBaseObjectStyle> style(NewStyleOfType(kind->styleType));
    if (!style) return false;
    RecordFieldMap fields(*this, r, false);
    MapStyleFields(fields, *style);
    pool.Add(style.get(), -1);  // the pool keeps a copy, or the equal style it has
    return ++count < kMostStylesPerPool;
  });
  return 0;
}

int CKVNDataFile::WriteTheme(const CTheme& theme, std::uint32_t& offset) {
  offset = 0;
  CDataRecord* record = GetWorkingRecord(kThemeType);
  if (!m_pool || !record) return -1;
  // The chains go first: writing them reuses no part of the theme record.
  std::uint32_t colours = 0;
  if (int result = WriteThemeColours(theme.ThemeColors(), theme.SavedThemeColors(), colours); result != 0)
    return result;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> heads;
  for (const StyleRecordKind& kind : StoredStyleKinds()) {
    std::uint32_t head = 0;
    if (int result = WriteStylePool(theme.Pool(kind.styleType), head); result != 0) return result;
    heads.emplace_back(kind.themeField, head);
  }
  record->ResetLinks();
  SetNumber<std::uint32_t>(*record, kThemeColourHead, colours);
  for (const auto& [field, head] : heads) SetNumber<std::uint32_t>(*record, field, head);
  SetNumber<std::int32_t>(*record, kSetting, theme.GetBottomAxis());
  return m_pool->WriteFirst(record, &offset);
}

int CKVNDataFile::ReadTheme(CTheme& theme, std::uint32_t offset) {
  if (!m_pool || GetFileVersion() <= 344 || offset == 0 || offset == kNoChain) return 0;
  const CDataRecord* record = m_pool->ReadAtOfType(offset, kThemeType);
  if (!record) return 0;
  // Every head is taken before any chain is read: reading a chain may reuse
  // the record just read.
  const std::uint32_t colourHead = HeadIn(*record, kThemeColourHead);
  const std::int32_t setting = GetStoredNumber<std::int32_t>(*record, kSetting, -1);
  std::vector<std::pair<unsigned, std::uint32_t>> heads;
  for (const StyleRecordKind& kind : StoredStyleKinds()) heads.emplace_back(kind.styleType, HeadIn(*record, kind.themeField));

  CTheme::Colors colours = theme.ThemeColors(), saved = theme.SavedThemeColors();
  if (int result = ReadThemeColours(colours, saved, colourHead); result != 0) return result;
  theme.ThemeColors() = colours;
  theme.SetSavedThemeColors(saved);
  for (const auto& [type, head] : heads) {
    CStylePool& pool = theme.Pool(type);
    pool.Clear();
    if (int result = ReadStylePool(pool, head); result != 0) return result;
  }
  theme.SetBottomAxis(setting);
  return 0;
}
