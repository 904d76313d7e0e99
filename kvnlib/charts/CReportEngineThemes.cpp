// The chart's theme: default looks, refreshing the theme from the chart,
// deriving, purging and extracting themes, and applying a theme to the
// chart's objects as one undo step.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>

#include "kvnlib/charts/CGTimeLine.h"
#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/model/CGBaseEvent.h"
#include "kvnlib/model/CGraphicEvs.h"
#include "kvnlib/model/EVENT_ARRAY.h"
#include "kvnlib/model/cEVENT.h"
#include "kvnlib/objects/CConnector.h"
#include "kvnlib/themes/StyleClasses.h"
#include "kvnlib/themes/ThemeFolders.h"

namespace {

// A chart object as the theme application sees it.
class EngineThemesObject : public kvn::themes::StyledObject {
 public:
  // The adapter keeps a bare pointer and frees nothing, so the chart object has to outlive it. In
  // ApplyTheme both live for the length of one call.
  explicit EngineThemesObject(CChartObject* object) : m_object(object) {}
  std::unique_ptr<CGBaseObjectStyle> GetStyle() const override {
    // The chart object hands out a style that the caller must delete, so it goes straight into a
    // unique_ptr. Changes to it reach the object only through SetStyle.
    return std::unique_ptr<CGBaseObjectStyle>(m_object->GetStyle());
  }
  void SetStyle(const CGBaseObjectStyle& style) override { m_object->SetStyle(&style); }
  std::string GetCategory() const override {
    const auto* event = dynamic_cast<const CGBaseEvent*>(m_object);
    // Only events have a category. For titles, axes, pictures and other objects the name is empty.
    return event ? event->GetCategory().GetName() : std::string();
  }

 private:
  CChartObject* m_object;
};

// Usage of one pooled style by the chart's objects.
struct EngineThemesCount {
  // Points at a style inside the pool being purged and does not own it. An entry may therefore be
  // used only while its style stays in the pool.
  const CGBaseObjectStyle* style = nullptr;
  int count = 0;
  // The style's first position in the pool. It breaks ties between equal counts, so the outcome
  // does not depend on how the sort orders equal elements.
  int index = 0;
};

KvnTypes::KVN_REPORT_TYPES EngineThemesKind(unsigned kind) { return static_cast<KvnTypes::KVN_REPORT_TYPES>(kind); }

::CategoryFills EngineThemesFills(const CReportEngine::CategoryFillTable& table) {
  return ::CategoryFills(table.begin(), table.end());
}

// The default look's values: Arial 8 in black, a thin black pen, a band
// shape and no fill.
void EngineThemesNode(CDeviceNodePropertiesEx& node) {
  static const unsigned long black = 0;
  static const CPenStyle thin(0, 1.0 / 72.0);
  static const CFillStyle none;
  // Each property is tested on its own, so a node with a fill but no pen keeps its fill and gains
  // only the missing pen.
  if (!node.GetFill()) node.SetFill(&none);
  if (!node.GetFgColor()) node.SetFgColor(&black);
  if (!node.GetFgStyle()) node.SetFgStyle(&thin);
  if (!node.GetNodeType()) node.SetNodeType(static_cast<NODE_TYPE>(3));
}

// Unset texts take Arial 8 in black and the alignment a theme file gives
// a text stored without one.
void EngineThemesText(CDeviceTextProperties& text, DIRECTION alignment = DIR_CENTER) {
  static const unsigned long black = 0;
  const LOGFONTA font = CReportEngine::DefaultStyleFont();
  if (!text.GetFont()) text.SetFont(&font);
  if (!text.GetColor()) text.SetColor(&black);
  // DIR_NONE counts as unset here. An explicit alignment is kept whatever the caller passes, and
  // the legend text passes DIR_LEFT in place of the centred default.
  if (text.GetAlignment() == DIR_NONE) text.SetAlignment(alignment);
}

// Gives every unset value of the style the default look's.
void EngineThemesComplete(CGBaseObjectStyle& style) {
  static const unsigned long black = 0;
  static const CPenStyle thin(0, 1.0 / 72.0), half(0, 0.5 / 72.0);
  // Each FromStyle is tried in turn and yields null for a style of another kind, so one branch at
  // the most runs. A kind with no branch here, such as a connector style, passes through
  // unchanged.
  if (auto* s = CGAnnotationStyle::FromStyle(&style)) {
    EngineThemesNode(s->Get().Node());
    EngineThemesText(s->Get().Text());
  } else if (auto* t = CGTitleStyle::FromStyle(&style)) {
    EngineThemesNode(t->Get().Node());
    EngineThemesText(t->Get().Text());
  } else if (auto* f = CGFooterStyle::FromStyle(&style)) {
    EngineThemesNode(f->Get().Node());
    EngineThemesText(f->Get().Text());
  } else if (auto* a = CDeviceAxisStyle::FromStyle(&style)) {
    EngineThemesNode(a->Get().Body());
    const LOGFONTA font = CReportEngine::DefaultStyleFont();
    CDeviceAxisProperties& axis = a->Get().Axis();
    if (!axis.GetGreaterFont()) axis.SetGreaterFont(&font);
    if (!axis.GetLesserFont()) axis.SetLesserFont(&font);
    if (!axis.GetGreaterFontColor()) axis.SetGreaterFontColor(&black);
    if (!axis.GetLesserFontColor()) axis.SetLesserFontColor(&black);
    // Both tic kinds take black, but the pens differ: the major tic gets the 1/72 pen and the
    // minor tic the half as wide 0.5/72 one. Comparing the loop pointer with the major tic's
    // address makes the choice.
    for (CTicMarkProperties* tic : {&a->Get().MajorTic(), &a->Get().MinorTic()}) {
      if (!tic->GetFGColor()) tic->SetFGColor(&black);
      if (!tic->GetPenStyle()) tic->SetPenStyle(tic == &a->Get().MajorTic() ? &thin : &half);
    }
  } else if (auto* l = CGLegendStyle::FromStyle(&style)) {
    EngineThemesNode(l->Get().Box());
    EngineThemesText(l->Get().LeftText(), DIR_LEFT);
  } else if (auto* e = CGEventStyle::FromStyle(&style)) {
    EngineThemesNode(e->Get().Node());
    EngineThemesText(e->Get().Text());
  } else if (auto* i = CGImageStyle::FromStyle(&style)) {
    // Only the frame's shape is filled in for a picture. Its fill and pen may stay unset.
    if (!i->Get().Frame().GetNodeType()) i->Get().Frame().SetNodeType(static_cast<NODE_TYPE>(3));
  } else if (auto* b = CGBackgroundStyle::FromStyle(&style)) {
    // A background without a fill becomes white, unlike the nodes above, which get an empty fill.
    static const CFillStyle white(0xFFFFFFul);
    if (!b->Get().Background().GetFill()) b->Get().Background().SetFill(&white);
  }
}

}  // namespace

// Returns true only when the given style was applied. An object whose own style is already
// complete keeps it, while one with an incomplete style, or none at all, takes the given style.
bool CReportEngine::SetDefault(CChartObject& object, const CGBaseObjectStyle* style) {
  std::unique_ptr<CGBaseObjectStyle> current(object.GetStyle());
  if (current && current->IsComplete()) return false;
  if (!style) return false;
  object.SetStyle(style);
  return true;
}

void CReportEngine::RefreshTheme() {
  ObjectList objects;
  getChartObjects(objects);
  // Keeps the style copies alive while the raw pointers in the second vector are in use. Moving a
  // unique_ptr leaves the style where it is, so a pointer taken before the move stays valid.
  std::vector<std::unique_ptr<CGBaseObjectStyle>> owned;
  std::vector<const CGBaseObjectStyle*> styles;
  for (CChartObject* object : objects) {
    std::unique_ptr<CGBaseObjectStyle> style(object->GetStyle());
    if (!style) continue;
    styles.push_back(style.get());
    owned.push_back(std::move(style));
  }
  m_theme.FreshenFromChartStyles(styles);
  const auto* bar = dynamic_cast<const CGTimeLine*>(this);
  // The theme records 1 only for a timeline whose bottom axis is showing, and 0 for any other
  // chart. The -1 that ApplyTheme reads as "leave the axis alone" is not produced here.
  m_theme.SetBottomAxis(GetID() == KvnTypes::KVN_RT_TIMELINE && bar && bar->IsBottomAxisVisible() ? 1 : 0);
  // The chart's objects supply styles for its own kind of chart, and those for the other kinds are
  // derived from them. Order matters for flag and vertical charts: the bar styles are built from
  // the flags first, because the milestone styles are then built from the bars.
  switch (GetID()) {
    case KvnTypes::KVN_RT_TIMELINE:
      m_theme.BuildFlagStylesFromBarStyles();
      m_theme.BuildProjectStylesFromBarStyles();
      break;
    case KvnTypes::KVN_RT_FLAG_CHART:
    case KvnTypes::KVN_RT_VERTICAL_CHART:
      m_theme.BuildBarStylesFromFlagStyles();
      m_theme.BuildProjectStylesFromFlagStyles();
      m_theme.BuildMilestoneStylesFromBarStyles();
      m_theme.BuildPrjMilestoneStylesFromBarStyles();
      break;
    case KvnTypes::KVN_RT_PROJECT_CHART:
      m_theme.BuildBarStylesFromProjectStyles();
      m_theme.BuildFlagStylesFromProjectStyles();
      break;
    default: break;
  }
}

// The chart kind names the family that serves as the source: bars for a timeline, flags for flag
// and vertical charts, project styles for a project chart. Passing the wrong kind would overwrite
// the styles that should have been the source. For an unlisted kind only the connector step at the
// end runs.
void CReportEngine::PatchTheme(CTheme& theme, unsigned chartKind) {
  switch (chartKind) {
    case KvnTypes::KVN_RT_TIMELINE:
      theme.BuildFlagStylesFromBarStyles();
      theme.BuildProjectStylesFromBarStyles();
      theme.FixGTableStyles();
      break;
    case KvnTypes::KVN_RT_FLAG_CHART:
      theme.BuildBarStylesFromFlagStyles();
      theme.BuildProjectStylesFromFlagStyles();
      theme.FixGTableStyles();
      break;
    case KvnTypes::KVN_RT_PROJECT_CHART:
      theme.BuildBarStylesFromProjectStyles();
      theme.BuildFlagStylesFromProjectStyles();
      break;
    case KvnTypes::KVN_RT_VERTICAL_CHART:
      theme.BuildBarStylesFromFlagStyles();
      theme.BuildProjectStylesFromFlagStyles();
      theme.FixGTableStyles();
      theme.FixAxisStyles();
      break;
    default: break;
  }
  theme.MoveConnectorStylesToFlags();
}

// Marks each pool's default style and locks it if it is the pool's only style. With one style in
// the pool the default ends up locked; with three it stays as it was. A lock that is already set
// is not taken away.
void CReportEngine::FixThemeDefaults() {
  for (unsigned t = 0; t < 15; ++t) {
    CStylePool& pool = m_theme.Pool(t);
    CGBaseObjectStyle* style = pool.GetDefaultStyle();
    if (!style) continue;
    style->SetDefault(true);
    if (!style->IsLocked()) style->SetLock(pool.Length() == 1);
  }
}

// Fills gaps only: a pool that holds even one style is kept whole, and an empty one takes a copy
// of the given theme's pool. RefreshTheme runs afterwards, so that the chart's own looks are
// worked into the filled pools before any category colours are set.
void CReportEngine::MergeDefaultTheme(const CTheme* theme, const ::CategoryFills* fills) {
  if (!theme) return;
  for (unsigned t = 0; t < 15; ++t)
    if (m_theme.Pool(t).Length() == 0) m_theme.Pool(t) = theme->Pool(t);
  if (GetID() == KvnTypes::KVN_RT_PROJECT_CHART) m_theme.SquareOffTimescales();
  RefreshTheme();
  // Only categories without a fill of their own take the given one.
  if (fills) RefreshCategoryColors(fills, true, false);
}

// Reduces the theme to the styles the chart's objects show. Pool types listed in untouched are
// skipped, and types that do not apply to this kind of chart are emptied. The chart itself is only
// read.
void CReportEngine::PurgeTheme(CTheme& theme, const std::vector<int>& untouched) {
  const std::set<int> keepTypes(untouched.begin(), untouched.end());
  for (int type = 0; type < 15; ++type) {
    if (keepTypes.count(type)) continue;
    CStylePool& pool = theme.Pool(static_cast<unsigned>(type));
    if (!CTheme::IsValidReportStyle(EngineThemesKind(GetID()), type)) {
      pool.Clear();
      continue;
    }
    // Holds one entry for each distinct look in the pool. Compare returns 0 for equal styles, so
    // duplicates share the entry of the first one.
    std::vector<EngineThemesCount> counts;
    for (int i = 0; i < pool.Length(); ++i) {
      const CGBaseObjectStyle* style = pool.At(i);
      const bool listed = std::any_of(counts.begin(), counts.end(),
                                      [&](const EngineThemesCount& c) { return c.style->Compare(style) == 0; });
      if (!listed) counts.push_back({style, 0, i});
    }
    if (counts.empty()) continue;
    ObjectList objects;
    // Types for which no objects are collected, such as 11 and 12, leave all counts at zero. Their
    // pools then shrink to the look that comes first.
    GetChartObjectsByStyleType(type, objects);
    for (CChartObject* object : objects) {
      std::unique_ptr<CGBaseObjectStyle> style(object->GetStyle());
      if (!style) continue;
      for (EngineThemesCount& c : counts)
        if (c.style->Compare(style.get()) == 0) {
          ++c.count;
          break;
        }
    }
    // Sorts by falling use, then by pool position, so that unused looks gather at the back where
    // the loop below drops them. Counts of 0, 4 and 0 become 4, 0, 0 and leave one entry. If all
    // are zero, the look that came first in the pool survives, so a pool that had styles is never
    // emptied here.
    std::sort(counts.begin(), counts.end(), [](const EngineThemesCount& a, const EngineThemesCount& b) {
      return a.count != b.count ? a.count > b.count : a.index < b.index;
    });
    while (counts.size() > 1 && counts.back().count == 0) counts.pop_back();
    // Walks from the end because a removal shifts the later positions. The entries still in counts
    // point at styles that compare equal to themselves and so are never removed, which keeps those
    // pointers valid during the loop.
    for (int i = pool.Length() - 1; i >= 0; --i) {
      CGBaseObjectStyle* style = pool.At(i);
      const bool kept = std::any_of(counts.begin(), counts.end(),
                                    [&](const EngineThemesCount& c) { return c.style->Compare(style) == 0; });
      if (kept) continue;
      style->SetDefault(false);
      style->SetLock(false);
      StyleID id = pool[i];
      pool.Remove(id);
    }
  }
  // Comes after the purge so that the derived families are built from the reduced pools and not
  // from styles that were just dropped.
  PatchTheme(theme, GetID());
}

// Works on a copy, so the chart keeps its own theme as it is. PurgeTheme already ends with
// PatchTheme, which is why only the other branch calls it directly.
void CReportEngine::ExtractTheme(CTheme& theme, bool purge) {
  theme = m_theme;
  if (purge)
    PurgeTheme(theme);
  else
    PatchTheme(theme, GetID());
  theme.LockAllStyles(false);
  theme.MoveDefaultsToLastSlot();
  theme.TurnOffNonApplicableDefaults();
}

// Restyles the chart's objects first and replaces the chart's theme last. With journaling on,
// before and after images are written around each of the two changes. The result is false for a
// null theme or when a journal write fails.
bool CReportEngine::ApplyTheme(const CTheme* theme, const kvn::themes::CategoryStatistics* usage,
                               const ::CategoryFills* fills, bool refreshColours) {
  if (!theme) return false;
  ObjectList objects;
  getChartObjects(objects);
  // The vector is complete before the addresses of its elements are taken. Adding an adapter after
  // that could move the elements and leave the pointers in styled dangling.
  std::vector<EngineThemesObject> adapters(objects.begin(), objects.end());
  kvn::themes::StyledObjects styled;
  for (EngineThemesObject& a : adapters) styled.push_back(&a);

  // Nothing changes unless what it was could be written: a step that could
  // not be undone is not made.
  const bool journal = !IsJournalingSuppressed() && IsJournalOpen();
  // Objects are marked dirty before the first image is written and stay so until the image after
  // the change, so that both images cover the same set. If the first write fails, the marks are
  // taken back and no style has been touched.
  if (journal) {
    jstartTransaction();
    DirtyAllChartObjects(true);
    if (!jwrite(JOURNAL_OPERATIONS::ChangeBefore)) {
      DirtyAllChartObjects(false);
      return false;
    }
  }
  // The matching runs on copies. The purged copy holds what the chart really uses, m_theme is
  // still unaltered when its own before image is written, and the caller's theme is never
  // modified.
  CTheme current(m_theme);
  PurgeTheme(current);
  CTheme incoming(*theme);
  for (CTheme* t : {&current, &incoming}) {
    t->MoveDefaultsToLastSlot();
    t->TurnOffNonApplicableDefaults();
  }
  ::CategoryFills outFills;
  // A null fills argument becomes an empty table, so ApplyStyleSet can be given a reference in
  // either case.
  const ::CategoryFills givenFills = fills ? *fills : ::CategoryFills();
  kvn::themes::ApplyStyleSet(EngineThemesKind(GetID()), styled, current, incoming, EngineThemesFills(m_categoryFills),
                             givenFills, outFills, usage);
  if (refreshColours) RefreshCategoryColors(&outFills, false, true);
  // The theme's bottom timescale (-1: as the chart has it), inside this
  // step's own images.
  auto* bar = dynamic_cast<CGTimeLine*>(this);
  if (bar && GetID() == KvnTypes::KVN_RT_TIMELINE && incoming.GetBottomAxis() >= 0) {
    // ShowBottomAxis would otherwise journal a step of its own in the middle of this one. The
    // earlier setting is put back rather than simply switched on, since journaling may already
    // have been suppressed by the caller.
    const bool suppressed = IsJournalingSuppressed();
    SetJournalingSuppressed(true);
    bar->ShowBottomAxis(incoming.GetBottomAxis() != 0, true);
    SetJournalingSuppressed(suppressed);
  }
  bool written = true;
  if (journal) {
    written = jwrite(JOURNAL_OPERATIONS::ChangeAfter);
    DirtyAllChartObjects(false);
    m_theme.setJournal(getJournal());
    // The theme's before image is tried only if the objects' after image was written, and it must
    // precede the assignment that replaces the theme.
    written = written && m_theme.apply_jwrite(JOURNAL_OPERATIONS::ChangeBefore);
  }
  if (!written) {
    ResetVectorCache();
    return false;
  }
  incoming.LockAllStyles(true);
  m_theme = incoming;
  if (journal) {
    m_theme.setJournal(getJournal());
    written = m_theme.apply_jwrite(JOURNAL_OPERATIONS::ChangeAfter);
  }
  RefreshTheme();
  ResetVectorCache();
  return written;
}

// Appends to out without clearing it, so callers pass an empty list. The order matters too:
// KVNBChangeStyle journals the positions of objects in this list.
void CReportEngine::GetChartObjectsByStyleType(int type, ObjectList& out) {
  switch (type) {
    case 0:
    case 1:
    case 10:
    case 13:
    case 14: {
      std::vector<CGBaseEvent*> events;
      GetGraphicEvents(events);
      for (CGBaseEvent* e : events)
        if (type < 13 || e->IsMilestone()) out.push_back(e);
      break;
    }
    case 2:
      for (auto& box : m_annotations) out.push_back(box.get());
      break;
    case 3:
      for (auto& picture : m_images) out.push_back(picture.get());
      break;
    case 4:
      // Both date axes share one style type, so a style shown by either of them counts as in use.
      out.push_back(&m_axis);
      out.push_back(&m_axis2);
      break;
    case 5: out.push_back(&m_legend); break;
    case 6: out.push_back(&m_title); break;
    case 7: out.push_back(&m_footer); break;
    case 8: out.push_back(&m_background); break;
    case 9: {
      std::vector<CConnector*> connectors;
      GetConnectors(connectors);
      for (CConnector* c : connectors) out.push_back(c);
      break;
    }
    default: break;
  }
}

void CReportEngine::SetConnectorStyle(const CGBaseObjectStyle* style) {
  constexpr unsigned kConnectorStyleType = 9;
  // A style of any other type is ignored, as is null, so the connectors and the cached drawing
  // stay as they were.
  if (style == nullptr || style->Type() != kConnectorStyleType) return;
  std::vector<CConnector*> connectors;
  GetConnectors(connectors);
  for (CConnector* c : connectors) c->SetStyle(style);
  ResetVectorCache();
}

// An unknown chart kind gives an empty string and not an error, so the caller has to test for it.
std::string CReportEngine::ChartTypeToString(unsigned long chartKind) {
  switch (chartKind) {
    case KvnTypes::KVN_RT_TIMELINE: return "Bar";
    case KvnTypes::KVN_RT_FLAG_CHART: return "Flag";
    case KvnTypes::KVN_RT_PROJECT_CHART: return "Project";
    case KvnTypes::KVN_RT_VERTICAL_CHART: return "Vertical";
    default: return {};
  }
}

std::vector<unsigned long> CReportEngine::GetThemeColors() const {
  return kvn::themes::GetThemeColors(m_theme, EngineThemesKind(GetID()));
}

std::vector<CFillStyle> CReportEngine::GetThemeFills() const {
  return kvn::themes::GetThemeFills(m_theme, EngineThemesKind(GetID()));
}

// ---------------------------------------------------------------- the defaults theme

void CReportEngine::BuildDefaultTheme(CTheme& theme) {
  // A bar timeline of one bar and one milestone, laid out so that every
  // object takes its default look, then read back as styles.
  cKVNobjectDisableJournal quiet;
  EVENT_ARRAY list(10, 10);
  list.Charts().Add(KvnTypes::KVN_RT_TIMELINE, -1);
  const BIGDATE days[] = {BIGDATE(2024, 1, 8), BIGDATE(2024, 3, 4), BIGDATE(2024, 5, 6)};
  // The first pass makes the bar, from 8 January to 4 March 2024. The second makes the milestone,
  // which starts on 4 March and is given no end date.
  for (int i = 0; i < 2; ++i) {
    cEVENT e(&list.Schema());
    e.Set(4, i == 0 ? "Event" : "Milestone");
    e.set_start_date(CFuzzyDateTime(&days[i], nullptr, nullptr, nullptr), true);
    if (i == 0) e.set_end_date(CFuzzyDateTime(&days[1], nullptr, nullptr, nullptr), true);
    const long at = list.Insert(e, -1);
    // A negative position means that the event was not inserted, and it must not be used as an
    // index.
    if (at < 0) continue;
    cEVENT& stored = list[static_cast<int>(at)];
    for (int chart = 0; chart < stored.GraphicEventSetCount(); ++chart) stored.SetUseable(chart, EV_IS_USEABLE);
  }
  CGTimeLine* chart = list.Charts()[0].GetBarChart();
  // Clearing comes before the check, so the caller gets an empty theme and not its old contents
  // when there is no chart. It also discards anything a failed read left behind in
  // LoadDefaultTheme.
  theme.Clear();
  if (!chart) return;
  // The chart needs its events and its size before Create, and the objects can be collected only
  // after that.
  chart->SetEventArray(&list, false);
  chart->Init(nullptr, GetDefaultChartSize(), GetDefaultChartSize());
  chart->Create(true);
  ObjectList objects;
  chart->getChartObjects(objects);
  for (CChartObject* object : objects) {
    std::unique_ptr<CGBaseObjectStyle> style(object->GetStyle());
    if (!style) continue;
    EngineThemesComplete(*style);
    // Only the first object of each style type contributes. The milestone adds no second style to
    // a pool that the bar has already filled.
    if (theme.Pool(style->Type()).Length() == 0) theme.Pool(style->Type()).Add(style.get());
  }
  // One bar style per default category colour, the chart's own first and
  // default: new categories take the colours no event shows yet, so a
  // chart's categories differ in colour.
  CStylePool& bars = theme.Pool(1);
  // Without any bar style there is nothing to colour, and the whole step is skipped.
  if (const CGBaseObjectStyle* first = bars.At(0)) {
    bars.SetDefault(first);
    const std::unique_ptr<CGBaseObjectStyle> base(first->Copy());
    // The coloured styles are made from this copy. Were its default mark left on, each of them
    // would claim to be the pool's default beside the first.
    base->SetDefault(false);
    for (unsigned long colour : DefaultCategoryColours()) {
      const CFillStyle fill(colour);
      const std::shared_ptr<CGBaseObjectStyle> coloured = SetStyleCategoryFill(base.get(), &fill);
      // A colour that gives a style already in the pool is passed over, for instance the one the
      // first bar is showing, so each look appears once.
      if (bars.Find(coloured.get()).IsValid()) continue;
      bars.Add(coloured.get());
    }
  }
  // Kinds the small chart does not show: their styles' defaults alone.
  for (unsigned t : {2u, 3u, 8u}) {
    if (theme.Pool(t).Length() > 0) continue;
    std::unique_ptr<CGBaseObjectStyle> style(CTheme::TypeToStyle(t));
    EngineThemesComplete(*style);
    theme.Pool(t).Add(style.get());
  }
  PatchTheme(theme, KvnTypes::KVN_RT_TIMELINE);
  // The connectors take the flags' look, as reading a theme file without
  // connector styles would give them.
  theme.FixConnectorStyles();
  for (unsigned t = 0; t < 15; ++t)
    if (CGBaseObjectStyle* style = theme.Pool(t).GetDefaultStyle()) style->SetDefault(true);
}

// The returned theme is usable in either case. A non-empty error tells the caller that the
// built-in styles stand in for the file. An empty from selects the installed themes folder, and no
// read is tried if that is unknown.
CTheme CReportEngine::LoadDefaultTheme(std::string& error, const std::string& from) {
  error.clear();
  CTheme theme;
  const std::string folder = from.empty() ? kvn::themes::InstalledThemesFolder() : from;
  const std::string path = folder.empty() ? std::string() : folder + "/" + kDefaultThemeName + ".thm";
  std::string reason;
  // Read reports success with a positive result. Zero or less falls through to the message, with
  // reason saying why.
  if (!path.empty() && theme.Read(path, nullptr, reason) > 0) return theme;
  if (path.empty()) reason = "the installed themes folder is unknown";
  error = "The default theme \"" + (path.empty() ? std::string(kDefaultThemeName) : path) +
          "\" could not be read (" + reason + "); the built-in default styles are used.";
  BuildDefaultTheme(theme);
  return theme;
}

// Writes the built-in look under the name LoadDefaultTheme searches for, so the same folder can be
// passed to that method later.
bool CReportEngine::WriteDefaultTheme(const std::string& folder, std::string& error) {
  CTheme theme;
  BuildDefaultTheme(theme);
  return theme.Write(folder + "/" + kDefaultThemeName + ".thm", nullptr, error) > 0;
}

// ---------------------------------------------------------------- changing default styles

void CReportEngine::KVNBChangeStyle(unsigned long type, CGBaseObjectStyle* oldStyle, const CGBaseObjectStyle* newStyle,
                                    bool journal) {
  // There are two ways to proceed. An old style that no object shows is rewritten in place. One
  // that is in use stays in the pool for its objects, and the new style is added and takes over
  // the default and lock marks.
  if (!oldStyle || !newStyle || type >= CGBaseObjectStyle::kTypeCount) return;
  // The chart objects that show oldStyle, by their place among the
  // objects of the type.
  ObjectList objects;
  GetChartObjectsByStyleType(static_cast<int>(type), objects);
  // Positions in the collected list, not pointers, go into the journal records. An object counts
  // as a user when its look equals oldStyle, since objects return copies.
  std::vector<std::int32_t> users;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    std::unique_ptr<CGBaseObjectStyle> look(objects[i]->GetStyle());
    if (look && oldStyle->Compare(look.get()) == 0) users.push_back(static_cast<std::int32_t>(i));
  }
  auto record = [&](JOURNAL_OPERATIONS op) {
    if (journal) (void)m_theme.jwrite(op, users);
  };
  CStylePool& pool = m_theme.Pool(static_cast<unsigned>(type));
  // Rewriting an unused style into newStyle's values would leave two equal
  // styles in the pool when it holds newStyle already: that one then takes
  // the marks, as for a style in use.
  const CGBaseObjectStyle* equal = pool[pool.Find(newStyle)];
  // Rewriting in place needs both conditions: no object may show the old style, and the new look
  // may not exist elsewhere in the pool. Finding oldStyle itself is no obstacle, because the
  // rewrite then changes only its marks.
  if (users.empty() && (!equal || equal == oldStyle)) {
    oldStyle->SetDirty(true);
    record(JOURNAL_OPERATIONS::ChangeBefore);
    oldStyle->CopyData(*newStyle);
    oldStyle->SetDefault(true);
    oldStyle->SetLock(true);
    record(JOURNAL_OPERATIONS::ChangeAfter);
    oldStyle->SetDirty(false);
    return;
  }
  CGBaseObjectStyle* pooled = pool[pool.Add(newStyle, -1)];
  // Without a pooled style to carry the marks the method stops here, before oldStyle loses its
  // own.
  if (!pooled) return;
  pooled->SetDirty(journal);
  pooled->SetDefault(true);
  pooled->SetLock(true);
  record(JOURNAL_OPERATIONS::Add);
  pooled->SetDirty(false);
  oldStyle->SetDirty(journal);
  record(JOURNAL_OPERATIONS::ChangeBefore);
  // If the new look equals an old style that is in use, Add can hand back oldStyle itself.
  // Clearing the marks then would undo the ones just set and leave the pool without its default.
  if (pooled != oldStyle) {
    oldStyle->SetDefault(false);
    oldStyle->SetLock(false);
  }
  record(JOURNAL_OPERATIONS::ChangeAfter);
  oldStyle->SetDirty(false);
}

// Changes only which styles are the defaults; no object is given a new style. Types for which
// either theme has no default are skipped. With journaling on, the transaction is opened once
// before the loop, so the changes to all pools belong together.
void CReportEngine::KVNBMergeDefaultTheme(const CTheme* theme, bool journal) {
  if (!theme) return;
  if (journal) m_theme.jstartTransaction();
  for (unsigned t = 0; t < CGBaseObjectStyle::kTypeCount; ++t) {
    CGBaseObjectStyle* mine = m_theme.Pool(t).GetDefaultStyle();
    const CGBaseObjectStyle* theirs = theme->Pool(t).GetDefaultStyle();
    if (mine && theirs) KVNBChangeStyle(t, mine, theirs, journal);
  }
  ResetVectorCache();
}
