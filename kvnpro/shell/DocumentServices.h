#pragma once
// Small services the document and the shell share: the grid's default
// columns, the event/task wording of texts, progress reporting, and the
// "@TODAY" text function.
#include <functional>
#include <string>

class CColumnMap;
class CColumnMapColumn;

namespace kvn::shell {

// The event grid's default columns for a file kind (1 reduced edition,
// 2 full): captions, width ratios of the ideal screen width, which are
// shown, and places for the shown ones in the listed order.
void InitDefaultColumnMap(CColumnMap& columns, int fileKind);

// A new column of the grid for a field, with the shell's defaults: shown,
// sizable, movable and stretching, no place and no width yet.
CColumnMapColumn InitColumnMapColumn(int field, const std::string& caption);

// Rewrites "event" wording to "task" wording (tasks true) or back.
std::string AdjustEventWording(const std::string& text, bool tasks);
// EVENTS_ARE_TASKS of the settings file.
bool IsEventsAreTasks();

// Progress of long work from 0 to 1. The windows install a sink that shows
// it, told on the user-interface thread (platform/win/UiDispatcher.h)
// whichever thread reports; without one nothing happens.
using ProgressSink = std::function<void(float value)>;
void SetProgressSink(ProgressSink sink);
void ReportProgress(float value);
// base + 0.75 x: the data file functions' progress callback.
void ReportScaledProgress(float x, float base);

// Today's local date in the library's current date format.
std::string TodayText();
// Registers "TODAY" with the text-macro parser of chart texts.
void RegisterTodayFunction();

// A face the text layer knows: an installed family, or a name fontconfig
// maps to a particular face ("Arial" to its metric-compatible face). A name
// it only answers with its general fallback face is not installed. Faces
// are never rewritten in the document: an unknown face is replaced when
// text is drawn, so a file saved again keeps the face it named.
bool IsFontInstalled(const std::string& face);

}  // namespace kvn::shell
