#pragma once
// Records filled from looks that many graphic events share (the stand-ins
// of graphic events not made yet, looks shared since a read), kept while
// the graphic events of one save are written: a record is filled once per
// look and written again for every event that shows the look. A record is
// filled from its look alone (every stored field is set), so a kept one
// holds what filling it again would give.
#include <array>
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
  // A look fills at most this many records (slots 0 to kSlots - 1); records
  // of other slots are filled each time.
  static constexpr int kSlots = 5;

  // The look is shared: records filled from it may be kept.
  void AddShared(const void* look) {
    if (look && !Entry(look)) Add(look);
  }
  bool IsShared(const void* look) const { return Entry(look) != nullptr; }
  // The record kept for the look and slot (a look fills several records:
  // a flag's connector, cells and own record), or null.
  CDataRecord* Find(const void* look, int slot) {
    Kept* kept = KeptOf(look, slot);
    return kept ? kept->record.get() : nullptr;
  }
  // Keeps a copy of the record filled from the look; null when no more
  // are kept (or the look is not shared).
  CDataRecord* Keep(const void* look, int slot, const CDataRecord& filled);
  // The image of the record kept for the look and slot in the file being
  // written (made the first time it is asked for), or null when none is
  // kept or it has none. Only for records that stay as they were kept.
  [[gnu::always_inline]] const kvn::records::RecordImageWriter::Image* ImageOf(CDataPool& pool, const void* look,
                                                                               int slot) {
    Kept* kept = KeptOf(look, slot);
    if (!kept || kept->imaged < 0) return nullptr;
    return kept->imaged > 0 ? &kept->image.image : MakeImage(pool, *kept);
  }

  // The image of a kept record that differs from write to write only in
  // two number fields of four bytes (a flag's record and the heads of its
  // chains), with where those values lie in its bytes: the caller puts each
  // write's values there (little-endian) before writing it. Null when none
  // is kept, it has no image, or a field is not stored as such a number.
  // The fields are the same each time the look and slot are asked for.
  struct PatchedImage {
    kvn::records::RecordImageWriter::Image image;
    std::array<std::uint32_t, 2> valueAt{};
  };
  [[gnu::always_inline]] PatchedImage* ImageToPatch(CDataPool& pool, const void* look, int slot,
                                                    std::array<std::uint32_t, 2> fields) {
    Kept* kept = KeptOf(look, slot);
    if (!kept || kept->patchable < 0) return nullptr;
    return kept->patchable > 0 ? &kept->image : MakePatchedImage(pool, *kept, fields);
  }

  // Stand-ins of one save, and the project event written for a project
  // set that is neither made nor shares a look.
  CGraphicEvs::StandIns& StandIns() { return m_standIns; }
  const CGProjectEvent& Fresh() {
    if (!m_fresh) m_fresh.emplace();
    return *m_fresh;
  }

 private:
  struct Kept {
    std::unique_ptr<CDataRecord> record;
    int imaged = 0;  // 1: image made; -1: the record has none
    int patchable = 0;  // 1: valueAt found for ImageToPatch's fields; -1: not
    PatchedImage image;
  };
  struct Shared {
    const void* look;
    std::array<std::unique_ptr<Kept>, kSlots> slots;
  };
  // The entry of a shared look, or null. Every record of a graphic event
  // written asks for its look's (the look-ups are inline on that path):
  // the entry a look was last found at is kept by a hash of its address,
  // and tried first.
  static std::size_t HintOf(const void* look) {
    const auto bits = reinterpret_cast<std::uintptr_t>(look);
    return (bits >> 4 ^ bits >> 10) % kHints;
  }
  [[gnu::always_inline]] const Shared* Entry(const void* look) const {
    const std::size_t hint = m_hints[HintOf(look)];
    if (hint < m_shared.size() && m_shared[hint].look == look) return &m_shared[hint];
    return Search(look);
  }
  const Shared* Search(const void* look) const;
  void Add(const void* look);
  [[gnu::always_inline]] Kept* KeptOf(const void* look, int slot) {
    const Shared* shared = Entry(look);
    return shared && slot >= 0 && slot < kSlots ? shared->slots[static_cast<std::size_t>(slot)].get() : nullptr;
  }
  const kvn::records::RecordImageWriter::Image* MakeImage(CDataPool& pool, Kept& kept);
  PatchedImage* MakePatchedImage(CDataPool& pool, Kept& kept, std::array<std::uint32_t, 2> fields);

  static constexpr std::size_t kHints = 64;
  static_assert(kMostLooks <= 256, "a hint holds an entry's index in a byte");
  std::vector<Shared> m_shared;
  mutable std::array<std::uint8_t, kHints> m_hints{};
  std::size_t m_keptCount = 0;
  CGraphicEvs::StandIns m_standIns;
  std::optional<CGProjectEvent> m_fresh;
};

}  // namespace kvn::datafile
