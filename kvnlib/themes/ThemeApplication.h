#pragma once
// Applying a theme to a chart: every chart object takes the corresponding
// style of the new theme while keeping its role, and event objects keep
// their category colouring as far as the new theme allows.
//
// The chart engines plug in through StyledObject (a chart object as seen
// here) and CategoryFillRules (how a style shows a category's colour); the
// defaults of CategoryFillRules use the style's category-colour fill.
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kvnlib/base/KvnTypes.h"
#include "kvnlib/themes/CTheme.h"

namespace kvn::themes {

class StyledObject {
 public:
  virtual ~StyledObject() = default;
  // A copy of the object's style (the caller owns it), or null.
  virtual std::unique_ptr<CGBaseObjectStyle> GetStyle() const = 0;
  virtual void SetStyle(const CGBaseObjectStyle& style) = 0;
  // The category of a graphic event; empty for other objects.
  virtual std::string GetCategory() const { return {}; }
};
using StyledObjects = std::vector<StyledObject*>;

class CategoryFillRules {
 public:
  virtual ~CategoryFillRules() = default;
  // The fill that shows a style's category; by default its only
  // category-colour fill.
  virtual std::optional<CFillStyle> GetStyleCategoryFill(const CGBaseObjectStyle& style) const;
  // A copy of the style showing the fill instead.
  virtual std::unique_ptr<CGBaseObjectStyle> OverrideStyleCategoryFill(const CGBaseObjectStyle& style,
                                                                       const CFillStyle& fill) const;
};

// One mapping entry: styles of category `category` (empty: any) equal to
// `from` become `to`. Neither pointer is owned.
struct StyleMap {
  const CGBaseObjectStyle* from = nullptr;
  const CGBaseObjectStyle* to = nullptr;
  std::string category;
};
using StyleMapping = std::vector<StyleMap>;
using StyleVector = std::vector<const CGBaseObjectStyle*>;
using CreatedStyles = std::vector<std::shared_ptr<CGBaseObjectStyle>>;
// Category name -> how often each style was used for it.
using CategoryStatistics = std::map<std::string, std::vector<std::pair<std::shared_ptr<CGBaseObjectStyle>, int>>>;

// The styles of a pool in position order.
StyleVector PoolStyles(const CStylePool& pool);

// By position: the i-th old style becomes the i-th new one (itself when the
// new pool is shorter).
StyleMapping MapSimpleStyles(const StyleVector& oldStyles, const StyleVector& newStyles);
// By category fill (see the theme documentation); created receives the
// styles made for categories and must outlive the mapping.
StyleMapping MapEventStyles(const StyleVector& oldStyles, const StyleVector& newStyles, const CategoryFills& oldFills,
                            const CategoryFills& newFills, CategoryFills& outFills, CreatedStyles& created,
                            const CategoryStatistics* statistics, const CategoryFillRules& rules = {});
// Restyles the objects from the old theme's looks to the new theme's.
void ApplyStyleSet(KvnTypes::KVN_REPORT_TYPES kind, const StyledObjects& objects, const CTheme& oldTheme,
                   const CTheme& newTheme, const CategoryFills& oldFills, const CategoryFills& newFills,
                   CategoryFills& outFills, const CategoryStatistics* statistics,
                   const CategoryFillRules& rules = {});

// Twelve variations of the category fill of the pool's default style, one
// per theme colour; empty unless that style has exactly one category fill
// of kind solid or gradient.
std::vector<CFillStyle> BuildThemeFills(const CStylePool& pool, const CTheme::Colors& colors);
// Moves the fills from this theme's colours to the other theme's.
void MapThemeFills(const CTheme& theme, std::vector<std::vector<CFillStyle>>& fills, const CTheme& other);
std::vector<std::vector<CFillStyle>> GetMapFills(const StyledObjects& objects);
void SetMapFills(const StyledObjects& objects, const std::vector<std::vector<CFillStyle>>& fills);

// The category colours and fills a theme offers for a chart kind (bar
// chart: bar styles; flag and vertical charts: flag styles; project chart:
// task styles), each once in order of first appearance.
std::vector<unsigned long> GetThemeColors(const CTheme& theme, KvnTypes::KVN_REPORT_TYPES kind,
                                          const CategoryFillRules& rules = {});
std::vector<CFillStyle> GetThemeFills(const CTheme& theme, KvnTypes::KVN_REPORT_TYPES kind,
                                      const CategoryFillRules& rules = {});

// Holds the engine a theme application works for.
template <class Engine>
class ThemeApplicator {
 public:
  explicit ThemeApplicator(Engine* engine) : m_engine(engine) {}
  virtual ~ThemeApplicator() = default;
  Engine* report() const { return m_engine; }

 private:
  Engine* m_engine;
};

}  // namespace kvn::themes
