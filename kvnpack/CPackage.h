#pragma once
// A packed timeline (".kvnz"): the timeline data file and the files
// attached to its events in one zip archive, and unpacking it again into a
// folder. The archive's comment "2 <main file name>" names the timeline.
//
// Everything read from a package is outside input: entries unpack flat
// into the target folder under their last name part, never outside it,
// never through or as links; names that occur twice, damaged archives and
// archives that inflate past the limits are refused with a message.
#include <string>
#include <vector>

#include "kvnpack/PackProgress.h"
#include "platform/zip/ZipLimits.h"

namespace kvnpack {

// Results besides the zip layer's own codes.
constexpr int PACK_OK = 0;
constexpr int PACK_FAILED = -1;
constexpr int PACK_DECLINED = 9;
// The package format written and understood.
constexpr long kPackageVersion = 2;

class CPackage {
 public:
  explicit CPackage(const char* tempFolder = nullptr);
  virtual ~CPackage();
  // Copies main file, file list, settings and limits (not the progress
  // display or the question, which belong to one operation).
  CPackage(const CPackage& other);
  CPackage& operator=(const CPackage& other);

  int SetMainFile(const char* path);
  // Copies at most size bytes and always terminates the buffer; 0.
  int GetMainFile(char* buffer, int size) const;
  const std::string& MainFile() const { return m_mainFile; }
  // Empties the file list and the main file; 0.
  int Clear();
  // Appends; the index.
  int AddFile(const char* path);
  int GetFileCount() const { return static_cast<int>(m_files.size()); }
  // The index, or -1 for an index out of range (buffer untouched).
  int GetFile(int index, char* buffer, int size) const;
  const std::vector<std::string>& Files() const { return m_files; }

  // Writes the package beside path and renames it over path. 0, 9 when
  // the question about unreadable files was not answered Yes, -1, or the
  // zip layer's failure; ErrorText says why.
  [[nodiscard]] int Pack(const char* packagePath);
  // Unpacks into targetFolder (made when missing, one level). 0 or a
  // failure with its text in error. Afterwards the main file is the
  // unpacked timeline (only when it was unpacked) and the file list holds
  // every unpacked file.
  [[nodiscard]] int UnPack(const char* packagePath, const char* targetFolder, std::string& error);

  // Every entry (default) or only the timeline.
  void SetExtractAll(bool all) { m_extractAll = all; }
  void SetLimits(const kvn::zip::ZipLimits& limits) { m_limits = limits; }
  // Not owned; null for none.
  void SetProgress(PackProgress* progress) { m_progress = progress; }
  void SetQuestion(PackQuestion* question) { m_question = question; }
  const std::string& TempFolder() const { return m_tempFolder; }
  // Why the last Pack failed, or what Pack and UnPack left out.
  const std::string& ErrorText() const { return m_error; }
  const std::vector<std::string>& Notes() const { return m_notes; }

 private:
  bool m_extractAll = true;
  std::string m_tempFolder;
  std::vector<std::string> m_files;
  std::string m_mainFile;
  kvn::zip::ZipLimits m_limits;
  PackProgress* m_progress = nullptr;
  PackQuestion* m_question = nullptr;
  std::string m_error;
  std::vector<std::string> m_notes;
};

}  // namespace kvnpack
