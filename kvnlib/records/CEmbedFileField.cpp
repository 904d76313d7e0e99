/*
 * Stores a disk file inside a record stream and brings it back out as a separate file. Write
 * copies the source in blocks after checking it against the size that Size remembered. Read sends
 * the bytes to a newly created file, computes a checksum on the way, then searches a sorted table
 * for an identical earlier copy to use instead. The table, the folder and the name counter form
 * one process-wide state behind a mutex, which is not held while bytes are copied from the stream.
 * The reason for a failed extraction is kept per thread until TakeExtractionFailure collects it.
 */
#include "kvnlib/records/CEmbedFileField.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>

#include "kvnlib/foundation/Crc32.h"
#include "kvnlib/foundation/FileLayer.h"
#include "kvnlib/foundation/FilePaths.h"
#include "kvnlib/records/RecordStream.h"
#include "platform/win/TempFolder.h"
#include "platform/win/Utf8.h"

using namespace kvn::records;

namespace {

constexpr std::size_t kCopyBlock = 0x10000;
// Longest extension an extracted copy keeps, dot included.
constexpr std::size_t kMaxExtension = 16;

// Process-wide state of the extracted copies.
struct Extraction {
  // Guards the members below; the helpers that take an Extraction& expect the caller to hold it.
  std::mutex mutex;
  std::string folder;
  std::vector<CEmbedFileField::TempFileMap> table;  // sorted, see Before()
  unsigned long nextCounter = 0;                    // where the next name search starts; earlier names are taken
};

Extraction& State() {
  static Extraction state;
  return state;
}

// Folds only ASCII letters, so the order does not depend on the locale; other bytes compare by
// their unsigned value. When one name is the start of the other, the shorter sorts first: "AB"
// comes before "abc".
int CompareNoCase(const std::string& a, const std::string& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char ca = static_cast<unsigned char>(a[i]);
    unsigned char cb = static_cast<unsigned char>(b[i]);
    if (ca >= 'A' && ca <= 'Z') ca = static_cast<unsigned char>(ca - 'A' + 'a');
    if (cb >= 'A' && cb <= 'Z') cb = static_cast<unsigned char>(cb - 'A' + 'a');
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Table order: stored name without regard to case, then size, then content
// checksum.
bool Before(const CEmbedFileField::TempFileMap& a, const CEmbedFileField::TempFileMap& b) {
  if (int c = CompareNoCase(a.storedName, b.storedName)) return c < 0;
  if (a.size != b.size) return a.size < b.size;
  // Entries that tie on all three keys may still differ in content, which is why Read compares the
  // bytes too.
  return a.crc < b.crc;
}

// Accepts both kinds of separator: "C:\docs\a.txt" and "docs/a.txt" both give "a.txt".
std::string LastComponent(const std::string& path) {
  std::size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string SafeExtension(const std::string& storedName) {
  // The folders are cut off first, so a dot in a folder name is not taken for the start of an
  // extension.
  std::string ext = CacheFileExtension(LastComponent(storedName));
  return ext.size() <= kMaxExtension ? ext : std::string();
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string FolderLocked(Extraction& state) {
  // Checked on each call, so a folder that disappears later gives way to the private one.
  if (IsDirectory(state.folder)) return state.folder;
  return kvn::PrivateTempFolder();
}

// The size of a regular file that can be opened for reading, else -1.
std::int64_t ReadableFileSize(const std::string& path) {
  if (path.empty()) return -1;
  // Opening the file proves that it can be read, which stat alone would not.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  std::int64_t size = -1;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) size = st.st_size;
  ::close(fd);
  return size;
}

// A write may take fewer bytes than asked, so the loop moves on by what was accepted and repeats a
// call that a signal interrupted.
bool WriteFd(int fd, const unsigned char* bytes, std::size_t n) {
  while (n > 0) {
    ssize_t done = ::write(fd, bytes, n);
    if (done < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += done;
    n -= static_cast<std::size_t>(done);
  }
  return true;
}

// A new, exclusively created file in the folder, named from the counter and
// the extension. Returns its descriptor (-1 when none could be made).
int CreateExtractionFile(Extraction& state, const std::string& folder, const std::string& ext, std::string& path) {
  constexpr unsigned long kTries = 0x100000;
  for (unsigned long i = 0; i < kTries; ++i) {
    // Advances even when the name turns out to be taken, so later calls do not try it again.
    const unsigned long counter = state.nextCounter++;
    char name[32];
    // Counter 10 gives "~WXMOR000A"; past FFFF the number simply grows to five digits.
    std::snprintf(name, sizeof name, "~WXMOR%04lX", counter);
    std::string candidate = folder + "/" + name + ext;
    // O_EXCL makes the open fail if the name already exists, so an existing file is never
    // overwritten; mode 0600 keeps the copy to its owner.
    int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      path = std::move(candidate);
      return fd;
    }
    // Only a taken name is worth another try. Other errors stay in errno, from which Read words
    // its failure message.
    if (errno != EEXIST) return -1;
  }
  return -1;
}

// A file that cannot be opened or ends early counts as different, so Read then keeps its own new
// copy.
bool SameContent(const std::string& a, const std::string& b, std::int64_t size) {
  FILE* fa = std::fopen(a.c_str(), "rb");
  FILE* fb = std::fopen(b.c_str(), "rb");
  bool same = fa && fb;
  std::vector<unsigned char> ba(kCopyBlock), bb(kCopyBlock);
  std::int64_t left = size;
  while (same && left > 0) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(left, kCopyBlock));
    same = std::fread(ba.data(), 1, n, fa) == n && std::fread(bb.data(), 1, n, fb) == n &&
           std::equal(ba.begin(), ba.begin() + static_cast<std::ptrdiff_t>(n), bb.begin());
    left -= static_cast<std::int64_t>(n);
  }
  if (fa) std::fclose(fa);
  if (fb) std::fclose(fb);
  return same;
}

}  // namespace

CEmbedFileField::CEmbedFileField(std::string sourcePath, std::string storedName)
    : m_sourcePath(std::move(sourcePath)), m_storedName(std::move(storedName)) {
  if (m_storedName.empty()) m_storedName = LastComponent(m_sourcePath);
}

std::int64_t CEmbedFileField::Size(std::uint32_t) const {
  // The 9 is the 4-byte count, the terminator and the 4-byte file size: a 5-byte name and a
  // 100-byte file give 114. An unreadable source counts as 0 bytes.
  const std::int64_t name = static_cast<std::int64_t>(StoredStringLength(m_storedName)) + 9;
  m_statedFileSize = std::max<std::int64_t>(0, ReadableFileSize(m_sourcePath));
  return name + m_statedFileSize;
}

int CEmbedFileField::Write(BUFF_FILE* stream, std::uint32_t version) const {
  FILE* source = nullptr;
  try {
    // -1 means Size has not run on this object, so the size to compare against is taken now.
    if (m_statedFileSize < 0) Size(version);
    if (StreamWriteString(m_storedName, stream) <= 0) return -1;
    std::int64_t size = 0;
    // A source that cannot be read is stored with size 0, provided Size also saw it as empty or
    // unreadable.
    if (!m_sourcePath.empty() && ReadableFileSize(m_sourcePath) >= 0) {
      source = CheckedFOpen(m_sourcePath.c_str(), "rb", SH_DENYWR);
      struct stat st;
      if (::fstat(::fileno(source), &st) != 0 || !S_ISREG(st.st_mode)) throw CReadWriteException(EINVAL);
      size = st.st_size;
    }
    // The size word already written promised m_statedFileSize bytes; a file
    // that changed since cannot be stored faithfully.
    if (size != m_statedFileSize || size > 0xFFFFFFFFll)
      throw CReadWriteException("The embedded file changed while it was being saved.");
    if (!WriteLE(stream, static_cast<std::uint32_t>(size))) throw CReadWriteException(EIO);
    std::vector<unsigned char> block(kCopyBlock);
    std::int64_t left = size;
    while (left > 0) {
      const std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(left, kCopyBlock));
      if (CheckedFRead(block.data(), 1, n, source, true) != n)
        throw CReadWriteException("The embedded file ended early.");
      if (!WriteAll(stream, block.data(), n)) throw CReadWriteException(EIO);
      left -= static_cast<std::int64_t>(n);
    }
    if (source) {
      FILE* f = source;
      // Cleared before closing, so that if the close throws, the handler does not close the file a
      // second time.
      source = nullptr;
      CheckedFClose(f);
    }
    return 0;
  } catch (const CReadWriteException&) {
    if (source) std::fclose(source);
    return -1;
  }
}

namespace {

thread_local std::string g_extractionFailure;

void NoteExtractionFailure(int error) {
  g_extractionFailure = std::string("cannot be copied out to the temporary folder: ") + std::strerror(error);
}

}  // namespace

std::string CEmbedFileField::TakeExtractionFailure() { return std::exchange(g_extractionFailure, std::string()); }

int CEmbedFileField::Read(BUFF_FILE* stream, std::uint32_t storedSize, std::uint32_t) {
  std::string partial;  // an extraction under way, removed when the read fails
  int fd = -1;
  try {
    const std::int64_t start = StreamTell(stream);
    std::int32_t count = 0;
    if (!ReadLE(stream, count) || count < 0 || count > MAX_STORED_STRING) return -1;
    std::string name;
    if (!ReadBoundedBytes(stream, static_cast<std::uint64_t>(count), name)) return -1;
    // The count includes the terminator, so the last byte is dropped whatever it holds: count 6
    // for "a.txt" leaves 5 characters. An earlier zero byte ends the name sooner.
    if (!name.empty()) name.back() = '\0';
    name.resize(name.find('\0') == std::string::npos ? name.size() : name.find('\0'));
    std::uint32_t size = 0;
    if (!ReadLE(stream, size)) return -1;

    std::string extracted;
    // Asked before a file is created, so a refusal leaves nothing to remove.
    if (size > 0 && !ExtractionBudget::Take(size)) return -1;
    if (size > 0) {
      Extraction& state = State();
      std::string folder;
      {
        // The lock covers only choosing the folder and claiming a name; the long copy below runs
        // without it.
        std::lock_guard lock(state.mutex);
        folder = FolderLocked(state);
        if (folder.empty()) {
          NoteExtractionFailure(ENOENT);
          return -1;
        }
        fd = CreateExtractionFile(state, folder, SafeExtension(name), partial);
      }
      if (fd < 0) {
        NoteExtractionFailure(errno);
        return -1;
      }
      std::vector<unsigned char> block(kCopyBlock);
      std::uint32_t crc = 0;
      std::int64_t left = size;
      while (left > 0) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(left, kCopyBlock));
        if (!ReadExact(stream, block.data(), n)) throw CReadWriteException("The embedded file is cut short.");
        if (!WriteFd(fd, block.data(), n)) {
          NoteExtractionFailure(errno);
          throw CReadWriteException(errno);
        }
        crc = CrcUpdate(crc, block.data(), n);
        left -= static_cast<std::int64_t>(n);
      }
      const int closing = fd;
      // Forgotten before the close, because the handler must not close a descriptor number that
      // may already belong to another file. A failing close counts as a failed write, since some
      // write errors appear only then.
      fd = -1;
      if (::close(closing) != 0) {
        NoteExtractionFailure(errno);
        throw CReadWriteException(errno);
      }

      TempFileMap entry{kvn::utf8::FromFileText(name), partial, size, crc};
      std::lock_guard lock(state.mutex);
      // Narrows the table to entries with the same name, size and checksum; SameContent then
      // decides. The lock stays held, so DeleteExtractedFiles cannot remove a copy during the
      // comparison.
      auto range = std::equal_range(state.table.begin(), state.table.end(), entry, Before);
      auto same = std::find_if(range.first, range.second,
                               [&](const TempFileMap& e) { return SameContent(e.extractedPath, partial, size); });
      if (same != range.second) {
        ::unlink(partial.c_str());
        extracted = same->extractedPath;
      } else {
        // Inserting at the end of the equal range keeps the table sorted, which equal_range
        // depends on.
        state.table.insert(range.second, entry);
        extracted = partial;
      }
      // The file now belongs to the table or is gone. Without this, a failure further down would
      // delete a copy the table still lists.
      partial.clear();
    }
    // Pass over whatever the value holds beyond what was read.
    const std::int64_t used = StreamTell(stream) - start;
    if (start > 0 && used < static_cast<std::int64_t>(storedSize) &&
        !SkipForward(stream, static_cast<std::uint64_t>(storedSize) - static_cast<std::uint64_t>(used)))
      return -1;
    // The members change only here, after the last step that can return -1, so a failed read
    // leaves the old name and path.
    m_sourcePath = std::move(extracted);
    m_storedName = kvn::utf8::FromFileText(name);
    return 0;
  } catch (const CReadWriteException&) {
    if (fd >= 0) ::close(fd);
    if (!partial.empty()) ::unlink(partial.c_str());
    return -1;
  }
}

std::unique_ptr<CFieldData> CEmbedFileField::NewCopy() const {
  // The remembered file size is not carried over: the copy starts at -1, and its Write measures
  // the source itself if Size has not run.
  auto copy = std::make_unique<CEmbedFileField>();
  copy->m_sourcePath = m_sourcePath;
  copy->m_storedName = m_storedName;
  return copy;
}

void CEmbedFileField::SetTempFolder(std::string folder) {
  Extraction& state = State();
  std::lock_guard lock(state.mutex);
  state.folder = TrimTrailingSeparators(folder);
  // Entries already in the table keep their full paths, and names still taken in the folder are
  // skipped by the exclusive create.
  state.nextCounter = 0;  // a new folder is searched from the first name
}

std::string CEmbedFileField::ExtractionFolder() {
  Extraction& state = State();
  std::lock_guard lock(state.mutex);
  return FolderLocked(state);
}

std::vector<CEmbedFileField::TempFileMap> CEmbedFileField::ExtractedFiles() {
  Extraction& state = State();
  std::lock_guard lock(state.mutex);
  return state.table;
}

bool DeleteExtractedFiles() {
  Extraction& state = State();
  std::lock_guard lock(state.mutex);
  bool all = true;
  // Runs backwards so that erasing an entry does not shift those still to be visited.
  for (std::size_t i = state.table.size(); i-- > 0;) {
    const std::string& path = state.table[i].extractedPath;
    // A file that is already gone counts as deleted.
    if (!path.empty() && ::unlink(path.c_str()) != 0 && errno != ENOENT) {
      all = false;
      continue;
    }
    state.table.erase(state.table.begin() + static_cast<std::ptrdiff_t>(i));
  }
  return all;
}
