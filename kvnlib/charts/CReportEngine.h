#pragma once
// The engine common to the five chart kinds (bar timeline, chronology, flag
// chart, project chart, vertical chart): a journaled object that knows its
// chart kind, the container that holds it (whose slot is the chart's index
// in every event's graphic event sets) and the document's event list. The
// model reaches it through ChartEngine.
#include <cstdint>
#include <map>
#include <string>

#include "kvnlib/foundation/tagBIGDATETIME.h"
#include "kvnlib/base/KvnTypes.h"
#include "kvnlib/model/UseableEvents.h"
#include "kvnlib/base/cKVNobject.h"
#include "kvnlib/model/ChartEngine.h"
#include "kvnlib/styles/CFillStyle.h"

class cEVENT;
class CChartContainer;
class CGBaseEvent;
class CGraphicEvs;
class CKvnOptions;
class EVENT_ARRAY;

class CReportEngine : public ChartEngine {
 public:
  CReportEngine(std::uint16_t journalType, CKvnOptions* options, unsigned int chartKind);
  ~CReportEngine() override = default;

  const char* whoAmI() const override { return "CReportEngine"; }

  // The chart kind: 0 bar timeline, 1 chronology, 2 flag chart, 3 project
  // chart, 4 vertical chart.
  unsigned int GetID() const override { return m_nChartKind; }

  // Assigns another engine of the same kind (through the virtual Copy).
  CReportEngine& operator=(const CReportEngine& other);
  // Copies the other engine's settings; null for a null source.
  virtual CReportEngine* Copy(const CReportEngine* source);
  // Copy from another engine of this class or a class derived from it.
  void Assign(const ChartEngine& other) override;

  // The container that holds the engine (set by the container).
  void SetChartContainer(CChartContainer* container) override { m_pContainer = container; }
  CChartContainer* GetChartContainer() const { return m_pContainer; }
  // The chart's index in the chart stack (0 without a container).
  int GetViewIndex() const;

  // Stores the event list and, when both are set, rebuilds the list of
  // usable events.
  void SetEventArray(EVENT_ARRAY* events, bool reset) override;
  EVENT_ARRAY* GetEventArray() const { return m_pEvents; }
  // Rebuilds the list of events this chart may show: the events of the
  // list shown in this chart within the requested dates (each side only
  // when the user set it), in date order (by start and end for project and
  // vertical charts), backwards when the event order is descending. A flag
  // chart without end-date connectors lets each event's start stand in for
  // its end, and its frame ends at the earliest moment of the requested end.
  virtual void ResetBrosList();
  UseableEvents& GetUseableEvents() { return m_bros; }
  // The number of usable events, and the graphic event of the i-th (null
  // outside the list).
  int BrosLength();
  CGBaseEvent* GetBros(int i);

  // The dates the user asked the chart to show; each applies only while its
  // flag is set.
  const tagBIGDATETIME& GetReqStartDate() const { return m_reqStart; }
  void SetReqStartDate(const tagBIGDATETIME& date) { m_reqStart = date; }
  const tagBIGDATETIME& GetReqEndDate() const { return m_reqEnd; }
  void SetReqEndDate(const tagBIGDATETIME& date) { m_reqEnd = date; }
  bool IsUserStartDate() const { return m_bUserStartDate; }
  void SetUserStartDate(bool set) { m_bUserStartDate = set; }
  bool IsUserEndDate() const { return m_bUserEndDate; }
  void SetUserEndDate(bool set) { m_bUserEndDate = set; }
  // The events run from the latest date to the earliest.
  virtual bool IsDescendingEventOrder() const { return m_bDescendingOrder; }
  void SetDescendingEventOrder(bool descending) { m_bDescendingOrder = descending; }

  // The number of events of the event list, and the graphic event of the
  // i-th one in this chart (null when it has none).
  int GevLength() const;
  CGBaseEvent* Gev(int i) const;
  // The event's graphic event set of this chart, or null.
  CGraphicEvs* GraphicEvents(cEVENT& event) const;
  // Whether the event is shown on this chart; SetUseable returns the
  // previous value.
  EV_USEABLE GetUseable(const cEVENT& event) const override;
  EV_USEABLE SetUseable(cEVENT& event, EV_USEABLE useable) override;

  // Marks every graphic event of the list changed, so that the next
  // journal image carries them all; ClearDirty clears those marks.
  void SetAllDirty() override;
  void ClearDirty() override;

  CKvnOptions* GetOptions() const { return m_pOptions; }

  // The fills with which the chart draws the events of each category, by
  // category name.
  const CFillStyle* FindCategoryFill(const std::string& name) const override;
  // The fill under the name, a new one without fill when there was none.
  CFillStyle& MakeCategoryFill(const std::string& name) override;
  bool RemoveCategoryFill(const std::string& name) override;
  const std::map<std::string, CFillStyle>& CategoryFills() const { return m_categoryFills; }

  // The engine's record: requested dates and their flags, then the
  // category fills (count, then name and fill per entry in name order).
  // Reading changes nothing unless the whole record was read.
  bool jwrite(JOURNAL_OPERATIONS op) override;
  bool jread(JOURNAL_OPERATIONS& op) override;
  // The payload alone, inside a record the caller opened. An engine kind
  // with settings of its own writes them before the base payload and
  // reads them into temporaries, taking them only when the base payload
  // was read too.
  virtual bool SubJournalWrite(JOURNAL_OPERATIONS op);
  virtual bool SubJournalRead(JOURNAL_OPERATIONS op);

 protected:
  CReportEngine(const CReportEngine& other);

 private:
  CChartContainer* m_pContainer = nullptr;
  unsigned int m_nChartKind;
  EVENT_ARRAY* m_pEvents = nullptr;
  CKvnOptions* m_pOptions = nullptr;
  std::map<std::string, CFillStyle> m_categoryFills;
  UseableEvents m_bros;
  tagBIGDATETIME m_reqStart;
  tagBIGDATETIME m_reqEnd;
  bool m_bUserStartDate = false;
  bool m_bUserEndDate = false;
  bool m_bDescendingOrder = false;
};
