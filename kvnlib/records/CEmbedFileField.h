#pragma once
// An outside file embedded in a record: its stored name, its size and its
// bytes. Writing copies the source file in; reading extracts the bytes into
// a new file of the extraction folder and points the source path at it.
//
// Stored: the name as a counted string (int32 count including the
// terminator, at most 0x8000), the u32 file size, the file's bytes. Size:
// name length + 9 + file size.
//
// Extracted copies are named "~WXMOR" + four or more hex digits + the
// extension of the stored name's last path component (letters and digits
// only, else none), created exclusively inside the extraction folder, and
// listed in a process-wide table until DeleteExtractedFiles. A read whose
// name (without regard to case), size and content match an earlier
// extraction shares that copy.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kvnlib/records/CFieldData.h"

class CEmbedFileField : public CFieldData {
 public:
  struct TempFileMap {
    std::string storedName;
    std::string extractedPath;
    std::int64_t size = 0;
    std::uint32_t crc = 0;  // CRC-32 of the content
  };

  CEmbedFileField() = default;
  // With no stored name, the file name and extension of the source path.
  explicit CEmbedFileField(std::string sourcePath, std::string storedName = {});

  int Read(BUFF_FILE* stream, std::uint32_t size, std::uint32_t version) override;
  int Write(BUFF_FILE* stream, std::uint32_t version) const override;
  std::int64_t Size(std::uint32_t version) const override;
  // The copy names the same source and stored name; no file is copied.
  std::unique_ptr<CFieldData> NewCopy() const override;

  // The folder extracted copies go to (the library's start-up sets it).
  // Empty, or a folder that does not exist, means the process's private
  // temporary folder.
  static void SetTempFolder(std::string folder);
  // The folder the next extraction will use; empty when none can be had.
  static std::string ExtractionFolder();
  // A snapshot of the extraction table, in its sorted order.
  static std::vector<TempFileMap> ExtractedFiles();
  // Why the last read on this thread could not copy its bytes out (the
  // extraction folder could not be had or written: a full disk, say), and
  // forgets it; empty when no read failed that way. A record read that
  // fails for it is no damage of the file.
  static std::string TakeExtractionFailure();

  // The outside file whose bytes are stored; after a read, the extracted
  // copy (empty when the value held no bytes).
  std::string m_sourcePath;
  // The name kept in the record.
  std::string m_storedName;

 private:
  // The file size the last Size() saw; Write() stores the source only when
  // the opened file still has it, so the size words written before the
  // bytes stay true.
  mutable std::int64_t m_statedFileSize = -1;
};

// Deletes every extracted copy, from the last entry of the table to the
// first, and empties the table. An entry whose file cannot be deleted stays
// and makes the result false.
bool DeleteExtractedFiles();
