/*
 * Opens a zip archive through libzip, lists its entries after checking them against the limits,
 * and inflates single entries to a file or a string. Open must succeed first: it fills the entry
 * list that Extract and Read index into. Both of those hand a sink to Inflate, which does the
 * refusing, counting and cancelling in one place. Failures pass through Fail, which keeps the text
 * for ErrorText and returns the code.
 */
#include "platform/zip/ZipReader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <unordered_set>

#include "platform/zip/ZipFileNames.h"

namespace kvn::zip {

namespace {

constexpr zip_uint8_t kOpsysUnix = ZIP_OPSYS_UNIX;
// The file type bits of a Unix mode. A link with mode 0120777 masks to 0120000, whatever its
// permission bits are.
constexpr std::uint32_t kModeTypeMask = 0170000;
constexpr std::uint32_t kModeLink = 0120000;

// The zip_error_t is set up just to get the text for a code, which is copied before zip_error_fini
// releases what the text may point into.
std::string ErrorOf(int code) {
  zip_error_t e;
  zip_error_init_with_code(&e, code);
  std::string text = zip_error_strerror(&e);
  zip_error_fini(&e);
  return text;
}

}  // namespace

ZipReader::~ZipReader() { Close(); }

// The error text is left alone, so it can still be read after closing. With the list empty,
// Inflate turns down any index until the next Open.
void ZipReader::Close() {
  if (m_archive) zip_discard(m_archive);
  m_archive = nullptr;
  m_entries.clear();
  m_comment.clear();
}

int ZipReader::Fail(int code, const std::string& text) {
  m_error = text;
  return code;
}

int ZipReader::Open(const std::string& path) {
  Close();
  m_error.clear();
  m_path = path;
  struct stat st {};
  // stat follows links, so a link to a regular file is accepted, while a folder or device is
  // turned down before libzip sees it.
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return Fail(ZIP_ER_NOENT, "\"" + path + "\" is not a readable file.");
  int err = 0;
  m_archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
  if (!m_archive) {
    // The library's consistency check meets a name stored twice first.
    if (err == ZIP_ER_EXISTS) return Fail(ZIP_REFUSED, "\"" + path + "\" holds a name twice.");
    return Fail(err > 0 ? err : ZIP_FAILED, "\"" + path + "\" is not a readable archive: " + ErrorOf(err));
  }

  zip_int64_t count = zip_get_num_entries(m_archive, 0);
  if (count < 0) return Fail(ZIP_FAILED, "\"" + path + "\" is not a readable archive.");
  if (count > m_limits.maxEntries)
    return Fail(ZIP_TOO_LARGE, "\"" + path + "\" holds " + std::to_string(count) + " entries, more than the " +
                                   std::to_string(m_limits.maxEntries) + " allowed.");
  int length = 0;
  const char* comment = zip_get_archive_comment(m_archive, &length, ZIP_FL_ENC_RAW);
  if (comment && length > 0) m_comment.assign(comment, std::size_t(length));

  std::unordered_set<std::string> names;
  std::uint64_t total = 0;
  m_entries.reserve(std::size_t(count));
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t zs;
    zip_stat_init(&zs);
    // Name and size are required because the checks below rest on them. The compressed size is
    // informative, so a missing one just becomes 0.
    if (zip_stat_index(m_archive, zip_uint64_t(i), ZIP_FL_ENC_RAW, &zs) != 0 || !(zs.valid & ZIP_STAT_NAME) ||
        !(zs.valid & ZIP_STAT_SIZE))
      return Fail(ZIP_ER_INCONS, "\"" + path + "\" has an unreadable entry " + std::to_string(i) + ".");
    ZipEntryInfo info;
    info.name = zs.name;
    info.size = zs.size;
    info.compressedSize = (zs.valid & ZIP_STAT_COMP_SIZE) ? zs.comp_size : 0;
    info.isDirectory = !info.name.empty() && (info.name.back() == '/' || info.name.back() == '\\');
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    // The upper 16 bits of the attributes hold a Unix mode only when the entry was made on a Unix
    // system; for other systems the same bits mean something else and are ignored.
    if (zip_file_get_external_attributes(m_archive, zip_uint64_t(i), 0, &opsys, &attributes) == 0 &&
        opsys == kOpsysUnix && ((attributes >> 16) & kModeTypeMask) == kModeLink)
      info.isSymlink = true;
    // Names are compared byte for byte as stored, so "A" and "a" count as two names.
    if (!names.insert(info.name).second)
      return Fail(ZIP_REFUSED, "\"" + path + "\" holds the name \"" + info.name + "\" twice.");
    if (info.size > m_limits.maxEntrySize)
      return Fail(ZIP_TOO_LARGE, "The entry \"" + info.name + "\" of \"" + path + "\" inflates to " +
                                     std::to_string(info.size) + " bytes, more than the " +
                                     std::to_string(m_limits.maxEntrySize) + " allowed.");
    // The entry's own limit is checked before its size is added. With the default limits the sum
    // therefore stays at or below 18 GiB, far from overflowing 64 bits.
    total += info.size;
    if (total > m_limits.maxTotalSize)
      return Fail(ZIP_TOO_LARGE, "The entries of \"" + path + "\" inflate to more than the " +
                                     std::to_string(m_limits.maxTotalSize) + " bytes allowed.");
    m_entries.push_back(std::move(info));
  }
  return ZIP_OK;
}

// The sink gets consecutive chunks and answers false when it cannot take one. An empty entry
// reaches neither the sink nor the progress. The progress must not call Open or Close, because
// info refers into m_entries and file belongs to m_archive.
template <class Sink>
int ZipReader::Inflate(std::size_t index, ZipProgress* progress, Sink&& sink) {
  if (!m_archive || index >= m_entries.size()) return Fail(ZIP_FAILED, "No such entry.");
  const ZipEntryInfo& info = m_entries[index];
  if (info.isSymlink) return Fail(ZIP_REFUSED, "The entry \"" + info.name + "\" is a link; links are not unpacked.");
  if (info.isDirectory) return Fail(ZIP_REFUSED, "The entry \"" + info.name + "\" is a folder.");
  zip_file_t* file = zip_fopen_index(m_archive, index, 0);
  if (!file) {
    zip_error_t* e = zip_get_error(m_archive);
    int code = zip_error_code_zip(e);
    return Fail(code > 0 ? code : ZIP_FAILED, "Cannot read \"" + info.name + "\": " + zip_error_strerror(e));
  }
  // Never more than the entry claims, whatever the compressed data holds.
  const std::uint64_t cap = std::min<std::uint64_t>(info.size, m_limits.maxEntrySize);
  std::uint64_t done = 0;
  char buffer[64 * 1024];
  int result = ZIP_OK;
  for (;;) {
    zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
    if (n < 0) {
      zip_error_t* e = zip_file_get_error(file);
      int code = zip_error_code_zip(e);
      result = Fail(code > 0 ? code : ZIP_FAILED, "Cannot inflate \"" + info.name + "\": " + zip_error_strerror(e));
      break;
    }
    if (n == 0) break;
    // Checked before the sink is called, so it never receives more than cap bytes. With a declared
    // size of 1000, a first chunk of 4096 bytes is refused whole.
    if (done + std::uint64_t(n) > cap) {
      result = Fail(ZIP_TOO_LARGE, "The entry \"" + info.name + "\" inflates past its size or the limit.");
      break;
    }
    done += std::uint64_t(n);
    if (!sink(buffer, std::size_t(n))) {
      result = Fail(ZIP_FAILED, "Cannot write \"" + info.name + "\".");
      break;
    }
    // Asked after the chunk has been delivered, so a stop on the last chunk still yields
    // ZIP_CANCELLED.
    if (progress && progress->Progress(cap ? double(done) / double(cap) : 1.0)) {
      result = Fail(ZIP_CANCELLED, "Cancelled.");
      break;
    }
  }
  zip_fclose(file);
  // The opposite case to the cap: data that ends early is an error too. An earlier failure keeps
  // its own code and text.
  if (result == ZIP_OK && done != info.size)
    result = Fail(ZIP_ER_INCONS, "The entry \"" + info.name + "\" is shorter than it claims.");
  return result;
}

// The temporary file exists before Inflate looks at the entry, so even a refused link or folder
// passes through the unlink at the end.
int ZipReader::Extract(std::size_t index, const std::string& target, ZipProgress* progress) {
  int fd = -1;
  std::string temp = CreateFileBeside(target, &fd);
  if (temp.empty()) return Fail(ZIP_FAILED, "Cannot create a file beside \"" + target + "\".");
  int result = Inflate(index, progress, [fd](const char* data, std::size_t n) {
    // write may take just part of the data, so the loop goes on from where it stopped.
    while (n > 0) {
      ssize_t w = ::write(fd, data, n);
      if (w <= 0) return false;
      data += w;
      n -= std::size_t(w);
    }
    return true;
  });
  // The data is flushed to disk before the rename, so that the target's name is not given to a
  // file whose contents are still pending.
  if (result == ZIP_OK && ::fsync(fd) != 0) result = Fail(ZIP_FAILED, "Cannot write \"" + target + "\".");
  // The descriptor is closed on every path, but a failure here is reported only if nothing went
  // wrong earlier.
  if (::close(fd) != 0 && result == ZIP_OK) result = Fail(ZIP_FAILED, "Cannot write \"" + target + "\".");
  if (result == ZIP_OK) {
    ::chmod(temp.c_str(), 0644);
    if (std::rename(temp.c_str(), target.c_str()) != 0) result = Fail(ZIP_FAILED, "Cannot write \"" + target + "\".");
  }
  if (result != ZIP_OK) ::unlink(temp.c_str());
  return result;
}

// After a failure bytes keeps whatever was inflated up to then, so the result code must be checked
// before using it.
int ZipReader::Read(std::size_t index, std::string& bytes) {
  bytes.clear();
  return Inflate(index, nullptr, [&bytes](const char* data, std::size_t n) {
    bytes.append(data, n);
    return true;
  });
}

}  // namespace kvn::zip
