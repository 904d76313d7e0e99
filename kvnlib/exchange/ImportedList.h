#pragma once
// An import read into a list of its own, apart from the document it is
// meant for: the fields are a copy of the document's, taken while the
// caller holds the model; the file is then read without the model's lock
// (the list is nobody else's and is not journaled), so that a worker can
// read a large file while the document stays free; the caller then holds
// the model again to add what was read to the document.
#include <string>
#include <vector>

#include "kvnlib/exchange/EventImporter.h"
#include "kvnlib/foundation/WorkProgress.h"
#include "kvnlib/model/EVENT_ARRAY.h"

class ImportedList {
 public:
  // The importer of the source, writing its errors to errorPath.
  ImportedList(const std::string& sourcePath, const std::string& errorPath);
  ImportedList(const ImportedList&) = delete;
  ImportedList& operator=(const ImportedList&) = delete;

  // Takes a copy of the document's fields (with the model held).
  void TakeFields(const CEventRecordDesc& schema) { m_events.Schema() = schema; }
  // Reads the file (columns: the field ids of a delimited record's
  // columns). True when the file could be read; false also when the
  // progress was cancelled (Cancelled() tells), and then the list is empty.
  bool Read(const std::vector<int>& columns, kvn::WorkProgress progress = {});

  bool WasRead() const { return m_read; }
  bool Cancelled() const { return m_importer.cancelled(); }
  EVENT_ARRAY& Events() { return m_events; }
  EventImporter& Importer() { return m_importer; }

 private:
  EVENT_ARRAY m_events{1, 10};
  EventImporter m_importer;
  bool m_read = false;
};
