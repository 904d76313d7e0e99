/*
 * Packing checks its inputs first, then hands the timeline and the readable attachments to a
 * ZipWriter; the progress display starts only just before Commit. Unpacking takes the timeline's
 * name from the archive comment, fixes the order of the entries in a first pass, and in a second
 * picks a target path for each and extracts it. Both share m_files and m_mainFile, which packing
 * reads and unpacking replaces, and m_notes, which is emptied at the start of either. Pack leaves
 * its failure text in m_error, UnPack in its error argument.
 */
#include "kvnpack/CPackage.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>

#include "kvnlib/foundation/FilePaths.h"
#include "kvnpack/PackStrings.h"
#include "kvnpack/PackageNames.h"
#include "platform/win/MessageBoxService.h"
#include "platform/zip/ZipReader.h"
#include "platform/zip/ZipWriter.h"

namespace kvnpack {

namespace {

// Longest output path kept under the entry's own name; longer ones get the
// short checksum name, as packages made elsewhere expect.
constexpr std::size_t kFlatPathLimit = 260;
constexpr std::size_t kNameLimit = 255;

// Cuts text that does not fit: "abcdef" with size 4 copies min(6, 3) = 3 bytes and ends after
// "abc". A null buffer or a size below 1 returns early, which also keeps size - 1 from becoming a
// huge unsigned count.
void CopyOut(const std::string& text, char* buffer, int size) {
  if (!buffer || size <= 0) return;
  std::size_t n = std::min(text.size(), std::size_t(size - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  buffer[size - 1] = '\0';
}

// Folds only A to Z; other bytes, such as those of UTF-8 letters, still compare by exact value.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

// Turns the zip layer's fraction into a percentage cut toward zero, so 0.378 becomes 37. It holds
// the driver by reference and must not outlive it.
class ProgressAdapter final : public kvn::zip::ZipProgress {
 public:
  ProgressAdapter(PackProgressDriver& driver, bool major, std::string text)
      : m_driver(driver), m_major(major), m_text(std::move(text)) {}
  bool Progress(double fraction) override { return m_driver.Report(m_major, m_text, int(fraction * 100.0)); }

 private:
  PackProgressDriver& m_driver;
  bool m_major;
  std::string m_text;
};

int AskDefault(const std::string& caption, const std::string& question, const std::string& list) {
  return kvn::ShowMessageBox(question + "\n\n" + list, caption, MB_YESNO | MB_ICONQUESTION);
}

}  // namespace

CPackage::CPackage(const char* tempFolder) : m_tempFolder(tempFolder ? tempFolder : "") {}

CPackage::~CPackage() = default;

// A new copy starts without display or question and with empty error and notes, from the members'
// defaults. A new setting must be added here and in the assignment below.
CPackage::CPackage(const CPackage& other)
    : m_extractAll(other.m_extractAll),
      m_tempFolder(other.m_tempFolder),
      m_files(other.m_files),
      m_mainFile(other.m_mainFile),
      m_limits(other.m_limits) {}

// The left side keeps its own display, question, error text and notes.
CPackage& CPackage::operator=(const CPackage& other) {
  if (this != &other) {
    m_extractAll = other.m_extractAll;
    m_tempFolder = other.m_tempFolder;
    m_files = other.m_files;
    m_mainFile = other.m_mainFile;
    m_limits = other.m_limits;
  }
  return *this;
}

int CPackage::SetMainFile(const char* path) {
  m_mainFile = path ? path : "";
  return 0;
}

int CPackage::GetMainFile(char* buffer, int size) const {
  CopyOut(m_mainFile, buffer, size);
  return 0;
}

int CPackage::Clear() {
  m_files.clear();
  m_mainFile.clear();
  return 0;
}

// A null path still takes a slot, as an empty string.
int CPackage::AddFile(const char* path) {
  m_files.emplace_back(path ? path : "");
  return GetFileCount() - 1;
}

int CPackage::GetFile(int index, char* buffer, int size) const {
  if (index < 0 || index >= GetFileCount()) return -1;
  CopyOut(m_files[std::size_t(index)], buffer, size);
  return index;
}

int CPackage::Pack(const char* packagePath) {
  m_error.clear();
  m_notes.clear();
  if (!packagePath || !*packagePath || m_mainFile.empty()) {
    m_error = LoadPackString(IDS_INVALID_PARAMETER);
    return PACK_FAILED;
  }
  const std::string target = packagePath;
  const std::string mainName = LastNamePart(m_mainFile);
  if (mainName.empty() || !IsReadableFile(m_mainFile)) {
    m_error = "The timeline \"" + m_mainFile + "\" cannot be read.";
    return PACK_FAILED;
  }

  // Sorted out before the writer is opened, so a declined question returns with no archive begun.
  std::vector<std::string> readable;
  std::string unreadable;
  for (const std::string& f : m_files) {
    if (IsReadableFile(f))
      readable.push_back(f);
    else
      unreadable += f + "\r\n";
  }
  if (!unreadable.empty()) {
    const std::string caption = ProgressTitle(true, target);
    const std::string question = LoadPackString(IDS_SKIP_UNREADABLE);
    int answer = m_question ? m_question->AskWithList(caption, question, unreadable)
                            : AskDefault(caption, question, unreadable);
    if (answer != IDYES) return PACK_DECLINED;
  }

  kvn::zip::ZipWriter writer;
  if (int rc = writer.Open(target); rc != kvn::zip::ZIP_OK) {
    m_error = writer.ErrorText();
    return rc;
  }
  if (int rc = writer.Add(m_mainFile, mainName); rc != kvn::zip::ZIP_OK) {
    m_error = writer.ErrorText();
    return rc;
  }
  // Seeded with the timeline's name, so an attachment that maps to it is skipped with a note
  // instead of becoming a second entry.
  std::set<std::string> stored{mainName};
  for (const std::string& f : readable) {
    std::string name = StoredNameFor(f, m_mainFile);
    // The same file attached twice is stored once.
    if (!stored.insert(name).second) {
      m_notes.push_back("\"" + f + "\" is stored once as \"" + name + "\".");
      continue;
    }
    if (int rc = writer.Add(f, name); rc != kvn::zip::ZIP_OK) {
      m_error = writer.ErrorText();
      return rc;
    }
  }
  // UnPack takes the version before the first blank and the name after it, so a change to this
  // layout must be made there too.
  if (int rc = writer.SetComment(std::to_string(kPackageVersion) + " " + mainName); rc != kvn::zip::ZIP_OK) {
    m_error = writer.ErrorText();
    return rc;
  }
  PackProgressDriver driver(m_progress, ProgressTitle(true, target), true);
  ProgressAdapter adapter(driver, true, LoadPackString(IDS_PACK));
  int rc = writer.Commit(&adapter);
  if (rc != kvn::zip::ZIP_OK) m_error = writer.ErrorText();
  return rc;
}

int CPackage::UnPack(const char* packagePath, const char* targetFolder, std::string& error) {
  m_notes.clear();
  if (!packagePath || !*packagePath || !targetFolder || !*targetFolder) {
    error = LoadPackString(IDS_INVALID_PARAMETER);
    return PACK_FAILED;
  }
  // Comes after the argument check, so unusable arguments leave the earlier file list in place,
  // while any later failure has already dropped it.
  Clear();
  const std::string package = packagePath;
  const std::string folder = CanonicalFolder(targetFolder, true);
  if (folder.empty()) {
    error = "The folder \"" + std::string(targetFolder) + "\" cannot be used.";
    return PACK_FAILED;
  }

  kvn::zip::ZipReader reader(m_limits);
  if (int rc = reader.Open(package); rc != kvn::zip::ZIP_OK) {
    error = (rc == kvn::zip::ZIP_TOO_LARGE || rc == kvn::zip::ZIP_REFUSED)
                ? reader.ErrorText()
                : FormatPackString(IDS_NOT_A_PACKAGE, package);
    return rc;
  }
  const std::string& comment = reader.Comment();
  // The first blank splits the comment: "2 My Show.dat" gives version 2 and the name "My
  // Show.dat", later blanks included.
  std::size_t blank = comment.find(' ');
  if (comment.empty() || blank == std::string::npos) {
    error = FormatPackString(IDS_NOT_A_PACKAGE, package);
    return PACK_FAILED;
  }
  long version = std::strtol(comment.c_str(), nullptr, 10);
  if (version != kPackageVersion) {
    error = FormatPackString(IDS_BAD_VERSION, version, package);
    return PACK_FAILED;
  }
  // Only the name: a comment can name no folder to write into.
  const std::string mainName = LastNamePart(comment.substr(blank + 1));
  if (mainName.empty()) {
    error = FormatPackString(IDS_NOT_A_PACKAGE, package);
    return PACK_FAILED;
  }
  const std::string mainTarget = folder + "/" + mainName;

  // Last entry first; the timeline's own entry goes before all others so
  // that no attachment of the same name can take its place.
  std::vector<std::size_t> order;
  // Count() is no valid index and stands for "not found yet".
  std::size_t mainIndex = reader.Count();
  // The test comes before the decrement: three entries give 2, 1, 0, and an empty archive skips
  // the body, although i is unsigned.
  for (std::size_t i = reader.Count(); i-- > 0;) {
    const kvn::zip::ZipEntryInfo& e = reader.Entry(i);
    if (e.name.empty() || e.isDirectory) continue;
    if (e.isSymlink) {
      m_notes.push_back("The link \"" + e.name + "\" was not unpacked.");
      continue;
    }
    bool isMain = Lower(e.name) == Lower(mainName);
    if (!m_extractAll && !isMain) continue;
    // Going backward, the first match is the archive's last one and becomes the timeline; earlier
    // matches queue as ordinary entries.
    if (isMain && mainIndex == reader.Count())
      mainIndex = i;
    else
      order.push_back(i);
  }
  if (mainIndex != reader.Count()) order.insert(order.begin(), mainIndex);

  // With a null display the driver's Report answers false, so unpacking only the timeline is
  // neither shown nor stopped by it.
  PackProgressDriver driver(m_extractAll ? m_progress : nullptr, ProgressTitle(false, package), false);
  std::set<std::string> taken;
  bool mainDone = false;
  int result = PACK_OK;
  for (std::size_t k = 0; k < order.size(); ++k) {
    const kvn::zip::ZipEntryInfo& e = reader.Entry(order[k]);
    std::string name = LastNamePart(e.name);
    if (name.empty()) {
      m_notes.push_back("The entry \"" + e.name + "\" has no usable name and was not unpacked.");
      continue;
    }
    std::string path = folder + "/" + name;
    // Folding case keeps "A.dat" and "a.dat" from meeting in one file where the file system
    // ignores case. With a folder of 250 bytes, a name of 9 already gives 250 + 1 + 9 = 260 and
    // takes the short name.
    if (taken.count(Lower(path)) || path.size() >= kFlatPathLimit || name.size() > kNameLimit) {
      path = folder + "/" + MakeCacheFileName(folder + "/" + CleanRelativeName(e.name), mainTarget);
      if (taken.count(Lower(path))) {
        m_notes.push_back("The entry \"" + e.name + "\" has the name of another and was not unpacked.");
        continue;
      }
    }
    std::string slashed = e.name;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    if (CleanRelativeName(e.name) != slashed)
      m_notes.push_back("The entry \"" + e.name + "\" points outside the package; it was unpacked as \"" +
                        path.substr(folder.size() + 1) + "\".");
    // Checked on the final path, whichever way it was named, and before anything is written there.
    if (!IsInsideFolder(path, folder)) {
      m_notes.push_back("The entry \"" + e.name + "\" would leave the folder and was not unpacked.");
      continue;
    }
    // The percentage counts entries already passed: the third of four reports 2 * 100 / 4 = 50.
    if (driver.Report(true, LoadPackString(IDS_UNPACK) + " " + name, int(k * 100 / order.size()))) {
      result = kvn::zip::ZIP_CANCELLED;
      error = "Cancelled.";
      break;
    }
    ProgressAdapter minor(driver, false, name);
    int rc = reader.Extract(order[k], path, &minor);
    if (rc != kvn::zip::ZIP_OK) {
      error = reader.ErrorText();
      result = rc;
      break;
    }
    // Recorded only after a successful extraction, so after a failure m_files lists just the
    // completed files.
    taken.insert(Lower(path));
    m_files.push_back(path);
    if (path == mainTarget) mainDone = true;
  }
  // The timeline loses its first place in the list here; m_mainFile is what identifies it.
  std::stable_sort(m_files.begin(), m_files.end(),
                   [](const std::string& a, const std::string& b) { return Lower(a) < Lower(b); });
  // Set even when a later entry failed or the user cancelled, since the timeline may already have
  // been extracted.
  if (mainDone) m_mainFile = mainTarget;
  if (result == PACK_OK && !mainDone) {
    error = FormatPackString(IDS_NOT_A_PACKAGE, package);
    result = PACK_FAILED;
  }
  return result;
}

}  // namespace kvnpack
