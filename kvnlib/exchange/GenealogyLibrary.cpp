/*
 * Loads an outside genealogy reader as a shared library at run time and turns the records of a
 * history file into events. Bind fills the shared g_binding, Open answers how many records follow,
 * ReadEvent advances to the next record and copies its texts and dates into a cEVENT, and Close
 * and Release end the session. EventImporter::importHST runs that sequence, counts records as
 * accepted or rejected, and inserts the good ones into the destination.
 */
#include "kvnlib/exchange/GenealogyLibrary.h"

#include <dlfcn.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "kvnlib/foundation/Calendar.h"
#include "kvnlib/exchange/EventImporter.h"
#include "kvnlib/model/cEVENT.h"
#include "platform/win/Utf8.h"

namespace {

using OpenFunction = int (*)(const char*);
using TextFunction = int (*)(char*, int);
using PlainFunction = int (*)();
using DateFunction = int (*)(int*, int*, int*, char*, char*);
using NoteFunction = int (*)(char*, int, char*, int, char*, int);

// The process-wide binding: the handle and the eight entry points, cleared
// together.
struct Binding {
  // A non-null handle is what IsBound takes as bound, so it must not be set while a required entry
  // point is null.
  void* handle = nullptr;
  OpenFunction open = nullptr;
  // Untyped because nothing here calls it; Bind still demands that the symbol exists.
  void* author = nullptr;
  PlainFunction next = nullptr;
  TextFunction name = nullptr;
  DateFunction date = nullptr;
  TextFunction place = nullptr;
  NoteFunction note = nullptr;
  PlainFunction close = nullptr;
  // Not one of the eight: a reader may say why a file could not be opened.
  TextFunction lastError = nullptr;
};

Binding g_binding;
std::string g_path;

// Leaves out untouched when the symbol is missing, so an optional entry point keeps its null.
template <class F>
bool Lookup(void* handle, const char* name, F& out) {
  void* address = dlsym(handle, name);
  if (address == nullptr) return false;
  out = reinterpret_cast<F>(address);
  return true;
}

// The reader's texts: its buffer is terminated whatever it wrote, and text
// that is not UTF-8 is read as Windows-1252.
class TextBuffer {
 public:
  TextBuffer() : m_bytes(GenealogyLibrary::kBufferSize, '\0') {}
  char* data() {
    // Zeroed at each hand-out, so a reader that writes nothing yields an empty text.
    std::fill(m_bytes.begin(), m_bytes.end(), '\0');
    return m_bytes.data();
  }
  std::string text() {
    m_bytes.back() = '\0';
    return kvn::utf8::FromFileText(std::string_view(m_bytes.data(), std::strlen(m_bytes.data())));
  }

 private:
  std::vector<char> m_bytes;
};

// One date of the reader; false when it is given but is not a valid date.
bool ReadDate(BIGDATE& date) {
  int year = 0, month = 0, day = 0;
  char flag1 = 0, flag2 = 0;
  // The two flags only satisfy the reader's signature; their values are not used.
  g_binding.date(&year, &month, &day, &flag1, &flag2);
  date = BIGDATE(year, static_cast<std::uint8_t>(month & 0xFF), static_cast<std::uint8_t>(day & 0xFF));
  // An empty date passes without the calendar check, so a record lacking a date is not refused for
  // it.
  return date.IsEmpty() || IsValidDate(date.day, date.month, date.year);
}

}  // namespace

std::string GenealogyLibrary::DefaultPath() {
  Dl_info info{};
  // Finds the binary that contains this very function, so the reader is looked for in the same
  // folder, with symbolic links resolved first. A binary at /opt/app/lib/x.so gives /opt/app/lib/
  // followed by kFileName.
  if (dladdr(reinterpret_cast<void*>(&GenealogyLibrary::DefaultPath), &info) == 0 || info.dli_fname == nullptr)
    return std::string();
  char resolved[PATH_MAX];
  if (realpath(info.dli_fname, resolved) == nullptr) return std::string();
  std::string path(resolved);
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return std::string();
  return path.substr(0, slash + 1) + kFileName;
}

// Null or empty brings back the default path. A library already bound stays in use until Release,
// because Bind returns early while one is loaded.
void GenealogyLibrary::SetPath(const char* absolutePath) { g_path = absolutePath ? absolutePath : ""; }

std::string GenealogyLibrary::Path() { return g_path.empty() ? DefaultPath() : g_path; }

bool GenealogyLibrary::IsBound() { return g_binding.handle != nullptr; }

bool GenealogyLibrary::Bind() {
  if (IsBound()) return true;
  const std::string path = Path();
  // Only an absolute path is accepted: dlopen would search the system's library folders for a bare
  // name.
  if (path.empty() || path[0] != '/') return false;
  Binding binding;
  // RTLD_NOW makes a library with unresolved functions fail here and not at a later call;
  // RTLD_LOCAL keeps its symbols from serving other libraries.
  binding.handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (binding.handle == nullptr) return false;
  const bool complete = Lookup(binding.handle, "fnVelmar", binding.open) &&
                        Lookup(binding.handle, "Velmar_getAuthor", binding.author) &&
                        Lookup(binding.handle, "Velmar_getNextEvent", binding.next) &&
                        Lookup(binding.handle, "Velmar_getEventName", binding.name) &&
                        Lookup(binding.handle, "Velmar_getEventDate", binding.date) &&
                        Lookup(binding.handle, "Velmar_getEventPlace", binding.place) &&
                        Lookup(binding.handle, "Velmar_getEventNote", binding.note) &&
                        Lookup(binding.handle, "close_Velmar", binding.close);
  if (!complete) {
    dlclose(binding.handle);
    return false;
  }
  // The result is ignored on purpose: without this symbol lastError stays null and LastError
  // answers an empty text.
  Lookup(binding.handle, "Velmar_getLastError", binding.lastError);
  // Published only once complete, so a failed Bind leaves g_binding as it was.
  g_binding = binding;
  return true;
}

void GenealogyLibrary::Release() {
  if (g_binding.handle != nullptr) dlclose(g_binding.handle);
  // The old pointers lead into unloaded code, so all are reset together with the handle.
  g_binding = Binding();
}

int GenealogyLibrary::Open(const char* path) { return IsBound() ? g_binding.open(path ? path : "") : -1; }

std::string GenealogyLibrary::LastError() {
  if (!IsBound() || g_binding.lastError == nullptr) return std::string();
  TextBuffer reason;
  g_binding.lastError(reason.data(), kBufferSize);
  return reason.text();
}

int GenealogyLibrary::Close() { return IsBound() ? g_binding.close() : -1; }

int GenealogyLibrary::ReadEvent(cEVENT& event, long long& badYear, int& badMonth, int& badDay) {
  if (!IsBound() || g_binding.next() < 0) return -1;
  TextBuffer name, place, notes, source, category;
  g_binding.name(name.data(), kBufferSize);
  event.Set(KvnTypes::EVENT_PROP_TITLE, name.text().c_str());
  BIGDATE start, end;
  // The date function is not told which date is wanted: the first call is taken as the start, the
  // second as the end. Both calls are therefore made before either result is tested.
  const bool startValid = ReadDate(start);
  const bool endValid = ReadDate(end);
  if (!startValid || !endValid) {
    // When both dates are bad, the start is the one reported.
    const BIGDATE& bad = startValid ? end : start;
    badYear = bad.year;
    badMonth = bad.month;
    badDay = bad.day;
    return -2;
  }
  event.set_start_date(CFuzzyDateTime(&start, nullptr, nullptr, nullptr), true);
  event.set_end_date(CFuzzyDateTime(&end, nullptr, nullptr, nullptr), true);
  g_binding.place(place.data(), kBufferSize);
  event.Set(KvnTypes::EVENT_PROP_PLACE, place.text().c_str());
  g_binding.note(notes.data(), kBufferSize, source.data(), kBufferSize, category.data(), kBufferSize);
  event.Set(KvnTypes::EVENT_PROP_NOTES, notes.text().c_str());
  event.Set(KvnTypes::EVENT_PROP_SOURCE, source.text().c_str());
  event.Set(KvnTypes::EVENT_PROP_CATEGORY, category.text().c_str());
  return 0;
}

// ---------------------------------------------------------------- import

bool EventImporter::importHST(EVENT_ARRAY* destination) {
  if (destination == nullptr) return false;
  // The outside reader has one open file for the whole process: imports of
  // genealogy files on several threads take their turns.
  static std::mutex readerTurn;
  // Held until the function returns, since g_binding has no lock of its own.
  std::lock_guard<std::mutex> turn(readerTurn);
  destination->Clear();
  // One event is reused for all records; a rejected one is not inserted, and the next read
  // overwrites its title.
  cEVENT work(&destination->Schema());
  openErrFile();
  if (!GenealogyLibrary::Bind()) {
    writeMessage(13401, GenealogyLibrary::Path().c_str());
    m_openFailure = "the genealogy reader " + GenealogyLibrary::Path() + " cannot be loaded";
    closeErrFile();
    return false;
  }
  // The reader is handed only a file it can read to its end.
  if (std::FILE* probe = openSource()) {
    std::fclose(probe);
  } else {
    closeErrFile();
    return false;
  }
  const int count = GenealogyLibrary::Open(m_sourcePath.c_str());
  if (count < 0) {
    writeMessage(13390, m_sourcePath.c_str());
    // The reader's reason, where it gives one, for the error file and the
    // caller's message.
    m_openFailure = GenealogyLibrary::LastError();
    if (!m_openFailure.empty()) writeMessage(13405, m_openFailure.c_str());
    closeErrFile();
    return false;
  }
  // A reader that keeps failing is not asked for the rest of its count.
  constexpr int kMaxFailuresInARow = 1000;
  int failuresInARow = 0;
  for (int i = 0; i < count; ++i) {
    // Asked at records 0, 1024, 2048 and so on; record 1024 of 4096 reports 0.25. A count of 0
    // never reaches the division.
    if (i % 1024 == 0 && stopAt(double(i) / count)) break;
    long long year = 0;
    int month = 0, day = 0;
    const int result = GenealogyLibrary::ReadEvent(work, year, month, day);
    if (result != 0) {
      if (result == -2) {
        writeMessage(13402, year, month, day, i);
      } else {
        writeMessage(13391);
        writeMessage(13392, i);
      }
      ++m_rejected;
      if (++failuresInARow >= kMaxFailuresInARow && i + 1 < count) {
        writeMessage(13403, failuresInARow);
        // The records not asked for count as rejected too. With 5000 records that all fail, the
        // run reaches 1000 at i = 999, and the 4000 left bring the total to 5000.
        m_rejected += static_cast<std::uint64_t>(count - i - 1);
        break;
      }
      continue;
    }
    // Only an unbroken run of failures ends the import; one good record starts the count again.
    failuresInARow = 0;
    work.SetImported(true);
    // The place is moved into the notes, after a blank line when there are any: notes "Born" and
    // place "York" become "Born", an empty line, then "PLACE: York". The place field is then
    // emptied so that the text is not held twice.
    const std::string place = work.Get(KvnTypes::EVENT_PROP_PLACE, 0);
    if (!place.empty()) {
      std::string notes = work.Get(KvnTypes::EVENT_PROP_NOTES, 0);
      if (!notes.empty()) notes += "\r\n\r\n";
      notes += "PLACE: " + place;
      work.Set(KvnTypes::EVENT_PROP_NOTES, notes.c_str());
      work.Set(KvnTypes::EVENT_PROP_PLACE, "");
    }
    destination->InsertInPlace(work);
    ++m_accepted;
  }
  m_read = static_cast<std::uint64_t>(count);
  GenealogyLibrary::Close();
  GenealogyLibrary::Release();
  return finishErrFile();
}
