// Opens arbitrary bytes as a timeline data file and walks every chain: once
// through the record pool as the bytes stand, and once through the data file
// object with the bytes given a valid application id, so that the header
// memo, the chain-head map and the readers' entry checks run too. The two
// data file objects live across inputs, as a pool reopened for every file
// must forget all it learned from the one before.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "kvnlib/datafile/CKVNDataFile.h"
#include "kvnlib/foundation/CReadWriteException.h"
#include "kvnlib/records/CChainWalker.h"
#include "kvnlib/records/CEmbedFileField.h"
#include "platform/win/TempFolder.h"

namespace {

struct Folder {
  std::string input;
  Folder() {
    const std::string root = kvn::PrivateTempFolder();
    input = root + "/input.kvn";
    const std::string extracted = root + "/extracted";
    std::filesystem::create_directories(extracted);
    CEmbedFileField::SetTempFolder(extracted);
  }
};

bool WriteInput(const std::string& path, const std::uint8_t* data, std::size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

struct CountingVisitor : CChainWalker::Visitor {
  std::size_t records = 0;
  void OnRecord(const CDataRecord&) override { ++records; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Folder folder;
  if (!WriteInput(folder.input, data, size)) return 0;
  static CKVNDataFile raw(2);
  static CKVNDataFile checked(2);
  try {
    CDataPool& pool = *raw.GetPool();
    if (pool.Open(folder.input.c_str(), "", CKVNDataFile::kWriteVersion, CDataPool::kRead) == 0) {
      pool.ReadFooter();
      CountingVisitor visitor;
      CChainWalker(pool).Walk(visitor);
      pool.Close();
    }
  } catch (const CReadWriteException&) {
  }

  if (size >= 36) {
    std::vector<std::uint8_t> valid(data, data + size);
    std::memcpy(valid.data(), CKVNDataFile::kKind2ApplicationId, 32);
    if (WriteInput(folder.input, valid.data(), valid.size())) {
      try {
        std::string memo, format;
        if (checked.OpenRead(folder.input.c_str(), memo, format) == 0) {
          CountingVisitor visitor;
          CChainWalker(*checked.GetPool()).Walk(visitor);
          checked.Finish();
        }
      } catch (const CReadWriteException&) {
      }
    }
  }
  DeleteExtractedFiles();
  return 0;
}
