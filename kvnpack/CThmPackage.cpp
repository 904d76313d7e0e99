/*
 * Packs theme files under chart type names and takes a single one back out. AddTheme collects
 * paths in m_themes; Pack stores the readable ones and builds a comment that counts them per type.
 * UnPack works from that comment: GetComment reads it, ParseComment turns it into counts, and the
 * first wanted type with a count above zero decides which entry is looked up. IsValidTypeName is
 * applied both when a type is added and when a comment is parsed, so the comment's separators
 * cannot occur inside a type.
 */
#include "kvnpack/CThmPackage.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "kvnpack/CPackage.h"
#include "kvnpack/PackStrings.h"
#include "kvnpack/PackageNames.h"
#include "platform/zip/ZipReader.h"
#include "platform/zip/ZipWriter.h"

namespace kvnpack {

namespace {

constexpr const char* kCommentHead = "THMP:1:1";
// Theme files are small; a package's theme entries are held to this.
constexpr std::uint64_t kMaxThemeSize = 64ull << 20;

// Takes digits only, at most nine, so the largest value, 999999999, fits even a 32-bit long. count
// is set only on success.
bool ParseCount(const std::string& text, long& count) {
  if (text.empty() || text.size() > 9) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  count = std::strtol(text.c_str(), nullptr, 10);
  return true;
}

}  // namespace

// The cap is 64 * 1048576 = 67108864 bytes per entry; SetLimits replaces the whole set, this cap
// included.
CThmPackage::CThmPackage(const char* tempFolder) : m_tempFolder(tempFolder ? tempFolder : "") {
  m_limits.maxEntrySize = kMaxThemeSize;
}

CThmPackage::~CThmPackage() = default;

bool CThmPackage::IsValidTypeName(const std::string& type) {
  if (type.empty() || type.size() > 200) return false;
  for (char c : type) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
              c == '_' || c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

unsigned CThmPackage::AddTheme(const char* type, const char* themePath) {
  if (!type || !themePath || !IsValidTypeName(type)) return 0;
  // try_emplace leaves an existing type alone, so the first path wins and each list holds one
  // file.
  auto [it, added] = m_themes.try_emplace(type, std::vector<std::string>{themePath});
  (void)it;
  return added ? 1 : 0;
}

void CThmPackage::Clear() {
  m_themes.clear();
  m_packed.clear();
}

int CThmPackage::Pack(const char* packagePath) {
  m_error.clear();
  if (!packagePath || !*packagePath) {
    m_error = LoadPackString(IDS_INVALID_PARAMETER);
    return PACK_FAILED;
  }
  kvn::zip::ZipWriter writer;
  if (int rc = writer.Open(packagePath); rc != kvn::zip::ZIP_OK) {
    m_error = writer.ErrorText();
    return rc;
  }
  // Cleared only once the writer is open, so a failed Open keeps the previous result.
  m_packed.clear();
  std::string comment = kCommentHead;
  for (const auto& [type, files] : m_themes) {
    std::vector<std::string>& packed = m_packed[type];
    for (const std::string& f : files) {
      // A skipped file leaves its type in the comment with count 0, which UnPack passes over.
      if (!IsReadableFile(f)) continue;
      // Numbered by files packed so far, not by place in the list, so the first readable file gets
      // "_0", the one UnPack asks for.
      std::string name = type + "_" + std::to_string(packed.size()) + ExtensionOf(f);
      if (int rc = writer.Add(f, name); rc != kvn::zip::ZIP_OK) {
        m_error = writer.ErrorText();
        return rc;
      }
      packed.push_back(f);
    }
    comment += ";" + type + ":" + std::to_string(packed.size());
  }
  if (int rc = writer.SetComment(comment); rc != kvn::zip::ZIP_OK) {
    m_error = writer.ErrorText();
    return rc;
  }
  int rc = writer.Commit();
  if (rc != kvn::zip::ZIP_OK) m_error = writer.ErrorText();
  return rc;
}

// In "THMP:1:1;Bar:1;Pie:0" the first ";" is at 8, and the items are "Bar:1" and "Pie:0". The bare
// head is valid and gives no types; a trailing ";" leaves an empty item and fails. After a failure
// counts may still hold the items read before the bad one.
bool CThmPackage::ParseComment(const std::string& comment, std::map<std::string, long>& counts) {
  counts.clear();
  if (comment.compare(0, std::char_traits<char>::length(kCommentHead), kCommentHead) != 0) return false;
  std::size_t at = std::char_traits<char>::length(kCommentHead);
  if (at == comment.size()) return true;
  if (comment[at] != ';') return false;
  while (at < comment.size()) {
    std::size_t start = at + 1;
    std::size_t end = comment.find(';', start);
    if (end == std::string::npos) end = comment.size();
    std::string item = comment.substr(start, end - start);
    std::size_t colon = item.rfind(':');
    long count = 0;
    if (colon == std::string::npos || !ParseCount(item.substr(colon + 1), count)) return false;
    std::string type = item.substr(0, colon);
    if (!IsValidTypeName(type)) return false;
    // emplace keeps the first count when a type is listed twice.
    counts.emplace(type, count);
    at = end;
  }
  return true;
}

int CThmPackage::GetComment(const char* packagePath, std::string& comment, std::string& error) {
  comment.clear();
  if (!packagePath || !*packagePath) {
    error = LoadPackString(IDS_INVALID_PARAMETER);
    return PACK_FAILED;
  }
  kvn::zip::ZipReader reader(m_limits);
  int rc = reader.Open(packagePath);
  if (rc != kvn::zip::ZIP_OK) {
    error = (rc == kvn::zip::ZIP_TOO_LARGE || rc == kvn::zip::ZIP_REFUSED)
                ? reader.ErrorText()
                : FormatPackString(IDS_NOT_A_PACKAGE, packagePath);
    return rc;
  }
  if (reader.Comment().empty()) {
    error = FormatPackString(IDS_NOT_A_PACKAGE, packagePath);
    return PACK_FAILED;
  }
  comment = reader.Comment();
  return 0;
}

int CThmPackage::UnPack(const char* packagePath, const char* targetPath, const std::vector<std::string>& wanted,
                        int, std::string& error) {
  if (!targetPath || !*targetPath) {
    error = LoadPackString(IDS_INVALID_PARAMETER);
    return PACK_FAILED;
  }
  std::string comment;
  // Also turns down a null or empty packagePath, which the code below relies on.
  if (int rc = GetComment(packagePath, comment, error); rc != 0) return rc;
  std::map<std::string, long> counts;
  if (!ParseComment(comment, counts)) {
    error = FormatPackString(IDS_NOT_A_PACKAGE, packagePath);
    return PACK_FAILED;
  }
  std::string chosen;
  for (const std::string& type : wanted) {
    auto it = counts.find(type);
    if (it != counts.end() && it->second > 0) {
      chosen = type;
      break;
    }
  }
  // Parsed types are never empty, so an empty chosen means that no wanted type matched.
  if (chosen.empty()) return PACK_FAILED;

  const std::string target = targetPath;
  // The extension comes from the target path, so it must equal the one the theme was packed with,
  // or the entry is not found.
  const std::string entryName = chosen + "_0" + ExtensionOf(target);
  kvn::zip::ZipReader reader(m_limits);
  if (int rc = reader.Open(packagePath); rc != kvn::zip::ZIP_OK) {
    error = reader.ErrorText();
    return rc;
  }
  std::size_t index = reader.Count();
  // Without an early exit, the last of several entries with this name wins.
  for (std::size_t i = 0; i < reader.Count(); ++i)
    if (reader.Entry(i).name == entryName) index = i;
  if (index == reader.Count()) {
    error = "The package \"" + std::string(packagePath) + "\" holds no \"" + entryName + "\".";
    return PACK_FAILED;
  }
  // The entry is read into memory and judged before Extract runs, so a rejected theme never
  // reaches the target.
  if (m_check) {
    std::string bytes, why;
    if (int rc = reader.Read(index, bytes); rc != kvn::zip::ZIP_OK) {
      error = reader.ErrorText();
      return rc;
    }
    if (!m_check->IsThemeFile(bytes, why)) {
      error = "\"" + entryName + "\" is not a theme: " + why;
      return PACK_FAILED;
    }
  }
  if (int rc = reader.Extract(index, target); rc != kvn::zip::ZIP_OK) {
    error = reader.ErrorText();
    return rc;
  }
  return 0;
}

}  // namespace kvnpack
