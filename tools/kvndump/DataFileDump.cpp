#include "tools/kvndump/DataFileDump.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <sstream>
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
  return "?";
}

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

template <std::size_t N>
std::string Blob(const std::array<unsigned char, N>& data) {
  std::size_t end = 0;
  while (end < N && data[end] != 0) ++end;
  std::size_t nonzero = 0;
  for (unsigned char b : data) nonzero += b != 0;
  if (nonzero == 0) return std::to_string(N) + " zero bytes";
  if (nonzero == end) return Quote(std::string(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(end)));
  std::string hex;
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

std::string Time(const BIGTIME& t) {
  if (t.IsEmpty()) return "";
  char b[40];
  // Stored fields hold value + 1, 0 = absent.
  std::snprintf(b, sizeof b, " %d:%02d:%02d", t.GetHour() - 1, std::max(t.GetMinute() - 1, 0),
                std::max(t.GetSecond() - 1, 0));
  return b;
}

template <class T>
std::string Number(const CFieldData* v) {
  const auto* n = dynamic_cast<const CNumberField<T>*>(v);
  if (!n) return "?";
  std::ostringstream s;
  if constexpr (std::is_same_v<T, bool>) {
    s << (n->m_value ? "true" : "false");
  } else if constexpr (sizeof(T) == 1) {
    s << static_cast<unsigned>(n->m_value);
  } else {
    s << n->m_value;
  }
  if (n->IsUnset() && !std::is_same_v<T, bool>) s << " (unset)";
  return s.str();
}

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
      return "old " + std::to_string(d.m_oldDate) + ", extra " + std::to_string(d.m_extra) + ", " +
             Date(d.m_date.GetLow()) + " to " + Date(d.m_date.GetHigh());
    }
    case FieldKind::DateTime: {
      const auto& d = dynamic_cast<const CDateTimeField&>(*v).m_value;
      return Date(d.GetLow()) + Time(d.GetLowTime()) + " to " + Date(d.GetHigh()) + Time(d.GetHighTime());
    }
    case FieldKind::BindingObj: {
      const BINDING_OBJ& b = dynamic_cast<const CBindingObjField&>(*v).m_object;
      std::ostringstream s;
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

// The stored fields of a record, one line each, in stored order.
std::string Fields(const CDataRecord& record, const char* indent) {
  std::ostringstream s;
  const auto defs = RecordTypeFields(record.GetType());
  for (std::int32_t index : record.m_work.m_order) {
    const __CField& field = record.m_work.m_fields[static_cast<std::size_t>(index)];
    const FieldDef* def = nullptr;
    for (const FieldDef& f : defs)
      if (f.id == field.m_id) def = &f;
    if (!def || !field.GetValue()) continue;
    s << indent << field.m_id << " " << KindName(def->kind) << " " << Value(def->kind, field.GetValue()) << "\n";
  }
  return s.str();
}

std::string TypeLabel(std::uint16_t type) {
  const char* name = RecordTypeName(type);
  return "type " + std::to_string(type) + " (" + (name ? name : "unknown") + ")";
}

class Collector : public CChainWalker::Visitor {
 public:
  void OnChain(std::uint16_t type, std::uint32_t head, const std::string& from) override {
    m_chains << "  " << TypeLabel(type) << " from " << from;
    if (head) m_chains << " at " << head;
    m_chains << "\n";
    m_current = "the chain of " + TypeLabel(type) + " from " + from;
  }
  void OnRecord(const CDataRecord& record) override {
    std::ostringstream s;
    s << "  record at " << record.m_ownOffset << " (previous " << record.m_prevLink << ", next " << record.m_nextLink
      << ")\n"
      << Fields(record, "    ");
    m_byType[record.GetType()].push_back(s.str());
  }
  void OnStop(std::uint16_t, std::uint32_t, const std::string& reason) override {
    m_damage << "  " << m_current << " stops: " << reason << "\n";
  }

  std::ostringstream m_chains;
  std::ostringstream m_damage;
  std::map<std::uint16_t, std::vector<std::string>> m_byType;

 private:
  std::string m_current;
};

}  // namespace

DumpResult DumpDataFile(const std::string& path, std::ostream& out) {
  CKVNDataFile data(2);
  CDataPool& pool = *data.GetPool();
  try {
    pool.Open(path.c_str(), "", CKVNDataFile::kWriteVersion, CDataPool::kRead);
  } catch (const CReadWriteException& e) {
    out << "kvndump: " << path << ": cannot be opened: " << e.GetMessage() << "\n";
    return kDumpUnreadable;
  }
  out << "file: " << path << " (" << pool.GetFileSize() << " bytes)\n";
  const CDataHeader& header = pool.GetHeader();
  if (pool.GetFileSize() < 36) {
    out << "not a data file: the file is too short for a file header\n";
    return kDumpUnreadable;
  }
  const std::string id = pool.GetApplicationId();
  const char* kind = id == CKVNDataFile::kKind1ApplicationId   ? "kind 1, reduced-edition file"
                     : id == CKVNDataFile::kKind2ApplicationId ? "kind 2, full file"
                                                               : "not a timeline data file's id";
  out << "application id: " << Quote(id) << " (" << kind << ")\n";
  out << "format version: " << header.m_version << "\n";
  out << "header size: " << header.m_headerSize << ", reserved: " << header.m_reserved << ", data starts at "
      << pool.GetDataStart() << "\n";
  bool damaged = false;
  if (!pool.LastError().empty()) {
    out << "header record damaged: " << pool.LastError() << "\n";
    damaged = true;
  }
  if (const CDataRecord* record = pool.GetHeaderRecord(); record && header.HasHeaderRecord(header.m_version)) {
    out << "header record:\n" << Fields(*record, "  ");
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
  const int stopped = CChainWalker(pool).Walk(collector);
  out << "chains:\n" << collector.m_chains.str();
  out << "records by type:\n";
  for (const auto& [type, records] : collector.m_byType) {
    out << TypeLabel(type) << ": " << records.size() << (records.size() == 1 ? " record\n" : " records\n");
    for (const std::string& r : records) out << r;
  }
  if (stopped > 0) {
    out << "damage:\n" << collector.m_damage.str();
    damaged = true;
  }
  out << (damaged ? "result: damaged\n" : "result: every chain read to its end\n");
  pool.Close();
  DeleteExtractedFiles();
  return damaged ? kDumpDamaged : kDumpClean;
}

int RunKvnDump(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  auto usage = [](std::ostream& to) {
    to << "usage: kvndump FILE\n"
          "  prints the header, the chain heads and every record of a timeline data file;\n"
          "  exits 0 when every chain reads to its end, 1 when the file is damaged,\n"
          "  2 when it cannot be read\n";
  };
  std::vector<std::string> files;
  bool options = true;
  for (const std::string& arg : args) {
    if (options && (arg == "--help" || arg == "-h")) {
      usage(out);
      return kDumpClean;
    }
    if (options && arg == "--") {
      options = false;
    } else if (options && arg.size() > 1 && arg[0] == '-') {
      err << "kvndump: unknown option " << arg << "\n";
      usage(err);
      return kDumpUnreadable;
    } else {
      files.push_back(arg);
    }
  }
  if (files.size() != 1) {
    err << "kvndump: one file is needed\n";
    usage(err);
    return kDumpUnreadable;
  }
  return DumpDataFile(files.front(), out);
}
