#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "JournalFixture.h"
#include "kvnlib/model/CGraphicEvs.h"
#include "kvnlib/model/cEVENT.h"
#include "kvnlib/objects/CGEVENT.h"
#include "kvnlib/objects/CGFlagEvent.h"
#include "kvnlib/objects/CGProjectEvent.h"

namespace {

using Kind = KvnTypes::KVN_REPORT_TYPES;

TEST(GraphicEvs, EachKindHasItsAccessor) {
  struct Case {
    Kind kind;
    bool bar, chron, flag, project;
  };
  const Case cases[] = {
      {KvnTypes::KVN_RT_TIMELINE, true, false, false, false},
      {KvnTypes::KVN_RT_CHRONOLOGY, false, true, false, false},
      {KvnTypes::KVN_RT_FLAG_CHART, false, false, true, false},
      {KvnTypes::KVN_RT_PROJECT_CHART, false, false, false, true},
      {KvnTypes::KVN_RT_VERTICAL_CHART, false, false, true, false},
  };
  for (const Case& c : cases) {
    CGraphicEvs set;
    ASSERT_TRUE(set.Allocate(c.kind)) << c.kind;
    EXPECT_EQ(set.BarEv() != nullptr, c.bar) << c.kind;
    EXPECT_EQ(set.ChronEv() != nullptr, c.chron) << c.kind;
    EXPECT_EQ(set.FlagEv() != nullptr, c.flag) << c.kind;
    EXPECT_EQ(set.PrjEv() != nullptr, c.project) << c.kind;
    ASSERT_NE(set.Gev(), nullptr);
    EXPECT_FALSE(set.Gev()->isVisible());  // a new graphic event is hidden
    EXPECT_EQ(set.GetUseable(), EV_NOT_USEABLE);
  }
}

TEST(GraphicEvs, KindsOutsideTheChartsLeaveTheSetEmpty) {
  for (int kind : {-1, 5, 7}) {
    CGraphicEvs set;
    set.Allocate(KvnTypes::KVN_RT_TIMELINE);
    EXPECT_FALSE(set.Allocate(static_cast<Kind>(kind)));
    EXPECT_EQ(set.Gev(), nullptr);
    EXPECT_EQ(set.GetReportType(), KvnTypes::KVN_RT_NONE);
  }
}

// A set made of a kind, parent and shown state is the one that giving an
// empty set those leaves, for every kind (those outside the charts too).
TEST(GraphicEvs, MadeWithAKindIsAllocatedThenGivenParentAndState) {
  cEVENT parent(nullptr);
  for (int kind : {-1, 0, 1, 2, 3, 4, 5, 7}) {
    for (EV_USEABLE shown : {EV_IS_USEABLE, EV_NOT_USEABLE}) {
      SCOPED_TRACE(std::to_string(kind) + " " + std::to_string(shown));
      CGraphicEvs made(static_cast<Kind>(kind), &parent, shown), given;
      given.Allocate(static_cast<Kind>(kind));
      given.SetParent(&parent);
      given.SetUseable(shown);
      EXPECT_EQ(made.GetReportType(), given.GetReportType());
      EXPECT_EQ(made.GetUseable(), shown);
      EXPECT_EQ(made.IsUntouched(), given.IsUntouched());
      EXPECT_EQ(made.GetParent(), given.GetParent());
      EXPECT_EQ(made.IsGevMade(), false);
      // Made, both graphic events are new, hidden and know the parent.
      ASSERT_EQ(made.Gev() != nullptr, given.Gev() != nullptr);
      if (made.Gev() == nullptr) continue;
      EXPECT_EQ(made.Gev()->GetEvent(), &parent);
      EXPECT_EQ(made.Gev()->GetEvent(), given.Gev()->GetEvent());
      EXPECT_EQ(made.Gev()->isVisible(), given.Gev()->isVisible());
    }
  }
}

TEST(GraphicEvs, AssigningAnEmptySetEmptiesButCopiesTheShownState) {
  CGraphicEvs full, empty;
  full.Allocate(KvnTypes::KVN_RT_FLAG_CHART);
  empty.SetUseable(EV_IS_USEABLE);
  full = empty;
  EXPECT_EQ(full.Gev(), nullptr);
  EXPECT_EQ(full.GetReportType(), KvnTypes::KVN_RT_NONE);
  EXPECT_EQ(full.GetUseable(), EV_IS_USEABLE);
}

TEST(GraphicEvs, ACopyOwnsItsOwnGraphicEvent) {
  CGraphicEvs a;
  a.Allocate(KvnTypes::KVN_RT_TIMELINE);
  a.BarEv()->Caption().SetColor(0x123456);
  CGraphicEvs b(a);
  ASSERT_NE(b.BarEv(), nullptr);
  EXPECT_NE(b.BarEv(), a.BarEv());
  EXPECT_EQ(b.BarEv()->Caption().GetColor(), 0x123456u);
}

// A save looks at every set through stand-ins: a set not yet made shares
// one per kind and clearing state and stays unmade; a made set answers
// its own graphic event.
// An event's sets lie side by side and move when a set is added before
// them or the list grows: each keeps its graphic event (made or not), its
// parent and its shown state.
TEST(GraphicEvs, SetsKeepTheirGraphicEventsWhenTheEventsSetsMove) {
  CEventRecordDesc schema;
  cEVENT event(&schema);
  event.SetUseable(event.AddGraphicEventSet(KvnTypes::KVN_RT_TIMELINE, -1), EV_IS_USEABLE);
  event.AddGraphicEventSet(KvnTypes::KVN_RT_FLAG_CHART, -1);
  const CGBaseEvent* made = event.GetGraphicEventSet(0)->Gev();
  ASSERT_NE(made, nullptr);
  // More sets than the first block holds, each added in front.
  for (int i = 0; i < 6; ++i) ASSERT_EQ(event.AddGraphicEventSet(KvnTypes::KVN_RT_PROJECT_CHART, 0), 0);
  ASSERT_EQ(event.GraphicEventSetCount(), 8);
  const CGraphicEvs* bar = event.GetGraphicEventSet(6);
  const CGraphicEvs* flag = event.GetGraphicEventSet(7);
  EXPECT_EQ(bar->GetReportType(), KvnTypes::KVN_RT_TIMELINE);
  EXPECT_EQ(bar->Gev(), made);
  EXPECT_EQ(bar->GetParent(), &event);
  EXPECT_EQ(bar->GetUseable(), EV_IS_USEABLE);
  EXPECT_EQ(flag->GetReportType(), KvnTypes::KVN_RT_FLAG_CHART);
  EXPECT_FALSE(flag->IsGevMade());
  EXPECT_EQ(flag->GetParent(), &event);
  // Removing sets in front moves the rest back.
  for (int i = 0; i < 6; ++i) ASSERT_EQ(event.RemoveGraphicEventSet(0), 0);
  EXPECT_EQ(event.GetGraphicEventSet(0)->Gev(), made);
  EXPECT_EQ(event.GetGraphicEventSet(1)->GetParent(), &event);
  EXPECT_EQ(event.RemoveGraphicEventSet(2), -1);

  // A moved-from set has no kind and no graphic event.
  CGraphicEvs from;
  from.Allocate(KvnTypes::KVN_RT_FLAG_CHART);
  const CGBaseEvent* gev = from.Gev();
  CGraphicEvs to(std::move(from));
  EXPECT_EQ(to.Gev(), gev);
  EXPECT_EQ(from.GetReportType(), KvnTypes::KVN_RT_NONE);  // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(from.Gev(), nullptr);                           // NOLINT(bugprone-use-after-move)
}

TEST(GraphicEvs, StandInsLookAtUnmadeSetsWithoutMakingThem) {
  const Kind kinds[] = {KvnTypes::KVN_RT_TIMELINE, KvnTypes::KVN_RT_CHRONOLOGY, KvnTypes::KVN_RT_FLAG_CHART,
                        KvnTypes::KVN_RT_PROJECT_CHART, KvnTypes::KVN_RT_VERTICAL_CHART};
  CGraphicEvs::StandIns standIns;
  CEventRecordDesc schema;
  cEVENT event(&schema);
  cEVENT* const parent = &event;
  for (Kind kind : kinds) {
    SCOPED_TRACE(kind);
    CGraphicEvs a, b, cleared, made;
    for (CGraphicEvs* set : {&a, &b, &cleared, &made}) set->Allocate(kind);
    a.SetParent(parent);
    cleared.Clear();
    made.Gev()->Show(true);
    CGBaseEvent* look = standIns.For(a);
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(standIns.For(b), look);
    EXPECT_FALSE(a.IsGevMade());
    EXPECT_FALSE(b.IsGevMade());
    EXPECT_EQ(look->GetEvent(), nullptr);  // the stand-in has no parent
    EXPECT_FALSE(look->isVisible());       // as a new graphic event
    EXPECT_NE(standIns.For(cleared), look);
    EXPECT_FALSE(cleared.IsGevMade());
    EXPECT_EQ(standIns.For(made), made.Gev());
  }
  CGraphicEvs none;
  EXPECT_EQ(standIns.For(none), nullptr);
}

// Whether a set would be made as a new graphic event: given a kind and a
// parent only, not cleared, not made.
TEST(GraphicEvs, UntouchedSets) {
  struct Case {
    const char* name;
    void (*steps)(CGraphicEvs&);
    bool untouched;
  };
  const Case cases[] = {
      {"new", [](CGraphicEvs&) {}, true},
      {"parent given", [](CGraphicEvs& s) { s.SetParent(nullptr); }, true},
      {"date format given", [](CGraphicEvs& s) { s.SetDateFormat("%Y"); }, true},
      {"cleared", [](CGraphicEvs& s) { s.Clear(); }, false},
      {"made", [](CGraphicEvs& s) { s.Gev(); }, false},
      {"emptied", [](CGraphicEvs& s) { s.Unallocate(); }, false},
  };
  for (const Case& c : cases) {
    CGraphicEvs set;
    set.Allocate(KvnTypes::KVN_RT_FLAG_CHART);
    c.steps(set);
    EXPECT_EQ(set.IsUntouched(), c.untouched) << c.name;
  }
}

// A date format given before the graphic event is made reaches it when it
// is made, also through a copy; one given after goes straight to it.
TEST(GraphicEvs, ADateFormatWaitsForTheGraphicEvent) {
  CGraphicEvs set;
  set.Allocate(KvnTypes::KVN_RT_TIMELINE);
  const std::string standard = set.Gev()->GetDateFormat();
  set.Allocate(KvnTypes::KVN_RT_TIMELINE);
  set.SetDateFormat("%d.%m.%Y");
  EXPECT_FALSE(set.IsGevMade());
  CGraphicEvs copy;
  copy = set;
  ASSERT_NE(set.Gev(), nullptr);
  EXPECT_EQ(set.Gev()->GetDateFormat(), "%d.%m.%Y");
  ASSERT_NE(copy.Gev(), nullptr);
  EXPECT_EQ(copy.Gev()->GetDateFormat(), "%d.%m.%Y");
  set.SetDateFormat("%Y");
  EXPECT_EQ(set.Gev()->GetDateFormat(), "%Y");
  // A new kind starts from the standard format again.
  set.Allocate(KvnTypes::KVN_RT_TIMELINE);
  EXPECT_EQ(set.Gev()->GetDateFormat(), standard);
}

TEST(GraphicEvs, ColoursGoThroughBarAndFlagOnly) {
  ARRAY<unsigned long> colors;
  for (unsigned long c : {1ul, 2ul, 3ul, 4ul, 5ul, 6ul, 7ul}) colors.Insert(c, -1);
  CGraphicEvs project;
  project.Allocate(KvnTypes::KVN_RT_PROJECT_CHART);
  EXPECT_EQ(project.SetColors(colors, 2), 2);
  CGraphicEvs bar;
  bar.Allocate(KvnTypes::KVN_RT_TIMELINE);
  EXPECT_EQ(bar.SetColors(colors, 0), 4);  // caption, then the node's outline and two fill colours
  ARRAY<unsigned long> out;
  bar.GetColors(out);
  ASSERT_EQ(out.Length(), 4);
  EXPECT_EQ(out[0], 1u);
  EXPECT_EQ(out[2], 3u);
  EXPECT_EQ(out[3], 4u);
}

class GraphicEvsJournal : public JournalTest {
 protected:
  // An owner record with one set image inside.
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

  bool ReadInto(Owner& owner) {
    if (!owner.rewind()) return false;
    JOURNAL_OPERATIONS op;
    std::uint16_t type;
    if (!owner.startRead(op, type)) return false;
    return owner.jread(op);
  }
};

TEST_F(GraphicEvsJournal, ReadingAnotherKindReplacesTheGraphicEvent) {
  Owner writer;
  writer.set.Allocate(KvnTypes::KVN_RT_FLAG_CHART);
  writer.set.SetUseable(EV_IS_USEABLE);
  writer.set.FlagEv()->Head().Text().SetText("head");
  writer.jstartTransaction();
  ASSERT_TRUE(writer.jwrite(JOURNAL_OPERATIONS::ChangeAfter));

  Owner reader;
  reader.set.Allocate(KvnTypes::KVN_RT_TIMELINE);
  ASSERT_TRUE(ReadInto(reader));
  EXPECT_EQ(reader.set.GetReportType(), KvnTypes::KVN_RT_FLAG_CHART);
  ASSERT_NE(reader.set.FlagEv(), nullptr);
  EXPECT_EQ(reader.set.FlagEv()->Head().Text().GetText(), "head");
  EXPECT_EQ(reader.set.GetUseable(), EV_IS_USEABLE);
}

TEST_F(GraphicEvsJournal, AGraphicEventAnnouncedForAKindWithoutOneFails) {
  Owner writer;
  writer.set.Allocate(KvnTypes::KVN_RT_TIMELINE);
  writer.jstartTransaction();
  ASSERT_TRUE(writer.jwrite(JOURNAL_OPERATIONS::ChangeAfter));
  Patch(26, LE32(7));  // kind 7, while "present" still says 1

  Owner reader;
  reader.set.Allocate(KvnTypes::KVN_RT_FLAG_CHART);
  reader.set.SetUseable(EV_IS_USEABLE);
  EXPECT_FALSE(ReadInto(reader));
  EXPECT_EQ(reader.set.GetReportType(), KvnTypes::KVN_RT_FLAG_CHART);
  EXPECT_NE(reader.set.FlagEv(), nullptr);
  EXPECT_EQ(reader.set.GetUseable(), EV_IS_USEABLE);
}

TEST_F(GraphicEvsJournal, AnEmptySetRoundTrips) {
  Owner writer;
  writer.set.SetUseable(EV_IS_USEABLE);
  writer.jstartTransaction();
  ASSERT_TRUE(writer.jwrite(JOURNAL_OPERATIONS::ChangeAfter));
  EXPECT_EQ(Bytes().size(), 30u + 9u);
  Owner reader;
  reader.set.Allocate(KvnTypes::KVN_RT_TIMELINE);
  ASSERT_TRUE(ReadInto(reader));
  EXPECT_EQ(reader.set.Gev(), nullptr);
  EXPECT_EQ(reader.set.GetUseable(), EV_IS_USEABLE);
}

}  // namespace
