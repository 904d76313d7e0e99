/*
 * Runs an importer over one source into a list of its own, with journaling switched off before
 * anything is read.
 */
#include "kvnlib/exchange/ImportedList.h"

ImportedList::ImportedList(const std::string& sourcePath, const std::string& errorPath)
    : m_importer(sourcePath.c_str(), errorPath.c_str()) {
  m_events.SetJournaled(false);
}

bool ImportedList::Read(const std::vector<int>& columns, kvn::WorkProgress progress) {
  m_read = m_importer.import(columns.data(), static_cast<int>(columns.size()), &m_events, std::move(progress));
  return m_read;
}
