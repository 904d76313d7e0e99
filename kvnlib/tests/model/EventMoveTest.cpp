// Events that move into a list, and graphic events made when first asked
// for, give the same lists and the same graphic events as copying and
// making them at once did.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JournalFixture.h"
#include "kvnlib/model/CGraphicEvs.h"
#include "kvnlib/model/EVENT_ARRAY.h"
#include "kvnlib/objects/CGEVENT.h"

namespace {

using Kind = KvnTypes::KVN_REPORT_TYPES;

const Kind kKinds[] = {KvnTypes::KVN_RT_TIMELINE, KvnTypes::KVN_RT_CHRONOLOGY, KvnTypes::KVN_RT_FLAG_CHART,
                       KvnTypes::KVN_RT_PROJECT_CHART, KvnTypes::KVN_RT_VERTICAL_CHART};

// What can be seen of a graphic event from its set.
std::string Describe(CGraphicEvs& set) {
  std::string out = "kind " + std::to_string(set.GetReportType()) + " shown " + std::to_string(set.GetUseable());
  const CGBaseEvent* gev = set.Gev();
  if (gev == nullptr) return out + " none";
  out += std::string(" visible ") + (gev->isVisible() ? "1" : "0") + " dirty " + (gev->IsDirty() ? "1" : "0") +
         " arrange " + (gev->CanAutoArrange() ? "1" : "0");
  ARRAY<unsigned long> colors;
  set.GetColors(colors);
  for (int i = 0; i < colors.Length(); ++i) out += " " + std::to_string(colors[i]);
  return out;
}

class LateGraphicEvents : public JournalTest {};

// Made late, a graphic event is the one the same steps made at once gave.
TEST_F(LateGraphicEvents, AreTheOnesMadeAtOnce) {
  cEVENT parent(nullptr);
  for (Kind kind : kKinds) {
    for (bool cleared : {false, true}) {
      CGraphicEvs late, early;
      ASSERT_TRUE(late.Allocate(kind));
      ASSERT_TRUE(early.Allocate(kind));
      ASSERT_NE(early.Gev(), nullptr);  // made now
      for (CGraphicEvs* set : {&late, &early}) {
        set->SetParent(&parent);
        if (cleared) set->Clear();
      }
      EXPECT_FALSE(late.IsGevMade()) << kind;
      EXPECT_FALSE(late.IsAnyDirty()) << kind;
      EXPECT_EQ(late.GetParent(), early.GetParent()) << kind << (cleared ? " cleared" : "");
      EXPECT_EQ(Describe(late), Describe(early)) << kind << (cleared ? " cleared" : "");
      EXPECT_TRUE(late.IsGevMade());
      EXPECT_EQ(late.Gev()->GetEvent(), early.Gev()->GetEvent()) << kind;
      EXPECT_EQ(late.IsAnyDirty(), early.IsAnyDirty()) << kind;

      // A copy of a set whose graphic event is not made yet.
      CGraphicEvs pending;
      pending.Allocate(kind);
      if (cleared) pending.Clear();
      CGraphicEvs copy(pending);
      EXPECT_FALSE(copy.IsGevMade());
      EXPECT_EQ(Describe(copy), Describe(early)) << kind;
    }
  }
}

TEST_F(LateGraphicEvents, AreJournaledAsMadeAndReadBack) {
  class Owner : public cKVNobject {
   public:
    Owner() : cKVNobject(2, true) {}
    bool jwrite(JOURNAL_OPERATIONS op) override {
      if (!startWrite(op, 0xFFFF)) return false;
      if (!set.jwrite(*this, op)) {
        abandonWrite();
        return false;
      }
      return endWrite();
    }
    bool jread(JOURNAL_OPERATIONS& op) override { return set.jread(*this, op) && endRead(); }
    CGraphicEvs set;
  };
  for (Kind kind : kKinds) {
    Owner early, late;
    early.set.Allocate(kind);
    early.set.Gev();
    late.set.Allocate(kind);
    early.jstartTransaction();
    const std::size_t before = Bytes().size();
    ASSERT_TRUE(early.jwrite(JOURNAL_OPERATIONS::ChangeAfter));
    const std::size_t between = Bytes().size();
    ASSERT_TRUE(late.jwrite(JOURNAL_OPERATIONS::ChangeAfter));
    EXPECT_FALSE(late.set.IsGevMade());  // written without being kept
    // Both records hold a graphic event of the same size.
    EXPECT_EQ(Bytes().size() - between, between - before) << kind;

    // Read back (the last record: the late one) into a set of another kind.
    Owner reader;
    reader.set.Allocate(kind == KvnTypes::KVN_RT_TIMELINE ? KvnTypes::KVN_RT_FLAG_CHART : KvnTypes::KVN_RT_TIMELINE);
    ASSERT_TRUE(reader.rewind());
    JOURNAL_OPERATIONS op;
    std::uint16_t type;
    ASSERT_TRUE(reader.startRead(op, type));
    ASSERT_TRUE(reader.jread(op));
    EXPECT_EQ(reader.set.GetReportType(), kind);
    ASSERT_TRUE(reader.set.IsGevMade());
    EXPECT_FALSE(reader.set.Gev()->isVisible());
    EXPECT_EQ(Describe(reader.set), Describe(early.set)) << kind;
  }
}

// A list of two charts (bar and flag) and the default fields, with events
// of every shape: dates of several precisions, texts in every field,
// attachments, state and highlight.
class MovedEvents : public JournalTest {
 protected:
  static void Prepare(EVENT_ARRAY& list) {
    list.Charts().Add(KvnTypes::KVN_RT_TIMELINE, -1);
    list.Charts().Add(KvnTypes::KVN_RT_FLAG_CHART, -1);
    list.Categories().Init();
  }
  static void Fill(EVENT_ARRAY& source, int n) {
    source.Schema().Add(CEventFieldDesc("Cost", 300));  // a field the destination lacks
    for (int i = 0; i < n; ++i) {
      cEVENT event(&source.Schema());
      FillEvent(event, i);
      source.Insert(event, -1);
    }
  }
  static void FillEvent(cEVENT& event, int i) {
    event.Set(4, ("Event " + std::to_string(i)).c_str());
    event.Set(14, (std::to_string(1 + i % 28) + " Mar " + std::to_string(1500 + i)).c_str());
    if (i % 3) event.Set(15, (std::to_string(1700 + i) + (i % 2 ? " BC" : "")).c_str());
    event.Set(9, i % 4 ? "War" : "Art");
    event.Set(6, std::string(40 + i, 'n').c_str());  // beyond the short-text buffer
    event.Fields().SetValue(300, std::to_string(i * 7).c_str());
    event.SetState(i % 2 ? cEVENT::kStateImported : cEVENT::kStateSelected);
    event.SetHighlight(static_cast<COLORREF>(i));
    if (i % 5 == 0) {
      CAttachment a;
      a.SetPath(("/docs/e" + std::to_string(i) + ".pdf").c_str());
      event.Attachments().Insert(a, -1);
    }
  }
  static std::string Describe(const EVENT_ARRAY& list) {
    std::string out;
    for (int i = 0; i < list.Categories().Length(); ++i) out += "[" + list.Categories()[i].GetName() + "]";
    out += "\n";
    for (int i = 0; i < list.Length(); ++i) {
      const cEVENT& e = list[i];
      out += std::to_string(i) + " state " + std::to_string(e.GetState()) + " highlight " +
             std::to_string(e.GetHighlight()) + " duration " + e.duration().Format(true) + " start " +
             std::to_string(e.start_date().date.year) + " end " + std::to_string(e.end_date().date.year) +
             " schema " + (e.GetEventRecordDesc() == &list.Schema() ? "own" : "other");
      for (const CEventFieldValue& v : e.Fields()) out += " " + std::to_string(v.Uid()) + "=" + std::string(v.Value());
      for (int a = 0; a < e.Attachments().Length(); ++a) out += " @" + e.Attachments()[a].Path();
      for (int s = 0; s < e.GraphicEventSetCount(); ++s) {
        const CGraphicEvs* set = e.GetGraphicEventSet(s);
        out += " set " + std::to_string(set->GetReportType()) + ":" + std::to_string(set->GetUseable()) +
               (set->GetParent() == &e ? "" : " (not its event)");
      }
      out += "\n";
    }
    return out;
  }
};

TEST_F(MovedEvents, GiveTheListsThatCopyingGave) {
  EVENT_ARRAY source;
  Fill(source, 40);
  EVENT_ARRAY expected;
  Prepare(expected);
  for (const cEVENT& event : source) expected.Insert(event, -1);
  const std::string want = Describe(expected);

  struct Way {
    const char* name;
    bool startFilled;  // the destination already holds the first event
    bool wholeList;    // TakeEvents rather than one Insert per event
  };
  for (const Way& way : {Way{"one by one", false, false}, Way{"whole list into an empty one", false, true},
                         Way{"whole list behind an event", true, true}}) {
    EVENT_ARRAY moved;
    Prepare(moved);
    EVENT_ARRAY taken;
    Fill(taken, 40);
    int from = 0;
    if (way.startFilled) {
      moved.Insert(std::move(taken[0]), -1);
      from = 1;
    }
    if (way.wholeList) {
      if (from == 1) taken.Remove(0);
      moved.TakeEvents(taken);
      EXPECT_EQ(taken.Length(), 0) << way.name;
    } else {
      for (int i = from; i < taken.Length(); ++i) moved.Insert(std::move(taken[i]), -1);
    }
    EXPECT_EQ(Describe(moved), want) << way.name;
  }
}

TEST_F(MovedEvents, FilledInPlaceGiveTheListsThatCopyingGave) {
  EVENT_ARRAY source;
  Fill(source, 40);
  EVENT_ARRAY expected;
  Prepare(expected);
  for (const cEVENT& event : source) expected.Insert(event, -1);

  EVENT_ARRAY filled;
  Prepare(filled);
  for (int i = 0; i < 40; ++i) {
    // Every third place is first filled with another event and dropped:
    // the storage it leaves serves the next one, which must not keep any
    // of it.
    if (i % 3 == 0) {
      cEVENT* dropped = filled.BeginAppend();
      ASSERT_NE(dropped, nullptr);
      FillEvent(*dropped, 1000 + i);
      dropped->Set(15, "3 May 2001");
      filled.DropAppended();
      ASSERT_EQ(filled.Length(), i);
    }
    cEVENT* event = filled.BeginAppend();
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->GraphicEventSetCount(), 0);
    EXPECT_EQ(event->GetEventRecordDesc(), &filled.Schema());
    FillEvent(*event, i);
    EXPECT_EQ(filled.EndAppend(), i);
  }
  EXPECT_EQ(Describe(filled), Describe(expected));

  // A list that sorts places an event by its contents: nothing to fill.
  filled.SetCompareFunction([](const void*, const void*) { return 0; });
  EXPECT_EQ(filled.BeginAppend(), nullptr);
  EXPECT_EQ(filled.Length(), 40);
}

TEST_F(MovedEvents, LeaveTheEventEmptyForTheNextOne) {
  EVENT_ARRAY list;
  Prepare(list);
  cEVENT work(&list.Schema());
  for (int i = 0; i < 3; ++i) {
    work.Set(4, ("Row " + std::to_string(i)).c_str());
    work.Set(14, "1 Jan 1900");
    CAttachment a;
    a.SetPath("/a.txt");
    work.Attachments().Insert(a, -1);
    ASSERT_EQ(list.InsertInPlace(std::move(work)), i);
    EXPECT_EQ(work.Get(4), "");
    EXPECT_EQ(work.Attachments().Length(), 0);
    EXPECT_EQ(work.GetEventRecordDesc(), &list.Schema());
  }
  EXPECT_EQ(list[2].Get(4), "Row 2");
  EXPECT_EQ(list[1].Attachments().Length(), 1);
  EXPECT_EQ(list[0].user_start_date().GetLow().year, 1900);
}

}  // namespace
