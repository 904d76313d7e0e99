/*
 * Prints a timeline data file as text: header facts, chain heads, each record reached with its
 * fields, and the damage met on the way. The header record is read before anything else in the
 * file's body, because its memo sets the pool's subversion and tells whether a chain-head map has
 * to be loaded. A single walk over the chains then feeds a collector, which keeps chain lines,
 * record texts and stops apart, so the sections can be printed one after another although they are
 * found interleaved. Field values are formatted by the kind the record schema gives them, not by
 * anything stored with the value. Damage does not end the dump; it is summed up in the result,
 * which the command line turns into an exit status.
 */
#include "tools/kvndump/DataFileDump.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <sstream>
#include <unordered_map>
#include <vector>

#include "kvnlib/datafile/CKVNDataFile.h"
#include "kvnlib/foundation/CReadWriteException.h"
#include "kvnlib/records/CBindingObjField.h"
#include "kvnlib/records/CBlobField.h"
#include "kvnlib/records/CChainWalker.h"
#include "kvnlib/records/CDateField.h"
#include "kvnlib/records/CDateTimeField.h"
#include "kvnlib/records/CEmbedFileField.h"
#include "kvnlib/records/CImageField.h"
#include "kvnlib/records/CMemoField.h"
#include "kvnlib/records/CNumberField.h"
#include "kvnlib/records/RecordSchema.h"
#include "kvnlib/foundation/RegularFile.h"
#include "platform/win/TempFolder.h"
#include "tools/cli/ToolCommandLine.h"

namespace {

const char* KindName(FieldKind kind) {
  switch (kind) {
    case FieldKind::Int32:
      return "int32";
    case FieldKind::UInt32:
      return "uint32";
    case FieldKind::Int16:
      return "int16";
    case FieldKind::UInt16:
      return "uint16";
    case FieldKind::UInt8:
      return "uint8";
    case FieldKind::Bool:
      return "bool";
    case FieldKind::Int64:
      return "int64";
    case FieldKind::Float:
      return "float";
    case FieldKind::Double:
      return "double";
    case FieldKind::Enum:
      return "enum";
    case FieldKind::Blob32:
      return "blob32";
    case FieldKind::Blob128:
      return "blob128";
    case FieldKind::Blob256:
      return "blob256";
    case FieldKind::Text:
      return "text";
    case FieldKind::Date:
      return "date";
    case FieldKind::DateTime:
      return "date-time";
    case FieldKind::BindingObj:
      return "binding";
    case FieldKind::Image:
      return "image";
    case FieldKind::EmbedFile:
      return "embedded";
  }
  // Reached only by a value that none of the cases names; the switch has no default, so a compiler
  // can warn when a new kind is left out.
  return "?";
}

// Keeps a value on one line of the dump: a line break becomes \n, other control bytes become hex
// (a tab gives \x09), and quotes and backslashes are escaped. Bytes from 0x80 up pass unchanged,
// so UTF-8 text stays readable. The loop variable must be unsigned for that: as a signed char such
// a byte would be negative and pass the test for less than 0x20.
std::string Quote(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c < 0x20 || c == 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// Shows a fixed-size blob in one of three forms: a count when all bytes are zero, quoted text, or
// hex. It is text when no byte after the first zero is set, which holds exactly when the number of
// nonzero bytes equals the position of that zero. "AB" followed by zeros gives 2 and 2 and is
// quoted; "AB", a zero and "C" gives 3 against 2 and goes out as hex. A blob with no zero at all
// also counts as text.
template <std::size_t N>
std::string Blob(const std::array<unsigned char, N>& data) {
  std::size_t end = 0;
  while (end < N && data[end] != 0) ++end;
  std::size_t nonzero = 0;
  for (unsigned char b : data) nonzero += b != 0;
  if (nonzero == 0) return std::to_string(N) + " zero bytes";
  if (nonzero == end) return Quote(std::string(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(end)));
  std::string hex;
  // At most 16 bytes are shown; the dots mark a blob that is longer than that, whatever the rest
  // holds.
  for (std::size_t i = 0; i < std::min<std::size_t>(N, 16); ++i) {
    char b[4];
    std::snprintf(b, sizeof b, "%02X", data[i]);
    hex += b;
  }
  return hex + (N > 16 ? "..." : "");
}

std::string Date(const BIGDATE& d) {
  if (d.IsEmpty()) return "-";
  return std::to_string(d.year) + "/" + std::to_string(d.month) + "/" + std::to_string(d.day);
}

// The result starts with a space so that it can be appended straight to a date, and is empty for
// an absent time. A stored hour 11, minute 31 and second 0 print as " 10:30:00": one is taken off
// each, and an absent minute or second is raised from -1 to 0.
std::string Time(const BIGTIME& t) {
  if (t.IsEmpty()) return "";
  char b[40];
  // Stored fields hold value + 1, 0 = absent.
  std::snprintf(b, sizeof b, " %d:%02d:%02d", t.GetHour() - 1, std::max(t.GetMinute() - 1, 0),
                std::max(t.GetSecond() - 1, 0));
  return b;
}

// One stream formats every number: making a stream per value cost more
// than the rest of a record's dump.
std::ostringstream& NumberStream() {
  // The stream is shared by all callers, so a caller has to take its text with str() before the
  // next value is formatted. Emptying the text does not reset the error flags, hence the clear().
  // Format flags are not reset either: a manipulator such as std::hex would carry over into later
  // values.
  static std::ostringstream s;
  s.str(std::string());
  s.clear();
  return s;
}

// Formats a numeric field whose C++ type is T. The cast gives null for a null pointer or a field
// of another type, and the answer is then "?" instead of a failure.
template <class T>
std::string Number(const CFieldData* v) {
  const auto* n = dynamic_cast<const CNumberField<T>*>(v);
  if (!n) return "?";
  std::ostringstream& s = NumberStream();
  if constexpr (std::is_same_v<T, bool>) {
    s << (n->m_value ? "true" : "false");
  } else if constexpr (sizeof(T) == 1) {
    // A one-byte number would be written as a character; widened, 65 prints as 65 and not as A.
    s << static_cast<unsigned>(n->m_value);
  } else {
    s << n->m_value;
  }
  // A bool never gets the mark, so an unset one looks the same as one that was set to the value
  // shown.
  if (n->IsUnset() && !std::is_same_v<T, bool>) s << " (unset)";
  return s.str();
}

// The kind picks the class that v is cast to, so the two have to agree. The number kinds answer
// "?" when they do not, but the other kinds cast to a reference, which throws std::bad_cast on a
// mismatch. v must not be null; AppendFields checks that before calling. A new field kind needs a
// case here and in KindName.
std::string Value(FieldKind kind, const CFieldData* v) {
  switch (kind) {
    case FieldKind::Int32:
    case FieldKind::Enum:
      return Number<std::int32_t>(v);
    case FieldKind::UInt32:
      return Number<std::uint32_t>(v);
    case FieldKind::Int16:
      return Number<std::int16_t>(v);
    case FieldKind::UInt16:
      return Number<std::uint16_t>(v);
    case FieldKind::UInt8:
      return Number<std::uint8_t>(v);
    case FieldKind::Bool:
      return Number<bool>(v);
    case FieldKind::Int64:
      return Number<std::int64_t>(v);
    case FieldKind::Float:
      return Number<float>(v);
    case FieldKind::Double:
      return Number<double>(v);
    case FieldKind::Blob32:
      return Blob(dynamic_cast<const CBlobField<unsigned char, 32>&>(*v).m_data);
    case FieldKind::Blob128:
      return Blob(dynamic_cast<const CBlobField<unsigned char, 128>&>(*v).m_data);
    case FieldKind::Blob256:
      return Blob(dynamic_cast<const CBlobField<unsigned char, 256>&>(*v).m_data);
    case FieldKind::Text:
      return Quote(dynamic_cast<const CMemoField&>(*v).m_text);
    case FieldKind::Date: {
      const auto& d = dynamic_cast<const CDateField&>(*v);
      // Prints the two plain numbers of the field first, then the low and high ends of its date
      // range; an empty end shows as "-".
      return "old " + std::to_string(d.m_oldDate) + ", extra " + std::to_string(d.m_extra) + ", " +
             Date(d.m_date.GetLow()) + " to " + Date(d.m_date.GetHigh());
    }
    case FieldKind::DateTime: {
      const auto& d = dynamic_cast<const CDateTimeField&>(*v).m_value;
      return Date(d.GetLow()) + Time(d.GetLowTime()) + " to " + Date(d.GetHigh()) + Time(d.GetHighTime());
    }
    case FieldKind::BindingObj: {
      const BINDING_OBJ& b = dynamic_cast<const CBindingObjField&>(*v).m_object;
      std::ostringstream& s = NumberStream();
      s << "(" << b.left << ", " << b.top << ", " << b.right << ", " << b.bottom << ")"
        << (b.IsVisible() ? " shown" : " hidden") << (b.CanAutoArrange() ? " auto" : " fixed");
      return s.str();
    }
    case FieldKind::Image: {
      const auto& i = dynamic_cast<const CImageField&>(*v);
      return Quote(i.m_path) + " " + std::to_string(i.m_first) + " " + std::to_string(i.m_second);
    }
    case FieldKind::EmbedFile: {
      const auto& e = dynamic_cast<const CEmbedFileField&>(*v);
      return Quote(e.m_storedName) +
             (e.m_sourcePath.empty() ? " (no bytes)" : " extracted to " + Quote(e.m_sourcePath));
    }
  }
  return "?";
}

// The kind of each field of a record type, by field id.
const FieldDef* FindDef(std::uint16_t type, std::uint32_t id) {
  // The table of a type is built when the type is first asked for and kept until the program ends.
  // It stores pointers into what RecordTypeFields gives, so those definitions have to live just as
  // long. A type without fields gets an empty table, and every id looked up in it answers null.
  static std::map<std::uint16_t, std::unordered_map<std::uint32_t, const FieldDef*>> byType;
  auto [entry, added] = byType.try_emplace(type);
  if (added)
    for (const FieldDef& f : RecordTypeFields(type)) entry->second[f.id] = &f;
  const auto found = entry->second.find(id);
  return found == entry->second.end() ? nullptr : found->second;
}

// Appends the stored fields of a record, one line each, in stored order.
void AppendFields(std::string& out, const CDataRecord& record, const char* indent) {
  // m_order holds indexes into m_fields, so the lines follow the order of storage and not that of
  // the field array.
  for (std::int32_t index : record.m_work.m_order) {
    const __CField& field = record.m_work.m_fields[static_cast<std::size_t>(index)];
    const FieldDef* def = FindDef(record.GetType(), field.m_id);
    // Without a definition there is no kind to format by, and without a value nothing to format;
    // such fields are left out of the dump with no line of their own.
    if (!def || !field.GetValue()) continue;
    out += indent;
    out += std::to_string(field.m_id);
    out += ' ';
    out += KindName(def->kind);
    out += ' ';
    out += Value(def->kind, field.GetValue());
    out += '\n';
  }
}

std::string Fields(const CDataRecord& record, const char* indent) {
  std::string out;
  AppendFields(out, record, indent);
  return out;
}

// The dumped records of each type, in the order they were reached. The
// text goes to an unnamed file per type in the private temporary folder,
// so that a dump holds little more than one record in memory whatever the
// file's size; where no such file can be made it is kept in memory.
class RecordTexts {
 public:
  RecordTexts() = default;
  RecordTexts(const RecordTexts&) = delete;
  RecordTexts& operator=(const RecordTexts&) = delete;
  // The files have no name any more, so closing them is also what gives their disk space back.
  ~RecordTexts() {
    for (auto& [type, kept] : m_byType)
      if (kept.file) std::fclose(kept.file);
  }

  void Add(std::uint16_t type, const std::string& text) {
    Kept& kept = m_byType[type];
    // The old count is tested, so a file is asked for only at the first record of a type. A type
    // that has no file after that stays in memory for good.
    if (kept.count++ == 0) kept.file = NewFile();
    if (kept.file && std::fwrite(text.data(), 1, text.size(), kept.file) != text.size()) {
      // Keep what the file holds so far in memory and go on there.
      kept.memory = ReadAll(kept.file);
      std::fclose(kept.file);
      kept.file = nullptr;
    }
    if (!kept.file) kept.memory += text;
  }

  // Each type in ascending order: heading(type, count), then its records'
  // text.
  template <class Heading>
  void WriteTo(std::ostream& out, Heading&& heading) {
    // The map is sorted by type, which gives the ascending order. The heading is called just
    // before the text of its type, so a heading that writes to the same stream lands above its
    // records.
    for (auto& [type, kept] : m_byType) {
      heading(type, kept.count);
      if (!kept.file) {
        out << kept.memory;
        continue;
      }
      // The stream was last written to; C requires a flush or a reposition before it may be read.
      // The rewind also brings the reading back to the first record.
      std::fflush(kept.file);
      std::rewind(kept.file);
      // Copied in pieces of 64 KiB, so the memory needed does not grow with the number of records.
      char buffer[1 << 16];
      std::size_t got;
      while ((got = std::fread(buffer, 1, sizeof buffer, kept.file)) > 0)
        out.write(buffer, static_cast<std::streamsize>(got));
    }
  }

 private:
  // While file is set, memory is empty; once file is null, the text of the type is in memory.
  // count goes up in both cases and serves the heading.
  struct Kept {
    std::FILE* file = nullptr;
    std::string memory;
    std::size_t count = 0;
  };

  // The name is removed while the file is open: the data stays reachable through the stream, and
  // nothing is left in the folder even if the program is killed. When fdopen fails, no stream has
  // taken over the descriptor, so it is closed here. Null tells Add to keep the text in memory.
  static std::FILE* NewFile() {
    std::string path;
    const int fd = kvn::CreateUniquePrivateTempFile("dump", ".txt", &path);
    if (fd < 0) return nullptr;
    ::unlink(path.c_str());
    std::FILE* file = ::fdopen(fd, "w+b");
    if (!file) ::close(fd);
    return file;
  }

  static std::string ReadAll(std::FILE* file) {
    std::string text;
    std::fflush(file);
    std::rewind(file);
    char buffer[1 << 16];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
    return text;
  }

  std::map<std::uint16_t, Kept> m_byType;
};

// RecordTypeName may give null; such a type is still listed, by its number and "unknown".
std::string TypeLabel(std::uint16_t type) {
  const char* name = RecordTypeName(type);
  return "type " + std::to_string(type) + " (" + (name ? name : "unknown") + ")";
}

// Receives what the chain walker finds. OnChain notes which chain is current and OnStop names that
// chain, so a stop has to be reported after its own chain was announced and before the next one
// is. The three results are kept apart for DumpDataFile to print after the walk.
class Collector : public CChainWalker::Visitor {
 public:
  void OnChain(std::uint16_t type, std::uint32_t head, const std::string& from) override {
    m_chains << "  " << TypeLabel(type) << " from " << from;
    // A head of 0 stands for no offset, so only the chain's origin is printed.
    if (head) m_chains << " at " << head;
    m_chains << "\n";
    m_current = "the chain of " + TypeLabel(type) + " from " + from;
  }
  void OnRecord(const CDataRecord& record) override {
    // The member string is refilled for each record instead of using a new one, so its memory is
    // reused through the whole walk.
    std::string& s = m_text;
    s = "  record at ";
    s += std::to_string(record.m_ownOffset);
    s += " (previous ";
    s += std::to_string(record.m_prevLink);
    s += ", next ";
    s += std::to_string(record.m_nextLink);
    s += ")\n";
    AppendFields(s, record, "    ");
    m_records.Add(record.GetType(), s);
  }
  void OnStop(std::uint16_t, std::uint32_t, const std::string& reason) override {
    m_damage << "  " << m_current << " stops: " << reason << "\n";
  }

  std::ostringstream m_chains;
  std::ostringstream m_damage;
  RecordTexts m_records;

 private:
  std::string m_current;
  std::string m_text;  // the record being dumped
};

}  // namespace

// With a single stream, error messages land among the lines of the dump.
DumpResult DumpDataFile(const std::string& path, std::ostream& out) { return DumpDataFile(path, out, out); }

DumpResult DumpDataFile(const std::string& path, std::ostream& out, std::ostream& err) {
  CKVNDataFile data(2);
  CDataPool& pool = *data.GetPool();
  try {
    pool.Open(path.c_str(), "", CKVNDataFile::kWriteVersion, CDataPool::kRead);
  } catch (const CReadWriteException& e) {
    // Nothing has gone to out yet, so a file that cannot be opened leaves only this message.
    err << "kvndump: " << path << ": cannot be opened: " << e.GetMessage() << "\n";
    return kDumpUnreadable;
  }
  out << "file: " << path << " (" << pool.GetFileSize() << " bytes)\n";
  const CDataHeader& header = pool.GetHeader();
  // Checked after the size line was written, so the dump of a file that is too short still tells
  // its size. 35 bytes are refused, 36 go on.
  if (pool.GetFileSize() < 36) {
    err << "kvndump: " << path << ": not a data file: the file is too short for a file header\n";
    return kDumpUnreadable;
  }
  const std::string id = pool.GetApplicationId();
  // An id that matches neither kind is only labelled as such; the dump goes on, and this alone
  // does not make the result damaged.
  const char* kind = id == CKVNDataFile::kKind1ApplicationId   ? "kind 1, reduced-edition file"
                     : id == CKVNDataFile::kKind2ApplicationId ? "kind 2, full file"
                                                               : "not a timeline data file's id";
  out << "application id: " << Quote(id) << " (" << kind << ")\n";
  out << "format version: " << header.m_version << "\n";
  out << "header size: " << header.m_headerSize << ", reserved: " << header.m_reserved << ", data starts at "
      << pool.GetDataStart() << "\n";
  // Set by each kind of damage below and never cleared; it decides the result line, the message on
  // err and the value returned.
  bool damaged = false;
  if (!pool.LastError().empty()) {
    out << "header record damaged: " << pool.LastError() << "\n";
    damaged = true;
  }
  // Both are needed: a record that was read, and a format version that has one. Otherwise neither
  // the subversion nor the chain-head map is taken from the file.
  if (const CDataRecord* record = pool.GetHeaderRecord(); record && header.HasHeaderRecord(header.m_version)) {
    out << "header record:\n" << Fields(*record, "  ");
    // Field 7 is a memo with tagged numbers in its text. The subversion and the chain-head map
    // have to be in the pool before the walk further down, which reads through the same pool.
    const auto* memo = record->GetValue<CMemoField>(7);
    const std::string text = memo ? memo->m_text : "";
    pool.SetSubversion(static_cast<std::uint32_t>(GetTaggedNumber("Subversion", text)));
    if (GetTaggedNumber("FooterRecord", text) == 1) {
      if (pool.ReadFooter() != 0) {
        out << "chain-head map damaged: " << pool.LastError() << "\n";
        damaged = true;
      }
    }
  } else {
    out << "no header record\n";
  }
  out << "subversion: " << pool.GetSubversion() << "\n";
  if (!pool.ChainHeads().empty()) {
    out << "chain-head map:\n";
    for (const auto& [type, offset] : pool.ChainHeads())
      out << "  " << TypeLabel(static_cast<std::uint16_t>(type)) << " at " << offset << "\n";
  }
  Collector collector;
  // The whole walk is done before any of its findings is printed. The value it returns is used as
  // the number of chains that stopped early.
  const int stopped = CChainWalker(pool).Walk(collector);
  out << "chains:\n" << collector.m_chains.str();
  out << "records by type:\n";
  collector.m_records.WriteTo(out, [&](std::uint16_t type, std::size_t count) {
    out << TypeLabel(type) << ": " << count << (count == 1 ? " record\n" : " records\n");
  });
  if (stopped > 0) {
    out << "damage:\n" << collector.m_damage.str();
    damaged = true;
  }
  // The pool also notes what its reads passed over (records of unknown
  // types) besides the stops above.
  if (const CDataPool::Damage& lost = pool.ReadDamage(); lost.count != 0) {
    out << "what the reads lost (" << lost.count << "):\n";
    for (const std::string& reason : lost.reasons) out << "  " << reason << "\n";
    damaged = true;
  }
  out << (damaged ? "result: damaged\n" : "result: every chain read to its end\n");
  // Repeated on err so that it is still seen when the dump itself is sent to a file.
  if (damaged) err << "kvndump: " << path << ": damaged (the dump says where)\n";
  pool.Close();
  DeleteExtractedFiles();
  return damaged ? kDumpDamaged : kDumpClean;
}

int RunKvnDump(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  kvn::cli::ToolCommandLine line("kvndump", "FILE",
                                 "  prints the header, the chain heads and every record of a timeline data file,\n"
                                 "  and where the file is damaged\n");
  line.Epilogue("A damaged file is dumped as far as it can be read and exits 1.\n");
  // A value here means that the call is already answered, by the usage or by an error, and is the
  // exit status to give back.
  if (auto stop = line.Parse(args, out, err)) return *stop;
  if (line.Operands().size() != 1) return line.WrongCall(err, "one file is needed");
  const std::string& path = line.Operands().front();
  // Only a file that ends is read: a pipe or a device is refused before
  // anything waits on it.
  if (const std::string why = kvn::WhyNotReadable(path); !why.empty())
    return line.Failed(err, path + ": cannot be opened: " + why);
  // A damaged file and an unreadable one both give the failed status; only the messages tell them
  // apart.
  return DumpDataFile(path, out, err) == kDumpClean ? kvn::cli::kDone : kvn::cli::kFailed;
}
