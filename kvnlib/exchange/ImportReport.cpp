#include "kvnlib/exchange/ImportReport.h"

#include <vector>

#include "kvnlib/exchange/EventImporter.h"

std::string DescribeRejections(const EventImporter& importer, std::size_t reasons) {
  const std::uint64_t rejected = importer.eventsRejected();
  if (rejected == 0) return {};
  std::string text = std::to_string(rejected) + " of " + std::to_string(importer.eventsRead()) +
                     (importer.eventsRead() == 1 ? " row was" : " rows were") + " rejected";
  std::vector<const EventImporter::Rejected*> kept;
  for (const auto* rows : {&importer.badDateRows(), &importer.badTextRows()})
    for (const EventImporter::Rejected& row : *rows) kept.push_back(&row);
  if (kept.empty()) return text + "\n";
  text += ":\n";
  std::size_t shown = 0;
  for (; shown < kept.size() && shown < reasons; ++shown) text += "  " + kept[shown]->reason + "\n";
  if (rejected > shown) text += "  and " + std::to_string(rejected - shown) + " more\n";
  return text;
}
