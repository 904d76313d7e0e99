/*
 * Offers the C entry points that read and write timeline files, check them, and set up the
 * library's dates and shared resources. A read or write with the old callback wraps it as a
 * progress object and joins the WithProgress variant, which checks the exchange record and runs
 * the steps of ReadFile or WriteFile in order. The first failing or cancelled step stops the later
 * ones, but the file is still finished. Reasons for failures collect in one text per thread, so
 * GetKvnLibLastError must be called on the thread that failed, before its next read or write
 * clears the text.
 */
#include "kvnlib/datafile/KvnLibInterface.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <new>
#include <string>

#include "Penrune/ConvertPix.h"
#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/datafile/CKVNDataFile.h"
#include "platform/win/DEVMODEA.h"
#include "kvnlib/datafile/ReducedEdition.h"
#include "kvnlib/foundation/CReadWriteException.h"
#include "kvnlib/foundation/DateSettings.h"
#include "kvnlib/foundation/UnitWords.h"
#include "kvnlib/foundation/WorkProgress.h"
#include "kvnlib/model/CColumnMap.h"
#include "kvnlib/model/CCriterion.h"
#include "kvnlib/model/CGDocList.h"
#include "kvnlib/model/CKvnOptions.h"
#include "kvnlib/model/EVENT_ARRAY.h"
#include "kvnlib/base/cKVNobject.h"
#include "kvnlib/records/CEmbedFileField.h"
#include "kvnlib/styles/CPools.h"
#include "platform/win/Utf8.h"

namespace {

// StartUp calls not yet matched by ShutDown: the step from 0 to 1 loads the shared resources, the
// step back to 0 deletes the extracted files.
int g_startCount = 0;
thread_local std::string g_lastError;

// A failed step of a read or write: which step and why.
void NoteFailure(const char* step, const std::string& reason) {
  // Gives texts such as "reading the pens: status 3". Each note replaces the one before it.
  g_lastError = std::string(step) + ": " + (reason.empty() ? "failed" : reason);
}

// The old progress callback as the progress of a job: told every report,
// directly on the reading thread, as the callback always was.
kvn::WorkProgress FromCallback(DATAFILE_PROGRESS progress, std::uintptr_t user) {
  // Without a callback the progress stays empty. Otherwise the callback and its user value are
  // copied into the job, and each fraction is narrowed to float for it.
  if (!progress) return {};
  return kvn::WorkProgress::Start([progress, user](double fraction) { progress(float(fraction), user); },
                                  kvn::WorkProgress::Telling::EveryReportHere);
}

// A step that found its job cancelled.
int Cancelled(const char* step) {
  NoteFailure(step, "cancelled");
  return KVN_FILE_CANCELLED;
}

// One step of a read or write: its status, -1 for an exception of the file
// layer or a lack of memory; the reason of a failure goes to the last
// error text.
template <class F>
int Step(CKVNDataFile& file, const char* name, F&& body) {
  try {
    // Cleared first, so that a reason left by an earlier step is not given for this one. On
    // failure the file's own reason comes first, then the pool's, then the bare status number.
    file.SetLastError({});
    const int result = body();
    if (result != 0) {
      std::string reason = file.LastError();
      if (reason.empty() && file.GetPool()) reason = file.GetPool()->LastError();
      NoteFailure(name, reason.empty() ? "status " + std::to_string(result) : reason);
    }
    return result;
  } catch (const kvn::WorkCancelled&) {
    // Catches a cancellation thrown from within a step; one noticed between steps is handled by
    // the callers' `run`. Exceptions of kinds not listed here pass on to the WithProgress
    // functions.
    return Cancelled(name);
  } catch (const CReadWriteException& e) {
    NoteFailure(name, e.GetMessage());
    return -1;
  } catch (const std::bad_alloc&) {
    NoteFailure(name, "out of memory");
    return -1;
  }
}

// Finishes the file object; false when finishing failed.
bool FinishFile(CKVNDataFile& file, bool succeeded) {
  try {
    // When the job had already failed, the status of finishing is of no interest, and only an
    // exception still gives false.
    return file.Finish(succeeded) == 0 || !succeeded;
  } catch (const CReadWriteException& e) {
    NoteFailure("finishing the file", e.GetMessage());
    return false;
  } catch (const std::bad_alloc&) {
    NoteFailure("finishing the file", "out of memory");
    return false;
  }
}

// What a read lost, for the last error text: the first reasons and how
// many there were.
std::string DamageText(const CDataPool::Damage& damage) {
  // The milder wording is used only if every fault was a failed extraction; a single fault of
  // another kind makes the file count as damaged.
  std::string text = damage.extractionFailures == damage.count ? "the file could not be read whole: "
                                                                : "the file is damaged and was read only in part: ";
  // Fewer reasons may be kept than faults counted: with three kept out of twelve the text lists
  // the three and ends in "(12 faults in all)".
  for (std::size_t i = 0; i < damage.reasons.size(); ++i) text += (i ? "; " : "") + damage.reasons[i];
  if (damage.count > damage.reasons.size())
    text += " (" + std::to_string(damage.count) + " faults in all)";
  return text;
}

// The writer's name of the header block, cut at a character boundary.
void CopyWriterName(const std::string& name, char (&out)[256]) {
  std::memset(out, 0, sizeof out);
  // At most 255 bytes are taken, so the zeroed array keeps its closing NUL.
  const std::size_t length = kvn::utf8::CutPoint(name, sizeof out - 1);
  std::memcpy(out, name.data(), length);
}

// Works in four stages: the file's identity, the opening, the steps that fill whichever parts the
// caller lent, and the finishing with its check for damage. A part whose pointer is null is
// skipped, and the format version decides which blocks are looked for.
int ReadFile(const char* path, int kind, DATAFILE_INFO& info, const kvn::WorkProgress& progress) {
  const auto Report = [&progress](float fraction) { return progress.Report(fraction); };
  Report(0.0f);
  cKVNobjectDisableJournal quiet;
  CKVNDataFile file(kind);
  file.m_upgradeChronology = info.addChronology != 0;
  file.m_secondConversion = info.convertDurations != 0;

  // The identity of the file, whatever else happens.
  DATAFILE_HEADER_INFO& header = info.header;
  // Emptied beforehand so that a file whose header cannot be read does not show the identity of an
  // earlier one. The step's status is dropped on purpose: the opening below decides whether the
  // read goes on.
  std::memset(header.applicationId, 0, sizeof header.applicationId);
  header.formatVersion = 0;
  Step(file, "reading the file header", [&] {
    return file.ReadFileHeader(path, &header.formatVersion, header.applicationId, 64);
  });
  // Tested before the opening, which could not make sense of a newer layout. The header has been
  // filled by then, so the caller can still show which format the file has.
  if (header.formatVersion > CKVNDataFile::kWriteVersion) {
    NoteFailure("reading the file", "it was written by a newer program (format " +
                                        std::to_string(header.formatVersion) + ")");
    Report(1.0f);
    return KVN_FILE_TOO_NEW;
  }

  std::string memo, columnFormat;
  // Stays -1 when the opening throws, which makes the exception count as a failed opening.
  int opened = -1;
  try {
    file.SetLastError({});
    opened = file.OpenRead(path, memo, columnFormat);
    if (opened != 0)
      NoteFailure("opening the file", file.LastError().empty() ? "it is not a timeline file of this kind" : file.LastError());
  } catch (const CReadWriteException& e) {
    NoteFailure("opening the file", e.GetMessage());
  } catch (const std::bad_alloc&) {
    NoteFailure("opening the file", "out of memory");
  }
  Report(0.01f);
  std::string writer;
  std::uint32_t numbers[3];
  // Seeded with the caller's numbers, so any that ReadWriterInfo leaves alone go back unchanged.
  for (int i = 0; i < 3; ++i) numbers[i] = static_cast<std::uint32_t>(header.writerNumbers[i]);
  file.ReadWriterInfo(writer, numbers);
  CopyWriterName(writer, header.writerName);
  for (int i = 0; i < 3; ++i) header.writerNumbers[i] = static_cast<std::int32_t>(numbers[i]);
  // Report answers true once the job is cancelled; its answer was ignored until here, so this is
  // the first point at which a cancellation ends the read.
  if (opened == 0 && Report(0.02f)) opened = Cancelled("opening the file");
  if (opened != 0) {
    // A cancelled job is not reported as complete, here or at the end of the function.
    if (opened != KVN_FILE_CANCELLED) Report(1.0f);
    return opened;
  }

  const std::uint32_t v = file.GetFileVersion();
  int result = 0;
  // Runs the step when no earlier one failed or stopped the read, with
  // its part of the progress for the steps that report inside, then
  // reports its end.
  float before = 0.02f;
  // A skipped step leaves `before` where it was, and the next one covers its share too. In a file
  // of format 300 the columns are skipped, so the colours run from 0.05 to 0.15 instead of from
  // 0.10.
  auto run = [&](bool wanted, const char* name, float after, auto&& body) {
    if (result != 0 || !wanted) return;
    file.SetWorkProgress(progress.Part(before, after));
    result = Step(file, name, body);
    before = after;
    if (result == 0 && Report(after)) result = Cancelled(name);
  };
  run(true, "reading the reserved blocks", 0.05f,
      [&] { return file.ReadReservedBlocks(info.reservedA, 128, info.reservedB, 128); });
  run(info.columnMap && v >= 338, "reading the columns", 0.10f, [&] {
    info.columnMap->clear();
    const int status = file.ReadColumnMap(*info.columnMap);
    // The format came with the opening of the file, not with the columns, so it is put in after
    // the map has been cleared and read.
    info.columnMap->m_strDateTimeFormat = columnFormat;
    return status;
  });
  CPools* pools = info.pools;
  // Holds for all the pool steps below; some have a further limit of their own, as the caption
  // masks, read only up to format 370, or the fills, read from 306 on.
  const bool withPools = pools && v >= 272;
  run(withPools, "reading the colours", 0.15f, [&] { return file.ReadColours(pools->colors); });
  run(withPools, "reading the pens", 0.20f, [&] { return file.ReadPens(pools->pens); });
  run(withPools, "reading the node types", 0.25f, [&] { return file.ReadNodeTypes(pools->nodeTypes); });
  run(withPools && v <= 370, "reading the caption masks", 0.30f, [&] { return file.ReadUIntValues(pools->uints); });
  run(withPools, "reading the fonts", 0.35f, [&] { return file.ReadFonts(pools->fonts); });
  run(withPools, "reading the flag shapes", 0.40f, [&] { return file.ReadFlagShapes(pools->flagShapes); });
  run(withPools, "reading the connector shapes", 0.45f,
      [&] { return file.ReadConnectorShapes(pools->connectorShapes); });
  run(withPools && v >= 306, "reading the fills", 0.50f, [&] { return file.ReadFills(pools->fills); });
  run(withPools && v >= 310, "reading the shadows", 0.55f, [&] { return file.ReadShadowPool(pools->shadows); });
  run(info.options && v >= 272, "reading the options", 0.60f, [&] { return file.ReadOptions(*info.options); });
  EVENT_ARRAY* events = info.events;
  run(events && v >= 272, "reading the categories", 0.65f, [&] { return file.ReadCategories(events->Categories()); });
  run(events && v >= 282, "reading the charts", 0.70f, [&] { return file.ReadChartStack(events->Charts()); });
  run(events, "reading the events", 0.80f, [&] { return file.ReadEvents(*events); });
  // Needs the charts and events already read. It goes through `run` like the reads, so that it is
  // left out after a failure and its exceptions become a status; with 0.80 at both ends it takes
  // no share of the progress.
  run(events, "applying the chart settings", 0.80f, [&] {
    // Every chart draws with the document's options (none when the caller
    // lent none), and the graphic events read take their chart's date-time
    // format; a chart without a format of its own leaves its events theirs
    // (an empty format would show no dates at all).
    CChartStack& stack = events->Charts();
    for (int i = 0; i < stack.Length(); ++i)
      if (CReportEngine* chart = stack[i].GetActiveChart()) {
        chart->SetOptions(info.options);
        if (!chart->GetBrosDateTimeFormat().empty())
          chart->SetBrosDateTimeFormat(std::string(chart->GetBrosDateTimeFormat()), false);
      }
    // `memo` is the string handed over when the file was opened. It holds the connector flags and
    // has to wait until the charts they belong to exist.
    events->Charts().SetConnectorFlagsFromSingleString(memo.c_str());
    events->Charts().SetMastConnectorPropertiesFromConnectors();
    // Up to format 388 the event schema is brought in line with the columns, so the column step
    // must have run before.
    if (info.columnMap && v <= 388) events->Schema().SyncToColumns(*info.columnMap);
    return 0;
  });
  run(info.printerSettings && v >= 290, "reading the printer settings", 0.90f,
      [&] { return file.ReadPrinterSettings(*info.printerSettings); });
  run(info.criterion && v >= 297, "reading the search", 0.91f,
      [&] { return file.ReadFindCriterion(*info.criterion); });
  // This step and the next run even without events, doing nothing then, so that the progress still
  // reaches 0.92 and 0.95.
  run(true, "reading the category fills", 0.92f, [&] { return events ? file.ReadCategoryFills(events->Charts(), &events->Categories()) : 0; });
  run(true, "reading the event dates", 0.95f, [&] { return events ? file.ReadEventDateTimes(*events) : 0; });

  // Takes the job off the file, so that finishing does not report into the last step's share.
  file.SetWorkProgress({});
  // The last moment a read can still be cancelled.
  if (result == 0 && progress.Cancelled()) result = Cancelled("finishing the file");
  const bool cancelled = result == KVN_FILE_CANCELLED;
  if (result != 0 && !cancelled) Report(1.0f);
  // The file is finished after a failure or cancellation too, told which it was. A failure here
  // turns a good result into -1 but does not replace the status of an earlier one.
  if (!FinishFile(file, result == 0) && result == 0) result = -1;
  // Every step read what it could; what could not be read is lost to the
  // caller's document, which must not pass for the whole file.
  if (result == 0 && file.GetPool() && file.GetPool()->ReadDamage().count != 0) {
    NoteFailure("reading the file", DamageText(file.GetPool()->ReadDamage()));
    result = KVN_FILE_DAMAGED;
  }
  if (!cancelled) Report(1.0f);
  return result;
}

// Relies on its caller having checked that no part of the document is null. The pools are numbered
// first, the file is then opened and its steps run, and only an unchanged set of pools lets the
// file be finished as a success.
int WriteFile(const char* path, int kind, DATAFILE_INFO& info, const kvn::WorkProgress& progress) {
  const auto Report = [&progress](float fraction) { return progress.Report(fraction); };
  cKVNobjectDisableJournal quiet;
  EVENT_ARRAY* events = info.events;
  CColumnMap* columns = info.columnMap;
  // A reduced-edition file holds reduced copies of the events and columns.
  std::unique_ptr<EVENT_ARRAY> reducedEvents;
  std::unique_ptr<CColumnMap> reducedColumns;
  if (kind == 1) {
    reducedEvents = std::make_unique<EVENT_ARRAY>();
    reducedEvents->Schema() = events->Schema();
    reducedEvents->copy(*events);
    kvn::datafile::ReduceToKind1(*reducedEvents);
    reducedColumns = std::make_unique<CColumnMap>(*columns);
    reducedColumns->m_nReferenceWidth = columns->m_nReferenceWidth;
    kvn::datafile::ReduceToKind1(*reducedColumns);
    // From here on the steps must use these two pointers, not info.events or info.columnMap, or a
    // file of kind 1 would receive the unreduced document.
    events = reducedEvents.get();
    columns = reducedColumns.get();
  }

  auto file = std::make_unique<CKVNDataFile>(kind);
  CPools& pools = *info.pools;
  // Must come before any writing: the pool steps below are given no pools and depend on what is
  // handed over here.
  file->NumberPools(pools);
  int result = 0;
  try {
    // The connector flags travel as the string given at the opening, the same one that ReadFile
    // gets back as `memo`.
    result = file->OpenWrite(path, events->Charts().BuildConnectorFlagsAsSingleString(), columns->m_strDateTimeFormat);
    if (result != 0) NoteFailure("creating the file", file->GetPool() ? file->GetPool()->LastError() : "no such kind");
  } catch (const CReadWriteException& e) {
    NoteFailure("creating the file", e.GetMessage());
    // A refusal for lack of rights gets a status of its own, so the caller can tell it from the
    // other failures, which are all -1.
    result = e.GetError() == EACCES ? KVN_FILE_ACCESS_DENIED : -1;
  } catch (const std::bad_alloc&) {
    NoteFailure("creating the file", "out of memory");
    result = -1;
  }
  if (result != 0) {
    FinishFile(*file, false);
    Report(1.0f);
    return result;
  }

  // A cancelled write is abandoned: the target stays as it was and no
  // part of the new file is left.
  float before = 0;
  // Has no `wanted` test, unlike the one in ReadFile: a write stores every block, whatever its
  // content.
  auto run = [&](const char* name, float after, auto&& body) {
    if (result != 0) return;
    file->SetWorkProgress(progress.Part(before, after));
    result = Step(*file, name, body);
    before = after;
    if (result == 0 && Report(after)) result = Cancelled(name);
  };
  const DATAFILE_HEADER_INFO& header = info.header;
  // The name is bounded by its array, since a caller may have filled all 256 bytes without a
  // closing NUL.
  file->WriteWriterInfo(std::string(header.writerName, ::strnlen(header.writerName, sizeof header.writerName)).c_str(),
                        static_cast<std::uint32_t>(header.writerNumbers[0]),
                        static_cast<std::uint32_t>(header.writerNumbers[1]),
                        static_cast<std::uint32_t>(header.writerNumbers[2]));
  // Runs outside `run`, so it reports no progress and asks for no cancellation. Its status still
  // holds back every later step.
  result = Step(*file, "writing the reserved blocks",
                [&] { return file->WriteReservedBlocks(info.reservedA, 128, info.reservedB, 128); });
  run("writing the columns", 0.01f, [&] { return file->WriteColumnMap(*columns); });
  run("writing the options", 0.05f, [&] { return file->WriteOptions(*info.options); });
  run("writing the colours", 0.10f, [&] { return file->WriteColours(); });
  run("writing the pens", 0.15f, [&] { return file->WritePens(); });
  run("writing the node types", 0.20f, [&] { return file->WriteNodeTypes(); });
  run("writing the fonts", 0.30f, [&] { return file->WriteFonts(); });
  run("writing the fills", 0.35f, [&] { return file->WriteFills(); });
  run("writing the shadows", 0.40f, [&] { return file->WriteShadowPool(); });
  run("writing the connector shapes", 0.45f, [&] { return file->WriteConnectorShapes(); });
  run("writing the flag shapes", 0.50f, [&] { return file->WriteFlagShapes(); });
  run("writing the categories", 0.55f, [&] { return file->WriteCategories(events->Categories()); });
  run("writing the events", 0.75f, [&] { return file->WriteEvents(*events); });
  run("writing the charts", 0.85f, [&] { return file->WriteChartStack(events->Charts()); });
  run("writing the search", 0.90f, [&] { return file->WriteFindCriterion(*info.criterion); });
  run("writing the printer settings", 0.91f, [&] { return file->WritePrinterSettings(*info.printerSettings); });
  run("writing the category fills", 0.91f, [&] { return file->WriteCategoryFills(events->Charts()); });
  run("writing the event dates", 0.95f, [&] { return file->WriteEventDateTimes(*events); });
  // The last moment a write can still be cancelled: the new file has not
  // taken the target's place yet.
  if (result == 0 && progress.Cancelled()) result = Cancelled("finishing the file");
  // The numbering made at the start fits only the pools as they were then. If one has changed
  // meanwhile, the records may refer to the wrong entries, so the file is given up and does not
  // replace the target.
  if (result == 0 && !file->PoolsUnchanged(pools)) {
    NoteFailure("writing the file", "an attribute pool changed while the file was written");
    result = -1;
  }
  if (!FinishFile(*file, result == 0) && result == 0) {
    // FinishFile notes a reason only for an exception; a plain failure status arrives without one,
    // and the pool's text fills the gap.
    if (g_lastError.empty()) NoteFailure("finishing the file", file->GetPool() ? file->GetPool()->LastError() : "");
    result = -1;
  }
  // Destroyed before the last report, so that a listener told 1.0 no longer meets a live file
  // object.
  file.reset();
  if (result != KVN_FILE_CANCELLED) Report(1.0f);
  return result;
}

// A caller built with another layout of the record has another size and is turned away before its
// other fields are touched.
bool RecordUsable(const DATAFILE_INFO* info) { return info && info->size == sizeof(DATAFILE_INFO); }

// The language module's strings: lines "id<TAB>text".
class TextLanguageModule final : public LanguageModule {
 public:
  // Fails only when the file cannot be opened. Lines that do not fit the form are passed over, and
  // a repeated id keeps its last text.
  bool Load(const std::string& path) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
      const std::size_t tab = line.find('\t');
      if (tab == std::string::npos) continue;
      char* end = nullptr;
      const unsigned long id = std::strtoul(line.c_str(), &end, 10);
      // The number must end right at the tab: "12<TAB>May" gives string 12, while "12a<TAB>May" is
      // skipped.
      if (end != line.c_str() + tab) continue;
      m_strings[static_cast<unsigned>(id)] = kvn::utf8::FromFileText(line.substr(tab + 1));
    }
    return true;
  }
  bool LoadString(unsigned id, std::string& text) const override {
    auto found = m_strings.find(id);
    if (found == m_strings.end()) return false;
    text = found->second;
    return true;
  }

 private:
  std::map<unsigned, std::string> m_strings;
};

// The locale name of the environment in the dashed form ("de-AT").
std::string LocaleName() {
  // The first variable with a value decides, in this order. "de_AT.UTF-8" loses its encoding and
  // becomes "de-AT".
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (!value || !*value) continue;
    std::string name(value);
    name = name.substr(0, name.find_first_of(".@"));
    // The plain locales name no language, so they end the search with the default and the later
    // variables are not asked.
    if (name == "C" || name == "POSIX") return "en-US";
    std::replace(name.begin(), name.end(), '_', '-');
    return name;
  }
  return "en-US";
}

std::string LanguageModulePath() {
  Dl_info self{};
  // Looks up the address of a function in this library, which yields the library's own path and
  // not that of the program using it.
  if (::dladdr(reinterpret_cast<void*>(&GetKvnLibLangModuleName), &self) == 0 || !self.dli_fname) return {};
  const std::string library(self.dli_fname);
  const std::size_t slash = library.rfind('/');
  const std::string folder = (slash == std::string::npos ? std::string(".") : library.substr(0, slash)) + "/res/";
  std::string file = slash == std::string::npos ? library : library.substr(slash + 1);
  std::string extension;
  // Cuts at the first dot, not the last, so a versioned name stays whole: "libx.so.1" becomes
  // "libx" and ".so.1", and the file sought is "libx-de-AT.so.1".
  if (const std::size_t dot = file.find('.'); dot != std::string::npos) {
    extension = file.substr(dot);
    file.resize(dot);
  }
  // Goes from the exact locale to the general one, "de-AT" and then "de", dropping the part after
  // the last dash each time. If none is a readable regular file the path is empty; there is no
  // further try with the default language.
  for (std::string locale = LocaleName(); !locale.empty();) {
    const std::string candidate = folder + file + "-" + locale + extension;
    struct stat st;
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), R_OK) == 0)
      return candidate;
    const std::size_t dash = locale.rfind('-');
    locale.resize(dash == std::string::npos ? 0 : dash);
  }
  return {};
}

}  // namespace

extern "C" {

// The folder is set at every call, the resources are loaded only at the first. Exceptions are
// swallowed, as none may cross the C interface.
void StartUp(const char* folder) {
  try {
    CEmbedFileField::SetTempFolder(folder ? folder : "");
    if (g_startCount++ == 0) {
      Penrune::ConvertPix::InitDC();
      // The attachment icons; a kind whose picture is missing shows none.
      CGDocList::LoadImages(CGDocList::StandardIconFiles(CGDocList::InstalledIconFolder()));
    }
  } catch (...) {
  }
}

// Calls beyond the number of StartUp calls do nothing, so the count cannot go below zero and spoil
// the next start.
void ShutDown(void) {
  if (g_startCount <= 0) return;
  if (--g_startCount == 0) {
    try {
      DeleteExtractedFiles();
    } catch (...) {
    }
  }
}

// A null template counts as an empty one, and the answer is 0 in every case, so it tells nothing
// about success.
int SetDLLDateFormat(const char* dateTemplate) {
  try {
    SetDllDateFormatString(dateTemplate ? dateTemplate : "");
  } catch (...) {
  }
  return 0;
}

// Only the low byte counts: 1 switches the flag on, but 256 arrives as 0.
void SetDLLTimeFormat(int twentyFourHour) { SetDll24HourFlag(static_cast<unsigned char>(twentyFourHour & 0xFF)); }

void SetDLLUseBCE(int useBce) { SetDllUseBCE(static_cast<unsigned char>(useBce & 0xFF)); }

// The depth becomes unsigned, so -1 stands for 4294967295.
void SetDLLMaxUndoDepth(int depth) { cKVNobject::SetMaxUndoDepth(static_cast<std::uint32_t>(depth)); }

int initDateRoutines(const CALENDAR_CYCLE_LENGTHS* lengths) {
  try {
    const std::string path = LanguageModulePath();
    TextLanguageModule module;
    const bool loaded = !path.empty() && module.Load(path);
    // The date library is set up with or without strings; the answer tells only whether they were
    // loaded. The module ends with this call, so InitDateLibrary must take what it needs from it
    // before returning.
    InitDateLibrary(lengths, loaded ? &module : nullptr);
    return loaded ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

// Answers 1 when a language module was found and 0 when not; without one, a given buffer is filled
// with zeros.
int GetKvnLibLangModuleName(wchar_t* buffer, int capacity) {
  try {
    const std::string path = LanguageModulePath();
    if (path.empty()) {
      if (buffer && capacity > 0) std::fill(buffer, buffer + capacity, L'\0');
      return 0;
    }
    // Without a usable buffer the call merely asks whether there is a module.
    if (!buffer || capacity <= 0) return 1;
    std::fill(buffer, buffer + capacity, L'\0');
    std::mbstate_t state{};
    const char* source = path.c_str();
    // Converts by the C locale in force and leaves the last cell alone, so the zeros written
    // before it close the text.
    std::mbsrtowcs(buffer, &source, static_cast<std::size_t>(capacity - 1), &state);
    return 1;
  } catch (...) {
    return 0;
  }
}

int ReadKVNFile(const char* path, int kind, DATAFILE_INFO* info, DATAFILE_PROGRESS progress, std::uintptr_t user) {
  return ReadKVNFileWithProgress(path, kind, info, FromCallback(progress, user));
}

int WriteKVNFile(const char* path, int kind, DATAFILE_INFO* info, DATAFILE_PROGRESS progress, std::uintptr_t user) {
  return WriteKVNFileWithProgress(path, kind, info, FromCallback(progress, user));
}

}  // extern "C"

// The outermost guard of a read: whatever exception the steps let through becomes -1 with a
// reason, and none reaches the caller.
int ReadKVNFileWithProgress(const char* path, int kind, DATAFILE_INFO* info, kvn::WorkProgress progress) {
  g_lastError.clear();
  if (!path || !RecordUsable(info)) {
    g_lastError = "no file or no exchange record of this library's size";
    return -1;
  }
  try {
    return ReadFile(path, kind, *info, progress);
  } catch (const std::exception& e) {
    NoteFailure("reading the file", e.what());
  } catch (...) {
    NoteFailure("reading the file", "unexpected failure");
  }
  return -1;
}

int WriteKVNFileWithProgress(const char* path, int kind, DATAFILE_INFO* info, kvn::WorkProgress progress) {
  g_lastError.clear();
  // Stricter than the read, which skips missing parts: the steps of a write use each of these
  // pointers without a further test.
  if (!path || !RecordUsable(info) || !info->printerSettings || !info->pools || !info->options ||
      !info->columnMap || !info->criterion || !info->events) {
    g_lastError = "the exchange record lacks a part of the document";
    return -1;
  }
  try {
    return WriteFile(path, kind, *info, progress);
  } catch (const std::exception& e) {
    NoteFailure("writing the file", e.what());
  } catch (...) {
    NoteFailure("writing the file", "unexpected failure");
  }
  return -1;
}

extern "C" {

int GetKvnFileVersion(const char* path, int kind, DATAFILE_HEADER_INFO* header) {
  g_lastError.clear();
  if (!path || !header) return 0;
  try {
    CKVNDataFile file(kind);
    // Filled aside and copied to the caller only at the end, so a failure leaves the caller's
    // header as it was. The file must also open as the given kind; a readable header alone is not
    // enough.
    DATAFILE_HEADER_INFO read{};
    if (file.ReadFileHeader(path, &read.formatVersion, read.applicationId, 64) != 0) return 0;
    std::string memo, format;
    if (file.OpenRead(path, memo, format) != 0) return 0;
    std::string writer;
    std::uint32_t numbers[3] = {0, 0, 0};
    file.ReadWriterInfo(writer, numbers);
    CopyWriterName(writer, read.writerName);
    for (int i = 0; i < 3; ++i) read.writerNumbers[i] = static_cast<std::int32_t>(numbers[i]);
    file.Finish(true);
    *header = read;
    return 1;
  } catch (const std::exception& e) {
    NoteFailure("reading the file header", e.what());
  } catch (...) {
  }
  return 0;
}

int IsValidKVNBFile(const char* path) {
  try {
    // A null path or an exception counts as not valid, as in the check for the other kind below.
    return path && CKVNDataFile(1).IsValidBFile(path) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

int IsValidKVNPFile(const char* path) {
  try {
    return path && CKVNDataFile(2).IsValidPFile(path) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

// Returns the length of the whole text, not of the part copied, so a caller can ask with a null
// buffer and then provide one byte more. With a size of 16 and a text of 40 bytes, at most 15 are
// copied, fewer if the cut would split a character, and the answer is 40.
int GetKvnLibLastError(char* buffer, int size) {
  if (buffer && size > 0) {
    const std::size_t length = kvn::utf8::CutPoint(g_lastError, static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, g_lastError.data(), length);
    buffer[length] = '\0';
  }
  return static_cast<int>(g_lastError.size());
}

}  // extern "C"
