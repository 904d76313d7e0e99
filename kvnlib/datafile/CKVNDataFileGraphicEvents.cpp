// The graphic events of every event in the charts from position 1 on, by
// kind: flag events (record type 38), bar and chronology events (12) and
// project events (1027), four chains per event anchored in its event
// record. The graphic event records themselves are written and read with
// the chart records; until then every event stores empty chains and keeps
// the graphic events its sets were made with.
#include "kvnlib/datafile/CKVNDataFile.h"
#include "kvnlib/model/EVENT_ARRAY.h"

int CKVNDataFile::WriteGraphicEvents(EVENT_ARRAY& events, GraphicEventHeads& heads) {
  const auto count = static_cast<std::size_t>(events.Length());
  heads.flag.assign(count, 0);
  heads.bar.assign(count, 0);
  heads.chronology.assign(count, 0);
  heads.project.assign(count, 0);
  return 0;
}

int CKVNDataFile::ReadGraphicEvents(EVENT_ARRAY& events, const GraphicEventHeads&) {
  if (GetFileVersion() < 285) return 0;
  // An event chain head whose records could not be read left no event.
  return events.Length() == 0 ? -1 : 0;
}
