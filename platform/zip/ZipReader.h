#pragma once
// Reads a zip archive that came from outside: the central directory is
// checked when the archive is opened (consistency, entry count, declared
// sizes against the limits, names that occur twice), and every extraction
// counts the bytes it inflates, so an entry that inflates past its
// declared size or a limit is stopped. Files are written beside their
// target and renamed over it; links are never followed or created.
#include <zip.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/zip/ZipLimits.h"

namespace kvn::zip {

struct ZipEntryInfo {
  std::string name;  // as stored
  std::uint64_t size = 0;
  std::uint64_t compressedSize = 0;
  bool isDirectory = false;  // the name ends in "/" or "\"
  bool isSymlink = false;    // marked as a link by its Unix mode
};

class ZipReader {
 public:
  explicit ZipReader(const ZipLimits& limits = {}) : m_limits(limits) {}
  ~ZipReader();
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;

  // Opens and checks the archive. ZIP_OK, ZIP_TOO_LARGE, ZIP_REFUSED or
  // libzip's error (a damaged archive), with the reason in ErrorText.
  [[nodiscard]] int Open(const std::string& path);
  void Close();

  const std::string& Comment() const { return m_comment; }
  std::size_t Count() const { return m_entries.size(); }
  const ZipEntryInfo& Entry(std::size_t index) const { return m_entries[index]; }

  // Inflates the entry into a new file beside target, then renames it
  // over target (a link at target is replaced, not followed). Refuses link
  // and folder entries. The progress sees the fraction of this entry.
  [[nodiscard]] int Extract(std::size_t index, const std::string& target, ZipProgress* progress = nullptr);
  // The entry's bytes in memory (at most the limits allow).
  [[nodiscard]] int Read(std::size_t index, std::string& bytes);

  const std::string& ErrorText() const { return m_error; }

 private:
  int Fail(int code, const std::string& text);
  // Streams the entry to sink; stops at the declared size and the limits.
  template <class Sink>
  int Inflate(std::size_t index, ZipProgress* progress, Sink&& sink);

  ZipLimits m_limits;
  zip_t* m_archive = nullptr;
  std::string m_path;
  std::string m_comment;
  std::vector<ZipEntryInfo> m_entries;
  std::string m_error;
};

}  // namespace kvn::zip
