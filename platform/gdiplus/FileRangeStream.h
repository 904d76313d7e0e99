#pragma once
// A read-only stream over a byte range of a regular file. The range is
// checked against the file's size when the stream is made, and reads go
// through pread rather than a mapping: a file that shrinks while it is read
// gives a short read, never a fault. Paths naming anything but a regular
// file (folders, FIFOs, devices, sockets) are refused without blocking.
#include <memory>
#include <string>

#include "platform/gdiplus/ImageStream.h"

namespace kvn::gdi {

class FileRangeStream : public ImageStream {
 public:
  ~FileRangeStream() override;
  FileRangeStream(const FileRangeStream&) = delete;
  FileRangeStream& operator=(const FileRangeStream&) = delete;

  // A stream over length bytes from offset; a length of 0 means up to the
  // end of the file. Answers 0 and the stream, or 1 and the reason in error:
  // the file cannot be opened or read (Io), is not a regular file
  // (NotRegularFile), is empty or the range lies outside it (BadRange), or
  // the range is longer than the limit (TooLarge).
  static int Create(const std::string& path, std::int64_t offset, std::int64_t length,
                    std::unique_ptr<FileRangeStream>& stream, const ImageLimits& limits = {},
                    ImageError* error = nullptr);

  int Read(void* buffer, std::uint32_t count, std::uint32_t* read) override;
  std::unique_ptr<ImageStream> Clone() const override;

  const std::string& Path() const { return path_; }
  std::int64_t Offset() const { return offset_; }

 private:
  FileRangeStream(std::string path, int fd, std::int64_t offset, std::uint64_t size);

  std::string path_;
  int fd_ = -1;
  std::int64_t offset_ = 0;
};

// Reads the whole range into memory and decodes it.
std::unique_ptr<Bitmap> DecodeImageFile(const std::string& path, std::int64_t offset, std::int64_t length,
                                        const ImageLimits& limits = {}, ImageError* error = nullptr);

}  // namespace kvn::gdi
