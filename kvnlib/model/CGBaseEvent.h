#pragma once
// The common base of the graphic events of one event in one chart (bar,
// flag and project events): the link to the event, the caption settings,
// the milestone flag, the attachment icon row and the vertical layout
// order, and the part of the journal image that all kinds share.
#include <cstdint>
#include <string>

#include "kvnlib/foundation/ARRAY.h"
#include "kvnlib/foundation/DateUnits.h"
#include "kvnlib/foundation/tagBIGDATETIME.h"
#include "kvnlib/model/CChartObject.h"
#include "kvnlib/model/CGDocList.h"

class cEVENT;

class CGBaseEvent : public CChartObject {
 public:
  ~CGBaseEvent() override = default;

  cEVENT* GetEvent() const { return m_pEvent; }
  virtual void SetParent(cEVENT* event) { m_pEvent = event; }

  // Detaches the event and clears the attachment icons.
  void Clear() override;

  // An event is attached and its duration is zero in every unit.
  virtual bool CanBeMilestone() const;
  virtual bool IsMilestone() const { return m_bMilestone; }
  virtual void Show(bool show) = 0;
  virtual bool CanAutoArrange() const = 0;
  virtual void SetAutoArrange(bool on) = 0;
  // Copies the other's content when it is of the same kind and returns this
  // object; null (nothing changed) otherwise. The event is not copied.
  virtual const CGBaseEvent* Copy(const CGBaseEvent* other);
  // The colours the user may set on the graphic event, appended in a fixed
  // order, and taken back from the list from the index on (returning the
  // index after the last one taken). Kinds without colours add and take
  // none.
  virtual void GetColors(ARRAY<unsigned long>&) const {}
  virtual int SetColors(const ARRAY<unsigned long>&, int index) { return index; }
  virtual void SetVerticalLayoutOrder(int order) { m_nVerticalOrder = order; }
  int GetVerticalLayoutOrder() const { return m_nVerticalOrder; }

  CGDocList& gattachments() { return m_docList; }
  const CGDocList& gattachments() const { return m_docList; }

  // Only when switched on are the reference date and unit stored.
  void SetRelativeDateMode(bool on, const tagBIGDATETIME& reference, DATETIME_UNIT_TYPES unit);
  bool GetRelativeDateMode() const { return m_bRelative; }
  void SetMilitaryTimeMode(bool on, DATETIME_UNIT_TYPES finest);
  bool GetMilitaryTimeMode() const { return m_b24Hour; }
  DATETIME_UNIT_TYPES GetFinestUnit() const { return m_finestUnit; }
  const std::string& GetDateFormat() const { return m_strDateFormat; }
  void SetDateFormat(const char* format) { m_strDateFormat = format ? format : ""; }

 protected:
  explicit CGBaseEvent(std::uint16_t type);
  CGBaseEvent(const CGBaseEvent& other);
  CGBaseEvent& operator=(const CGBaseEvent& other);

  void SetMilestone(bool on) { m_bMilestone = on; }

  // The shared part of the journal image, inside the derived class's record:
  // 24-hour flag, finest caption unit, milestone flag, then the icon row's
  // own record. Reading changes nothing unless all of it was read.
  bool jwriteBasePart(JOURNAL_OPERATIONS op);
  bool jreadBasePart(JOURNAL_OPERATIONS op);

 private:
  cEVENT* m_pEvent = nullptr;
  std::int32_t m_nVerticalOrder = 0;
  CGDocList m_docList;
  bool m_bRelative = false;
  tagBIGDATETIME m_refDate;
  DATETIME_UNIT_TYPES m_relUnit = DTU_NONE;
  bool m_b24Hour = false;
  DATETIME_UNIT_TYPES m_finestUnit = DTU_NONE;
  bool m_bMilestone = false;
  std::string m_strDateFormat = "%b( )%d( )%Y( )%e( )%#I(:)%M(:)%S( )%p";
};
