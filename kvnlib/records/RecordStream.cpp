/*
 * Bulk reads, seeks and in-place patches over a BUFF_FILE, plus a per-thread allowance of bytes.
 * PatchU32 and SkipForward move through the header's SeekTo, which falls back to SeekToOutside.
 * The allowance is a thread-local pointer to a caller's counter, which Take draws down.
 */
#include "kvnlib/records/RecordStream.h"

#include <algorithm>

namespace kvn::records {

bool ReadBoundedBytes(BUFF_FILE* stream, std::uint64_t n, std::string& text) {
  // Grow with what actually arrives, never by the stated count alone.
  constexpr std::uint64_t kStep = 0x10000;
  std::string bytes;
  while (bytes.size() < n) {
    const std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(kStep, n - bytes.size()));
    const std::size_t old = bytes.size();
    bytes.resize(old + chunk);
    if (StreamRead(bytes.data() + old, 1, chunk, stream) != chunk) return false;
  }
  text = std::move(bytes);
  return true;
}

bool SeekToOutside(BUFF_FILE* stream, std::int64_t offset) {
  if (offset < 0) return false;
  if (StreamTell(stream) == offset) return true;
  return StreamSeek(stream, offset, 0) == offset && StreamTell(stream) == offset;
}

bool PatchU32(BUFF_FILE* stream, std::int64_t offset, std::uint32_t value) {
  // A dirty buffer holds `count` bytes that begin at the file position.
  if (stream->dirty && !stream->failed && offset >= stream->filePos && offset + 4 <= stream->filePos + stream->count) {
    // With filePos 1000 and count 24, offsets 1000 to 1020 are patched here; 1021 would run past
    // the buffered bytes and takes the seek path.
    EncodeLE(value, stream->buffer.get() + (offset - stream->filePos));
    return true;
  }
  const std::int64_t here = StreamTell(stream);
  return SeekTo(stream, offset) && WriteU32(stream, value) && SeekTo(stream, here);
}

bool SkipForward(BUFF_FILE* stream, std::uint64_t n) {
  if (n == 0) return true;
  const std::int64_t here = StreamTell(stream);
  // Comparing with the room left below INT64_MAX keeps the sum below from overflowing.
  if (here < 0 || n > static_cast<std::uint64_t>(INT64_MAX - here)) return false;
  return SeekTo(stream, here + static_cast<std::int64_t>(n));
}

namespace {

thread_local std::uint64_t* t_budget = nullptr;

}  // namespace

// Budgets nest, so they must end in reverse order on the same thread, and the counter must outlive
// its budget.
ExtractionBudget::ExtractionBudget(std::uint64_t* left) : m_previous(t_budget) { t_budget = left; }

ExtractionBudget::~ExtractionBudget() { t_budget = m_previous; }

bool ExtractionBudget::Take(std::uint64_t n) {
  if (!t_budget) return true;
  if (n > *t_budget) return false;
  *t_budget -= n;
  return true;
}

}  // namespace kvn::records
