#pragma once
// The parts of a document that a hosting program lends to ReadKVNFile and
// WriteKVNFile (events with their charts, columns, options, search
// criterion, printer settings and the process-wide pools), held together
// with the exchange record that points at them.
#include <string>

#include "kvnlib/datafile/DATAFILE_INFO.h"
#include "platform/win/DEVMODEA.h"
#include "kvnlib/datafile/KvnLibInterface.h"
#include "kvnlib/model/CColumnMap.h"
#include "kvnlib/model/CCriterion.h"
#include "kvnlib/model/CKvnOptions.h"
#include "kvnlib/model/EVENT_ARRAY.h"
#include "kvnlib/styles/CPools.h"

struct DocumentFileParts {
  EVENT_ARRAY events;
  CColumnMap columns;
  CKvnOptions options;
  CCriterion criterion{&events.Schema()};
  DEVMODEA printer{};
  DATAFILE_INFO info{};

  DocumentFileParts() {
    info.size = sizeof(DATAFILE_INFO);
    info.printerSettings = &printer;
    info.pools = GetPools();
    info.options = &options;
    info.columnMap = &columns;
    info.criterion = &criterion;
    info.events = &events;
  }
  DocumentFileParts(const DocumentFileParts&) = delete;
  DocumentFileParts& operator=(const DocumentFileParts&) = delete;

  // The library's status (0 on success).
  int Write(const std::string& path, int kind = 2, DATAFILE_PROGRESS progress = nullptr, std::uintptr_t user = 0) {
    return WriteKVNFile(path.c_str(), kind, &info, progress, user);
  }
  int Read(const std::string& path, int kind = 2, DATAFILE_PROGRESS progress = nullptr, std::uintptr_t user = 0) {
    return ReadKVNFile(path.c_str(), kind, &info, progress, user);
  }
};
