/*
 * Keeps records filled from shared looks, with their byte images, so that a save can write them
 * repeatedly without filling or encoding them again. A look must be added before Keep accepts
 * records for it, and an image is built from the kept record when first asked for. Failures are
 * remembered in the kept entry, so later requests return null at once.
 */
#include "kvnlib/datafile/LookRecordWriteCache.h"

#include "kvnlib/records/CNumberField.h"
#include "kvnlib/records/RecordStream.h"

namespace kvn::datafile {

namespace {

// Every field's header in an image: its links, id, flags and stated size.
constexpr std::size_t kImageHeaderBytes = 20;
// With a header at 40, the id is read at 48, the stated size at 56 and the value at 60.
constexpr std::size_t kHeaderIdAt = 8, kHeaderStatedAt = 16;

// Where the value of the record's number field `id` lies in its image: the
// field must be stored once, as a four-byte number, and its bytes in the
// image must be the record's value.
std::optional<std::uint32_t> NumberValueAt(const kvn::records::RecordImageWriter::Image& image,
                                           const CDataRecord& record, std::uint32_t id) {
  const auto* number = record.GetValue<CNumberField<std::uint32_t>>(id);
  if (!number) return std::nullopt;
  const std::vector<unsigned char>& bytes = image.bytes;
  std::optional<std::uint32_t> found;
  for (std::size_t k = 0; k < image.fields.size(); ++k) {
    const std::size_t header = image.fields[k];
    if (header + kImageHeaderBytes > bytes.size()) return std::nullopt;
    if (kvn::records::DecodeLE<std::uint32_t>(bytes.data() + header + kHeaderIdAt) != id) continue;
    const std::size_t end = k + 1 < image.fields.size() ? image.fields[k + 1] : bytes.size();
    const std::size_t value = header + kImageHeaderBytes;
    using kvn::records::DecodeLE;
    // A second match gives up, which is why the loop runs on after a hit: patching one copy would
    // leave the other stale.
    if (found || end != value + 4 || DecodeLE<std::uint32_t>(bytes.data() + header + kHeaderStatedAt) != 4 ||
        DecodeLE<std::uint32_t>(bytes.data() + value) != number->m_value)
      return std::nullopt;
    found = static_cast<std::uint32_t>(value);
  }
  return found;
}

}  // namespace

void LookRecordWriteCache::Add(const void* look) {
  // Beyond the cap the look is dropped silently, so IsShared stays false for it.
  if (m_shared.size() < kMostLooks) m_shared.push_back({look, {}});
}

const LookRecordWriteCache::Shared* LookRecordWriteCache::Search(const void* look) const {
  for (std::size_t i = 0; i < m_shared.size(); ++i) {
    if (m_shared[i].look != look) continue;
    // Looks with the same hash overwrite each other's hint; Entry compares addresses, so that
    // costs only another search.
    m_hints[HintOf(look)] = static_cast<std::uint8_t>(i);
    return &m_shared[i];
  }
  return nullptr;
}

CDataRecord* LookRecordWriteCache::Keep(const void* look, int slot, const CDataRecord& filled) {
  auto* shared = const_cast<Shared*>(Entry(look));
  if (!shared || slot < 0 || slot >= kSlots || m_keptCount >= 4 * kMostLooks) return nullptr;
  std::unique_ptr<Kept>& kept = shared->slots[static_cast<std::size_t>(slot)];
  if (!kept) ++m_keptCount;
  // A fresh entry resets both image states; replacing a slot frees its earlier record, so pointers
  // to that one dangle.
  kept = std::make_unique<Kept>();
  kept->record = std::make_unique<CDataRecord>(filled);
  return kept->record.get();
}

const kvn::records::RecordImageWriter::Image* LookRecordWriteCache::MakeImage(CDataPool& pool, Kept& kept) {
  kept.imaged = pool.MakeImage(*kept.record, kept.image.image) ? 1 : -1;
  return kept.imaged > 0 ? &kept.image.image : nullptr;
}

LookRecordWriteCache::PatchedImage* LookRecordWriteCache::MakePatchedImage(CDataPool& pool, Kept& kept,
                                                                           std::array<std::uint32_t, 2> fields) {
  if (kept.imaged == 0) MakeImage(pool, kept);
  // Set before the checks so that each early return below leaves the failure recorded.
  kept.patchable = -1;
  if (kept.imaged < 0) return nullptr;
  const std::optional<std::uint32_t> first = NumberValueAt(kept.image.image, *kept.record, fields[0]);
  const std::optional<std::uint32_t> second = NumberValueAt(kept.image.image, *kept.record, fields[1]);
  if (!first || !second || *first == *second) return nullptr;
  kept.image.valueAt = {*first, *second};
  kept.patchable = 1;
  return &kept.image;
}

}  // namespace kvn::datafile
