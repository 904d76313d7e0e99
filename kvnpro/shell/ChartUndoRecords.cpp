/*
 * Replays journal records about a chart's own parts onto the working chart. AddChartObjectHandlers
 * gives the driver a handler for each record type; it looks the working chart up at the time of
 * the call, picks the live object the record belongs to and lets that object read the record from
 * the journal. The Outcome tells the driver whether the record was consumed, passed over or
 * failed. After a consumed record the applied callback hears which object changed.
 */
#include "kvnpro/shell/ChartUndoRecords.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "kvnlib/charts/CGTimeLine.h"
#include "kvnlib/charts/CGTimeLineOptions.h"
#include "kvnlib/charts/CProjectChart.h"
#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/model/CChartStack.h"
#include "kvnlib/primitives/CGImage.h"
#include "kvnlib/themes/CGBaseObjectStyle.h"

namespace kvn::shell {

namespace {

using Outcome = UndoRedoDriver::Outcome;

// The header has already been read when a handler runs, so passing over a record means stepping
// back to its start; if that fails, so does the record.
Outcome PassOver(cKVNobject& header) { return header.backupOverHeader() ? Outcome::PassedAtStart : Outcome::Failed; }

// The header is already off the journal, so the object takes it over first and jread goes on with
// the rest of the record.
Outcome ReadInto(cKVNobject& object, cKVNobject& header, JOURNAL_OPERATIONS op) {
  object.transfer(header);
  return object.jread(op) ? Outcome::Consumed : Outcome::Failed;
}

// A chart holds at most this many objects that a style edit can name.
constexpr std::int32_t kMaxSelectedObjects = 1 << 20;

// A record starts with a kind byte: 1 goes to apply_jread, 0 means a style edit, and other values
// fail. A style edit holds a count, that many positions, then the styles.
Outcome ApplyThemeRecord(CTheme& theme, cKVNobject& header, JOURNAL_OPERATIONS op) {
  theme.transfer(header);
  std::uint8_t kind = 0;
  if (!cKVNobject::readU8(kind)) return Outcome::Failed;
  if (kind == 1) return theme.apply_jread(op) ? Outcome::Consumed : Outcome::Failed;
  if (kind != 0) return Outcome::Failed;
  std::int32_t count = 0;
  if (!cKVNobject::readI32(count) || count < 0 || count > kMaxSelectedObjects) return Outcome::Failed;
  // The positions are not used, but they must be read off so that theme.jread starts at the
  // styles. A count of 2 skips two 32-bit numbers.
  for (std::int32_t i = 0; i < count; ++i) {
    std::int32_t position = 0;
    if (!cKVNobject::readI32(position)) return Outcome::Failed;
  }
  std::vector<CGBaseObjectStyle*> before;
  std::vector<const CGBaseObjectStyle*> after;
  const bool read = theme.jread(op, before, after);
  // The styles handed back in before are freed here, also after a failed read.
  for (CGBaseObjectStyle* style : before) delete style;
  return read ? Outcome::Consumed : Outcome::Failed;
}

// Text boxes and pictures are found by the object id their records carry:
// an addition makes the object again under that id, a deletion takes it
// out, a change reads into it.
template <class Object, class Make>
Outcome ApplyListRecord(CReportEngine& engine, std::vector<std::unique_ptr<Object>>& list, Make make,
                        cKVNobject& header, JOURNAL_OPERATIONS op) {
  const std::uint32_t id = header.getId();
  auto it = std::find_if(list.begin(), list.end(), [id](const auto& object) { return object->getId() == id; });
  if (op == JOURNAL_OPERATIONS::Add) {
    if (it != list.end()) return Outcome::Failed;  // the object exists already: the journal is not this chart's
    // The new object joins the list only after a complete read, so a failed record leaves the list
    // unchanged.
    std::unique_ptr<Object> object = make();
    if (ReadInto(*object, header, op) != Outcome::Consumed) return Outcome::Failed;
    list.push_back(std::move(object));
  } else if (it == list.end()) {
    return Outcome::Failed;
  } else if (op == JOURNAL_OPERATIONS::Delete) {
    // A deletion record still has a body to read off the journal. A scratch object takes it, so
    // the live one is removed only once the read has succeeded.
    std::unique_ptr<Object> scratch = make();
    if (ReadInto(*scratch, header, op) != Outcome::Consumed) return Outcome::Failed;
    list.erase(it);
  } else if (ReadInto(**it, header, op) != Outcome::Consumed) {
    return Outcome::Failed;
  }
  engine.ResetVectorCache();
  return Outcome::Consumed;
}

}  // namespace

void AddChartObjectHandlers(UndoRedoDriver& driver, WorkingChart working, ObjectApplied applied) {
  // Captured by value, as the handlers run after this function has returned.
  auto engineOf = [working]() -> CReportEngine* {
    CChartContainer* chart = working();
    return chart ? chart->GetActiveChart() : nullptr;
  };
  // Tells which object a record was applied to (the record names it by id).
  auto tell = [applied](const cKVNobject& header, Outcome outcome) {
    // The callback may be empty, its default, and calling an empty std::function throws.
    if (outcome == Outcome::Consumed && applied) applied(header.getId());
    return outcome;
  };
  // Builds the handler for a part the engine has one of. The selector is a plain function pointer,
  // which the lambdas below convert to because they capture nothing.
  auto part = [engineOf, tell](cKVNobject& (*select)(CReportEngine&)) {
    return [engineOf, select, tell](cKVNobject& header, JOURNAL_OPERATIONS op) {
      CReportEngine* engine = engineOf();
      if (!engine) return PassOver(header);
      cKVNobject& object = select(*engine);
      const Outcome outcome = ReadInto(object, header, op);
      if (outcome == Outcome::Consumed) engine->ResetVectorCache();
      return tell(object, outcome);
    };
  };
  driver.SetHandler(KvnTypes::KVN_TITLE, part([](CReportEngine& e) -> cKVNobject& { return e.GetTitle(); }));
  driver.SetHandler(KvnTypes::KVN_FOOTER, part([](CReportEngine& e) -> cKVNobject& { return e.GetFooter(); }));
  driver.SetHandler(KvnTypes::KVN_LEGEND, part([](CReportEngine& e) -> cKVNobject& { return e.GetLegend(); }));
  driver.SetHandler(KvnTypes::KVN_BACKGROUND,
                    part([](CReportEngine& e) -> cKVNobject& { return e.GetBackground(); }));
  driver.SetHandler(KvnTypes::KVN_TODAY_LINE, part([](CReportEngine& e) -> cKVNobject& { return e.GetTodayLine(); }));
  // Both record types feed the same list; the type is captured so that a text box made again gets
  // the type of its record.
  for (std::uint16_t type : {KvnTypes::KVN_ANNOTATION, KvnTypes::KVN_ANNOTATION_ARRAY}) {
    driver.SetHandler(type, [engineOf, type, tell](cKVNobject& header, JOURNAL_OPERATIONS op) {
      CReportEngine* engine = engineOf();
      if (!engine) return PassOver(header);
      return tell(header, ApplyListRecord(*engine, engine->Annotations(),
                                          [type] { return std::make_unique<CGAnnotation>(true, type); }, header, op));
    });
  }
  for (std::uint16_t type : {KvnTypes::KVN_IMAGE, KvnTypes::KVN_IMAGE_ARRAY}) {
    driver.SetHandler(type, [engineOf, tell](cKVNobject& header, JOURNAL_OPERATIONS op) {
      CReportEngine* engine = engineOf();
      if (!engine) return PassOver(header);
      return tell(header,
                  ApplyListRecord(*engine, engine->Pictures(), [] { return std::make_unique<CGImage>(); }, header, op));
    });
  }
  driver.SetHandler(KvnTypes::KVN_THEME, [engineOf, applied](cKVNobject& header, JOURNAL_OPERATIONS op) {
    CReportEngine* engine = engineOf();
    if (!engine) return PassOver(header);
    const Outcome outcome = ApplyThemeRecord(engine->GetTheme(), header, op);
    if (outcome == Outcome::Consumed) {
      // Reset before the callback runs, so a listener that draws at once does not work from the
      // old cache.
      engine->ResetVectorCache();
      // A theme restyles every object of the chart.
      if (applied) applied(kAnyChartObject);
    }
    return outcome;
  });
  // The task table belongs to project charts.
  driver.SetHandler(KvnTypes::KVN_TABLE, [working, tell](cKVNobject& header, JOURNAL_OPERATIONS op) {
    CChartContainer* chart = working();
    CProjectChart* project = chart ? chart->GetProjectChart() : nullptr;
    // No chart and a chart that is not a project chart end alike: the record is passed over.
    if (!project) return PassOver(header);
    const Outcome outcome = ReadInto(project->GetTable(), header, op);
    if (outcome == Outcome::Consumed) project->ResetVectorCache();
    return tell(project->GetTable(), outcome);
  });
  // Bar-chart options are queued on the working bar chart and applied; a
  // working chart of another kind reads them without applying anything.
  driver.SetHandler(KvnTypes::KVN_TIMELINE_OPTIONS, [working, applied](cKVNobject& header, JOURNAL_OPERATIONS op) {
    CGTimeLineOptions options;
    if (ReadInto(options, header, op) != Outcome::Consumed) return Outcome::Failed;
    CChartContainer* chart = working();
    CGTimeLine* bar = chart ? chart->GetBarChart() : nullptr;
    if (!bar) return PassOver(header);
    options.SetFlags();
    bar->QueueOptions(options);
    bar->ApplyOptions();
    // The options concern the chart as a whole, so no single id is named.
    if (applied) applied(kAnyChartObject);
    return Outcome::Consumed;
  });
}

}  // namespace kvn::shell
