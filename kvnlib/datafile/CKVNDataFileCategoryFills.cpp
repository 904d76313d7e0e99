// The fills with which each chart draws the events of each category (record
// type 1032): one record per entry of every chart's category fill map, chart
// 0 included, the chain head in the footer map. Only the fill's kind,
// gradient direction and two colours are stored.
#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/datafile/CKVNDataFile.h"
#include "kvnlib/datafile/RecordFields.h"
#include "kvnlib/model/CCategoryList.h"
#include "kvnlib/model/CChartStack.h"

using namespace kvn::datafile;

namespace {

constexpr std::uint16_t kCategoryFillType = 1032;
constexpr std::uint32_t kCategoryFillVersion = 399;
// A category name longer than this is damage; such records are passed over.
constexpr std::size_t kLongestName = 4096;

}  // namespace

int CKVNDataFile::WriteCategoryFills(const CChartStack& stack) {
  CDataRecord* record = GetWorkingRecord(kCategoryFillType);
  if (!m_pool || !record) return -1;
  record->ResetLinks();
  std::uint32_t first = 0;
  bool written = false;
  for (int i = 0; i < stack.Length(); ++i) {
    const CReportEngine* engine = stack[i].GetActiveChart();
    if (!engine) continue;
    for (const auto& [name, fill] : engine->CategoryFills()) {
      SetNumber<std::uint32_t>(*record, 773, static_cast<std::uint32_t>(i));
      SetText(*record, 774, name);
      SetNumber<std::uint32_t>(*record, 775, static_cast<std::uint32_t>(fill.GetKind()));
      SetNumber<std::uint32_t>(*record, 776, static_cast<std::uint32_t>(fill.GetGradientDirection()));
      SetNumber<std::uint32_t>(*record, 777, fill.GetColor1());
      SetNumber<std::uint32_t>(*record, 778, fill.GetColor2());
      const int result = written ? m_pool->WriteNext(record) : m_pool->WriteFirst(record, &first);
      if (result != 0) return result;
      written = true;
    }
  }
  m_pool->ChainHead(kCategoryFillType) = first;
  return 0;
}

int CKVNDataFile::ReadCategoryFills(CChartStack& stack, const CCategoryList* categories) {
  if (!m_pool) return 0;
  for (int i = 0; i < stack.Length(); ++i)
    if (CReportEngine* engine = stack[i].GetActiveChart()) {
      std::vector<std::string> names;
      for (const auto& entry : engine->CategoryFills()) names.push_back(entry.first);
      for (const std::string& name : names) engine->RemoveCategoryFill(name);
    }
  // Older files keep no fills per chart: every chart but the chronologies
  // gets an entry per category of the document, to be coloured by its
  // next layout.
  if (!HasFooterChain(kCategoryFillVersion)) {
    if (!categories) return 0;
    std::vector<CCategory> list;
    categories->flatten(list);
    for (int i = 0; i < stack.Length(); ++i) {
      CReportEngine* engine = stack[i].GetActiveChart();
      if (!engine || stack[i].GetChartType() == KvnTypes::KVN_RT_CHRONOLOGY) continue;
      for (const CCategory& category : list) engine->MakeCategoryFill(category.GetName());
    }
    return 0;
  }
  const auto& heads = m_pool->ChainHeads();
  const auto found = heads.find(kCategoryFillType);
  if (found == heads.end() || found->second == 0 || found->second == kNoChain) return 0;
  m_pool->ForEachInChain(found->second, kCategoryFillType, [&](CDataRecord& r) {
    const std::uint32_t chart = GetStoredNumber<std::uint32_t>(r, 773, 0xFFFFFFFFu);
    if (chart >= static_cast<std::uint32_t>(stack.Length())) return true;
    CReportEngine* engine = stack[static_cast<int>(chart)].GetActiveChart();
    const std::string name = GetText(r, 774);
    if (!engine || name.size() > kLongestName) return true;
    CFillStyle& fill = engine->MakeCategoryFill(name);
    fill = CFillStyle();
    // A kind this program does not draw is no fill.
    const std::uint32_t kind = GetStoredNumber<std::uint32_t>(r, 775, 0);
    fill.SetKind(kind <= CFillStyle::IMAGE ? static_cast<std::int32_t>(kind) : CFillStyle::NONE);
    fill.SetGradientDirection(static_cast<std::int32_t>(GetStoredNumber<std::uint32_t>(r, 776, 0)));
    fill.SetColor1(GetStoredNumber<std::uint32_t>(r, 777, 0));
    fill.SetColor2(GetStoredNumber<std::uint32_t>(r, 778, 0));
    return true;
  });
  return 0;
}
