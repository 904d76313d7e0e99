/*
 * Opens a file, checks that a byte range lies inside it and serves that range through positioned
 * reads. Create makes all the checks before it hands the descriptor to the stream, whose
 * destructor closes it. position_ counts from the start of the range, so Read adds offset_ to find
 * the place in the file.
 */
#include "platform/gdiplus/FileRangeStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

namespace kvn::gdi {

FileRangeStream::FileRangeStream(std::string path, int fd, std::int64_t offset, std::uint64_t size)
    : ImageStream(size), path_(std::move(path)), fd_(fd), offset_(offset) {}

FileRangeStream::~FileRangeStream() {
  if (fd_ >= 0) close(fd_);
}

int FileRangeStream::Create(const std::string& path, std::int64_t offset, std::int64_t length,
                            std::unique_ptr<FileRangeStream>& stream, const ImageLimits& limits, ImageError* error) {
  ImageError local = ImageError::None;
  ImageError& err = error ? *error : local;
  stream.reset();
  // c_str() ends at the first NUL for open, so a path with one inside would name a different file.
  if (path.empty() || path.find('\0') != std::string::npos) {
    err = ImageError::Io;
    return 1;
  }
  if (offset < 0 || length < 0) {
    err = ImageError::BadRange;
    return 1;
  }
  // Non-blocking, so that opening a FIFO does not wait for a writer.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    err = ImageError::Io;
    return 1;
  }
  struct stat st;
  const bool statOk = fstat(fd, &st) == 0;
  if (!statOk || !S_ISREG(st.st_mode)) {
    err = statOk ? ImageError::NotRegularFile : ImageError::Io;
    close(fd);
    return 1;
  }
  const std::uint64_t fileSize = std::uint64_t(st.st_size);
  const std::uint64_t start = std::uint64_t(offset);
  const std::uint64_t size = length == 0 ? (start < fileSize ? fileSize - start : 0) : std::uint64_t(length);
  // The start is tested first so that the subtraction cannot wrap. In a file of 100 bytes, offset
  // 90 with length 20 fails (20 > 10), while length 0 became 10 above.
  if (fileSize == 0 || start >= fileSize || size == 0 || size > fileSize - start) {
    err = ImageError::BadRange;
    close(fd);
    return 1;
  }
  if (size > limits.maxEncodedBytes) {
    err = ImageError::TooLarge;
    close(fd);
    return 1;
  }
  try {
    stream.reset(new FileRangeStream(path, fd, offset, size));
  } catch (const std::bad_alloc&) {
    // No stream owns the descriptor yet, so it is closed here.
    close(fd);
    err = ImageError::OutOfMemory;
    return 1;
  }
  err = ImageError::None;
  return 0;
}

int FileRangeStream::Read(void* buffer, std::uint32_t count, std::uint32_t* read) {
  std::uint32_t n = 0;
  int result = kStreamShort;
  if (buffer && count && position_ < size_) {
    const std::uint32_t want = std::uint32_t(std::min<std::uint64_t>(count, size_ - position_));
    auto* out = static_cast<std::uint8_t*>(buffer);
    while (n < want) {
      const ssize_t got = pread(fd_, out + n, want - n, off_t(offset_ + std::int64_t(position_ + n)));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;  // an error, or the file became shorter
      n += std::uint32_t(got);
    }
    position_ += n;
    // Compared with count, not want: asking for 16 bytes with 10 left delivers 10 and answers
    // kStreamShort, as does a count of 0.
    if (n == count) result = kStreamOk;
  }
  if (read) *read = n;
  return result;
}

std::unique_ptr<ImageStream> FileRangeStream::Clone() const {
  // The duplicate shares the kernel's file offset, but pread neither uses nor moves it, so both
  // streams read independently and each closes its own descriptor.
  const int fd = fcntl(fd_, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return nullptr;
  try {
    std::unique_ptr<FileRangeStream> copy(new FileRangeStream(path_, fd, offset_, size_));
    copy->position_ = position_;
    return copy;
  } catch (const std::bad_alloc&) {
    close(fd);
    return nullptr;
  }
}

std::unique_ptr<Bitmap> DecodeImageFile(const std::string& path, std::int64_t offset, std::int64_t length,
                                        const ImageLimits& limits, ImageError* error) {
  std::unique_ptr<FileRangeStream> stream;
  if (FileRangeStream::Create(path, offset, length, stream, limits, error) != 0) return nullptr;
  return DecodeImage(*stream, limits, error);
}

}  // namespace kvn::gdi
