#pragma once
// Read-only byte streams that pictures are decoded from: a stream over
// bytes in memory, and (FileRangeStream.h) one over a range of a file. A
// stream has a size and a read position; Clone gives a stream over the same
// bytes that starts at the same position and then moves on its own.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/ImageDecoder.h"

namespace kvn::gdi {

// Results of the stream operations, as the system's stream interface gives
// them.
constexpr int kStreamOk = 0;
constexpr int kStreamShort = 1;                        // fewer bytes than asked
constexpr std::uint32_t kStreamBadSeek = 0x80030001u;  // bad origin or position

class ImageStream {
 public:
  virtual ~ImageStream() = default;

  // Copies up to count bytes from the position on; kStreamOk when count
  // bytes were delivered, kStreamShort when fewer (at the end, or after a
  // read error). read receives the number delivered.
  virtual int Read(void* buffer, std::uint32_t count, std::uint32_t* read) = 0;
  // origin 0 from the start, 1 from the position, 2 from the end. A target
  // beyond the end lands at the end, one before the start at 0; both answer
  // kStreamBadSeek, as does an unknown origin (nothing moves then).
  std::uint32_t Seek(std::int64_t move, int origin, std::uint64_t* newPosition);
  std::uint64_t Size() const { return size_; }
  std::uint64_t Position() const { return position_; }
  virtual std::unique_ptr<ImageStream> Clone() const = 0;

 protected:
  explicit ImageStream(std::uint64_t size) : size_(size) {}
  std::uint64_t size_ = 0;
  std::uint64_t position_ = 0;
};

// A stream over bytes in memory, shared by its clones.
class MemoryStream : public ImageStream {
 public:
  explicit MemoryStream(std::shared_ptr<const std::vector<std::uint8_t>> bytes);
  // A stream over a private copy of the bytes.
  static std::unique_ptr<MemoryStream> Copy(const std::uint8_t* data, std::size_t size);

  int Read(void* buffer, std::uint32_t count, std::uint32_t* read) override;
  std::unique_ptr<ImageStream> Clone() const override;
  const std::shared_ptr<const std::vector<std::uint8_t>>& Bytes() const { return bytes_; }

 private:
  std::shared_ptr<const std::vector<std::uint8_t>> bytes_;
};

// Decodes the stream's bytes from its position to its end (at most the
// limit's encoded size). Null on failure, with the reason in error.
std::unique_ptr<Bitmap> DecodeImage(ImageStream& stream, const ImageLimits& limits = {}, ImageError* error = nullptr);

}  // namespace kvn::gdi
