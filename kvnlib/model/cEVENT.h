#pragma once
// One event of a timeline document: the start and end as entered (dates of
// any precision, with or without times), the duration, the exact instants
// the charts use, the values of the document's fields, the attached
// documents, and one graphic event set per chart of the document.
//
// Start, end and duration follow from one another: setting a date
// recomputes the duration; setting the duration recomputes the entered end
// (or the start, when only the end is known); the exact instants are
// rebuilt after every change and after every journal read.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "kvnlib/foundation/ARRAY.h"
#include "kvnlib/foundation/CDateTimeDelta.h"
#include "kvnlib/foundation/CFuzzyDateTime.h"
#include "kvnlib/foundation/tagBIGDATETIME.h"
#include "kvnlib/model/CAttachment.h"
#include "kvnlib/model/CCategory.h"
#include "kvnlib/model/CEventRecord.h"
#include "kvnlib/model/CEventRecordDesc.h"
#include "kvnlib/model/CGraphicEvs.h"
#include "kvnlib/model/EventTextCodes.h"
#include "kvnlib/base/KvnTypes.h"
#include "kvnlib/base/cKVNobject.h"
#include "platform/win/WinTypes.h"

class CChartStack;

class cEVENT : public cKVNobject {
 public:
  // State bits.
  static constexpr std::uint32_t kStateShown = 1;  // stored shown flag of old files
  static constexpr std::uint32_t kStateSelected = 2;
  static constexpr std::uint32_t kStateImported = 4;
  // The highlight the main program gives newly imported events.
  static constexpr COLORREF kImportHighlight = 0xF0F0F0;

  // An empty event whose field values follow the schema (none: unbound).
  explicit cEVENT(CEventRecordDesc* desc);
  // Bound to the other's schema, then assigned.
  cEVENT(const cEVENT& other);
  // The event of the schema with one fresh graphic event set per chart.
  cEVENT(CEventRecordDesc* desc, const CChartStack& stack);
  // The event of the schema assigned from other, then with fresh graphic
  // event sets for the stack in place of the copied ones.
  cEVENT(CEventRecordDesc* desc, const cEVENT& other, const CChartStack& stack);
  ~cEVENT() override;

  // Journal state, event data, highlight and a copy of every graphic event
  // set of the other.
  cEVENT& operator=(const cEVENT& other);
  // Becomes what cEVENT(desc, other, stack) followed by an assignment would
  // make of this element, taking other's texts and attachments instead of
  // copying them: bound to the schema with other's texts where both schemas
  // hold the field (the others empty), other's dates, marks and journal
  // state, one fresh graphic event set per chart. Grid position and journal
  // word stay this element's own. Other keeps its dates and marks; its
  // texts are empty or this element's former (emptied) ones, and it has no
  // attachments.
  void TakeFrom(CEventRecordDesc* desc, cEVENT& other, const CChartStack& stack);
  // The event data without the graphic objects (see the implementation).
  cEVENT& copyEventData(const cEVENT& other);
  // Empty again (attachments, duration, grid position and journal word stay).
  void destroy();
  // As a new event of the schema: nothing entered, no marks, attachments or
  // graphic event sets (its identity, grid position and journal word stay).
  void Renew(CEventRecordDesc* desc);
  // The entered dates' interpreted copies are let go (made again when next
  // asked for): an event stored among many keeps only its values.
  void DropDateInterpretations() const {
    m_userStart.DropInterpretation();
    m_userEnd.DropInterpretation();
  }
  // The other's journal identity, as assignment copies it.
  void TakeIdentity(const cEVENT& other) { cKVNobject::operator=(other); }

  const char* whoAmI() const override { return "cEVENT"; }

  // ---- dates ----
  const CFuzzyDateTime& user_start_date() const { return m_userStart; }
  const CFuzzyDateTime& user_end_date() const { return m_userEnd; }
  const tagBIGDATETIME& start_date() const { return m_start; }
  const tagBIGDATETIME& end_date() const { return m_end; }
  const CDateTimeDelta& duration() const { return m_duration; }

  void set_start_date(const CFuzzyDateTime& value, bool recompute);
  void set_end_date(const CFuzzyDateTime& value, bool recompute);
  // What set_start_date(value, false) leaves once set_end_date follows
  // (the duration may be set between): the instants set_start_date would
  // work out from the event's former end are not worked out, as
  // set_end_date works both out again.
  void set_start_date_before_end(const CFuzzyDateTime& value);
  // What set_start_date_before_end(start), set_duration(*duration, false)
  // (a null duration: a duration text that does not parse), then
  // set_end_date(end, duration().IsZero()) and DropDateInterpretations()
  // leave: the dates a reader read, set at once. The entered dates take no
  // interpreted copies, and the instants of a dated start are worked out
  // once from it.
  void SetDatesAsRead(const CFuzzyDateTime& start, const CDateTimeDelta* duration, const CFuzzyDateTime& end);
  // What DurationTextUnit() answers once set_start_date_before_end(start)
  // has set the start: the unit a read duration text counts in.
  DATETIME_UNIT_TYPES DurationTextUnitWithStart(const CFuzzyDateTime& start) const;
  // Parses and sets; false when a non-empty text yields neither a date nor
  // a time (the date is then cleared).
  bool set_start_date(const char* text, bool recompute);
  bool set_end_date(const char* text, bool recompute);
  bool set_duration(const CDateTimeDelta& delta, bool recompute);
  bool set_duration(const char* text, bool recompute, bool builtInWords);
  // The unit a duration text without units counts in: the finer of the
  // user's start's and end's precisions.
  DATETIME_UNIT_TYPES DurationTextUnit() const;

  CFuzzyDateTime infered_user_start_date() const;
  CFuzzyDateTime infered_user_end_date() const;
  DATETIME_UNIT_TYPES GetMaxUserPrecision(bool startFirst) const;
  bool HasDate() const;
  bool HasUserEnteredDate() const;
  bool HasNegativeDuration() const { return m_duration.IsNegative(); }
  bool IsLesserDate(const cEVENT& other) const { return m_start < other.m_start; }
  bool IsGreaterDate(const cEVENT& other) const { return m_end > other.m_end; }
  bool Intersects(const CFuzzyDateTime& from, const CFuzzyDateTime& to, bool inclusive) const;
  bool StartDateIntersects(const CFuzzyDateTime& from, const CFuzzyDateTime& to, bool inclusive) const;
  // The preference is always off; returns false.
  static bool SetPreferDurationOverDate(bool prefer);

  // ---- state ----
  void SetSelected(bool on) { SetStateBit(kStateSelected, on); }
  bool IsSelected() const { return (m_state & kStateSelected) != 0; }
  void SetImported(bool on) { SetStateBit(kStateImported, on); }
  bool IsImported() const { return (m_state & kStateImported) != 0; }
  void SetState(std::uint32_t state) { m_state = state; }
  std::uint32_t GetState() const { return m_state; }
  void SetGridPos(int position) { m_gridPos = position; }
  int GetGridPos() const { return m_gridPos; }
  COLORREF GetHighlight() const { return m_highlight; }
  void SetHighlight(COLORREF color) { m_highlight = color; }
  std::int32_t GetSpare() const { return m_spare; }
  std::uint32_t GetJournalWord() const { return m_journalWord; }
  void SetJournalWord(std::uint32_t word) { m_journalWord = word; }

  // ---- fields and attachments ----
  CEventRecord& Fields() { return m_fields; }
  const CEventRecord& Fields() const { return m_fields; }
  CEventRecordDesc* GetEventRecordDesc() const { return m_fields.GetEventRecordDesc(); }
  // The attachment list is made when first asked for to change; an event
  // without attachments holds none (most events of a large list).
  ARRAY<CAttachment>& Attachments();
  const ARRAY<CAttachment>& Attachments() const;
  int AttachmentCount() const { return m_attachments ? m_attachments->Length() : 0; }
  // No attachments, and no list kept for them.
  void DropAttachments() { m_attachments.reset(); }
  // Binds the field values to another schema, keeping the texts of the
  // fields both schemas hold.
  void RebindFields(CEventRecordDesc* desc);
  // Pointers to the attachments of one kind, in order; their number.
  long GetAttachmentsOfType(CGDocList::DOC_TYPE type, ARRAY<const CAttachment*>& out) const;

  // ---- graphic event sets (the chart index is the set's index) ----
  // Adding or removing a set may move the others: a pointer to a set is
  // good until the next change of the sets.
  int GraphicEventSetCount() const { return static_cast<int>(m_sets.size()); }
  // Room for that many sets in one block (nothing when there is room).
  void ReserveGraphicEventSets(int count);
  CGraphicEvs* GetGraphicEventSet(int chart);
  const CGraphicEvs* GetGraphicEventSet(int chart) const;
  // A new set of the chart kind at the index (negative or past the end:
  // appended), given this event as parent; its index, or a negative value.
  int AddGraphicEventSet(KvnTypes::KVN_REPORT_TYPES kind, long index);
  // -1 for an index out of range.
  int RemoveGraphicEventSet(int index);
  // The sets of two charts change places (nothing is copied).
  void SwapGraphicEventSets(int a, int b);
  // Drops every set (the storage stays for reuse).
  void DropGraphicEventSets();
  // One fresh set per chart of the stack, in stack order.
  void ResetGraphicEventSets(const CChartStack& stack);
  // The same, each set shown as given: what ResetGraphicEventSets(stack)
  // and SetUseable(shown) on every set leave, the sets made in place.
  void ResetGraphicEventSets(const CChartStack& stack, EV_USEABLE shown);
  bool IsUseable(int chart) const;
  EV_USEABLE GetUseable(int chart) const;
  void SetUseable(int chart, EV_USEABLE useable);
  void SetUseable(EV_USEABLE useable) { SetUseable(0, useable); }
  void ResetUseabilityFlags();
  void SetVisible(int chart, bool show);
  void SetAutoArrange(bool on, long chart);
  void SetAllAutoArrange(bool on);
  bool CanAutoArrange() const;
  void GetColors(ARRAY<unsigned long>& colors);
  int SetColors(const ARRAY<unsigned long>& colors, int index);
  // The event's own dirty mark or a dirty graphic event set.
  bool IsAnyDirty() const;

  // ---- properties by id ----
  // The text of a property; flags 1 trims spaces, flags 2 writes the
  // present as the date it stands for instead of "TODAY".
  std::string Get(int id, int flags = 0) const;
  // The trimmed text into a buffer: 0 when copied or empty (buffer left
  // alone), else the size needed (length + 1, buffer left alone).
  unsigned long Get(int id, char* buffer, unsigned long size) const;
  // Sets a property from text (tabs become spaces, spaces trimmed). False
  // when a date, time or duration text does not parse.
  bool Set(int id, const char* text);
  bool IsEmpty(int id) const;
  // Every field of the event's record is empty.
  bool IsEmpty() const;
  CCategory GetCategory() const;
  // The number in the schema's id field (0 without one).
  std::int64_t GetID() const;
  bool HasID() const;
  // The rule for the "shown on chart" text: shown unless the trimmed text
  // is empty or "0". Every reader of that text uses it.
  static bool ShownFromText(const char* text);

  static std::string SetDateFormat(const char* format);
  static std::string SetTimeFormat(const char* format);
  static std::string SetDateTimeFormat(const char* format);
  static std::string GetTimeFormatA();

  // Rows of several properties.
  static void Get(const cEVENT& event, const ARRAY<int>& ids, ARRAY<std::string>& out);
  static bool Set(cEVENT& event, const ARRAY<int>& ids, const ARRAY<std::string>& values);

  // ---- rows as delimited text and XML (cEVENT_Text.cpp) ----
  // The trimmed texts of the ids joined by the delimiter, quotes on.
  void GetDelStr(int delimiter, const ARRAY<int>& ids, std::string& out) const;
  void GetDelStr(int delimiter, const int* ids, int count, std::string& out) const;
  // The field names of the ids as "[name]", joined the same way.
  void GetDelFieldNameStr(int delimiter, const ARRAY<int>& ids, std::string& out) const;
  // Splits the line (tab or comma, quotes on) and sets text i on id i; a
  // duration is set last, and only when the start or the end is missing.
  // IMPORT_NO_FIELDS when it holds no text; IMPORT_BAD_DATE when a start or
  // end date, time or date-time did not take its text (its id goes to
  // *failedId), the other texts still set.
  IMPORT_CODE SetDelStr(const ARRAY<int>& ids, const char* line, int* failedId = nullptr);
  // Sets text i on id i as SetDelStr does once the line is split: a text
  // may be taken over (left cleaned or emptied), the duration is set last,
  // the duration and instants are worked out once. tabFree: the caller
  // knows that no text holds a tab, so none is looked for.
  IMPORT_CODE SetTexts(const ARRAY<int>& ids, std::vector<std::string>& texts, int* failedId = nullptr,
                       bool tabFree = false);
  // Clears the dates and field values, then reads one record (a line, or
  // several while a quoted text runs on) of any length and sets it as
  // SetDelStr does. Text that is not UTF-8 is read as Windows-1252. The
  // record as read, without its final line end, goes to errorLine.
  IMPORT_CODE Import(std::FILE* file, const int* ids, int count, std::string& errorLine, int* failedId = nullptr);
  IMPORT_CODE Import(std::FILE* file, const ARRAY<int>& ids, std::string& errorLine, int* failedId = nullptr);
  // The GetDelStr line and a line feed; EXPORT_FAILED when writing fails.
  EXPORT_CODE Export(std::FILE* file, int delimiter, const int* ids, int count) const;
  // The GetDelFieldNameStr line and a line feed: the heading of an export.
  EXPORT_CODE ExportFieldNames(std::FILE* file, int delimiter, const int* ids, int count) const;
  // One "<Entry>" element of the trimmed texts of the ids.
  void GetXml(const ARRAY<int>& ids, std::string& out) const;
  // The duration text of a row read after its other fields: set only when
  // the start or the end is missing (null: nothing).
  void ApplyDuration(const std::string* duration);

  // ---- comparison and checksum ----
  // Mode 2 compares the texts as integers.
  int Compare(const cEVENT& other, int id, int mode) const;
  // The first difference over the ids (the duration skipped).
  int Compare(const cEVENT& other, const int* ids, int count) const;
  // Over every field of this event's record.
  int Compare(const cEVENT& other) const;
  int CompareEx(const cEVENT& other, const int* excluded, int count) const;
  bool operator==(const cEVENT& other) const { return Compare(other) == 0; }
  bool operator!=(const cEVENT& other) const { return Compare(other) != 0; }
  // CRC-32 of the texts of every schema field but the shown flag.
  unsigned long Checksum() const;
  // A cheap key for finding duplicates: equal for any two events whose
  // comparison and Checksum() texts are equal. The plain fields' texts are
  // hashed as stored; the dates enter by their values, the attachments by
  // their count, so nothing is formatted. Two events with equal keys are
  // duplicates when they compare equal and SameFormattedTexts() holds.
  unsigned long DuplicateKey() const;
  // Whether the schema's formatted fields (dates, times, duration,
  // attachments) read as the same texts on both events.
  bool SameFormattedTexts(const cEVENT& other) const;

  // ---- journal ----
  // The event's record with its attachments and graphic event sets nested.
  bool jwrite(JOURNAL_OPERATIONS op) override;
  // Reads the payload and trailer of a record whose header the caller read;
  // the event changes only when the whole record was read.
  bool jread(JOURNAL_OPERATIONS& op) override;
  // As jread, applying what it reads as it goes: for a scratch event.
  bool ReadPayload(JOURNAL_OPERATIONS op);

 private:
  // Unbound; only the arrays that hold events build them so.
  friend class ARRAY<cEVENT>;
  cEVENT();

  void SetStateBit(std::uint32_t bit, bool on) { m_state = on ? (m_state | bit) : (m_state & ~bit); }
  bool Get(int id, std::string& out, int flags) const;
  int CompareFieldValues(const cEVENT& other, std::uint32_t id) const;
  bool set_date_time(bool start, const char* text, bool recompute);
  // Parses a date text into the entered start (end) alone; the duration and
  // the instants are left to FinishDates. set_date_time's answer.
  bool ParseUserDate(bool start, const char* text);
  // The duration and both instants from the entered ends, as every date
  // change with recomputing leaves them.
  void FinishDates();
  // A property's text as Set takes it: tabs made spaces, spaces trimmed
  // (tabFree: the text holds no tab).
  static void CleanPropertyText(std::string& text, bool tabFree = false);
  // Set on a text it may take over (left cleaned or emptied). The entered
  // ends are parsed, but the duration and instants are worked out only by
  // FinishDates, which datesPending (set here) asks for.
  bool SetText(int id, std::string& text, bool& datesPending, bool tabFree = false);
  // Appends the attachments of a list of Link elements; their number.
  int AddXmlAttachment(const char* xml);
  // What working out the duration found on the way, for FinishDates:
  // with both ends entered (counted), the start instant it counted from,
  // and where the normalized duration leads from there when that is known.
  struct DurationWork {
    bool counted = false;
    tagBIGDATETIME start;
    bool reachedKnown = false;
    tagBIGDATETIME reached;
  };
  void recomputeDuration(DurationWork* work = nullptr);
  void recomputeUserStartDate();
  void recomputeUserEndDate();
  void resetInterpretedStartDate();
  void resetInterpretedEndDate();

  std::uint32_t m_state = 0;
  std::int32_t m_spare = 2147483647;
  COLORREF m_highlight = 0;
  std::uint32_t m_journalWord = 0;
  // Made on first change (see Attachments()).
  std::unique_ptr<ARRAY<CAttachment>> m_attachments;
  // Exactly the sets of the charts, side by side.
  std::vector<CGraphicEvs> m_sets;
  CFuzzyDateTime m_userStart;
  CFuzzyDateTime m_userEnd;
  tagBIGDATETIME m_start;
  tagBIGDATETIME m_end;
  CDateTimeDelta m_duration;
  int m_gridPos = 0;
  CEventRecord m_fields;
};

// The sort callback of event lists: a null event orders first; else the
// property, then every field.
int CompareEvents(const cEVENT* a, const cEVENT* b, int id, int mode);
