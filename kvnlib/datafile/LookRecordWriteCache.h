#pragma once
// Records filled from looks that many graphic events share (the stand-ins
// of graphic events not made yet, looks shared since a read), kept while
// the graphic events of one save are written: a record is filled once per
// look and written again for every event that shows the look. A record is
// filled from its look alone (every stored field is set), so a kept one
// holds what filling it again would give.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "kvnlib/model/CGraphicEvs.h"
#include "kvnlib/objects/CGProjectEvent.h"
#include "kvnlib/records/CDataPool.h"
#include "kvnlib/records/CDataRecord.h"
#include "kvnlib/records/RecordImageWriter.h"

namespace kvn::datafile {

class LookRecordWriteCache {
 public:
  // Records of at most this many looks are kept; others are filled each
  // time.
  static constexpr std::size_t kMostLooks = 64;

  // The look is shared: records filled from it may be kept.
  void AddShared(const void* look);
  bool IsShared(const void* look) const;
  // The record kept for the look and slot (a look fills several records:
  // a flag's connector, cells and own record), or null.
  CDataRecord* Find(const void* look, int slot);
  // Keeps a copy of the record filled from the look; null when no more
  // are kept.
  CDataRecord* Keep(const void* look, int slot, const CDataRecord& filled);
  // The image of the record kept for the look and slot in the file being
  // written (made the first time it is asked for), or null when none is
  // kept or it has none. Only for records that stay as they were kept.
  const kvn::records::RecordImageWriter::Image* ImageOf(CDataPool& pool, const void* look, int slot);

  // Stand-ins of one save, and the project event written for a project
  // set that is neither made nor shares a look.
  CGraphicEvs::StandIns& StandIns() { return m_standIns; }
  const CGProjectEvent& Fresh() {
    if (!m_fresh) m_fresh.emplace();
    return *m_fresh;
  }

 private:
  struct Kept {
    const void* look;
    int slot;
    std::unique_ptr<CDataRecord> record;
    int imaged = 0;  // 1: image made; -1: the record has none
    kvn::records::RecordImageWriter::Image image;
  };
  std::vector<const void*> m_shared;
  std::vector<Kept> m_kept;
  CGraphicEvs::StandIns m_standIns;
  std::optional<CGProjectEvent> m_fresh;
};

}  // namespace kvn::datafile
