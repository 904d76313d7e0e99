// Category styles: the chart's table from category name to fill, and the
// named event style each category's events take. A category's colour is
// the fill of the body node of an event style; new categories take the
// colours of the theme's event styles that no event shows yet, so that
// every category of a chart gets a colour of its own.
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/model/CCategoryList.h"
#include "kvnlib/model/CGBaseEvent.h"
#include "kvnlib/model/cEVENT.h"
#include "kvnlib/objects/CGEVENT.h"
#include "kvnlib/objects/CGProjectEvent.h"
#include "kvnlib/themes/StyleClasses.h"

namespace {

CDeviceNodePropertiesEx* CategoryBodyNode(CGBaseObjectStyle* style) {
  if (auto* flag = CGFlagEventStyle::FromStyle(style)) return &flag->Get().HeadNode();
  if (auto* bar = CGEventStyle::FromStyle(style)) return &bar->Get().Node();
  if (auto* task = CGProjectEventStyle::FromStyle(style)) return &task->Get().Node();
  return nullptr;
}

bool CategoryHasColour(const CFillStyle* fill) { return fill != nullptr && fill->GetKind() != CFillStyle::NONE; }

// A missing fill and an empty one both mean "no fill".
bool CategorySameFill(const CFillStyle* fill, const CFillStyle& other) {
  if (fill == nullptr) return other.GetKind() == CFillStyle::NONE;
  return *fill == other;
}

// The bar of a bar event or of a project task; null for a flag.
CGEVENT* CategoryBarOf(CGBaseEvent* event) {
  if (auto* bar = dynamic_cast<CGEVENT*>(event)) return bar;
  if (auto* task = dynamic_cast<CGProjectEvent*>(event)) return &task->bar();
  return nullptr;
}

// Whether the event's look, as a style, is complete and shows a colour:
// such an event keeps its look. A bar's style is its node and caption as
// they stand, so a bar is judged without making one.
bool CategoryKeepsLook(const CGBaseEvent* event) {
  if (event->getType() == KvnTypes::KVN_GEVENT) {
    if (const auto* bar = dynamic_cast<const CGEVENT*>(event))
      return CGEventStyle::IsComplete(bar->Node(), bar->Caption()) && CategoryHasColour(bar->Node().GetFill());
  }
  const std::unique_ptr<CGBaseObjectStyle> look(event->GetStyle());
  return look && look->IsComplete() && CategoryHasColour(CReportEngine::GetStyleCategoryFill(look.get()));
}

bool CategoryStyleLess(const CGBaseObjectStyle* a, const CGBaseObjectStyle* b) { return a->Compare(b) < 0; }

std::shared_ptr<CGBaseObjectStyle> CategoryCopy(const CGBaseObjectStyle* style) {
  return std::shared_ptr<CGBaseObjectStyle>(style ? style->Copy() : nullptr);
}

// The pool's styles sorted by content, for matching built looks.
class CategoryPoolIndex {
 public:
  explicit CategoryPoolIndex(const CStylePool& pool) {
    for (int i = 0; i < pool.Length(); ++i)
      if (const CGBaseObjectStyle* s = pool.At(i)) m_sorted.emplace_back(s, i);
    std::stable_sort(m_sorted.begin(), m_sorted.end(),
                     [](const auto& a, const auto& b) { return CategoryStyleLess(a.first, b.first); });
  }
  // The pool position of the style equal in content, or -1.
  int Find(const CGBaseObjectStyle* look) const {
    if (look == nullptr) return -1;
    auto it = std::lower_bound(m_sorted.begin(), m_sorted.end(), look,
                               [](const auto& entry, const CGBaseObjectStyle* key) {
                                 return CategoryStyleLess(entry.first, key);
                               });
    return it != m_sorted.end() && it->first->Compare(look) == 0 ? it->second : -1;
  }
  // No look can match a style: every Find gives -1.
  bool Empty() const { return m_sorted.empty(); }

 private:
  std::vector<std::pair<const CGBaseObjectStyle*, int>> m_sorted;
};

}  // namespace

// While SetEventsDefaultStyles runs: how many of the chart's events show
// each style of the event pool, kept up to date as events are restyled,
// so that finding the unused styles needs no new look of every event.
struct CReportEngine::EventStyleUse {
  const CStylePool* pool = nullptr;
  std::vector<int> counts;
  // The events by category, gathered once.
  std::map<std::string, std::vector<CGBaseEvent*>, CategoryLess> byCategory;
};

namespace {

// The style type of the pool a chart kind's events take their styles
// from; -1 for a kind without one.
int CategoryEventPoolType(unsigned kind, bool milestone) {
  switch (kind) {
    case KvnTypes::KVN_RT_TIMELINE: return milestone ? 13 : 1;
    case KvnTypes::KVN_RT_FLAG_CHART:
    case KvnTypes::KVN_RT_VERTICAL_CHART: return 0;
    case KvnTypes::KVN_RT_PROJECT_CHART: return milestone ? 14 : 10;
    default: return -1;
  }
}

}  // namespace

const std::vector<unsigned long>& CReportEngine::DefaultCategoryColours() {
  static const std::vector<unsigned long> colours = {0xD9A05B, 0x5BA0D9, 0x6BC46B, 0xC46BC4,
                                                     0x5BC4C4, 0x7A7AE0, 0xB0B0B0};
  return colours;
}

CStylePool* CReportEngine::GetEventStylePool(bool milestone) {
  const int type = CategoryEventPoolType(GetID(), milestone);
  return type < 0 ? nullptr : &m_theme.Pool(static_cast<unsigned>(type));
}

const CFillStyle* CReportEngine::GetStyleCategoryFill(const CGBaseObjectStyle* style) {
  const CDeviceNodePropertiesEx* node = CategoryBodyNode(const_cast<CGBaseObjectStyle*>(style));
  return node ? node->GetFill() : nullptr;
}

std::shared_ptr<CGBaseObjectStyle> CReportEngine::SetStyleCategoryFill(const CGBaseObjectStyle* style,
                                                                      const CFillStyle* fill) {
  std::shared_ptr<CGBaseObjectStyle> copy = CategoryCopy(style);
  if (CDeviceNodePropertiesEx* node = CategoryBodyNode(copy.get())) node->SetFill(fill);
  return copy;
}

std::shared_ptr<CGBaseObjectStyle> CReportEngine::OverrideStyleCategoryFill(const CGBaseObjectStyle* style,
                                                                           const CFillStyle* fill) {
  return fill ? SetStyleCategoryFill(style, fill) : CategoryCopy(style);
}

void CReportEngine::GetDefaultStyles(const CFillStyle* fill, std::vector<CGBaseObjectStyle*>& out) {
  out.clear();
  const CStylePool* pool = GetEventStylePool(false);
  if (fill == nullptr || pool == nullptr) return;
  for (int i = 0; i < pool->Length(); ++i) {
    CGBaseObjectStyle* style = pool->At(i);
    const CFillStyle* own = GetStyleCategoryFill(style);
    if (own != nullptr && *own == *fill) out.push_back(style);
  }
}

bool CReportEngine::FindCategoryStylesInTheme(const std::string& name, std::vector<CGBaseObjectStyle*>& out) {
  out.clear();
  const CFillStyle* fill = GetCategoryDefaultFillStyle(name);
  if (fill == nullptr || GetEventStylePool(false) == nullptr) return false;
  GetDefaultStyles(fill, out);
  return !out.empty();
}

void CReportEngine::GroupChartObjectsByStyle(const CStylePool& pool, const ObjectList& objects, StyleGroups& groups) {
  groups.clear();
  auto place = [&groups](const CGBaseObjectStyle* style) {
    return std::lower_bound(groups.begin(), groups.end(), style, [](const auto& group, const CGBaseObjectStyle* key) {
      return CategoryStyleLess(group.first, key);
    });
  };
  for (int i = 0; i < pool.Length(); ++i) {
    CGBaseObjectStyle* style = pool.At(i);
    if (style == nullptr) continue;
    auto at = place(style);
    if (at == groups.end() || at->first->Compare(style) != 0) groups.insert(at, {style, {}});
  }
  for (CChartObject* object : objects) {
    if (object == nullptr) continue;
    std::unique_ptr<CGBaseObjectStyle> look(object->GetStyle());
    if (!look) continue;
    auto at = place(look.get());
    if (at != groups.end() && at->first->Compare(look.get()) == 0) at->second.push_back(object);
  }
  std::stable_sort(groups.begin(), groups.end(),
                   [](const auto& a, const auto& b) { return a.second.size() > b.second.size(); });
}

bool CReportEngine::ExtractCategoryStyles(const std::string& name, EventStyleGroups& groups) {
  groups.clear();
  std::vector<CGBaseEvent*> events;
  EnumerateEvents(name.c_str(), events);
  for (CGBaseEvent* event : events) {
    std::shared_ptr<CGBaseObjectStyle> look(event->GetStyle());
    if (!look) continue;
    auto at = std::lower_bound(groups.begin(), groups.end(), look.get(),
                               [](const auto& group, const CGBaseObjectStyle* key) {
                                 return CategoryStyleLess(group.first.get(), key);
                               });
    if (at != groups.end() && at->first->Compare(look.get()) == 0)
      at->second.push_back(event);
    else
      groups.insert(at, {look, {event}});
  }
  return !groups.empty();
}

bool CReportEngine::ExtractCategoryColors(const std::string& name, FillGroups& groups) {
  std::vector<CGBaseEvent*> events;
  EnumerateEvents(name.c_str(), events);
  return GroupEventsByFill(events, groups);
}

bool CReportEngine::GroupEventsByFill(const std::vector<CGBaseEvent*>& events, FillGroups& groups) {
  // An event's look carries its category fill as the event's own head
  // fill: grouping the events by that fill gives the fill groups of their
  // looks without building a look per event. The fills are the pooled
  // values the events share.
  groups.clear();
  for (CGBaseEvent* event : events) {
    const CFillStyle* fill = event->GetHeadFill();
    if (fill == nullptr) continue;
    auto at = std::lower_bound(groups.begin(), groups.end(), fill,
                               [](const auto& group, const CFillStyle* key) { return *group.first < *key; });
    if (at != groups.end() && *at->first == *fill)
      at->second.push_back(event);
    else
      groups.insert(at, {fill, {event}});
  }
  std::stable_sort(groups.begin(), groups.end(),
                   [](const auto& a, const auto& b) { return a.second.size() > b.second.size(); });
  return !groups.empty();
}

bool CReportEngine::ExtractStyleUsageCounts(StyleUsageTable& table) {
  table.clear();
  for (const auto& entry : m_categoryFills) {
    EventStyleGroups groups;
    ExtractCategoryStyles(entry.first, groups);
    std::vector<std::pair<std::shared_ptr<CGBaseObjectStyle>, int>> counts;
    counts.reserve(groups.size());
    for (auto& [style, events] : groups) counts.emplace_back(style, static_cast<int>(events.size()));
    std::stable_sort(counts.begin(), counts.end(),
                     [](const auto& a, const auto& b) { return CategoryStyleLess(a.first.get(), b.first.get()); });
    table[entry.first] = std::move(counts);
  }
  return !table.empty();
}

void CReportEngine::RefreshCategories(const CCategoryList& list) {
  for (auto it = m_categoryFills.begin(); it != m_categoryFills.end();) {
    const CCategory probe(it->first.c_str());
    it = list.Seek(probe) == nullptr ? m_categoryFills.erase(it) : std::next(it);
  }
  for (int i = 0; i < list.Length(); ++i) {
    const std::string& name = list[i].GetName();
    if (m_categoryFills.find(name) == m_categoryFills.end()) m_categoryFills.emplace(name, CFillStyle());
  }
}

void CReportEngine::RefreshCategoryColors(const ::CategoryFills* fills, bool onlyUnset, bool extract) {
  // The events by category, gathered once when the first entry needs them
  // (a layout asks for every category without a fill, shown or not).
  std::unique_ptr<std::map<std::string, std::vector<CGBaseEvent*>, CategoryLess>> byCategory;
  for (auto& [name, fill] : m_categoryFills) {
    if (onlyUnset && fill.GetKind() != CFillStyle::NONE) continue;
    if (fills != nullptr) {
      const auto given = fills->find(name);
      if (given != fills->end()) {
        fill = given->second;
        continue;
      }
    }
    if (!extract) continue;
    if (!byCategory) {
      byCategory = std::make_unique<std::map<std::string, std::vector<CGBaseEvent*>, CategoryLess>>();
      std::vector<CGBaseEvent*> events;
      GetGraphicEvents(events);
      // Names spelt alike find their list without the comparison that
      // ignores case; the first spelling still names the entry.
      std::unordered_map<std::string, std::vector<CGBaseEvent*>*> spelt;
      for (CGBaseEvent* event : events) {
        // As the event's category names it: up to a first zero byte.
        const std::string name = event->GetEvent()->Get(KvnTypes::EVENT_PROP_CATEGORY, 0).c_str();
        auto list = spelt.find(name);
        if (list == spelt.end()) list = spelt.emplace(name, &(*byCategory)[name]).first;
        list->second->push_back(event);
      }
    }
    const auto found = byCategory->find(name);
    if (found == byCategory->end()) continue;
    FillGroups groups;
    if (GroupEventsByFill(found->second, groups) && groups.front().first != nullptr) fill = *groups.front().first;
  }
}

void CReportEngine::SetCategoryDefaults(const std::string& name, const CTheme* /*theme*/) {
  CategoryDefaultsFor(name, nullptr);
}

void CReportEngine::CategoryDefaultsFor(const std::string& name, const EventStyleUse* use) {
  const auto entry = m_categoryFills.find(name);
  if (entry == m_categoryFills.end() || entry->second.GetKind() != CFillStyle::NONE) return;
  const std::shared_ptr<CGBaseObjectStyle> style = DefaultStyleFor(name, false, false, use);
  const CFillStyle* fill = GetStyleCategoryFill(style.get());
  if (CategoryHasColour(fill)) entry->second = *fill;
}

void CReportEngine::SetCategoryDefaults(const CTheme* /*theme*/) {
  // No event changes its look here: the styles in use are counted once,
  // when the first category without a fill asks for them.
  std::unique_ptr<EventStyleUse> use;
  auto defaults = [&](const std::string& name) {
    const auto entry = m_categoryFills.find(name);
    if (entry == m_categoryFills.end() || entry->second.GetKind() != CFillStyle::NONE) return;
    if (!use) use = CountEventStyleUse();
    CategoryDefaultsFor(name, use.get());
  };
  bool unnamed = false;
  for (const auto& entry : m_bros.events_by_category()) {
    if (entry.first.empty())
      unnamed = true;
    else
      defaults(entry.first);
  }
  if (unnamed) defaults(std::string());
}

std::unique_ptr<CReportEngine::EventStyleUse> CReportEngine::CountEventStyleUse() {
  auto use = std::make_unique<EventStyleUse>();
  use->pool = GetEventStylePool(false);
  if (use->pool == nullptr) return use;
  use->counts.assign(static_cast<std::size_t>(use->pool->Length()), 0);
  const CategoryPoolIndex index(*use->pool);
  // A pool without styles (a flag chart's, in the default theme) is shown
  // by no event: every count stays 0 without a look of any event.
  if (index.Empty()) return use;
  ObjectList objects;
  GetChartObjectsByStyleType(CategoryEventPoolType(GetID(), false), objects);
  std::unordered_set<const CChartObject*> seen;
  for (CChartObject* object : objects) {
    if (object == nullptr || !seen.insert(object).second) continue;
    const std::unique_ptr<CGBaseObjectStyle> look(object->GetStyle());
    const int at = index.Find(look.get());
    if (at >= 0) ++use->counts[static_cast<std::size_t>(at)];
  }
  return use;
}

void CReportEngine::ReplaceCategoryFill(const std::string& name, const CFillStyle& fill, bool all) {
  const auto entry = m_categoryFills.find(name);
  const CFillStyle old = entry == m_categoryFills.end() ? CFillStyle() : entry->second;
  EventStyleGroups groups;
  ExtractCategoryStyles(name, groups);
  for (const auto& [style, events] : groups) {
    if (!all && !CategorySameFill(GetStyleCategoryFill(style.get()), old)) continue;
    const std::shared_ptr<CGBaseObjectStyle> replacement = OverrideStyleCategoryFill(style.get(), &fill);
    if (!replacement) continue;
    for (CGBaseEvent* event : events) event->SetStyle(replacement.get());
  }
  if (entry != m_categoryFills.end()) entry->second = fill;
  ResetVectorCache();
}

void CReportEngine::ApplyDefaultCategoryFill(CGBaseEvent& event) {
  const std::unique_ptr<CGBaseObjectStyle> look(event.GetStyle());
  if (!look) return;
  const std::shared_ptr<CGBaseObjectStyle> replacement =
      SetStyleCategoryFill(look.get(), GetCategoryDefaultFillStyle(event.GetCategory().GetName()));
  if (replacement) event.SetStyle(replacement.get());
}

void CReportEngine::ResetCategoryFill(cEVENT* event, const std::string& previousName) {
  if (event == nullptr) return;
  CGBaseEvent* gev = GraphicEvent(*event);
  if (gev == nullptr) return;
  const std::string name = gev->GetCategory().GetName();
  if (gev->isVisible()) SetCategoryDefaults(name, &m_theme);
  const auto previous = m_categoryFills.find(previousName);
  if (previous == m_categoryFills.end()) return;
  const std::unique_ptr<CGBaseObjectStyle> look(gev->GetStyle());
  if (!look) return;
  // An event recoloured by hand keeps its look.
  if (!CategorySameFill(GetStyleCategoryFill(look.get()), previous->second)) return;
  if (const std::shared_ptr<CGBaseObjectStyle> style = GetDefaultStyle(name, true, true)) {
    gev->SetStyle(style.get());
    gev->SetDirty(true);
  }
  ResetVectorCache();
}

void CReportEngine::ResetEventsToCategoryStyles() {
  std::map<std::string, const CGBaseObjectStyle*> chosen;
  std::vector<CGBaseEvent*> events;
  GetGraphicEvents(events);
  for (CGBaseEvent* event : events) {
    const std::string name = event->GetCategory().GetName();
    auto at = chosen.find(name);
    if (at == chosen.end()) {
      at = chosen.emplace(name, nullptr).first;
      std::vector<CGBaseObjectStyle*> candidates;
      if (FindCategoryStylesInTheme(name, candidates)) {
        const std::unique_ptr<CGBaseObjectStyle> look(event->GetStyle());
        auto same = std::find_if(candidates.begin(), candidates.end(),
                                 [&](const CGBaseObjectStyle* c) { return look && c->Compare(look.get()) == 0; });
        at->second = same != candidates.end() ? *same : candidates.front();
      }
    }
    if (at->second != nullptr)
      event->SetStyle(at->second);
    else
      ApplyDefaultCategoryFill(*event);
  }
  ResetVectorCache();
}

std::shared_ptr<CGBaseObjectStyle> CReportEngine::GetDefaultStyle(const std::string& name, bool useEvents,
                                                                 bool useCategoryFill) {
  return DefaultStyleFor(name, useEvents, useCategoryFill, nullptr);
}

std::shared_ptr<CGBaseObjectStyle> CReportEngine::DefaultStyleFor(const std::string& name, bool useEvents,
                                                                 bool useCategoryFill, const EventStyleUse* use) {
  CStylePool* pool = GetEventStylePool(false);
  if (pool == nullptr) return {};
  const CFillStyle* catFill = nullptr;
  std::vector<CGBaseObjectStyle*> candidates;
  if (useCategoryFill) {
    catFill = GetCategoryDefaultFillStyle(name);
    if (catFill != nullptr) GetDefaultStyles(catFill, candidates);
  }
  StyleGroups groups;
  if (useEvents) {
    std::vector<CGBaseEvent*> events;
    if (use != nullptr) {
      const auto found = use->byCategory.find(name);
      if (found != use->byCategory.end()) events = found->second;
    } else {
      EnumerateEvents(name.c_str(), events);
    }
    if (!events.empty()) GroupChartObjectsByStyle(*pool, ObjectList(events.begin(), events.end()), groups);
  }
  if (useCategoryFill && useEvents && !candidates.empty()) {
    for (const auto& [style, objects] : groups) {
      if (objects.empty()) break;
      for (const CGBaseObjectStyle* candidate : candidates)
        if (*candidate == *style) return CategoryCopy(candidate);
    }
  }
  if (useEvents && !groups.empty() && !groups.front().second.empty() &&
      CategoryHasColour(GetStyleCategoryFill(groups.front().first)))
    return OverrideStyleCategoryFill(groups.front().first, catFill);
  if (useCategoryFill && !candidates.empty()) return CategoryCopy(candidates.front());
  if (const CGBaseObjectStyle* unused = FirstUnusedEventStyle(nullptr, false, use);
      CategoryHasColour(GetStyleCategoryFill(unused)))
    return OverrideStyleCategoryFill(unused, catFill);
  StyleList seen;
  for (int i = 0; i < pool->Length(); ++i) {
    const CGBaseObjectStyle* style = pool->GetDefaultStyle(&seen);
    if (style == nullptr) break;
    if (CategoryHasColour(GetStyleCategoryFill(style))) return OverrideStyleCategoryFill(style, catFill);
    seen.push_back(style);
  }
  const CGBaseObjectStyle* fallback = pool->GetDefaultStyle();
  return fallback ? OverrideStyleCategoryFill(fallback, catFill) : std::shared_ptr<CGBaseObjectStyle>();
}

CGBaseObjectStyle* CReportEngine::GetFirstUnusedEventStyle(const CGBaseObjectStyle* exclude, bool milestone) {
  return FirstUnusedEventStyle(exclude, milestone, nullptr);
}

CGBaseObjectStyle* CReportEngine::FirstUnusedEventStyle(const CGBaseObjectStyle* exclude, bool milestone,
                                                        const EventStyleUse* use) {
  CStylePool* pool = GetEventStylePool(milestone);
  if (pool == nullptr) return nullptr;
  std::vector<char> unused(static_cast<std::size_t>(pool->Length()), 0);
  if (use != nullptr && use->pool == pool) {
    for (std::size_t i = 0; i < unused.size() && i < use->counts.size(); ++i) unused[i] = use->counts[i] == 0;
  } else {
    ObjectList objects;
    GetChartObjectsByStyleType(CategoryEventPoolType(GetID(), milestone), objects);
    StyleGroups groups;
    GroupChartObjectsByStyle(*pool, objects, groups);
    const auto firstEmpty =
        std::find_if(groups.begin(), groups.end(), [](const auto& group) { return group.second.empty(); });
    for (auto it = firstEmpty; it != groups.end(); ++it) {
      for (int i = 0; i < pool->Length(); ++i)
        if (pool->At(i) == it->first) unused[static_cast<std::size_t>(i)] = 1;
    }
  }
  for (int i = 0; i < pool->Length(); ++i) {
    CGBaseObjectStyle* style = pool->At(i);
    if (!unused[static_cast<std::size_t>(i)] || style == nullptr) continue;
    if (exclude != nullptr && (style == exclude || *style == *exclude)) continue;
    const CFillStyle* fill = GetStyleCategoryFill(style);
    if (fill == nullptr) continue;
    const bool taken = std::any_of(m_categoryFills.begin(), m_categoryFills.end(),
                                   [&](const auto& entry) { return entry.second == *fill; });
    if (!taken) return style;
  }
  return nullptr;
}

void CReportEngine::SetEventsDefaultStyles(const CTheme* /*theme*/) {
  std::vector<CGBaseEvent*> events;
  GetGraphicEvents(events);
  if (events.empty()) return;
  const CStylePool* pool = GetEventStylePool(false);
  // Without event styles no event can take one.
  if (pool == nullptr || pool->Length() == 0) return;
  // A chart laid out before keeps every event's look: nothing below would
  // change, so the pool index and the counts of styles in use (the costly
  // part, a content comparison per style looked up) are left unmade. The
  // walk stops at the first event that takes a style, which is the first
  // one of a chart laid out for the first time.
  const bool allKept = std::all_of(events.begin(), events.end(), CategoryKeepsLook);
  if (allKept) return;
  // Each event's look is built once: whether it keeps it, and which pool
  // style it shows (for counting the styles in use).
  struct Look {
    bool keep = false;
    int position = -1;
    bool counted = false;
  };
  std::unordered_map<const CChartObject*, Look> looks;
  std::unique_ptr<CategoryPoolIndex> index;
  EventStyleUse use;
  if (pool != nullptr) {
    index = std::make_unique<CategoryPoolIndex>(*pool);
    use.pool = pool;
    use.counts.assign(static_cast<std::size_t>(pool->Length()), 0);
  }
  auto lookOf = [&](CChartObject* object) -> Look& {
    auto [at, made] = looks.try_emplace(object);
    if (made) {
      std::unique_ptr<CGBaseObjectStyle> look(object->GetStyle());
      at->second.keep = look && look->IsComplete() && CategoryHasColour(GetStyleCategoryFill(look.get()));
      if (index) at->second.position = index->Find(look.get());
    }
    return at->second;
  };
  if (pool != nullptr) {
    ObjectList counted;
    GetChartObjectsByStyleType(CategoryEventPoolType(GetID(), false), counted);
    for (CChartObject* object : counted) {
      Look& look = lookOf(object);
      if (look.counted) continue;
      look.counted = true;
      if (look.position >= 0) ++use.counts[static_cast<std::size_t>(look.position)];
    }
  }
  for (CGBaseEvent* event : events) use.byCategory[event->GetCategory().GetName()].push_back(event);
  std::map<std::string, std::shared_ptr<CGBaseObjectStyle>> cache;
  bool changed = false;
  for (CGBaseEvent* event : events) {
    Look& look = lookOf(event);
    if (look.keep) continue;
    const std::string name = event->GetCategory().GetName();
    auto at = cache.find(name);
    if (at == cache.end()) at = cache.emplace(name, DefaultStyleFor(name, true, true, pool ? &use : nullptr)).first;
    if (!at->second) continue;
    // A new event that may be a milestone has no shape yet: the style's
    // bar shape must not make it a bar; the chart kind gives it its
    // milestone shape as it does without a style.
    CGEVENT* bar = CategoryBarOf(event);
    const bool shapeless = bar != nullptr && bar->Node().GetNodeType() == nullptr && event->CanBeMilestone();
    event->SetStyle(at->second.get());
    if (shapeless) bar->Node().ClearNodeType();
    changed = true;
    if (!index || !look.counted) continue;
    if (look.position >= 0) --use.counts[static_cast<std::size_t>(look.position)];
    const std::unique_ptr<CGBaseObjectStyle> now(event->GetStyle());
    look.position = index->Find(now.get());
    if (look.position >= 0) ++use.counts[static_cast<std::size_t>(look.position)];
  }
  if (changed) ResetVectorCache();
}
