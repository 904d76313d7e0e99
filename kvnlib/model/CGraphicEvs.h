#pragma once
// The slot an event keeps for one chart: the graphic event of the chart's
// kind (owned) and whether the event is shown in that chart.
//
// The graphic event is made when it is first asked for, not when the set
// is given its kind: a document of 100,000 events in several charts would
// otherwise make (and copy) a large object per event and chart that most
// uses never look at. Until then the set keeps what was done to it (the
// parent event, whether it was cleared) and makes the graphic event as
// those steps would have left it: new, hidden, cleared when it was
// cleared, given the parent. A graphic event not yet made is not dirty.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kvnlib/foundation/ARRAY.h"
#include "kvnlib/base/KvnTypes.h"

class cEVENT;
class cKVNobject;
class CGBaseEvent;
class CGEVENT;
class CGFlagEvent;
class CGProjectEvent;

class CGraphicEvs {
 public:
  // No graphic event, kind 5, not shown.
  CGraphicEvs() = default;
  // What Allocate(kind), SetParent(parent) and SetUseable(shown) leave of
  // a set made so: an event's sets are made many at a time on a read.
  CGraphicEvs(KvnTypes::KVN_REPORT_TYPES kind, cEVENT* parent, EV_USEABLE shown);
  CGraphicEvs(const CGraphicEvs& other);
  // A copy keeps its own parent event and owns its own graphic event.
  const CGraphicEvs& operator=(const CGraphicEvs& other);
  // Takes the other's graphic event (made or not); the other is left
  // without a kind. An event's sets move so when its list of sets grows.
  CGraphicEvs(CGraphicEvs&& other) noexcept;
  CGraphicEvs& operator=(CGraphicEvs&& other) noexcept;
  ~CGraphicEvs();
  // The two sets change contents (graphic events, pending steps, shown
  // state); nothing is made, copied or freed.
  void Swap(CGraphicEvs& other) noexcept;

  // Replaces the graphic event by a new, hidden one of the chart kind (made
  // when first asked for); false (and an empty set) for a kind outside 0..4
  // or one for which no graphic event can be made.
  bool Allocate(KvnTypes::KVN_REPORT_TYPES kind);
  // Deletes the graphic event; the shown state stays.
  bool Unallocate();
  // Not shown; the graphic event is cleared and detached from its event.
  void Clear();

  void SetParent(cEVENT* event);
  cEVENT* GetParent() const;
  KvnTypes::KVN_REPORT_TYPES GetReportType() const { return Kind(); }

  // The graphic event as the class of the set's kind, or null. These are
  // templates so that only callers that include the chart objects' headers
  // (the folders above the model) instantiate the casts.
  template <class Event = CGEVENT>
  Event* BarEv() {
    return As<Event>(IsBar());
  }
  template <class Event = CGEVENT>
  const Event* BarEv() const {
    return As<const Event>(IsBar());
  }
  template <class Event = CGEVENT>
  Event* ChronEv() {
    return As<Event>(IsChron());
  }
  template <class Event = CGEVENT>
  const Event* ChronEv() const {
    return As<const Event>(IsChron());
  }
  template <class Event = CGFlagEvent>
  Event* FlagEv() {
    return As<Event>(IsFlag());
  }
  template <class Event = CGFlagEvent>
  const Event* FlagEv() const {
    return As<const Event>(IsFlag());
  }
  template <class Event = CGProjectEvent>
  Event* PrjEv() {
    return As<Event>(IsProject());
  }
  template <class Event = CGProjectEvent>
  const Event* PrjEv() const {
    return As<const Event>(IsProject());
  }
  const CGBaseEvent* Gev() const { return Made(); }
  CGBaseEvent* Gev() { return Made(); }
  // The graphic event has been made (it is made by the first Gev()).
  bool IsGevMade() const { return m_pGev != nullptr; }
  // The graphic event is not made and would be made new and hidden: only
  // its parent (and a date format) was given; it was neither cleared nor
  // given a look.
  bool IsUntouched() const { return IsPending() && !m_pendingCleared && !m_pendingLook; }
  // Until the graphic event is made, it will be made as a copy of the
  // look (a graphic event of the set's kind that many sets share and no one
  // changes; its parent is not copied). A reader gives every event whose
  // stored look is the same one such object instead of a graphic event
  // each. False, with nothing changed, when the graphic event is made or
  // the set has no kind.
  bool ShareLook(std::shared_ptr<const CGBaseEvent> look);
  // The graphic event is not made and shares a look.
  bool HasSharedLook() const { return m_pGev == nullptr && m_pendingLook != nullptr; }

  // Graphic events standing for sets not yet made, for callers that only
  // look at the stored look of many sets (a save): the shared look, else
  // one per kind and clearing state, made as such a set would make it,
  // without its parent and date format (neither is part of the stored
  // look).
  class StandIns {
   public:
    // The set's own graphic event when made, else the stand-in for it
    // (null when the set has none). A stand-in must not be changed.
    CGBaseEvent* For(const CGraphicEvs& set);

   private:
    std::unique_ptr<CGBaseEvent> m_made[KvnTypes::KVN_RT_VERTICAL_CHART + 1][2];
    // Cleared sets that were given a look, by look.
    std::vector<std::pair<const CGBaseEvent*, std::unique_ptr<CGBaseEvent>>> m_clearedLooks;
  };

  // The date format the graphic event shows its dates in: given to the
  // made one, else kept until it is made.
  void SetDateFormat(const char* format);

  void SetUseable(EV_USEABLE useable) { m_eUseable = useable; }
  const EV_USEABLE& GetUseable() const { return m_eUseable; }

  // The bar's, else the flag's colours; nothing for other kinds.
  void GetColors(ARRAY<unsigned long>& colors);
  int SetColors(const ARRAY<unsigned long>& colors, int index);

  // The bar, flag or chronology graphic event is dirty.
  bool IsAnyDirty() const;

  // Inside the owner's record: kind, whether a graphic event follows, its
  // record, and the shown state. Reading fails when the record announces a
  // graphic event of a kind that has none, and changes nothing unless all
  // of it was read.
  bool jwrite(cKVNobject& owner, JOURNAL_OPERATIONS op);
  bool jread(cKVNobject& owner, JOURNAL_OPERATIONS& op);

 private:
  template <class Event>
  Event* As(bool ofTheKind) const {
    CGBaseEvent* gev = ofTheKind ? Made() : nullptr;
    return gev ? static_cast<Event*>(gev) : nullptr;
  }
  // The graphic event, made now when the set has a kind but none yet; null
  // when the set has none (or memory ran out).
  CGBaseEvent* Made() const;
  // A new graphic event as the pending steps leave it (without the parent
  // and date format when withParent is false).
  std::unique_ptr<CGBaseEvent> MakePending(bool withParent = true) const;
  KvnTypes::KVN_REPORT_TYPES Kind() const { return static_cast<KvnTypes::KVN_REPORT_TYPES>(m_kind); }
  bool IsPending() const { return m_pGev == nullptr && Kind() != KvnTypes::KVN_RT_NONE; }
  bool IsBar() const { return Kind() == KvnTypes::KVN_RT_TIMELINE; }
  bool IsChron() const { return Kind() == KvnTypes::KVN_RT_CHRONOLOGY; }
  bool IsFlag() const {
    return Kind() == KvnTypes::KVN_RT_FLAG_CHART || Kind() == KvnTypes::KVN_RT_VERTICAL_CHART;
  }
  bool IsProject() const { return Kind() == KvnTypes::KVN_RT_PROJECT_CHART; }

  // Made on first use, also through the const accessors: readers hold
  // the model's lock as writers do (checked where it is made).
  mutable CGBaseEvent* m_pGev = nullptr;
  // While the graphic event is not made: its parent.
  cEVENT* m_pendingParent = nullptr;
  // A date format given while not made (one of few texts, kept once for
  // the whole process), or null.
  const std::string* m_pendingDateFormat = nullptr;
  // The look the graphic event will be made as a copy of, or null.
  std::shared_ptr<const CGBaseEvent> m_pendingLook;
  EV_USEABLE m_eUseable = EV_NOT_USEABLE;
  // The chart kind (0..5) in a byte, beside the two marks: an event keeps
  // one set per chart, and a set is 48 bytes so.
  std::uint8_t m_kind = KvnTypes::KVN_RT_NONE;
  // While the graphic event is not made: whether it was cleared since the
  // kind was given, and whether the parent was given after the last
  // clearing.
  bool m_pendingCleared = false;
  bool m_parentAfterClear = false;
};
