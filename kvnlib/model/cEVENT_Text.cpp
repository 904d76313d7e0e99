// An event's rows of several properties as delimited text and as XML, read
// from and written to files.
#include <algorithm>
#include <new>
#include <vector>

#include "kvnlib/foundation/FileLayer.h"
#include "kvnlib/model/AttachmentXmlProxy.h"
#include "kvnlib/model/EventDelParser.h"
#include "kvnlib/model/EventXmlParser.h"
#include "kvnlib/model/cEVENT.h"
#include "platform/win/Utf8.h"

namespace {

// The delimiters a line read into an event may use, in this order.
constexpr const char* kReadDelimiters = "\t,";

ARRAY<int> IdList(const int* ids, int count) {
  ARRAY<int> list;
  if (ids != nullptr && count > 0) list.Insert(ids, count, 0);
  return list;
}

EXPORT_CODE WriteLine(std::FILE* file, std::string line) {
  if (file == nullptr) return EXPORT_FAILED;
  line += '\n';
  try {
    CheckedFWrite(line.data(), 1, line.size(), file);
  } catch (const CReadWriteException& error) {
    // The caller learns of the failure from the result; the message is not
    // shown from here.
    char message[255];
    error.GetErrorMessage(message, sizeof message);
    return EXPORT_FAILED;
  }
  return EXPORT_OK;
}

}  // namespace

void cEVENT::ApplyDuration(const std::string* duration) {
  // With both dates entered the duration follows from them: setting it
  // would only move the entered end.
  if (duration == nullptr) return;
  if (m_userStart.IsWhollyEmpty() || m_userEnd.IsWhollyEmpty()) Set(KvnTypes::EVENT_PROP_DURATION, duration->c_str());
}

void cEVENT::GetDelStr(int delimiter, const ARRAY<int>& ids, std::string& out) const {
  ARRAY<std::string> texts;
  Get(*this, ids, texts);
  EventDelParser(delimiter, true).toDel(ids, texts, out);
}

void cEVENT::GetDelStr(int delimiter, const int* ids, int count, std::string& out) const {
  GetDelStr(delimiter, IdList(ids, count), out);
}

void cEVENT::GetDelFieldNameStr(int delimiter, const ARRAY<int>& ids, std::string& out) const {
  ARRAY<std::string> names;
  for (int id : ids) names.Insert("[" + (id >= 0 ? m_fields.GetName(static_cast<std::uint32_t>(id)) : "") + "]", -1);
  EventDelParser(delimiter, true).toDel(ids, names, out);
}

IMPORT_CODE cEVENT::SetDelStr(const ARRAY<int>& ids, const char* line, int* failedId) {
  if (failedId != nullptr) *failedId = -1;
  // Kept from row to row: the texts' storage serves the next row.
  thread_local std::vector<std::string> texts;
  if (!EventDelParser(kReadDelimiters, true).fromDel(line, ids, texts)) return IMPORT_NO_FIELDS;
  return SetTexts(ids, texts, failedId);
}

IMPORT_CODE cEVENT::SetTexts(const ARRAY<int>& ids, std::vector<std::string>& texts, int* failedId, bool tabFree) {
  if (failedId != nullptr) *failedId = -1;
  IMPORT_CODE result = IMPORT_OK;
  const std::string* duration = nullptr;
  // Both entered ends are read before the duration and the instants are
  // worked out, once.
  bool datesPending = false;
  const int n = std::min(static_cast<int>(texts.size()), ids.Length());
  for (int i = 0; i < n; ++i) {
    if (ids[i] == KvnTypes::EVENT_PROP_DURATION) {
      duration = &texts[static_cast<std::size_t>(i)];
      continue;
    }
    if (SetText(ids[i], texts[static_cast<std::size_t>(i)], datesPending, tabFree) ||
        !KvnTypes::IsDateProperty(ids[i]))
      continue;
    if (result == IMPORT_OK && failedId != nullptr) *failedId = ids[i];
    result = IMPORT_BAD_DATE;
  }
  if (datesPending) FinishDates();
  ApplyDuration(duration);
  return result;
}

IMPORT_CODE cEVENT::Import(std::FILE* file, const int* ids, int count, std::string& errorLine, int* failedId) {
  return Import(file, IdList(ids, count), errorLine, failedId);
}

IMPORT_CODE cEVENT::Import(std::FILE* file, const ARRAY<int>& ids, std::string& errorLine, int* failedId) {
  errorLine.clear();
  if (failedId != nullptr) *failedId = -1;
  if (file == nullptr || std::ferror(file)) return IMPORT_READ_ERROR;
  // Reset, not Clear: the interpreted copies are made again when next asked
  // for, so a row that sets the dates does not build them twice.
  m_userStart.Reset();
  m_userEnd.Reset();
  m_start.date.Clear();
  m_end.date.Clear();
  m_fields.Clear();
  try {
    const int got = EventDelParser(kReadDelimiters, true).readRecord(file, errorLine);
    if (got < 0) return IMPORT_READ_ERROR;
    if (got == 0) return std::ferror(file) ? IMPORT_READ_ERROR : IMPORT_EOF;
    // Files made on Windows may hold Windows-1252 text.
    if (!kvn::utf8::IsValid(errorLine)) errorLine = kvn::utf8::FromFileText(errorLine);
    return SetDelStr(ids, errorLine.c_str(), failedId);
  } catch (const std::bad_alloc&) {
    return IMPORT_NO_MEMORY;
  }
}

EXPORT_CODE cEVENT::Export(std::FILE* file, int delimiter, const int* ids, int count) const {
  std::string line;
  GetDelStr(delimiter, ids, count, line);
  return WriteLine(file, std::move(line));
}

EXPORT_CODE cEVENT::ExportFieldNames(std::FILE* file, int delimiter, const int* ids, int count) const {
  std::string line;
  GetDelFieldNameStr(delimiter, IdList(ids, count), line);
  return WriteLine(file, std::move(line));
}

void cEVENT::GetXml(const ARRAY<int>& ids, std::string& out) const {
  ARRAY<std::string> texts;
  Get(*this, ids, texts);
  EventXmlParser::toXML(GetEventRecordDesc(), ids, texts, out);
}

int cEVENT::AddXmlAttachment(const char* xml) {
  // An empty text adds nothing, and makes no list.
  if (xml == nullptr || *xml == '\0') return 0;
  return AttachmentXmlProxy::appendLinks(xml, Attachments());
}
