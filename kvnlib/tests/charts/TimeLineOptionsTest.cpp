// The bar chart's arrangement options and their change flags.
#include <gtest/gtest.h>

#include "kvnlib/charts/CGTimeLineOptions.h"
#include "testsupport/LibraryFixture.h"

namespace {

using O = CGTimeLineOptions;

TEST(TimeLineOptions, SettersFlagOnlyRealChangesUnlessForced) {
  struct Case {
    const char* what;
    void (*set)(O&, bool force);
    std::uint32_t flag;
    // Whether the value differs from what a new object holds. The false rows pass the starting
    // value again: staircase, interspersed on, empty format, auto scale on.
    bool changesValue;
  } cases[] = {
      {"positioning 1", [](O& o, bool f) { o.SetPositioning(POSITION_STAIRCASE, f); }, O::FLAG_POSITIONING, false},
      {"positioning 0", [](O& o, bool f) { o.SetPositioning(POSITION_COMPACT, f); }, O::FLAG_POSITIONING, true},
      {"interspersed on", [](O& o, bool f) { o.SetInterspersed(true, f); }, O::FLAG_INTERSPERSED, false},
      {"interspersed off", [](O& o, bool f) { o.SetInterspersed(false, f); }, O::FLAG_INTERSPERSED, true},
      {"empty format", [](O& o, bool f) { o.SetStringTimeFormat("", f); }, O::FLAG_TIME_FORMAT, false},
      {"format", [](O& o, bool f) { o.SetStringTimeFormat("%H", f); }, O::FLAG_TIME_FORMAT, true},
      {"auto scale on", [](O& o, bool f) { o.SetAutoScale(true, f); }, O::FLAG_AUTO_SCALE, false},
      {"auto scale off", [](O& o, bool f) { o.SetAutoScale(false, f); }, O::FLAG_AUTO_SCALE, true},
  };
  for (const Case& c : cases) {
    // A new object for each row, because flags accumulate and an earlier row's flag would break
    // the exact comparison.
    O plain;
    c.set(plain, false);
    EXPECT_EQ(plain.GetFlags(), c.changesValue ? c.flag : 0u) << c.what;
    O forced;
    c.set(forced, true);
    EXPECT_EQ(forced.GetFlags(), c.flag) << c.what;
  }
  // The comparison is with the current value, not the initial one: "%H" differs from the initial
  // empty format, but setting it a second time changes nothing and must leave the cleared flag
  // down.
  O same;
  same.SetStringTimeFormat("%H", false);
  same.ClearFlags();
  same.SetStringTimeFormat("%H", false);
  EXPECT_FALSE(same.IsFlagged(O::FLAG_TIME_FORMAT));
}

TEST(TimeLineOptions, AssignmentCarriesFlaggedFieldsAndCopyConstructionEverything) {
  O queued;
  queued.SetInterspersed(false, false);
  queued.SetPositioning(POSITION_COMPACT, false);
  // Clearing the flag leaves the value alone, so queued still holds POSITION_COMPACT; the copy
  // construction below relies on that.
  queued.ClearFlag(O::FLAG_POSITIONING);  // only interspersed travels

  O current;
  // Declared first and assigned afterwards, since initialising from queued in the declaration
  // would run the copy constructor instead.
  current = queued;
  EXPECT_FALSE(current.GetInterspersed());
  EXPECT_EQ(current.GetPositioning(), POSITION_STAIRCASE);
  EXPECT_EQ(current.GetFlags(), O::FLAG_INTERSPERSED);

  O none;
  none.SetPositioning(POSITION_COMPACT, false);
  none.ClearFlags();
  O target;
  target = none;  // nothing flagged: nothing changes
  EXPECT_EQ(target.GetPositioning(), POSITION_STAIRCASE);
  EXPECT_EQ(target.GetFlags(), 0u);

  // Copying ignores which flags are up: positioning arrives although its flag was cleared, and is
  // flagged again in the copy. Time format and auto scale, still at their initial values, stay
  // unflagged.
  const O copy(queued);
  EXPECT_EQ(copy.GetPositioning(), POSITION_COMPACT);
  EXPECT_EQ(copy.GetFlags(), O::FLAG_INTERSPERSED | O::FLAG_POSITIONING);
}

class TimeLineOptionsJournal : public kvn::test::LibraryFixture {};

TEST_F(TimeLineOptionsJournal, RecordReadsBackWithItsFlags) {
  // The options write only their own fields, so this object supplies the record around them. The
  // && chain ends a record only if the steps before it succeeded.
  struct Holder : cKVNobject {
    Holder() : cKVNobject(KvnTypes::KVN_TIMELINE) {}
    O* options = nullptr;
    bool jwrite(JOURNAL_OPERATIONS op) override { return startWrite(op) && options->jwrite(op) && endWrite(); }
    // Expects the caller to have opened the record with startRead.
    bool jread(JOURNAL_OPERATIONS& op) override { return options->jread(op) && endRead(); }
  } holder;
  O written;
  written.SetPositioning(POSITION_STAIRCASE_ZONES_BY_ID, false);
  written.SetStringTimeFormat("%b %d", false);
  written.SetAutoScale(false, false);
  holder.options = &written;
  holder.jstartTransaction();
  ASSERT_TRUE(holder.jwrite(JOURNAL_OPERATIONS::ChangeBefore));
  // Steps back over the one record just written, so that startRead meets it.
  ASSERT_TRUE(holder.rewind());
  JOURNAL_OPERATIONS op;
  std::uint16_t type;
  ASSERT_TRUE(holder.startRead(op, type));
  O read;
  // A new target, so the values checked below can only come from the journal.
  holder.options = &read;
  ASSERT_TRUE(holder.jread(op));
  EXPECT_EQ(read.GetPositioning(), POSITION_STAIRCASE_ZONES_BY_ID);
  EXPECT_EQ(read.GetStringTimeFormat(), "%b %d");
  EXPECT_FALSE(read.GetAutoScale());
  EXPECT_EQ(read.GetFlags(), written.GetFlags());
}

}  // namespace
