// The styles of the graphic events: bar events and milestones, flag events
// and project tasks and milestones. An event takes a style of its own kind
// as it is and a style of another event kind converted through the
// property sets, so that a chart of one kind can take the looks of
// another; a milestone keeps its milestone shape whatever style it takes.
// Installed into the events when the library is loaded.
#include <memory>
#include <new>
#include <optional>

#include "kvnlib/objects/CGEVENT.h"
#include "kvnlib/objects/CGFlagEvent.h"
#include "kvnlib/objects/CGProjectEvent.h"
#include "kvnlib/primitives/ObjectStyleBridge.h"
#include "kvnlib/themes/StyleClasses.h"

namespace {

std::optional<NODE_TYPE> MilestoneShape(const CDeviceNodeProperties& node) {
  const NODE_TYPE* type = node.GetNodeType();
  if (type && CDeviceNodeProperties::IsMilestoneType(*type)) return *type;
  return std::nullopt;
}

// After a bar took a look: a milestone stays one (its shape put back), and
// for the others the shape the look brought decides the milestone flag.
void SettleShape(CGEVENT& bar, const std::optional<NODE_TYPE>& milestoneBefore) {
  if (milestoneBefore) {
    bar.SetNodeType(*milestoneBefore);
  } else if (const NODE_TYPE* type = bar.Node().GetNodeType()) {
    bar.SetNodeType(*type);
  }
}

// ---- bar events ----

CBarEventPropertySet BarSet(const CGEVENT& event) {
  CBarEventPropertySet set;
  set.Event() = static_cast<const CGEventProperties&>(event);
  set.Text() = event.Caption();
  set.Node() = event.Node();
  set.RepairAsRead();
  return set;
}

CGBaseObjectStyle* MakeBarStyle(const CGEVENT& event) { return new (std::nothrow) CGEventStyle(BarSet(event)); }

// The bar set the style gives against the template's set (made only when
// a conversion needs it): a bar style (a milestone style too against a
// milestone template) as it is, a flag style converted; nothing for any
// other style.
template <class Template>
std::optional<CBarEventPropertySet> BarSource(const CGBaseObjectStyle& style, const Template& templ,
                                              bool milestoneTemplate) {
  if (const CGEventStyle* bar = CGEventStyle::FromStyle(&style)) return bar->Get();
  if (milestoneTemplate) {
    if (const CGMilestoneStyle* milestone = CGMilestoneStyle::FromStyle(&style)) return milestone->Get();
  }
  if (const CGFlagEventStyle* flag = CGFlagEventStyle::FromStyle(&style)) {
    CBarEventPropertySet converted = templ();
    converted = flag->Get();
    return converted;
  }
  return std::nullopt;
}

void ApplyBarStyle(CGEVENT& event, const CGBaseObjectStyle& style, const CGBaseObjectStyle* against) {
  std::optional<CBarEventPropertySet> source;
  if (!against) {
    source = BarSource(style, [&] { return BarSet(event); }, false);
  } else if (const CGEventStyle* bar = CGEventStyle::FromStyle(against)) {
    source = BarSource(style, [bar] { return bar->Get(); }, false);
  } else if (const CGMilestoneStyle* milestone = CGMilestoneStyle::FromStyle(against)) {
    source = BarSource(style, [milestone] { return milestone->Get(); }, true);
  }
  if (!source) return;
  const std::optional<NODE_TYPE> milestone = MilestoneShape(event.Node());
  event.Node() = source->Node();
  event.Caption() = source->Text();
  static_cast<CGEventProperties&>(event) = source->Event();
  SettleShape(event, milestone);
}

// ---- flag events ----

CFlagEventPropertySet FlagSet(const CGFlagEvent& flag) {
  CFlagEventPropertySet set;
  set.Flag() = static_cast<const CGFlagEventProperties&>(flag);
  set.HeadNode() = flag.Head().Node();
  set.HeadText() = flag.Head().Text();
  set.BodyNode() = flag.Body().Node();
  set.BodyText() = flag.Body().Text();
  set.Connector() = static_cast<const CConnectorProperties&>(flag.GetConnector());
  set.RepairAsRead();
  return set;
}

CGBaseObjectStyle* MakeFlagStyle(const CGFlagEvent& flag) { return new (std::nothrow) CGFlagEventStyle(FlagSet(flag)); }

void ApplyFlagStyle(CGFlagEvent& flag, const CGBaseObjectStyle& style, const CGBaseObjectStyle*) {
  CFlagEventPropertySet set;
  if (const CGFlagEventStyle* own = CGFlagEventStyle::FromStyle(&style)) {
    set = own->Get();
  } else if (const CGEventStyle* bar = CGEventStyle::FromStyle(&style)) {
    set = FlagSet(flag);
    set = bar->Get();
  } else {
    return;
  }
  flag.Head().Node() = set.HeadNode();
  flag.Body().Node() = set.BodyNode();
  flag.Head().Text() = set.HeadText();
  flag.Body().Text() = set.BodyText();
  flag = set.Flag();
  // The flag's own connector is part of its look.
  flag.GetConnector() = set.Connector();
}

// ---- project tasks and milestones ----

CProjectEventPropertySet ProjectSet(const CGProjectEvent& task) {
  CProjectEventPropertySet set;
  set.Event() = static_cast<const CGEventProperties&>(task.bar());
  set.Node() = task.bar().Node();
  return set;
}

CGBaseObjectStyle* MakeProjectStyle(const CGProjectEvent& task) {
  return new (std::nothrow) CGProjectEventStyle(ProjectSet(task));
}

// The project set the style gives against the template's set (made only
// when a conversion needs it): a task style (a project milestone style too
// against a milestone template) as it is, a flag or bar style converted.
template <class Template>
std::optional<CProjectEventPropertySet> ProjectSource(const CGBaseObjectStyle& style, const Template& templ,
                                                      bool milestoneTemplate) {
  if (const CGProjectEventStyle* own = CGProjectEventStyle::FromStyle(&style)) return own->Get();
  if (milestoneTemplate) {
    if (const CGPrjMilestoneStyle* milestone = CGPrjMilestoneStyle::FromStyle(&style)) return milestone->Get();
  }
  const CGFlagEventStyle* flag = CGFlagEventStyle::FromStyle(&style);
  const CGEventStyle* bar = CGEventStyle::FromStyle(&style);
  if (!flag && !bar) return std::nullopt;
  CProjectEventPropertySet converted = templ();
  if (flag) return converted = flag->Get();
  return converted = bar->Get();
}

void ApplyProjectStyle(CGProjectEvent& task, const CGBaseObjectStyle& style, const CGBaseObjectStyle* against) {
  std::optional<CProjectEventPropertySet> source;
  bool withShadow = true;
  if (!against) {
    source = ProjectSource(style, [&] { return ProjectSet(task); }, false);
  } else if (const CGProjectEventStyle* own = CGProjectEventStyle::FromStyle(against)) {
    source = ProjectSource(style, [own] { return own->Get(); }, false);
  } else if (const CGPrjMilestoneStyle* milestone = CGPrjMilestoneStyle::FromStyle(against)) {
    source = ProjectSource(style, [milestone] { return milestone->Get(); }, true);
    withShadow = false;
  }
  if (!source) return;
  CGEVENT& bar = task.bar();
  const std::optional<NODE_TYPE> milestone = MilestoneShape(bar.Node());
  bar.Node() = source->Node();
  if (withShadow) static_cast<CGEventProperties&>(bar) = source->Event();
  SettleShape(bar, milestone);
}

bool InstallEventStyles() {
  using B = ObjectStyleBridge;
  B::InstallFor<CGEVENT>(KvnTypes::KVN_GEVENT, &MakeBarStyle, &ApplyBarStyle);
  B::InstallFor<CGFlagEvent>(KvnTypes::KVN_FLAG_EVENT, &MakeFlagStyle, &ApplyFlagStyle);
  B::InstallFor<CGProjectEvent>(KvnTypes::KVN_PROJECT_EVENT, &MakeProjectStyle, &ApplyProjectStyle);
  return true;
}

[[maybe_unused]] const bool g_eventStylesInstalled = InstallEventStyles();

}  // namespace
