/*
 * Builds the event grid's default columns, rewords texts between events and tasks, passes progress
 * on to the windows, tests font faces and supplies today's date to chart texts. The column
 * functions share one builder, so a single new column and the default map start from the same
 * flags. Progress goes through one sink behind a mutex: the reporting thread only posts, and the
 * sink runs later from the posted call. The date reaches chart texts through a callback, which
 * must be registered with the text parser first.
 */
#include "kvnpro/shell/DocumentServices.h"

#include "kvnlib/model/CColumnMap.h"

#include <strings.h>

#include <mutex>

#include "kvnlib/foundation/BIGDATE.h"
#include "kvnlib/foundation/DateFormat.h"
#include "kvnlib/foundation/DateSettings.h"
#include "kvnlib/primitives/CDeviceText.h"
#include "kvnpro/shell/AppFolders.h"
#include "kvnpro/shell/CAppOptions.h"
#include "platform/gdiplus/Font.h"
#include "platform/win/LogFont.h"
#include "platform/win/UiDispatcher.h"

namespace kvn::shell {

namespace {

struct DefaultColumn {
  int field;
  const char* caption;
  double ratio;  // of the ideal screen width
  bool visible;
  bool multiLine;
};

CColumnMapColumn NewColumn(const DefaultColumn& d) {
  CColumnMapColumn c;
  c.m_nProperty = d.field;
  c.m_strName = d.caption;
  c.m_nColumn = CColumnMapColumn::kNoPlace;
  c.m_bSizable = 1;
  c.m_bGridFlag2 = 1;
  c.m_bShown = d.visible ? 1 : 0;
  c.m_bGridFlag3 = 1;
  c.m_bMultiLine = d.multiLine ? 1 : 0;
  c.m_fScreenFraction = static_cast<float>(d.ratio);
  return c;
}

}  // namespace

// Fields 8 and 13 get no special treatment here: they stay sizable, unlike in the default map.
CColumnMapColumn InitColumnMapColumn(int field, const std::string& caption) {
  return NewColumn(DefaultColumn{field, caption.c_str(), 0.0, true, false});
}

void InitDefaultColumnMap(CColumnMap& columns, int fileKind) {
  columns.clear();
  const double w = CColumnMap::kideal_screen_width;
  static const DefaultColumn full[] = {
      {8, "", 40 / w, true, false},          {13, "", 30 / w, true, false},
      {4, "Description", 470 / w, true, false}, {14, "Start", 150 / w, true, false},
      {15, "End", 150 / w, true, false},     {16, "Duration", 150 / w, true, false},
      {9, "Category", 260 / w, true, false}, {6, "Notes", 470 / w, true, true},
      {5, "Place", 180 / w, false, true},    {7, "Source", 180 / w, false, true},
      {19, "ID", 80 / w, false, false},
  };
  // The seven fractions add up to 1 (0.04 + 6 x 0.16); column 13, added afterwards, comes on top
  // with its own 0.16.
  static const DefaultColumn reduced[] = {
      {8, "", 0.04, true, false},          {4, "Description", 0.16, true, false}, {14, "Start", 0.16, true, false},
      {15, "End", 0.16, true, false},      {9, "Category", 0.16, true, false},    {6, "Notes", 0.16, true, true},
      {7, "Source", 0.16, true, true},
  };
  int place = 0;
  auto add = [&](const DefaultColumn& d) {
    CColumnMapColumn c = NewColumn(d);
    if (d.field == 8 || d.field == 13) {
      c.m_bSizable = 0;
      c.m_bGridFlag2 = 0;
      c.m_bGridFlag3 = 0;
    }
    if (d.field == 14) c.m_bGridFlag1 = 1;
    // Hidden columns use up no number, so the places have no gaps: in the full table field 6 gets
    // place 7, and fields 5 and 7 after it keep kNoPlace.
    if (d.visible && d.field != 19) c.m_nColumn = place++;
    columns[d.field] = c;
  };
  if (fileKind == 1) {
    for (const DefaultColumn& d : reduced) add(d);
    CColumnMapColumn attachments;
    attachments.m_nProperty = 13;
    attachments.m_fScreenFraction = 0.16f;
    columns[13] = attachments;
  } else {
    for (const DefaultColumn& d : full) add(d);
  }
}

namespace {

// The search resumes behind the inserted text, so a replacement containing the searched text is
// not replaced again. An empty search text must not be passed: it matches everywhere, and the loop
// would not end while text is being inserted.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

std::mutex g_progressMutex;
ProgressSink g_progress;

}  // namespace

std::string AdjustEventWording(const std::string& text, bool tasks) {
  // The pairs run in order, words before articles: " an event" becomes " an task", which the later
  // pair turns into " a task". Both tables need the same number of pairs, since the conditional in
  // the loop must yield a single array type.
  static const std::pair<const char*, const char*> toTasks[] = {
      {"event", "task"}, {"Event", "Task"}, {"EVENT", "TASK"}, {" an task", " a task"}, {" An task", " A task"},
      {" an TASK", " a TASK"}};
  static const std::pair<const char*, const char*> toEvents[] = {
      {"task", "event"}, {"Task", "Event"}, {"TASK", "EVENT"}, {" a event", " an event"}, {" A event", " An event"},
      {" a EVENT", " an EVENT"}};
  std::string out = text;
  for (const auto& [from, to] : tasks ? toTasks : toEvents) out = ReplaceAll(out, from, to);
  return out;
}

bool IsEventsAreTasks() { return CAppOptions::ReadEventsAreTasks(GetSettingsIniPath()); }

void SetProgressSink(ProgressSink sink) {
  std::lock_guard<std::mutex> lock(g_progressMutex);
  g_progress = std::move(sink);
}

void ReportProgress(float value) {
  // The sink is copied under the lock and posted outside it, so a sink that installs another
  // cannot deadlock. A report already posted still reaches the old sink after a change.
  ProgressSink sink;
  {
    std::lock_guard<std::mutex> lock(g_progressMutex);
    sink = g_progress;
  }
  // The windows show it: on the user-interface thread, whoever reports.
  if (sink) kvn::PostToUiThread([sink = std::move(sink), value] { sink(value); });
}

// With x from 0 to 1 this covers base to base + 0.75: x 0.5 on base 0.25 reports 0.625.
void ReportScaledProgress(float x, float base) { ReportProgress(base + 0.75f * x); }

bool IsFontInstalled(const std::string& face) {
  if (face.empty() || face.size() >= LF_FACESIZE) return false;
  auto resolve = [](const std::string& name) -> std::string {
    LOGFONTA lf{};
    lf.lfHeight = -12;
    SetLogFontFaceName(lf, name);
    const auto font = kvn::gdi::Font::Create(lf);
    return font ? font->ResolvedFamily() : std::string();
  };
  const std::string resolved = resolve(face);
  if (resolved.empty()) return false;
  // Must come before the fallback test, or the fallback face itself, asked for by its own name,
  // would count as not installed.
  if (::strcasecmp(resolved.c_str(), face.c_str()) == 0) return true;
  // The face every unknown name falls back to, asked once.
  static const std::string fallback = resolve("Kvn Face That Is Not Installed");
  return resolved != fallback;
}

std::string TodayText() {
  const BIGDATE today = BIGDATE::Today();
  char buffer[128];
  const std::string tmpl = GetDllDateFormat();
  FormatBigDateTime(tmpl.c_str(), buffer, sizeof buffer, today.year, today.month, today.day, 0, 0, 0);
  // The text stands inside a sentence ("Produced on @TODAY."): a blank the
  // format leaves after an empty era field does not belong to it.
  std::string text = buffer;
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

namespace {
// The parser gets a bare pointer, so the text has to outlive the call; it holds until the same
// thread's next call.
const char* TodayFunction(const char*, void*) {
  static thread_local std::string text;
  text = TodayText();
  return text.c_str();
}
}  // namespace

void RegisterTodayFunction() { CDeviceText::FuncParser.AddSzFunction("TODAY", TodayFunction, nullptr); }

}  // namespace kvn::shell
