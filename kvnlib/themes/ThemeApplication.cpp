/*
 * Works out which style of a new theme replaces each style of the old one and rewrites the chart
 * objects to match. ApplyStyleSet builds one mapping per style type, by position for plain types
 * and by category fill for event types, then looks up each object's current style by value in the
 * mapping of its type. The mappings hold bare pointers into both themes' pools and into lists of
 * styles made on the way, so all of these must stay alive and unchanged until the last object is
 * restyled. The other functions derive fills from a theme's colours, or read and write the fills
 * of a list of objects by index.
 */
#include "kvnlib/themes/ThemeApplication.h"

#include <algorithm>
#include <set>

namespace kvn::themes {

namespace {

// These types are mapped by category fill, and their pools are the ones CategoryPool can return.
// Types in neither list get no mapping, so ApplyStyleSet leaves objects of such a type alone.
const unsigned kEventTypes[] = {0, 1, 10};
const unsigned kSimpleTypes[] = {2, 3, 4, 5, 6, 7, 8, 9, 11, 12};

// Entries without a category sort first, and within a category a null style sorts before the
// others. Two null styles count as equal, which keeps this a valid ordering for the sort.
bool EntryBefore(const StyleMap& a, const StyleMap& b) {
  if (int c = a.category.compare(b.category)) return c < 0;
  if (!a.from || !b.from) return !a.from && b.from;
  return a.from->Compare(b.from) < 0;
}

// Styles are compared by value because an object hands out a copy of its style, never the pool's
// pointer. The first match wins, so the order of the mapping matters when two old styles are
// equal.
const StyleMap* FindEntry(const StyleMapping& mapping, const std::string& category, const CGBaseObjectStyle& style) {
  for (const StyleMap& entry : mapping)
    if (entry.category == category && entry.from && entry.from->Compare(&style) == 0) return &entry;
  return nullptr;
}

bool SameFill(const std::optional<CFillStyle>& a, const CFillStyle& b) { return a && *a == b; }

// Missing statistics, an unknown category and an unlisted style all count as zero uses.
// MapEventStyles then sees a tie and takes the first candidate.
int UseCount(const CategoryStatistics* statistics, const std::string& name, const CGBaseObjectStyle* style) {
  if (!statistics) return 0;
  auto found = statistics->find(name);
  if (found == statistics->end()) return 0;
  for (const auto& [used, count] : found->second)
    if (used && used->Compare(style) == 0) return count;
  return 0;
}

const CStylePool* CategoryPool(const CTheme& theme, KvnTypes::KVN_REPORT_TYPES kind) {
  switch (kind) {
    case KvnTypes::KVN_RT_TIMELINE: return &theme.Pool(1);
    case KvnTypes::KVN_RT_FLAG_CHART:
    case KvnTypes::KVN_RT_VERTICAL_CHART: return &theme.Pool(0);
    case KvnTypes::KVN_RT_PROJECT_CHART: return &theme.Pool(10);
    default: return nullptr;
  }
}

}  // namespace

std::optional<CFillStyle> CategoryFillRules::GetStyleCategoryFill(const CGBaseObjectStyle& style) const {
  ARRAY<CFillStyle> fills;
  style.GetMapFills(fills);
  // With no fill or several, no single fill stands for the category, so the style takes no part in
  // matching by fill.
  if (fills.Length() != 1) return std::nullopt;
  return fills[0];
}

std::unique_ptr<CGBaseObjectStyle> CategoryFillRules::OverrideStyleCategoryFill(const CGBaseObjectStyle& style,
                                                                                const CFillStyle& fill) const {
  std::unique_ptr<CGBaseObjectStyle> copy(style.Copy());
  ARRAY<CFillStyle> fills;
  fills.Insert(fill, -1);
  copy->SetMapFills(fills, 0);
  return copy;
}

// The pointers still belong to the pool, so the result is good only while the pool keeps these
// styles.
StyleVector PoolStyles(const CStylePool& pool) {
  StyleVector styles;
  for (int i = 0; i < pool.Length(); ++i) styles.push_back(pool.At(i));
  return styles;
}

// Old styles A, B, C and new styles X, Y give A to X, B to Y and C to C; surplus new styles go
// unused. The category stays empty, so these entries serve as the fallback that ApplyStyleSet
// looks for.
StyleMapping MapSimpleStyles(const StyleVector& oldStyles, const StyleVector& newStyles) {
  StyleMapping mapping;
  for (std::size_t i = 0; i < oldStyles.size(); ++i)
    mapping.push_back({oldStyles[i], i < newStyles.size() ? newStyles[i] : oldStyles[i], {}});
  return mapping;
}

// Works in three steps: categories with a fill in the new theme are settled first, then old styles
// claim equal new ones, and then the free new styles are dealt out in order. Without old styles it
// returns before touching outFills or created.
StyleMapping MapEventStyles(const StyleVector& oldStyles, const StyleVector& newStyles, const CategoryFills& oldFills,
                            const CategoryFills& newFills, CategoryFills& outFills, CreatedStyles& created,
                            const CategoryStatistics* statistics, const CategoryFillRules& rules) {
  StyleMapping mapping;
  if (oldStyles.empty()) return mapping;
  created.clear();
  auto fillOf = [&](const CGBaseObjectStyle* s) { return rules.GetStyleCategoryFill(*s); };
  // The list holds shared pointers, so the address returned here stays valid when the list grows
  // later.
  auto made = [&](const CGBaseObjectStyle* model, const CFillStyle& fill) -> const CGBaseObjectStyle* {
    created.push_back(std::shared_ptr<CGBaseObjectStyle>(rules.OverrideStyleCategoryFill(*model, fill)));
    return created.back().get();
  };
  // A style without a single category fill leaves the category's entry in outFills as it was.
  auto setOut = [&](const std::string& name, const CGBaseObjectStyle* s) {
    if (auto fill = fillOf(s)) outFills[name] = *fill;
  };

  // The unnamed category goes last, so that named ones come before it when free styles are dealt
  // out: "", "A", "B" becomes "A", "B", "".
  std::vector<std::pair<std::string, CFillStyle>> entries(oldFills.begin(), oldFills.end());
  if (!entries.empty() && entries.front().first.empty()) std::rotate(entries.begin(), entries.begin() + 1, entries.end());

  std::set<const CGBaseObjectStyle*> usedOld, usedNew;
  std::vector<std::pair<std::string, const CGBaseObjectStyle*>> keptOld, madeOld;
  for (const auto& [name, oldFill] : entries) {
    const CGBaseObjectStyle* r = nullptr;
    for (const CGBaseObjectStyle* o : oldStyles)
      if (SameFill(fillOf(o), oldFill)) {
        r = o;
        break;
      }
    // The unnamed category is never looked up in the new fills; it takes one of the branches for
    // categories the new theme doesn't know.
    auto newFill = name.empty() ? newFills.end() : newFills.find(name);
    if (newFill != newFills.end()) {
      const CGBaseObjectStyle* s = nullptr;
      // Starting at -1 lets a style with no recorded use still be chosen, and the strict
      // comparison keeps the earlier style on a tie. Counts of 0, 3, 3 pick the second style.
      int best = -1;
      for (const CGBaseObjectStyle* n : newStyles) {
        if (!SameFill(fillOf(n), newFill->second)) continue;
        const int count = UseCount(statistics, name, n);
        if (count > best) {
          best = count;
          s = n;
        }
      }
      if (s) {
        usedNew.insert(s);
      } else {
        // No new style shows the wanted fill, so one is made, preferably on a new style so that it
        // has the new theme's look. The last resort, the first old style, exists because an empty
        // list returned at the top.
        const CGBaseObjectStyle* model = !newStyles.empty() ? newStyles.front() : (r ? r : oldStyles.front());
        s = made(model, newFill->second);
      }
      // The fill is reported even when no old style showed this category and therefore no mapping
      // entry follows.
      setOut(name, s);
      if (r) {
        mapping.push_back({r, s, name});
        usedOld.insert(r);
      }
    } else if (r) {
      keptOld.emplace_back(name, r);
      usedOld.insert(r);
    } else if (oldFill.GetKind() != CFillStyle::NONE) {
      madeOld.emplace_back(name, made(oldStyles.front(), oldFill));
    }
  }

  std::vector<const CGBaseObjectStyle*> freeNew;
  for (const CGBaseObjectStyle* n : newStyles)
    if (!usedNew.count(n)) freeNew.push_back(n);
  std::size_t nextFree = 0;
  std::map<const CGBaseObjectStyle*, const CGBaseObjectStyle*> assigned;
  // Remembers each answer, so an old style shared by two categories gets the same new style both
  // times. Once the free styles run out, a style maps to itself: with two free styles, the third
  // one asked for stays as it is.
  auto assign = [&](const CGBaseObjectStyle* x) {
    auto found = assigned.find(x);
    if (found != assigned.end()) return found->second;
    const CGBaseObjectStyle* to = nextFree < freeNew.size() ? freeNew[nextFree++] : x;
    assigned[x] = to;
    return to;
  };

  // A free new style equal to an old one is that style's own: a theme
  // applied unchanged keeps every category's look, instead of handing out
  // the free styles in category-name order. Claimed first, so that no
  // earlier category takes another's unchanged style.
  auto claimEqual = [&](const CGBaseObjectStyle* x) {
    if (assigned.count(x)) return;
    for (std::size_t i = nextFree; i < freeNew.size(); ++i)
      if (freeNew[i]->Compare(x) == 0) {
        assigned[x] = freeNew[i];
        // Erasing keeps the order of the styles left over, which assign hands out from the front.
        freeNew.erase(freeNew.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
  };
  for (const auto& kept : keptOld) claimEqual(kept.second);
  for (const auto& m : madeOld) claimEqual(m.second);
  for (const CGBaseObjectStyle* o : oldStyles)
    if (!usedOld.count(o)) claimEqual(o);

  for (const auto& [name, r] : keptOld) {
    const CGBaseObjectStyle* t = assign(r);
    setOut(name, t);
    mapping.push_back({r, t, name});
  }
  for (const auto& [name, m] : madeOld) setOut(name, assign(m));
  // Old styles that no category claimed get an entry with an empty category, which matches objects
  // of any category as a fallback.
  for (const CGBaseObjectStyle* o : oldStyles)
    if (!usedOld.count(o)) mapping.push_back({o, assign(o), {}});
  // The stable sort leaves entries with equal category and style in the order they were added, and
  // FindEntry returns the first of them.
  std::stable_sort(mapping.begin(), mapping.end(), EntryBefore);
  return mapping;
}

void ApplyStyleSet(KvnTypes::KVN_REPORT_TYPES kind, const StyledObjects& objects, const CTheme& oldTheme,
                   const CTheme& newTheme, const CategoryFills& oldFills, const CategoryFills& newFills,
                   CategoryFills& outFills, const CategoryStatistics* statistics, const CategoryFillRules& rules) {
  // An unset mapping means the type isn't valid for this chart kind, which differs from a mapping
  // that is merely empty.
  std::array<std::optional<StyleMapping>, CGBaseObjectStyle::kTypeCount> mappings;
  // The styles made for categories, one list per type: the mappings of
  // every type point into them until the objects have their styles.
  std::array<CreatedStyles, CGBaseObjectStyle::kTypeCount> created;
  for (unsigned t : kSimpleTypes)
    if (CTheme::IsValidReportStyle(kind, static_cast<int>(t)))
      mappings[t] = MapSimpleStyles(PoolStyles(oldTheme.Pool(t)), PoolStyles(newTheme.Pool(t)));
  // The event types share outFills, so if several are valid for the kind, a later one overwrites
  // the fill an earlier one gave the same category.
  for (unsigned t : kEventTypes)
    if (CTheme::IsValidReportStyle(kind, static_cast<int>(t)))
      mappings[t] = MapEventStyles(PoolStyles(oldTheme.Pool(t)), PoolStyles(newTheme.Pool(t)), oldFills, newFills,
                                   outFills, created[t], statistics, rules);

  for (StyledObject* object : objects) {
    if (!object) continue;
    std::unique_ptr<CGBaseObjectStyle> style = object->GetStyle();
    if (!style || style->Type() >= mappings.size() || !mappings[style->Type()]) continue;
    const StyleMapping& mapping = *mappings[style->Type()];
    const std::string category = object->GetCategory();
    const StyleMap* entry = FindEntry(mapping, category, *style);
    // An entry for the object's own category wins over the general one. Without a category the
    // first lookup was already the general one, so it isn't repeated.
    if (!entry && !category.empty()) entry = FindEntry(mapping, {}, *style);
    if (entry && entry->to) object->SetStyle(*entry->to);
  }
}

std::vector<CFillStyle> BuildThemeFills(const CStylePool& pool, const CTheme::Colors& colors) {
  std::vector<CFillStyle> result;
  const CGBaseObjectStyle* style = pool.GetDefaultStyle();
  if (!style) return result;
  ARRAY<CFillStyle> fills;
  style->GetMapFills(fills);
  if (fills.Length() != 1) return result;
  CFillStyle f = CFillStyle::NormalizeGradient(fills[0]);
  bool varyFirst;
  if (f.GetKind() == CFillStyle::SOLID) {
    varyFirst = true;
  } else if (f.GetKind() == CFillStyle::GRADIENT) {
    // Decides which end of the gradient follows the theme: the first theme colour found at either
    // end settles it, and the second end varies if none is found. For a gradient from white to
    // blue in a theme that has blue but not white, the second colour varies.
    varyFirst = false;
    for (std::int32_t c : colors) {
      if (static_cast<std::uint32_t>(c) == f.GetColor1()) {
        varyFirst = true;
        break;
      }
      if (static_cast<std::uint32_t>(c) == f.GetColor2()) break;
    }
  } else {
    return result;
  }
  // The same fill is reused for each colour and only one end is overwritten, so a gradient's other
  // end is the same in all results.
  for (std::int32_t c : colors) {
    if (varyFirst)
      f.SetColor1(static_cast<std::uint32_t>(c));
    else
      f.SetColor2(static_cast<std::uint32_t>(c));
    result.push_back(f);
  }
  return result;
}

void MapThemeFills(const CTheme& theme, std::vector<std::vector<CFillStyle>>& fills, const CTheme& other) {
  const std::vector<CFillStyle> a = BuildThemeFills(other.Pool(0), other.ThemeColors());
  const std::vector<CFillStyle> b = BuildThemeFills(theme.Pool(0), theme.ThemeColors());
  // Both lists hold one fill per theme colour, so equal lengths let one index serve both lists and
  // the theme's colours below.
  if (a.size() < 12 || b.size() != a.size()) return;
  for (auto& list : fills) {
    for (CFillStyle& fill : list) {
      if (fill.GetKind() == CFillStyle::NONE) {
        fill = CFillStyle(0xFFFFFFul);
        continue;
      }
      fill = CFillStyle::NormalizeGradient(fill);
      for (std::size_t l = 0; l < b.size(); ++l) {
        const std::uint32_t color = static_cast<std::uint32_t>(theme.ThemeColors()[l]);
        if (b[l].GetKind() != fill.GetKind()) continue;
        // A match at either end of a gradient is enough, and the whole fill is replaced, not just
        // the matching colour. A solid fill in this theme's colour at index 3 becomes the other
        // theme's fill at index 3. The first match wins; without one, the fill stays in its
        // normalized form.
        if (color == fill.GetColor1() || (fill.GetKind() == CFillStyle::GRADIENT && color == fill.GetColor2())) {
          fill = a[l];
          break;
        }
      }
    }
  }
}

std::vector<std::vector<CFillStyle>> GetMapFills(const StyledObjects& objects) {
  std::vector<std::vector<CFillStyle>> result;
  for (const StyledObject* object : objects) {
    std::vector<CFillStyle> list;
    if (auto style = object ? object->GetStyle() : nullptr) {
      ARRAY<CFillStyle> fills;
      style->GetMapFills(fills);
      for (int i = 0; i < fills.Length(); ++i) list.push_back(fills[i]);
    }
    // A null object or one without a style still adds an empty list, so that list i belongs to
    // object i when SetMapFills writes them back.
    result.push_back(std::move(list));
  }
  return result;
}

void SetMapFills(const StyledObjects& objects, const std::vector<std::vector<CFillStyle>>& fills) {
  for (std::size_t i = 0; i < objects.size() && i < fills.size(); ++i) {
    auto style = objects[i] ? objects[i]->GetStyle() : nullptr;
    if (!style) continue;
    ARRAY<CFillStyle> list;
    for (const CFillStyle& f : fills[i]) list.Insert(f, -1);
    style->SetMapFills(list, 0);
    // GetStyle gave a copy, so the change reaches the object only through this call.
    objects[i]->SetStyle(*style);
  }
}

std::vector<unsigned long> GetThemeColors(const CTheme& theme, KvnTypes::KVN_REPORT_TYPES kind,
                                          const CategoryFillRules& rules) {
  std::vector<unsigned long> colors;
  auto keep = [&](unsigned long c) {
    if (std::find(colors.begin(), colors.end(), c) == colors.end()) colors.push_back(c);
  };
  for (const CFillStyle& fill : GetThemeFills(theme, kind, rules)) {
    if (fill.GetKind() == CFillStyle::SOLID) keep(fill.GetColor1());
    // A gradient contributes both its colours, the first one first; fills that are neither solid
    // nor gradient contribute none.
    if (fill.GetKind() == CFillStyle::GRADIENT) {
      keep(fill.GetColor1());
      keep(fill.GetColor2());
    }
  }
  return colors;
}

std::vector<CFillStyle> GetThemeFills(const CTheme& theme, KvnTypes::KVN_REPORT_TYPES kind,
                                      const CategoryFillRules& rules) {
  std::vector<CFillStyle> fills;
  const CStylePool* pool = CategoryPool(theme, kind);
  if (!pool) return fills;
  for (int i = 0; i < pool->Length(); ++i) {
    // Styles for which the rules name no category fill are skipped, so the result can be shorter
    // than the pool.
    const auto fill = rules.GetStyleCategoryFill(*pool->At(i));
    if (fill && std::find(fills.begin(), fills.end(), *fill) == fills.end()) fills.push_back(*fill);
  }
  return fills;
}

}  // namespace kvn::themes
