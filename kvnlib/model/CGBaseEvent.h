#pragma once
// The common base of the graphic events of one event in one chart (bar,
// flag and project events): the link to the event, the caption settings,
// the milestone flag, the attachment icon row and the vertical layout
// order, and the part of the journal image that all kinds share.
#include <cstdint>
#include <string>
#include <vector>

#include "kvnlib/foundation/ARRAY.h"
#include "kvnlib/foundation/CDateTimeDelta.h"
#include "kvnlib/foundation/CFuzzyDateTime.h"
#include "kvnlib/foundation/DateUnits.h"
#include "kvnlib/foundation/tagBIGDATETIME.h"
#include "kvnlib/model/CCategory.h"
#include "kvnlib/model/CChartObject.h"
#include "kvnlib/model/CGDocList.h"
#include "kvnlib/model/FieldPart.h"
#include "kvnlib/model/SharedText.h"

class cEVENT;
class CCaption;
class CDeviceText;

class CGBaseEvent : public CChartObject {
 public:
  ~CGBaseEvent() override = default;

  cEVENT* GetEvent() const { return m_pEvent; }
  virtual void SetParent(cEVENT* event) { m_pEvent = event; }

  // Read through to the attached event (one must be attached).
  const tagBIGDATETIME& GetStartDate() const;
  const tagBIGDATETIME& GetEndDate() const;
  const CFuzzyDateTime& GetUserStartDate() const;
  const CFuzzyDateTime& GetUserEndDate() const;
  const CDateTimeDelta& GetDuration() const;
  CCategory GetCategory() const;
  std::int64_t GetID() const;
  bool HasID() const;

  // Shows one icon per kind of the event's attachments (none for a kind
  // not known); without an event the row is only cleared.
  void LoadEventAttachmentIcons();
  // Hides every icon.
  void UnloadEventAttachmentIcons();

  // Edits a caption's list of field parts, in the order of their keys (the
  // id field first, then title, start, end, duration, category, place,
  // notes, source, then every other field): mode 1 adds the part when its
  // field is not there yet, 0 removes it, -1 toggles it. Parts of equal key
  // keep their order; a new one goes behind them.
  virtual void ChangeCaption(const FieldPart& part, std::vector<FieldPart>& parts, int mode) const;
  // The order key of a part's field.
  int CaptionOrderKey(std::uint32_t field) const;

  // Detaches the event and clears the attachment icons.
  void Clear() override;

  // An event is attached and its duration is zero in every unit.
  virtual bool CanBeMilestone() const;
  virtual bool IsMilestone() const { return m_bMilestone; }
  virtual void Show(bool show) = 0;
  virtual bool CanAutoArrange() const = 0;
  virtual void SetAutoArrange(bool on) = 0;
  // The head fill (the fill that shows the event's category).
  virtual void SetHeadFill(const CFillStyle* fill) = 0;
  virtual const CFillStyle* GetHeadFill() const = 0;
  // The captions: built afresh from the event's fields with the caption
  // settings; their formatters, their field parts and the texts that show
  // them (kinds whose captions live elsewhere answer none).
  virtual void BuildCaptions() = 0;
  virtual ARRAY<CCaption*> GetCaptions() = 0;
  virtual std::vector<FieldPart> GetCaptionParts() const = 0;
  virtual ARRAY<CDeviceText*> GetTextCells() = 0;
  // The part lists of a head and a body caption, for kinds that have both;
  // the others keep none.
  virtual void SetHeadCaption(std::vector<FieldPart>) {}
  virtual const std::vector<FieldPart>& GetHeadCaption() const { return NoParts(); }
  virtual void SetBodyCaption(std::vector<FieldPart>) {}
  virtual const std::vector<FieldPart>& GetBodyCaption() const { return NoParts(); }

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
  const tagBIGDATETIME& GetReferenceDate() const { return m_refDate; }
  DATETIME_UNIT_TYPES GetRelativeUnit() const { return m_relUnit; }
  void SetMilitaryTimeMode(bool on, DATETIME_UNIT_TYPES finest);
  bool GetMilitaryTimeMode() const { return m_b24Hour; }
  DATETIME_UNIT_TYPES GetFinestUnit() const { return m_finestUnit; }
  const std::string& GetDateFormat() const { return m_dateFormat.str(); }
  void SetDateFormat(const char* format) { m_dateFormat.Set(format ? format : ""); }
  // The same template as the other text, held once for both.
  void SetDateFormat(const SharedText& format) { m_dateFormat.Share(format); }
  const SharedText& DateFormatText() const { return m_dateFormat; }

 protected:
  static const std::vector<FieldPart>& NoParts();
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
  // Every graphic event starts with one template, held once for all.
  static const SharedText& DefaultDateFormat();
  SharedText m_dateFormat = DefaultDateFormat();
};
