/*
 * Keeps a settings file as a list of raw lines, each tagged as header, entry or neither, so that
 * an edit leaves the text of the other lines alone. Reads load and parse the whole file, then
 * search the range that SectionRange finds. Changes go through UpdateProfile, which holds the lock
 * from the load until the new file is in place, so that two processes using it cannot undo each
 * other's edits. Nothing is cached between calls. The classic calls turn a CReadWriteException
 * into the fallback or false, while LoadProfile and UpdateProfile let it through.
 */
#include "kvnpro/shell/ProfileFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "kvnlib/foundation/CReadWriteException.h"
#include "kvnpro/shell/FileBeside.h"
#include "platform/win/Utf8.h"

namespace kvn::shell {

namespace {

std::string_view Trim(std::string_view s) {
  std::size_t b = 0;
  std::size_t e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return s.substr(b, e - b);
}

// Folds only a to z, by subtracting 32 ('a' is 97, 'A' is 65), whatever the locale. Other bytes
// must match exactly, so accented letters of different case make different names.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

std::string EntryText(std::string_view key, std::string_view value) {
  std::string line(key);
  line += '=';
  line += value;
  return line;
}

// Line breaks inside a name or value would split the entry on the next read.
std::string OneLine(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return out;
}

// Holds the advisory lock of a settings file for its lifetime.
class ProfileLock {
 public:
  // Locks a companion file because the settings file itself is replaced by a rename: a lock on it
  // would stay with the old file while another process locked the new one. Waits without a time
  // limit.
  explicit ProfileLock(const std::string& path) {
    const std::string lockPath = path + ".lock";
    m_fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0) throw CReadWriteException(errno);
    while (::flock(m_fd, LOCK_EX) != 0) {
      // A wait interrupted by a signal is repeated. On other errors the descriptor is closed here,
      // since the destructor does not run after a throw, and errno is saved first because close
      // may change it.
      if (errno != EINTR) {
        const int error = errno;
        ::close(m_fd);
        throw CReadWriteException(error);
      }
    }
  }
  ~ProfileLock() {
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
  }
  ProfileLock(const ProfileLock&) = delete;
  ProfileLock& operator=(const ProfileLock&) = delete;

 private:
  int m_fd = -1;
};

}  // namespace

// Tags the line and keeps its text unchanged in raw, from which Get later takes the value. Only
// the first '=' splits, so "A=b=c" is the entry A with the value "b=c". A line that starts with
// '[' but lacks ']' is no header and does not end its section.
ProfileDocument::Line ProfileDocument::ParseLine(std::string_view raw) {
  Line line;
  line.raw = std::string(raw);
  const std::string_view t = Trim(raw);
  if (!t.empty() && t.front() == '[') {
    const std::size_t close = t.find(']');
    if (close != std::string_view::npos) {
      line.header = true;
      line.section = std::string(Trim(t.substr(1, close - 1)));
    }
    return line;
  }
  if (t.empty() || t.front() == ';') return line;
  const std::size_t eq = t.find('=');
  if (eq == std::string_view::npos) return line;
  line.entry = true;
  line.key = std::string(Trim(t.substr(0, eq)));
  return line;
}

void ProfileDocument::Parse(std::string_view text) {
  m_lines.clear();
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(start, end - start);
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    m_lines.push_back(ParseLine(raw));
    start = end + 1;
  }
}

std::string ProfileDocument::Text() const {
  std::string out;
  for (const Line& line : m_lines) {
    out += line.raw;
    out += '\n';
  }
  return out;
}

// For the lines "[A]", "x=1", "[B]" the section A gives {0, 2} and B gives {2, 3}. Callers that
// want entries start at first + 1.
std::pair<std::size_t, std::size_t> ProfileDocument::SectionRange(std::string_view section) const {
  std::size_t i = 0;
  for (; i < m_lines.size(); ++i) {
    if (m_lines[i].header && SameName(m_lines[i].section, section)) break;
  }
  if (i == m_lines.size()) return {std::string::npos, std::string::npos};
  std::size_t end = i + 1;
  while (end < m_lines.size() && !m_lines[end].header) ++end;
  return {i, end};
}

std::optional<std::string> ProfileDocument::Get(std::string_view section, std::string_view key) const {
  const auto [first, last] = SectionRange(section);
  if (first == std::string::npos) return std::nullopt;
  for (std::size_t i = first + 1; i < last; ++i) {
    const Line& line = m_lines[i];
    if (!line.entry || !SameName(line.key, key)) continue;
    const std::string_view raw = line.raw;
    std::string_view value = Trim(raw.substr(raw.find('=') + 1));
    // Quotes come off after trimming, so blanks inside them survive. The size check keeps a lone
    // quote from counting as both the opening and the closing one.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
      value = value.substr(1, value.size() - 2);
    }
    return std::string(value);
  }
  return std::nullopt;
}

void ProfileDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
  const std::string cleanKey = OneLine(Trim(key));
  const std::string cleanValue = OneLine(value);
  auto [first, last] = SectionRange(section);
  if (first == std::string::npos) {
    if (!m_lines.empty() && !Trim(m_lines.back().raw).empty()) m_lines.push_back(ParseLine(""));
    m_lines.push_back(ParseLine("[" + OneLine(Trim(section)) + "]"));
    m_lines.push_back(ParseLine(EntryText(cleanKey, cleanValue)));
    return;
  }
  bool done = false;
  for (std::size_t i = first + 1; i < last;) {
    if (m_lines[i].entry && SameName(m_lines[i].key, cleanKey)) {
      if (!done) {
        // Rebuilt with the file's own spelling of the name: setting "width" where the file has
        // "Width" keeps "Width". Blanks around the name and quotes around the old value are lost.
        m_lines[i] = ParseLine(EntryText(m_lines[i].key, cleanValue));
        done = true;
      } else {
        m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(i));
        // Erasing moves the later lines down by one, so last shrinks and i stays to test the line
        // now in its place.
        --last;
        continue;
      }
    }
    ++i;
  }
  if (done) return;
  // New keys go after the section's last non-blank line.
  std::size_t at = last;
  while (at > first + 1 && Trim(m_lines[at - 1].raw).empty()) --at;
  m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(at), ParseLine(EntryText(cleanKey, cleanValue)));
}

bool ProfileDocument::RemoveKey(std::string_view section, std::string_view key) {
  auto [first, last] = SectionRange(section);
  if (first == std::string::npos) return false;
  bool removed = false;
  for (std::size_t i = first + 1; i < last;) {
    if (m_lines[i].entry && SameName(m_lines[i].key, key)) {
      m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(i));
      --last;
      removed = true;
    } else {
      ++i;
    }
  }
  return removed;
}

// Comments and blank lines up to the next header go too. A later section of the same name then
// becomes the one that lookups find.
bool ProfileDocument::RemoveSection(std::string_view section) {
  const auto [first, last] = SectionRange(section);
  if (first == std::string::npos) return false;
  m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(first),
                m_lines.begin() + static_cast<std::ptrdiff_t>(last));
  return true;
}

std::vector<std::string> ProfileDocument::Keys(std::string_view section) const {
  std::vector<std::string> keys;
  const auto [first, last] = SectionRange(section);
  if (first == std::string::npos) return keys;
  for (std::size_t i = first + 1; i < last; ++i) {
    if (m_lines[i].entry) keys.push_back(m_lines[i].key);
  }
  return keys;
}

std::vector<std::string> ProfileDocument::Sections() const {
  std::vector<std::string> names;
  for (const Line& line : m_lines) {
    if (line.header) names.push_back(line.section);
  }
  return names;
}

ProfileDocument LoadProfile(const std::string& path) {
  ProfileDocument doc;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    if (errno == ENOENT || errno == ENOTDIR) return doc;
    throw CReadWriteException(errno);
  }
  std::string bytes;
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    bytes.append(buffer, n);
    // Checked after each block, so at most 65536 bytes beyond the cap are ever held. Exactly
    // 8388608 bytes still pass.
    if (bytes.size() > ProfileDocument::kMaxFileBytes) {
      std::fclose(file);
      throw CReadWriteException("Settings file " + path + " is too large");
    }
  }
  // fread returns 0 at the end and on an error alike. Without this test a half-read file would
  // pass for a whole one, and an update would save it cut short.
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) throw CReadWriteException("Unable to read settings file " + path);
  doc.Parse(kvn::utf8::FromFileText(bytes));
  return doc;
}

// change runs with the lock held and must not update the same file itself: a second open of the
// lock file waits for the first even within one process, so the call would never return.
void UpdateProfile(const std::string& path, const std::function<bool(ProfileDocument&)>& change) {
  ProfileLock lock(path);
  ProfileDocument doc = LoadProfile(path);
  const std::string before = doc.Text();
  if (!change(doc)) return;
  // Writing what the file already says would only cost a rewrite and two
  // syncs (the program rewrites some keys with their own values often).
  std::string after = doc.Text();
  struct stat existing {};
  // Equal texts still lead to a write when the file does not exist, so that an accepted change
  // creates it.
  if (after == before && ::stat(path.c_str(), &existing) == 0) return;
  WriteFileBeside(path, after);
}

std::string GetProfileString(const std::string& path, std::string_view section, std::string_view key,
                             std::string_view fallback) {
  try {
    std::optional<std::string> value = LoadProfile(path).Get(section, key);
    if (value) return *value;
  } catch (const CReadWriteException&) {
    // An unreadable settings file reads as defaults.
  }
  return std::string(fallback);
}

// Stops at the first character that is not a digit: "-12px" gives -12 and "px" gives 0.
std::int64_t ProfileNumber(std::string_view text) {
  std::string_view t = Trim(text);
  bool negative = false;
  if (!t.empty() && (t.front() == '-' || t.front() == '+')) {
    negative = t.front() == '-';
    t.remove_prefix(1);
  }
  std::uint64_t value = 0;
  for (char c : t) {
    if (c < '0' || c > '9') break;
    if (value > (UINT64_MAX - 9) / 10) break;  // saturate rather than wrap
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  // Keeps both the cast and the negation below within the signed range.
  if (value > static_cast<std::uint64_t>(INT64_MAX)) value = static_cast<std::uint64_t>(INT64_MAX);
  return negative ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value);
}

long GetProfileInt(const std::string& path, std::string_view section, std::string_view key, long fallback) {
  const std::string value = GetProfileString(path, section, key, "");
  if (Trim(value).empty()) return fallback;
  const std::int64_t n = ProfileNumber(value);
  // A number beyond 32 bits keeps only its low 32 bits: 4294967297 gives 1 and 4294967295 gives
  // -1.
  if (n > INT32_MAX || n < INT32_MIN) return static_cast<long>(static_cast<std::int32_t>(n));
  return static_cast<long>(n);
}

bool WriteProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value) {
  try {
    UpdateProfile(path, [&](ProfileDocument& doc) {
      doc.Set(section, key, value);
      return true;
    });
    return true;
  } catch (const CReadWriteException&) {
    return false;
  }
}

bool WriteProfileInt(const std::string& path, std::string_view section, std::string_view key, long value) {
  return WriteProfileString(path, section, key, std::to_string(value));
}

}  // namespace kvn::shell
