#pragma once
// The settings store: a text file of "[SECTION]" headers and "KEY=value"
// lines, read and written with the rules programs expect of such files.
//
// Reading: section and key names compare without regard to ASCII case; the
// first instance of a section and of a key wins; blanks around names and
// values are dropped, and a value wrapped in matching quotes loses them.
// A missing file reads as empty. The file is outside input: it is read up
// to a size cap, lines that are neither headers nor "key=value" are kept
// but ignored, and text that is not UTF-8 is taken as Windows-1252.
//
// Writing: every change locks the file against the other processes of the
// program (an advisory lock on a companion ".lock" file), reads it afresh,
// applies the change to the first instance of the key (later duplicates are
// dropped), and replaces the file by a new one written beside it and
// renamed over it, so that a reader never sees half a file and a failed
// write leaves the old file whole.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvn::shell {

// The parsed form of a settings file, in file order.
class ProfileDocument {
 public:
  // Settings files larger than this are refused as damaged.
  static constexpr std::size_t kMaxFileBytes = 8u << 20;

  // Parses text (comments, blank lines and other lines are kept as they are).
  void Parse(std::string_view text);
  std::string Text() const;

  std::optional<std::string> Get(std::string_view section, std::string_view key) const;
  // Sets the first instance of the key (appending key or section when
  // missing) and drops later instances of it in that section.
  void Set(std::string_view section, std::string_view key, std::string_view value);
  // Removes every instance of the key; false when there was none.
  bool RemoveKey(std::string_view section, std::string_view key);
  // Removes the section with its keys; false when there was none.
  bool RemoveSection(std::string_view section);
  // Names of the keys of the first instance of the section, in file order.
  std::vector<std::string> Keys(std::string_view section) const;
  std::vector<std::string> Sections() const;

 private:
  struct Line {
    std::string raw;      // as in the file (without the line end)
    std::string section;  // for a header: its name
    std::string key;      // for an entry: its name
    bool header = false;
    bool entry = false;
  };
  // Index range [first, last) of the lines of the first instance of section
  // (its header included); npos-first when absent.
  std::pair<std::size_t, std::size_t> SectionRange(std::string_view section) const;
  static Line ParseLine(std::string_view raw);

  std::vector<Line> m_lines;
};

// Loads a settings file. Throws CReadWriteException for a file that exists
// but cannot be read or is larger than the cap; a missing file is empty.
ProfileDocument LoadProfile(const std::string& path);

// Locks the file, loads it, lets change edit it and writes it beside and
// renames it when change returns true and the text differs from the
// file's. Throws CReadWriteException when the
// lock, the read or the write fails; the old file is then unchanged.
void UpdateProfile(const std::string& path, const std::function<bool(ProfileDocument&)>& change);

// The classic entry points, each one call on the file.
std::string GetProfileString(const std::string& path, std::string_view section, std::string_view key,
                             std::string_view fallback);
// A missing or empty value gives fallback; a value that does not begin with
// a number gives 0; otherwise its leading decimal number (with sign).
long GetProfileInt(const std::string& path, std::string_view section, std::string_view key, long fallback);
// The number rule of GetProfileInt applied to a text (64-bit).
std::int64_t ProfileNumber(std::string_view text);
// False when the file cannot be written (the old file is then unchanged).
bool WriteProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value);
bool WriteProfileInt(const std::string& path, std::string_view section, std::string_view key, long value);

}  // namespace kvn::shell
