#pragma once
// The timeline data file object: one per read or write of one file. It owns
// the record file pool built over the data file's schema, one working record
// per record type (the header record excepted: the pool holds it), and the
// state the readers and writers of the document's parts share.
//
// Readers and writers of the document's parts are members of this class,
// declared here and defined in files of their own beside this one.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kvnlib/datafile/CIDMap.h"
#include "kvnlib/datafile/FilledRecordImage.h"
#include "kvnlib/datafile/PoolNumbering.h"
#include "kvnlib/foundation/tagBIGDATETIME.h"
#include "kvnlib/foundation/ARRAY.h"
#include "kvnlib/foundation/WorkProgress.h"
#include "kvnlib/model/CAttachment.h"
#include "kvnlib/model/CCategory.h"
#include "kvnlib/base/NODE_TYPE.h"
#include "kvnlib/records/CDataPool.h"
#include "kvnlib/records/CDataRecord.h"
#include "kvnlib/records/CDataRecordTemplate.h"
#include "kvnlib/styles/CPools.h"

class CAttachment;
namespace kvn::datafile {
class LookRecordWriteCache;
class ProjectEventLooks;
}
class CCategoryList;
class CChartStack;
class CColumnMap;
class CCriterion;
class CEventRecord;
class CEventRecordDesc;
class CKvnOptions;
class CDeviceAxis;
class CGAnnotation;
struct GGridColumn;
class CGEVENT;
class CGFlagCell;
class CGFlagEvent;
class CGImage;
class CGLegend;
class CGLegendItem;
class CGProjectEvent;
class CConnectorProperties;
class CReportEngine;
class CStylePool;
class CTheme;
class EVENT_ARRAY;
class cEVENT;
struct DEVMODEA;

class CKVNDataFile {
 public:
  // The application ids in the file header of the two kinds: 1, the
  // reduced-edition file, and 2, the full file.
  static constexpr const char* kKind1ApplicationId = "06350501850R4926987292I87D53ED7E";
  static constexpr const char* kKind2ApplicationId = "V7E0RI924V584248A775ZEZ712UR4084";
  // The format version every file is written with.
  static constexpr std::uint32_t kWriteVersion = 408;
  // Reduced-edition files older than this are not taken.
  static constexpr std::uint32_t kLowestKind1Version = 295;

  // Kinds 1 and 2 build the schema, the pool and the working records;
  // another kind builds nothing and every operation fails.
  explicit CKVNDataFile(int kind);
  // Closes a file still open (an unfinished write leaves the target as it
  // was); never throws.
  virtual ~CKVNDataFile();
  CKVNDataFile(const CKVNDataFile&) = delete;
  CKVNDataFile& operator=(const CKVNDataFile&) = delete;

  // Reads the file header of `path`: the first min(length, 32) bytes of its
  // application id go to buffer (zeroed first), its format version to
  // *version (0 first). 0, or -1; CReadWriteException when the file cannot
  // be opened.
  int ReadFileHeader(const char* path, std::uint32_t* version, char* buffer, std::int32_t length);
  // A reduced-edition file of version 295 or later.
  bool IsValidBFile(const char* path);
  // A file of either kind, any version.
  bool IsValidPFile(const char* path);

  // Opens a valid file of this object's kind for reading. headerMemo gets
  // the connector-flag text of the header record (its tags cut off),
  // columnMapDateFormat the stored column-map date format or, for files
  // without one, the library's default. Loads the chain-head map when the
  // memo's FooterRecord tag holds 1. 0 or -1; a file header that cannot be
  // read is refused with its reason in LastError().
  int OpenRead(const char* path, std::string& headerMemo, std::string& columnMapDateFormat);
  // Creates the file at version 408 with the header memo made of the
  // connector-flag text and the tags, and the column-map date format. 0 or
  // the failure code; CReadWriteException when the file cannot be made.
  int OpenWrite(const char* path, std::string_view connectorFlags, std::string_view columnMapDateFormat);
  // The format version of the open file (408 while writing).
  std::uint32_t GetFileVersion() const;
  // Ends the read or write. A write whose steps all succeeded gets its
  // chain-head map appended and replaces the target; pass false after a
  // failed step to leave the target as it was. 0, or -1 when the written
  // file could not be finished. Exceptions of the final flush propagate.
  int Finish(bool succeeded = true);

  int GetKind() const { return m_kind; }
  // The pool (null for a kind without schema).
  CDataPool* GetPool() { return m_pool.get(); }
  // The header record held by the pool, or null.
  CDataRecord* GetHeaderRecord() { return m_pool ? m_pool->GetHeaderRecord() : nullptr; }
  // The working record of a record type other than the header record, or
  // null.
  CDataRecord* GetWorkingRecord(std::uint16_t type);
  // The templates of every record type, in ascending type order (none for
  // a kind without schema).
  const std::vector<std::unique_ptr<CDataRecordTemplate>>& GetTemplates() const;
  // The pool's subversion: 1 for files this library writes.
  std::uint32_t GetSubversion() const { return m_pool ? m_pool->GetSubversion() : 0; }
  // Why the last step failed, when a step said so.
  const std::string& LastError() const { return m_lastError; }
  void SetLastError(std::string text) { m_lastError = std::move(text); }
  // The progress of the step under way: the long steps (the events) report
  // into it as they go and stop with kvn::WorkCancelled when it is
  // cancelled.
  void SetWorkProgress(kvn::WorkProgress progress) { m_work = std::move(progress); }

  // ---- header record: writer and reserved blocks ----
  // Fields 594 (name, at most 255 characters, zero-filled to 256 bytes) and
  // 595 to 597.
  void WriteWriterInfo(const char* name, std::uint32_t first, std::uint32_t second, std::uint32_t third);
  // Fields 603 and 604: the first min(length, 128) bytes of each, zero-filled.
  int WriteReservedBlocks(const void* a, std::size_t lengthA, const void* b, std::size_t lengthB);
  // Copies back what the file stores: the name (empty when not stored; cut
  // at its first zero byte), the numbers (left alone when not stored).
  void ReadWriterInfo(std::string& name, std::uint32_t numbers[3]);
  // Zeroes both blocks, then copies min(length, 128) bytes of each stored
  // field. 0.
  int ReadReservedBlocks(void* a, std::size_t lengthA, void* b, std::size_t lengthB);

  // ---- index lists (record type 16) ----
  // One record per sublist element: its position in the reference list (by
  // identity), -1 when absent. The first record's offset goes to offset;
  // an empty sublist writes nothing. 0 or the first failing write's status.
  int WriteIndexList(const std::vector<const void*>& reference, const std::vector<const void*>& sublist,
                     std::uint32_t& offset);
  int WriteIntList(const std::vector<std::int32_t>& list, std::uint32_t& offset);
  // The positions stored in the chain at offset that lie inside a
  // reference list of that length, in chain order. Empty for files older
  // than 276, offset 0, or a chain that cannot be read.
  std::vector<std::size_t> ReadIndexPositions(std::size_t referenceLength, std::uint32_t offset);
  // The target becomes the reference elements the chain names (emptied
  // when it names none). 0.
  template <class P>
  int ReadIndexList(const std::vector<P>& reference, std::vector<P>& target, std::uint32_t offset) {
    std::vector<P> list;
    for (std::size_t position : ReadIndexPositions(reference.size(), offset)) list.push_back(reference[position]);
    target = std::move(list);
    return 0;
  }
  // A chronology's display columns: empties the target, then appends every
  // stored code (0 and 1 read as 14, 2 and 3 as 15), skipping values the
  // target already holds when unique is set. Files older than 284 and
  // offset 0 give an empty list. 0.
  int ReadColumnList(std::vector<std::int32_t>& target, bool unique, std::uint32_t offset);

  // ---- printer settings (record type 18, header field 169) ----
  int WritePrinterSettings(const DEVMODEA& settings);
  int WritePrinterSettingsRecord(const DEVMODEA& settings, std::uint32_t& offset);
  // Leave the settings alone unless the file holds the record. 0.
  int ReadPrinterSettings(DEVMODEA& settings);
  int ReadPrinterSettingsRecord(DEVMODEA& settings, std::uint32_t offset);

  // ---- attribute pools ----
  // Takes the numbering of every pool for this save: the pool chains are
  // written from it and every reference is numbered by it (FileId).
  void NumberPools(const CPools& pools);
  // The pools still hold the numbering taken and every reference found its
  // value in it. A save commits only when this holds.
  bool PoolsUnchanged(const CPools& pools) const;
  // The file id of a pooled value: its record's position in its pool's
  // chain, -1 for an empty id.
  std::int32_t FileId(const CAttributeID<unsigned long>& id) { return m_numbering.colors.FileId(id); }
  std::int32_t FileId(const CAttributeID<CPenStyle>& id) { return m_numbering.pens.FileId(id); }
  std::int32_t FileId(const CAttributeID<NODE_TYPE>& id) { return m_numbering.nodeTypes.FileId(id); }
  std::int32_t FileId(const CAttributeID<unsigned int>& id) { return m_numbering.uints.FileId(id); }
  std::int32_t FileId(const CAttributeID<LOGFONTA>& id) { return m_numbering.fonts.FileId(id); }
  std::int32_t FileId(const CAttributeID<CFillStyle>& id) { return m_numbering.fills.FileId(id); }
  std::int32_t FileId(const CAttributeID<CShadow>& id) { return m_numbering.shadows.FileId(id); }
  std::int32_t FileId(const CAttributeID<CFlagEventShape>& id) { return m_numbering.flagShapes.FileId(id); }
  std::int32_t FileId(const CAttributeID<CConnectorShape>& id) { return m_numbering.connectorShapes.FileId(id); }

  // The numbering taken, for writers that hold pooled values rather than
  // ids (the property objects of styles and axes).
  kvn::datafile::SaveNumbering& Numbering() { return m_numbering; }

  // Pool writers, from the numbering taken: one record per value in pool
  // order, the chain head in its header field. 0 or the first failing
  // write's status.
  int WriteColours();
  int WritePens();
  int WriteNodeTypes();
  int WriteFonts();
  int WriteFills();
  // The embedded image pool of the fills (record type 33, header field 241).
  int WriteEmbeddedImages(const std::vector<std::string>& paths);
  int WriteShadowPool();
  int WriteConnectorShapes();
  int WriteFlagShapes();
  int WriteCategories(const CCategoryList& categories);

  // Pool readers: every record's value interned in the pool, its id
  // appended to the kind's map. 0.
  int ReadColours(CAttributePool<unsigned long>& pool);
  int ReadPens(CAttributePool<CPenStyle>& pool);
  int ReadNodeTypes(CAttributePool<NODE_TYPE>& pool);
  int ReadUIntValues(CAttributePool<unsigned int>& pool);
  int ReadFonts(CAttributePool<LOGFONTA>& pool);
  int ReadFills(CAttributePool<CFillStyle>& pool);
  int ReadShadowPool(CAttributePool<CShadow>& pool);
  int ReadConnectorShapes(CAttributePool<CConnectorShape>& pool);
  int ReadFlagShapes(CAttributePool<CFlagEventShape>& pool);
  // Replaces the list by the stored categories (the unnamed one first);
  // leaves it alone when the file holds no category chain.
  int ReadCategories(CCategoryList& categories);

  // ---- column map (record type 41, header field 307) ----
  int WriteColumnMap(const CColumnMap& columns);
  int ReadColumnMap(CColumnMap& columns);

  // ---- options record (record type 9, header field 71) ----
  int WriteOptions(const CKvnOptions& options);
  int ReadOptions(CKvnOptions& options);

  // ---- find criterion (record type 19, header field 187) ----
  int WriteFindCriterion(const CCriterion& criterion);
  int ReadFindCriterion(CCriterion& criterion);

  // ---- events (record type 1, header field 21) and their sub-records ----
  int WriteEvents(EVENT_ARRAY& events);
  int ReadEvents(EVENT_ARRAY& events);
  // Field schema (record type 57, header field 611).
  int WriteFieldSchema(const CEventRecordDesc& schema, std::uint32_t& head);
  int ReadFieldSchema(CEventRecordDesc& schema, std::uint32_t head);
  // One event's field values (record type 64). A value whose field the
  // schema lacks is kept under a field added for it, named "Field <id>".
  int WriteFieldValues(const CEventRecord& values, std::uint32_t& head);
  int ReadFieldValues(CEventRecord& values, std::uint32_t head);
  // One event's attachments (record type 20).
  int WriteAttachments(const ARRAY<CAttachment>& attachments, std::uint32_t& head);
  int ReadAttachments(ARRAY<CAttachment>& attachments, std::uint32_t head);
  // One event's graphic event sets of charts 1 and later (record type 42).
  int WriteDisplaySettings(const cEVENT& event, std::uint32_t& head);
  // Read, the event holds a set per record, after the working chart's;
  // matched: the event holds one set per chart already, all shown, and the
  // records give them the shown states that matching the sets read to the
  // charts would leave.
  int ReadDisplaySettings(cEVENT& event, std::uint32_t head, bool matched = false);
  // The graphic events of every event, by chart kind: four chain heads per
  // event (flag, bar, chronology and project events).
  struct GraphicEventHeads {
    std::vector<std::uint32_t> flag, bar, chronology, project;
  };
  int WriteGraphicEvents(EVENT_ARRAY& events, GraphicEventHeads& heads);
  int ReadGraphicEvents(EVENT_ARRAY& events, const GraphicEventHeads& heads);
  // Project events (record type 1027): one record per project chart, in
  // chart order. Reading replaces the list (left alone for head 0 or files
  // before 372).
  int WriteProjectEvents(const std::vector<const CGProjectEvent*>& events, std::uint32_t& head);
  int ReadProjectEvents(std::vector<CGProjectEvent>& events, std::uint32_t head);
  // One event's project events: those of its sets from chart 1 on are
  // written; those read are handed to its project sets in chart order,
  // sets not made yet sharing the looks read from equal records.
  int WriteEventProjectEvents(cEVENT& event, std::uint32_t& head);
  int ReadEventProjectEvents(cEVENT& event, std::uint32_t head, kvn::datafile::ProjectEventLooks& looks);
  // The user dates and durations (record type 1034, chain head in the
  // footer map).
  int WriteEventDateTimes(const EVENT_ARRAY& events);
  // Nothing once the event reader has applied them.
  int ReadEventDateTimes(EVENT_ARRAY& events);

  // ---- themes (record type 44) and their style pools ----
  // Writes the theme's colour pairs and style chains, then the theme record;
  // its offset goes to offset. 0 or the first failing write's status.
  int WriteTheme(const CTheme& theme, std::uint32_t& offset);
  // Fills the theme from the theme record at offset: every stored pool is
  // emptied and read again (the today-line pool stays as it is). Nothing
  // changes for files before 345, offset 0, or a record of another type. 0.
  int ReadTheme(CTheme& theme, std::uint32_t offset);
  // The twelve colour pairs (record type 55), slot i in record i.
  int WriteThemeColours(const std::array<std::int32_t, 12>& colours, const std::array<std::int32_t, 12>& saved,
                        std::uint32_t& head);
  // Reads at most twelve pairs; files before 358 give the second table the
  // first table's values. 0.
  int ReadThemeColours(std::array<std::int32_t, 12>& colours, std::array<std::int32_t, 12>& saved,
                       std::uint32_t head);
  // One record per style of the pool, in pool order, of the record type of
  // the pool's style type; head 0 for an empty pool or a type not stored.
  int WriteStylePool(const CStylePool& pool, std::uint32_t& head);
  // Appends the styles of the chain at head to the pool (equal ones
  // collapse). Files older than the type's first version and head 0 add
  // nothing; the chain ends at a record of another type. 0.
  int ReadStylePool(CStylePool& pool, std::uint32_t head);

  // ---- axes (record type 43) and their breaks (record type 56) ----
  // One record per axis, in list order; head is the first one's offset (0
  // for an empty list).
  int WriteAxes(const std::vector<const CDeviceAxis*>& axes, std::uint32_t& head);
  // Replaces the list by the axes of the chain at head. Files before 342
  // and head 0 give none. 0.
  int ReadAxes(std::vector<std::unique_ptr<CDeviceAxis>>& axes, std::uint32_t head);
  // One record per break span of the axis, in span order; head 0 when it
  // has none.
  int WriteAxisBreaks(const CDeviceAxis& axis, std::uint32_t& head);
  // Removes the axis's breaks, then adds those of the chain at head. 0.
  int ReadAxisBreaks(CDeviceAxis& axis, std::uint32_t head);
  // For files of versions 356 to 366: moves the axis's start to the chart's
  // requested start when they differ, keeping its units and end.
  void AnchorAxisToChartStart(const tagBIGDATETIME& requestedStart, CDeviceAxis& axis);

  // ---- chart objects ----
  // Pictures (record type 14): one record per picture whose node has a
  // fill; head untouched when none is written. 0 or the first failing
  // write's status.
  int WritePictures(const std::vector<const CGImage*>& pictures, std::uint32_t& head);
  // Replaces the list by the pictures of the chain (emptied for head 0).
  // Files before 326 name the picture's file: it is looked for inside the
  // data file's folder only (RelativePaths.h). 0.
  int ReadPictures(std::vector<std::unique_ptr<CGImage>>& pictures, std::uint32_t head);
  // Text boxes (record type 15), one per box in list order.
  int WriteTextBoxes(const std::vector<const CGAnnotation*>& boxes, std::uint32_t& head);
  int ReadTextBoxes(std::vector<std::unique_ptr<CGAnnotation>>& boxes, std::uint32_t head);
  // A chart's text boxes with its title and footer after them, and the two
  // one-entry index lists that say where those two are.
  struct ChartTextHeads {
    std::uint32_t boxes = 0, title = 0, footer = 0;
  };
  int WriteChartTexts(CReportEngine& chart, ChartTextHeads& heads);
  int ReadChartTexts(CReportEngine& chart, const ChartTextHeads& heads);
  // The legend (record type 24) with its items (25) and their swatches (32).
  int WriteLegend(CGLegend& legend, std::uint32_t& head);
  int ReadLegend(CGLegend& legend, std::uint32_t head);
  int WriteLegendItems(const std::vector<const CGLegendItem*>& items, std::uint32_t& head);
  int ReadLegendItems(CGLegend& legend, std::uint32_t head);
  int WriteLegendSwatches(const CGLegendItem& item, std::uint32_t& head);
  int ReadLegendSwatches(CGLegendItem& item, std::uint32_t head);

  // ---- graphic events ----
  // Bar and chronology events (record type 12), one per graphic event.
  int WriteBarEventChain(const std::vector<CGEVENT*>& events, std::uint32_t& head);
  // Replaces the list by the chain's graphic events (left alone for head 0
  // or files before 285).
  int ReadBarEventChain(std::vector<std::unique_ptr<CGEVENT>>& events, std::uint32_t head);
  // Flag events (record type 38) with their connector (37) and two cells
  // (39) each.
  int WriteFlagEvents(const std::vector<CGFlagEvent*>& flags, std::uint32_t& head);
  int ReadFlagEvents(std::vector<std::unique_ptr<CGFlagEvent>>& flags, std::uint32_t head);
  int WriteFlagConnector(const CConnectorProperties& connector, std::uint32_t& head);
  int ReadFlagConnector(CConnectorProperties& connector, std::uint32_t head);
  int WriteFlagCells(const std::vector<const CGFlagCell*>& cells, std::uint32_t& head);
  // The connector and the two cells of a flag event, as the two above
  // write them.
  int WriteFlagConnectorOf(const CGFlagEvent& flag, std::uint32_t& head);
  int WriteFlagCellsOf(const CGFlagEvent& flag, std::uint32_t& head);
  int ReadFlagCells(std::vector<CGFlagCell>& cells, std::uint32_t head);

  // The path of the file being read (empty while writing).
  const std::string& FilePath() const { return m_filePath; }

  // ---- chart stack ----
  int WriteChartStack(CChartStack& stack);
  // Chart records of containers 1 and later (record type 23) and slide
  // records (record type 34); offset 0 when nothing was written.
  int WriteChartRecords(const CChartStack& stack, std::uint32_t& offset);
  int WriteSlideRecords(CChartStack& stack, std::uint32_t& offset);
  int ReadChartStack(CChartStack& stack);
  int ReadChartContainers(CChartStack& stack, std::uint32_t head);
  int ReadChartSlides(CChartStack& stack, std::uint32_t head);
  // The chart engines of one kind, in stack order (written by the chart
  // record writers), and the engines a file holds for each kind, in chain
  // order, handed to the containers of that kind.
  int WriteCharts(int kind, const std::vector<CReportEngine*>& charts);
  int ReadCharts(int kind, std::vector<std::unique_ptr<CReportEngine>>& charts);
  // Chronologies (record type 17): texts, page, format, sort order and the
  // display columns (an index list of property ids).
  int WriteChronologies(const std::vector<CReportEngine*>& charts);
  int ReadChronologies(std::vector<std::unique_ptr<CReportEngine>>& charts);
  // A project chart's table columns (record type 1026), in column order.
  int WriteProjectColumns(const std::vector<GGridColumn>& columns, std::uint32_t& head);
  int ReadProjectColumns(std::vector<GGridColumn>& columns, std::uint32_t head);
  // Per-chart category fills (record type 1032, chain head in the footer
  // map). Files without them give every chart but the chronologies an
  // unset fill per category of the list.
  int WriteCategoryFills(const CChartStack& stack);
  int ReadCategoryFills(CChartStack& stack, const CCategoryList* categories = nullptr);

  // Set from the caller's exchange record before reading: whether readers
  // of files older than version 367 add a chronology, and the second
  // conversion switch the event reader consults for files older than 373.
  bool m_upgradeChronology = true;
  bool m_secondConversion = false;
  // Image paths the fill reader collects while it reads fills.
  std::vector<std::string> m_paths;

  // The id maps of a read: file id -> permanent id, per pooled kind.
  CIDMap<unsigned long> m_colourMap;
  CIDMap<CPenStyle> m_penMap;
  CIDMap<NODE_TYPE> m_nodeTypeMap;
  CIDMap<unsigned int> m_uintMap;
  CIDMap<LOGFONTA> m_fontMap;
  CIDMap<CCategory> m_categoryMap;
  CIDMap<CFillStyle> m_fillMap;
  CIDMap<CShadow> m_shadowMap;
  CIDMap<CConnectorShape> m_connectorShapeMap;
  CIDMap<CFlagEventShape> m_flagShapeMap;

 private:
  // A chain of the footer map is looked for in files above the type's
  // version, or of that version with a subversion other than 0.
  bool HasFooterChain(std::uint32_t typeVersion) const;
  // Releases every id of the ten maps, in member order.
  void ReleaseMaps();
  // Sets the event's dates from its event record, as files without
  // date-time records (or whose date-time records end early) hold them.
  void SetRecordDates(cEVENT& event, const CDataRecord& r, bool datesFollow);
  // The head of the date-time chain; 0 when the file has none.
  std::uint32_t DateTimeChainHead() const;
  // Gives events from the first on the dates of the date-time records, in
  // list order; the number of events given dates.
  int ApplyEventDateTimes(EVENT_ARRAY& events);

  int m_kind;
  std::unique_ptr<CDataPool> m_pool;
  kvn::WorkProgress m_work;
  // While the graphic events of a save are written: the records of shared
  // looks, each filled once.
  std::unique_ptr<kvn::datafile::LookRecordWriteCache> m_lookRecords;
  // The duration texts the event records of a save stored, end to end
  // (where each ends), kept for the date-time records written after them.
  struct SavedDurations {
    const EVENT_ARRAY* events = nullptr;
    std::string texts;
    std::vector<std::uint32_t> ends;
  };
  SavedDurations m_savedDurations;
  std::vector<std::unique_ptr<CDataRecord>> m_working;
  std::vector<CDataRecord*> m_workingByType;  // by record type; several records are looked up per event
  kvn::datafile::SaveNumbering m_numbering;
  // Fields a read added for values of fields its schema lacked.
  int m_addedFields = 0;
  // Reads an event's field-value, attachment and display records where they lie in
  // the read buffer (one per record type, each keeping what it worked out
  // of its type's field order).
  kvn::records::RecordView m_fieldValueView, m_attachmentView, m_displayView;
  // The images an event's part records are written from (field schema,
  // field values, attachments, display settings), made for each save.
  std::array<kvn::datafile::FilledRecordImage, 4> m_partImages;
  // The attachments of the event being read, before they go into the
  // event; kept between events so that a read makes no list of its own.
  std::vector<CAttachment> m_attachmentsRead;
  // The event reader has given the events their date-time records.
  bool m_dateTimesRead = false;
  std::string m_lastError;
  std::string m_filePath;
};

// The characters between the square brackets that follow the first
// occurrence of `name` + "[" in text; empty when there is none or the
// brackets hold nothing.
std::string GetTaggedValue(std::string_view name, std::string_view text);
// The tag's value read as a decimal number the way atoi reads it (leading
// digits; 0 when there are none), kept within 32 bits.
long long GetTaggedNumber(std::string_view name, std::string_view text);
