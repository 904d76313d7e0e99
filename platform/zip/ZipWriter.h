#pragma once
// Writes a new zip archive. The archive is built in a new file beside the
// target and renamed over it only once complete, so an existing archive
// survives a failed or cancelled write.
#include <zip.h>

#include <string>

#include "platform/zip/ZipLimits.h"

namespace kvn::zip {

class ZipWriter {
 public:
  ZipWriter() = default;
  ~ZipWriter();
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  // Starts an archive for target (whose folder must exist; a target that
  // is a folder is refused). ZIP_OK or an error with its text.
  [[nodiscard]] int Open(const std::string& target);
  // Adds the file under the stored name ("/" separated, relative). The file
  // is read when the archive is written. A name already added is refused.
  [[nodiscard]] int Add(const std::string& sourcePath, const std::string& storedName);
  [[nodiscard]] int SetComment(const std::string& comment);
  // Writes the archive and renames it over the target. The progress may
  // stop the write (ZIP_CANCELLED); the target is then untouched.
  [[nodiscard]] int Commit(ZipProgress* progress = nullptr);
  // Drops the archive being built; the target is untouched.
  void Discard();

  const std::string& ErrorText() const { return m_error; }
  int EntryCount() const { return m_entries; }

 private:
  int Fail(int code, const std::string& text);
  int FailFromArchive(const std::string& what);

  zip_t* m_archive = nullptr;
  std::string m_target;
  std::string m_tempPath;
  std::string m_error;
  int m_entries = 0;
};

}  // namespace kvn::zip
