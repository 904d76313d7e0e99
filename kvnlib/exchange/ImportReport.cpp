/*
 * Turns an importer's counters and its kept rejection rows into a short text. The counts come from
 * the importer's totals and the reasons from two lists of rows, so the text also works when no
 * reasons were kept.
 */
#include "kvnlib/exchange/ImportReport.h"

#include <vector>

#include "kvnlib/exchange/EventImporter.h"

std::string DescribeRejections(const EventImporter& importer, std::size_t reasons) {
  // Rows left out because they repeat an event are said too, in a line of
  // their own.
  const std::uint64_t repeated = importer.eventsExisting();
  const std::string repeats =
      repeated == 0 ? std::string()
                    : std::to_string(repeated) + (repeated == 1 ? " row repeats" : " rows repeat") +
                          " an event of the file or of the timeline and " + (repeated == 1 ? "was" : "were") +
                          " left out\n";
  const std::uint64_t rejected = importer.eventsRejected();
  if (rejected == 0) return repeats;
  std::string text = std::to_string(rejected) + " of " + std::to_string(importer.eventsRead()) +
                     (importer.eventsRead() == 1 ? " row was" : " rows were") + " rejected";
  std::vector<const EventImporter::Rejected*> kept;
  // Bad dates come before bad texts, whatever their order in the source.
  for (const auto* rows : {&importer.badDateRows(), &importer.badTextRows()})
    for (const EventImporter::Rejected& row : *rows) kept.push_back(&row);
  if (kept.empty()) return text + "\n" + repeats;
  text += ":\n";
  std::size_t shown = 0;
  for (; shown < kept.size() && shown < reasons; ++shown) text += "  " + kept[shown]->reason + "\n";
  // Counted from the total, not from the kept rows: 12 rejected, 8 kept and 5 shown gives "and 7
  // more".
  if (rejected > shown) text += "  and " + std::to_string(rejected - shown) + " more\n";
  return text + repeats;
}
