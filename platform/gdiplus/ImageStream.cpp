/*
 * Provides seekable streams over encoded pictures and decodes from a stream's current position to
 * its end. Seek keeps the position between 0 and the size, and reading and decoding depend on that
 * to work out how many bytes remain. Memory streams share their immutable bytes between clones and
 * are decoded in place, while other streams are first read into a buffer.
 */
#include "platform/gdiplus/ImageStream.h"

#include <cstring>
#include <new>

namespace kvn::gdi {

std::uint32_t ImageStream::Seek(std::int64_t move, int origin, std::uint64_t* newPosition) {
  __int128 target;  // holds any sum of a position and a move
  switch (origin) {
    case 0:
      target = move;
      break;
    case 1:
      target = __int128(position_) + move;
      break;
    case 2:
      target = __int128(size_) + move;
      break;
    default:
      // An unknown origin leaves both the position and newPosition untouched, unlike a target out
      // of range.
      return kStreamBadSeek;
  }
  std::uint32_t result = kStreamOk;
  // A target outside the stream is reported as an error but still moves to the nearest end. With
  // size 100 and position 90, a move of 20 from the current position lands on 100 and answers
  // kStreamBadSeek.
  if (target < 0) {
    position_ = 0, result = kStreamBadSeek;
  } else if (target > __int128(size_)) {
    position_ = size_, result = kStreamBadSeek;
  } else {
    position_ = std::uint64_t(target);
  }
  if (newPosition) *newPosition = position_;
  return result;
}

MemoryStream::MemoryStream(std::shared_ptr<const std::vector<std::uint8_t>> bytes)
    : ImageStream(bytes ? bytes->size() : 0), bytes_(std::move(bytes)) {}

std::unique_ptr<MemoryStream> MemoryStream::Copy(const std::uint8_t* data, std::size_t size) {
  try {
    auto bytes = std::make_shared<std::vector<std::uint8_t>>();
    if (data && size) bytes->assign(data, data + size);
    return std::make_unique<MemoryStream>(std::move(bytes));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

int MemoryStream::Read(void* buffer, std::uint32_t count, std::uint32_t* read) {
  std::uint32_t n = 0;
  int result = kStreamShort;
  if (buffer && count && position_ < size_) {
    n = std::uint32_t(std::min<std::uint64_t>(count, size_ - position_));
    std::memcpy(buffer, bytes_->data() + position_, n);
    position_ += n;
    // Only a full read answers kStreamOk. A partial one still delivers its bytes: asking for 10
    // with 4 left copies 4, sets read to 4 and answers kStreamShort.
    if (n == count) result = kStreamOk;
  }
  if (read) *read = n;
  return result;
}

std::unique_ptr<ImageStream> MemoryStream::Clone() const {
  try {
    // The clone shares the bytes but has its own position, so moving one stream leaves the other
    // where it was.
    auto copy = std::make_unique<MemoryStream>(bytes_);
    copy->position_ = position_;
    return copy;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

std::unique_ptr<Bitmap> DecodeImage(ImageStream& stream, const ImageLimits& limits, ImageError* error) {
  ImageError local = ImageError::None;
  ImageError& err = error ? *error : local;
  const std::uint64_t rest = stream.Size() - std::min(stream.Position(), stream.Size());
  if (rest > limits.maxEncodedBytes) {
    err = ImageError::TooLarge;
    return nullptr;
  }
  if (auto* memory = dynamic_cast<MemoryStream*>(&stream)) {  // no copy needed
    const std::uint64_t at = stream.Position();
    // Moves to the end as reading would have done, so the stream is left used up here too, even if
    // decoding fails. The start must be saved first.
    stream.Seek(0, 2, nullptr);
    return DecodeImage(memory->Bytes()->data() + at, std::size_t(rest), limits, &err);
  }
  std::vector<std::uint8_t> bytes;
  try {
    bytes.resize(std::size_t(rest));
  } catch (const std::bad_alloc&) {
    err = ImageError::OutOfMemory;
    return nullptr;
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    // Read counts in 32 bits, so larger remainders are fetched in pieces of at most 1 GiB.
    const std::uint32_t chunk = std::uint32_t(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    std::uint32_t got = 0;
    stream.Read(bytes.data() + done, chunk, &got);
    // Progress is judged by the bytes received, not by Read's result, so short reads are
    // continued. A read of nothing must end the loop, or it would never finish.
    if (got == 0) break;
    done += got;
  }
  if (done != bytes.size()) {
    err = ImageError::Io;
    return nullptr;
  }
  return DecodeImage(bytes.data(), bytes.size(), limits, &err);
}

}  // namespace kvn::gdi
