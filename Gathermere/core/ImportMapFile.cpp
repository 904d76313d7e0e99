// Map files: one line per assigned field, the field's name and then ", "
// and each of its columns in decimal ("Start, 1, 2"; the category text is
// the column -1). In the name "&", ",", carriage returns and line feeds
// are written "&amp;", "&#44;", "&#13;" and "&#10;", so that any name can
// be stored; names of older map files, which hold none of these, read as
// they stand.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "Gathermere/core/CImportJob.h"
#include "Gathermere/core/WizardStrings.h"
#include "kvnlib/foundation/CReadWriteException.h"
#include "kvnlib/foundation/SaveBeside.h"

namespace gathermere {

namespace {

constexpr std::size_t kMaxMapFileBytes = std::size_t{1} << 20;

struct MapEscape {
  char plain;
  const char* written;
};
constexpr MapEscape kMapEscapes[] = {{',', "&#44;"}, {'\r', "&#13;"}, {'\n', "&#10;"}};

std::string EscapeMapName(const std::string& name) {
  std::string out;
  for (char c : name) {
    if (c == '&') {
      out += "&amp;";
      continue;
    }
    const char* written = nullptr;
    for (const MapEscape& e : kMapEscapes)
      if (e.plain == c) written = e.written;
    if (written)
      out += written;
    else
      out += c;
  }
  return out;
}

std::string UnescapeMapName(std::string_view name) {
  std::string out;
  for (std::size_t i = 0; i < name.size();) {
    bool replaced = false;
    if (name[i] == '&') {
      if (name.compare(i, 5, "&amp;") == 0) {
        out += '&';
        i += 5;
        continue;
      }
      for (const MapEscape& e : kMapEscapes) {
        const std::size_t n = std::strlen(e.written);
        if (name.compare(i, n, e.written) == 0) {
          out += e.plain;
          i += n;
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) out += name[i++];
  }
  return out;
}

// One column of a line: leading blanks skipped, an optional minus, then
// digits (a piece without digits is 0). False for a column below -1 or
// one that does not fit an int.
bool ReadMapColumn(std::string_view piece, int& column) {
  std::size_t i = 0;
  while (i < piece.size() && (piece[i] == ' ' || piece[i] == '\t')) ++i;
  const bool negative = i < piece.size() && piece[i] == '-';
  if (negative || (i < piece.size() && piece[i] == '+')) ++i;
  long long value = 0;
  for (; i < piece.size() && piece[i] >= '0' && piece[i] <= '9'; ++i) {
    value = value * 10 + (piece[i] - '0');
    if (value > INT_MAX) return false;
  }
  if (negative) value = -value;
  if (value < CImportJob::kCategoryColumn) return false;
  column = static_cast<int>(value);
  return true;
}

}  // namespace

JobOutcome CImportJob::SaveMap() const {
  if (mapPath.empty()) return JobOutcome::Failed("no map file was named");
  std::string text;
  for (const auto& [name, columns] : fieldMap) {
    text += EscapeMapName(name);
    for (int column : columns) text += ", " + std::to_string(column);
    text += '\n';
  }
  // The map file that was there stays until the new one is whole.
  std::string tempPath, target;
  std::FILE* file = nullptr;
  try {
    const int fd = kvn::CreateFileBeside(mapPath, tempPath, target);
    file = ::fdopen(fd, "w");
    if (file == nullptr) {
      ::close(fd);
      throw CReadWriteException(errno);
    }
    if (std::fwrite(text.data(), 1, text.size(), file) != text.size())
      throw CReadWriteException(errno);
    std::FILE* done = file;
    file = nullptr;
    kvn::CommitFileBeside(done, tempPath, target);
  } catch (const CReadWriteException& e) {
    if (file != nullptr) std::fclose(file);
    if (!tempPath.empty()) std::remove(tempPath.c_str());
    return JobOutcome::Failed(mapPath + ": " + e.GetMessage());
  }
  return {};
}

JobOutcome CImportJob::LoadMap() {
  if (mapPath.empty()) return {};
  struct stat info {};
  if (::stat(mapPath.c_str(), &info) != 0) {
    if (errno == ENOENT) {
      fieldMap.clear();
      return {};
    }
    return JobOutcome::Failed(kBadMapFile);
  }
  if (!S_ISREG(info.st_mode) || static_cast<std::uint64_t>(info.st_size) > kMaxMapFileBytes)
    return JobOutcome::Failed(kBadMapFile);
  std::ifstream in(mapPath, std::ios::binary);
  if (!in) return JobOutcome::Failed(kBadMapFile);
  std::string text(kMaxMapFileBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (in.bad() || static_cast<std::size_t>(in.gcount()) > kMaxMapFileBytes) return JobOutcome::Failed(kBadMapFile);
  text.resize(static_cast<std::size_t>(in.gcount()));
  FieldMap read;
  // Every line, the last one also without its line feed.
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.find('\0') != std::string_view::npos) return JobOutcome::Failed(kBadMapFile);
    const std::size_t comma = line.find(',');
    if (comma == std::string_view::npos) continue;
    std::vector<int>& columns = read[UnescapeMapName(line.substr(0, comma))];
    for (std::size_t from = comma + 1;;) {
      const std::size_t next = line.find(',', from);
      int column = 0;
      if (!ReadMapColumn(line.substr(from, next == std::string_view::npos ? std::string_view::npos : next - from),
                         column))
        return JobOutcome::Failed(kBadMapFile);
      columns.push_back(column);
      if (next == std::string_view::npos) break;
      from = next + 1;
    }
  }
  fieldMap = std::move(read);
  return {};
}

}  // namespace gathermere
