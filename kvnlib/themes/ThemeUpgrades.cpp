// Deriving missing pools from existing ones, adapting timescales to a chart
// kind, tidying defaults and collecting a theme from a chart's styles.
#include <algorithm>
#include <array>
#include <memory>

#include "kvnlib/themes/CTheme.h"
#include "kvnlib/themes/StyleClasses.h"

namespace {

constexpr unsigned long kBlack = 0;
constexpr unsigned long kWhite = 0xFFFFFF;

// Rebuilds pool `to` from the styles of pool `from`, converting each style's
// set; the flags travel with it.
template <class FromStyle, class ToStyle, class Convert>
void Rebuild(CStylePool& from, CStylePool& to, Convert convert) {
  // The target is emptied before the source is read, so the two must be different pools.
  to.Clear();
  for (int i = 0; i < from.Length(); ++i) {
    const FromStyle* source = FromStyle::FromStyle(from.At(i));
    // A style of another class is skipped, so positions in the two pools can differ.
    if (!source) continue;
    ToStyle made;
    convert(source->Get(), made.Get());
    made.SetLock(source->IsLocked());
    made.SetDefault(source->IsDefault());
    to.Add(&made);
  }
}

// Maps the bar shapes 0 to 8 to a circle or a triangle, while shapes 9 to 17 pass through: 5
// becomes the down triangle and 12 stays 12. A missing shape is treated as a box, an unknown one
// becomes the down triangle.
NODE_TYPE BarToMilestoneShape(const NODE_TYPE* bar) {
  const int shape = bar ? *bar : NODE_BOX;
  switch (shape) {
    case 0: case 4: case 8: return NODE_CIRCLE;
    case 1: case 2: case 3: case 5: case 6: case 7: return NODE_DOWN_TRIANGLE;
    default: return (shape >= 9 && shape <= 17) ? static_cast<NODE_TYPE>(shape) : NODE_DOWN_TRIANGLE;
  }
}

// The text colour that reads on a background of these colours.
unsigned long ContrastColor(std::initializer_list<std::uint32_t> colors) {
  // Averages the weighted brightness of the colours, with red in the lowest byte. Pure red,
  // 0x0000FF, gives 0.299 * 255, about 76, which is below 128 and so calls for white text. The
  // list must not be empty, since its size is the divisor.
  double luminance = 0;
  for (std::uint32_t c : colors)
    luminance += 0.299 * (c & 0xFF) + 0.587 * ((c >> 8) & 0xFF) + 0.114 * ((c >> 16) & 0xFF);
  luminance /= static_cast<double>(colors.size());
  return luminance >= 128 ? kBlack : kWhite;
}

unsigned long ContrastWithFill(const CFillStyle& fill) {
  switch (fill.GetKind()) {
    case CFillStyle::SOLID: return ContrastColor({fill.GetColor1()});
    case CFillStyle::GRADIENT: return ContrastColor({fill.GetColor1(), fill.GetColor2()});
    // A picture has no single colour to measure, so mid-grey stands in for it; the default case
    // assumes a white background.
    case CFillStyle::IMAGE: return ContrastColor({0x808080, 0x808080, 0x808080});
    default: return ContrastColor({0xFFFFFF});
  }
}

void CopyOutline(const CDeviceNodeProperties& from, CDeviceNodeProperties& to) {
  to.SetFgColor(from.GetFgColor());
  to.SetFgStyle(from.GetFgStyle());
}

}  // namespace

// Whatever the project pool held before is dropped, as Rebuild clears its target. The styles keep
// their order, lock and default flags.
void CTheme::BuildProjectStylesFromBarStyles() {
  Rebuild<CGEventStyle, CGProjectEventStyle>(Pool(1), Pool(10), [](const auto& bar, auto& project) { project = bar; });
}

void CTheme::BuildProjectStylesFromFlagStyles() {
  Rebuild<CGFlagEventStyle, CGProjectEventStyle>(Pool(0), Pool(10),
                                                 [](const auto& flag, auto& project) { project = flag; });
}

void CTheme::BuildBarStylesFromFlagStyles() {
  Rebuild<CGFlagEventStyle, CGEventStyle>(Pool(0), Pool(1), [](const auto& flag, auto& bar) { bar = flag; });
}

void CTheme::BuildFlagStylesFromBarStyles() {
  Rebuild<CGEventStyle, CGFlagEventStyle>(Pool(1), Pool(0), [](const CBarEventPropertySet& bar, CFlagEventPropertySet& flag) {
    // This has to come first: the lines below read the head's font and outline, which it fills in,
    // and replace the body's look with black text on white.
    flag = bar;
    const CFillStyle white(kWhite);
    flag.BodyNode().SetFill(&white);
    flag.BodyText().SetFont(flag.HeadText().GetFont());
    flag.BodyText().SetColor(&kBlack);
    CopyOutline(flag.HeadNode(), flag.BodyNode());
  });
}

void CTheme::BuildBarStylesFromProjectStyles() {
  // The bar pool is emptied before the table style is looked for, so without one it stays empty.
  Pool(1).Clear();
  const CGTableStyle* table = CGTableStyle::FromStyle(Pool(12).At(0));
  if (!table) return;
  const CShadow shadow = CShadow::GetStandardShadow(0);
  Rebuild<CGProjectEventStyle, CGEventStyle>(Pool(10), Pool(1), [&](const CProjectEventPropertySet& project,
                                                                   CBarEventPropertySet& bar) {
    // The text look comes from the table's rows rather than from the project style; the shape,
    // outline and fill come from the project style.
    bar.Text() = table->Get().RowText();
    const NODE_TYPE* shape = project.Node().GetNodeType();
    bar.Node().SetNodeType(shape ? *shape : NODE_BOX);
    CopyOutline(project.Node(), bar.Node());
    bar.Node().SetFill(project.Node().GetFill());
    bar.Event().SetShadow(&shadow);
  });
}

void CTheme::BuildFlagStylesFromProjectStyles() {
  Pool(0).Clear();
  const CGTableStyle* table = CGTableStyle::FromStyle(Pool(12).At(0));
  if (!table) return;
  const CShadow shadow = CShadow::GetStandardShadow(0);
  Rebuild<CGProjectEventStyle, CGFlagEventStyle>(Pool(10), Pool(0), [&](const CProjectEventPropertySet& project,
                                                                       CFlagEventPropertySet& flag) {
    // The table's header supplies the look of the flag's head and its rows that of the body. The
    // body's text colour is set to black further down, after this copy, because the copy would
    // overwrite it.
    flag.HeadText() = table->Get().HeaderText();
    flag.BodyText() = table->Get().RowText();
    const NODE_TYPE* type = project.Node().GetNodeType();
    // One project shape is turned into a flag shape, and the head and body types are then taken
    // from it, so that all three agree.
    const CFlagEventShape shape = CFlagEventShape::FromShape(type ? *type : NODE_BOX);
    flag.Flag().SetShape(&shape);
    flag.HeadNode().SetNodeType(shape.GetHeadType());
    flag.BodyNode().SetNodeType(shape.GetBodyType());
    const CFillStyle white(kWhite);
    flag.BodyNode().SetFill(&white);
    flag.BodyText().SetColor(&kBlack);
    CopyOutline(project.Node(), flag.HeadNode());
    CopyOutline(project.Node(), flag.BodyNode());
    flag.HeadNode().SetFill(project.Node().GetFill());
    flag.Flag().SetShadow(&shadow);
  });
}

void CTheme::BuildMilestoneStylesFromBarStyles() {
  Rebuild<CGEventStyle, CGMilestoneStyle>(Pool(1), Pool(13), [](const CBarEventPropertySet& bar, CBarEventPropertySet& milestone) {
    milestone = bar;
    // The shape is converted after the whole set is copied, because the copy brings the bar's own
    // shape with it.
    milestone.Node().SetNodeType(BarToMilestoneShape(bar.Node().GetNodeType()));
  });
}

void CTheme::BuildPrjMilestoneStylesFromBarStyles() {
  Rebuild<CGEventStyle, CGPrjMilestoneStyle>(Pool(1), Pool(14), [](const CBarEventPropertySet& bar,
                                                                  CProjectEventPropertySet& milestone) {
    milestone = bar;
    milestone.Node().SetNodeType(BarToMilestoneShape(bar.Node().GetNodeType()));
  });
}

// Replaces the table pool with a single style derived from the first timescale and the first
// background. Without a timescale the pool ends up empty; if either of the two isn't of the
// expected class, a table style with its initial settings is added.
void CTheme::FixGTableStyles() {
  Pool(12).Clear();
  if (Pool(4).Length() == 0) return;
  CGTableStyle table;
  const CDeviceAxisStyle* axis = CDeviceAxisStyle::FromStyle(Pool(4).At(0));
  const CGBackgroundStyle* background = CGBackgroundStyle::FromStyle(Pool(8).At(0));
  if (axis && background) {
    CGTablePropertySet& set = table.Get();
    const CAxisPropertySet& a = axis->Get();
    if (const LOGFONTA* font = a.Axis().GetGreaterFont()) {
      // Rows and header share the timescale's larger font and differ only in weight: 400 is normal
      // and 700 is bold.
      LOGFONTA row = *font;
      row.lfWeight = 400;
      set.RowText().SetFont(&row);
      row.lfWeight = 700;
      set.HeaderText().SetFont(&row);
    }
    set.RowNode().SetNodeType(NODE_BOX);
    set.HeaderNode().SetNodeType(NODE_BOX);
    set.HeaderNode().SetFill(a.Body().GetFill());
    // The row colour is settled in steps: the timescale's smaller font colour, black if that is
    // unset, and finally a contrast colour that overrides both when the background has a fill. On
    // a solid black background the rows become white.
    unsigned long rowColor = PtrToClr(a.Axis().GetLesserFontColor());
    if (rowColor == kNoStyleColor) rowColor = kBlack;
    if (const CFillStyle* fill = background->Get().Background().GetFill()) rowColor = ContrastWithFill(*fill);
    set.RowText().SetColor(&rowColor);
    set.HeaderText().SetColor(a.Axis().GetGreaterFontColor());
    table.SetDefault(true);
    table.SetLock(true);
  }
  Pool(12).Add(&table);
}

// Leaves one connector style, locked and default, taken from the first flag style, or an empty
// pool when there are no flags.
void CTheme::FixConnectorStyles() {
  Pool(9).Clear();
  if (Pool(0).Length() == 0) return;
  CConnectorStyle connector;
  if (const CGFlagEventStyle* flag = CGFlagEventStyle::FromStyle(Pool(0).At(0))) {
    connector.Get().Connector() = flag->Get().Connector();
    connector.SetDefault(true);
    connector.SetLock(true);
  }
  Pool(9).Add(&connector);
}

void CTheme::MoveConnectorStylesToFlags() {
  CStylePool& connectors = Pool(9);
  if (connectors.Length() == 0) return;
  // The last unlocked connector is chosen; if all are locked, the first one is. With locked,
  // unlocked, locked, that is index 1. Its settings then go to each flag style in the pool.
  int chosen = 0;
  for (int i = connectors.Length() - 1; i >= 0; --i) {
    if (!connectors.At(i)->IsLocked()) {
      chosen = i;
      break;
    }
  }
  const CConnectorStyle* connector = CConnectorStyle::FromStyle(connectors.At(chosen));
  if (!connector) return;
  for (int i = 0; i < Pool(0).Length(); ++i)
    if (CGFlagEventStyle* flag = CGFlagEventStyle::FromStyle(Pool(0).At(i)))
      flag->Get().Connector() = connector->Get().Connector();
}

void CTheme::MakeTimescalesVertical(bool vertical) {
  for (int i = 0; i < Pool(4).Length(); ++i) {
    CDeviceAxisStyle* axis = CDeviceAxisStyle::FromStyle(Pool(4).At(i));
    if (!axis) continue;
    axis->Get().Axis().SetVertical(vertical);
    // The silent mark is set only when turning vertical; a call with false leaves it as it was.
    if (vertical) axis->Get().Axis().IsSilent.Set(true, true);
  }
}

void CTheme::SquareOffTimescales() {
  for (int i = 0; i < Pool(4).Length(); ++i)
    if (CDeviceAxisStyle* axis = CDeviceAxisStyle::FromStyle(Pool(4).At(i))) axis->Get().Body().SetNodeType(NODE_BOX);
}

void CTheme::FixAxisStyles() {
  for (int i = 0; i < Pool(4).Length(); ++i)
    if (CDeviceAxisStyle* axis = CDeviceAxisStyle::FromStyle(Pool(4).At(i))) axis->Get().FixVerticalStyle();
}

void CTheme::FixForChart(KvnTypes::KVN_REPORT_TYPES kind) {
  // Called for each chart kind, not only the vertical one, so that timescales from a vertical
  // chart are turned back.
  MakeTimescalesVertical(kind == KvnTypes::KVN_RT_VERTICAL_CHART);
  if (kind == KvnTypes::KVN_RT_PROJECT_CHART) SquareOffTimescales();
}

void CTheme::TurnOffNonApplicableDefaults() {
  for (unsigned t = 0; t < 15; ++t) {
    // Types 2 and 3 keep their default; in the other pools the default style loses its mark but
    // stays in the pool.
    if (t == 2 || t == 3) continue;
    if (CGBaseObjectStyle* style = Pool(t).GetDefaultStyle()) style->SetDefault(false);
  }
}

void CTheme::MoveDefaultsToLastSlot() {
  for (unsigned t = 0; t < 15; ++t) {
    const int index = Pool(t).GetDefaultStyleIndex();
    // A pool without a default reports a negative index and is left as it is.
    if (index >= 0) Pool(t).Move(index, -1);
  }
}

// Leaves only the default style in each pool. A pool without a default is emptied completely,
// since nothing then equals the null pointer to keep.
void CTheme::Simplify() {
  for (unsigned t = 0; t < 15; ++t) {
    CStylePool& pool = Pool(t);
    const CGBaseObjectStyle* keep = pool.GetDefaultStyle();
    // Runs backwards so that a removal doesn't shift the styles still to be visited.
    for (int i = pool.Length() - 1; i >= 0; --i) {
      CGBaseObjectStyle* style = pool.At(i);
      if (style == keep) continue;
      // Both flags are cleared first, so that Remove gets a style that is neither locked nor
      // default.
      style->SetLock(false);
      style->SetDefault(false);
      StyleID id = pool[i];
      pool.Remove(id);
    }
  }
}

void CTheme::LockAllStyles(bool lock) {
  for (unsigned t = 0; t < 15; ++t)
    for (int i = 0; i < Pool(t).Length(); ++i) Pool(t).At(i)->SetLock(lock);
}

// Removes the styles of the given types that equal none of the used ones, even locked or default
// ones. The comparison is by value, so the used styles may be copies. An empty list of used styles
// empties those pools.
void CTheme::PurgeStyles(const std::vector<unsigned>& types, const std::vector<const CGBaseObjectStyle*>& used) {
  for (unsigned t : types) {
    if (t >= 15) continue;
    CStylePool& pool = Pool(t);
    for (int i = pool.Length() - 1; i >= 0; --i) {
      CGBaseObjectStyle* style = pool.At(i);
      const bool inUse = std::any_of(used.begin(), used.end(), [&](const CGBaseObjectStyle* u) {
        return u && u->Type() == t && style->Compare(u) == 0;
      });
      if (inUse) continue;
      style->SetLock(false);
      style->SetDefault(false);
      StyleID id = pool[i];
      pool.Remove(id);
    }
  }
}

namespace {

// Returns the shape from low to high that occurs most often, or -1 if none occurs or there is no
// pool. A tie goes to the lower number: shapes 2 and 5 with three uses each give 2. Both limits
// must lie within 0 to 17, as they index the counts.
template <class Count>
int MostCommon(const CStylePool* pool, int low, int high, Count shapeOf) {
  if (!pool) return -1;
  std::array<int, 18> counts{};
  for (int i = 0; i < pool->Length(); ++i) {
    const NODE_TYPE* shape = shapeOf(pool->At(i));
    if (shape && *shape >= 0 && *shape < 18) ++counts[static_cast<std::size_t>(*shape)];
  }
  int best = -1;
  for (int s = low; s <= high; ++s)
    if (counts[static_cast<std::size_t>(s)] > 0 && (best < 0 || counts[static_cast<std::size_t>(s)] > counts[static_cast<std::size_t>(best)]))
      best = s;
  return best;
}

const NODE_TYPE* StyleTaskShape(const CGBaseObjectStyle* style) {
  const CGProjectEventStyle* task = CGProjectEventStyle::FromStyle(style);
  return task ? task->Get().Node().GetNodeType() : nullptr;
}

// Tries the milestone classes first and then the bar and task classes, so the count also works on
// a pool of ordinary bars or tasks.
const NODE_TYPE* StyleMilestoneShape(const CGBaseObjectStyle* style) {
  if (const CGMilestoneStyle* m = CGMilestoneStyle::FromStyle(style)) return m->Get().Node().GetNodeType();
  if (const CGPrjMilestoneStyle* m = CGPrjMilestoneStyle::FromStyle(style)) return m->Get().Node().GetNodeType();
  if (const CGEventStyle* m = CGEventStyle::FromStyle(style)) return m->Get().Node().GetNodeType();
  if (const CGProjectEventStyle* m = CGProjectEventStyle::FromStyle(style)) return m->Get().Node().GetNodeType();
  return nullptr;
}

}  // namespace

int CTheme::GetMostCommonBarShape(const CStylePool* pool) { return MostCommon(pool, 0, 8, StyleTaskShape); }

int CTheme::GetMostCommonMilestoneShape(const CStylePool* pool) { return MostCommon(pool, 10, 13, StyleMilestoneShape); }

void CTheme::FreshenFromChartStyles(const std::vector<const CGBaseObjectStyle*>& styles) {
  // The common shape is determined before any chart style is added, so the chart's own styles
  // don't influence it. Without a usable shape in the pool, a box is used.
  int shape = GetMostCommonBarShape(&Pool(10));
  if (shape < 0) shape = NODE_BOX;
  std::vector<StyleID> held;
  for (const CGBaseObjectStyle* style : styles) {
    // The type is checked before it selects a pool below; incomplete styles are not taken into the
    // theme.
    if (!style || style->Type() > 14 || !style->IsComplete()) continue;
    std::unique_ptr<CGBaseObjectStyle> copy(style->Copy());
    CDeviceNodePropertiesEx* body = nullptr;
    if (CGProjectEventStyle* task = CGProjectEventStyle::FromStyle(copy.get())) body = &task->Get().Node();
    if (CGEventStyle* bar = CGEventStyle::FromStyle(copy.get())) body = &bar->Get().Node();
    // A bar or task style with a milestone shape gets the common bar shape instead: if the task
    // pool holds shapes 2, 2 and 4, it becomes 2. The change is made on the copy, so the chart's
    // style keeps its shape.
    if (body && body->GetNodeType() && CDeviceNodeProperties::IsMilestoneType(*body->GetNodeType()))
      body->SetNodeType(static_cast<NODE_TYPE>(shape));
    // The ids are kept so that the clean-up below can tell the styles the chart uses from the
    // rest.
    held.push_back(Pool(copy->Type()).Add(copy.get()));
  }
  for (unsigned t = 0; t < 15; ++t) {
    CStylePool& pool = Pool(t);
    // A pool's only style stays even if the chart doesn't use it, so the clean-up never empties a
    // pool by starting from a single style.
    if (pool.Length() <= 1) continue;
    for (int i = pool.Length() - 1; i >= 0; --i) {
      CGBaseObjectStyle* style = pool.At(i);
      // Locked and default styles survive whether or not the chart uses them.
      if (style->IsLocked() || style->IsDefault()) continue;
      const bool matched = std::any_of(held.begin(), held.end(), [&](const StyleID& id) { return pool[id] == style; });
      if (matched) continue;
      StyleID id = pool[i];
      pool.Remove(id);
    }
  }
}
