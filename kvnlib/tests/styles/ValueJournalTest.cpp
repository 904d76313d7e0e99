// The style values inside a journal record: what jwrite puts into the
// owner's record is the file record, and jread gives the value back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "kvnlib/base/cKVNobject.h"
#include "kvnlib/styles/CConnectorShape.h"
#include "kvnlib/styles/CFillStyle.h"
#include "kvnlib/styles/CFlagEventShape.h"
#include "kvnlib/styles/CPenStyle.h"
#include "kvnlib/styles/CShadow.h"
#include "kvnlib/styles/ValueRecord.h"
#include "platform/win/TempFolder.h"
#include "RecordFixture.h"
#include "kvnlib/tests/model/JournalFixture.h"

namespace {

// Each test gets a fresh journal of its own.
using ValueJournal = JournalTest;

// Two connectors, so that a current and an old-form shape pass through the same journal record.
struct Values {
  CPenStyle pen;
  CFillStyle fill;
  CShadow shadow;
  CConnectorShape connector;
  CConnectorShape oldConnector;
  CFlagEventShape flag;
};

// Puts all six values one after another into a single journal record. jread must take them in the
// order jwrite put them, as each value starts where the one before it ended.
class Owner : public cKVNobject {
 public:
  Owner() : cKVNobject(KvnTypes::KVN_THEME, true) {}
  bool jwrite(JOURNAL_OPERATIONS op) override {
    if (!startWrite(op)) return false;
    const bool ok = v.pen.jwrite(*this, op) && v.fill.jwrite(*this, op) && v.shadow.jwrite(*this, op) &&
                    v.connector.jwrite(*this, op) && v.oldConnector.jwrite(*this, op) && v.flag.jwrite(*this, op);
    // The && chain stops at the first value that fails. The record is open by then, so it is
    // abandoned rather than ended with only some of the values in it.
    if (!ok) {
      abandonWrite();
      return false;
    }
    return endWrite();
  }
  bool jread(JOURNAL_OPERATIONS& op) override {
    // endRead is reached only when all six values were read; values read before a failure keep
    // what they got.
    return v.pen.jread(*this, op) && v.fill.jread(*this, op) && v.shadow.jread(*this, op) &&
           v.connector.jread(*this, op) && v.oldConnector.jread(*this, op) && v.flag.jread(*this, op) && endRead();
  }
  Values v;
};

TEST_F(ValueJournal, EveryValueRoundTrips) {
  Owner written;
  written.v.pen = CPenStyle(2, 0.05);
  written.v.fill = CFillStyle(0x00FF00ul);
  written.v.fill.GetImagePath().set_file_path("dir/p.png");
  written.v.shadow = CShadow::GetStandardShadow(6);
  written.v.connector = *CConnectorShape::FromSTD_SHAPE(10);
  // An old-form shape (width 0.125, length 0.5) stays old through the journal.
  const std::string oldRecord = styles_test::Hex(
      "00 00 00 00 00 00 C0 3F  00 00 00 00 00 00 E0 3F  00 00 00 00 00 00 00 00  00 01");
  // There is no version marker in front: the first eight bytes are already the width, 0.125. That
  // is why the shape reports version 0.
  kvn::styles::MemoryRecordReader in(oldRecord);
  written.v.oldConnector.Read(in);
  ASSERT_EQ(written.v.oldConnector.GetVersion(), 0u);
  written.v.flag = CFlagEventShape(FLAG_SHAPE{9});
  written.jstartTransaction();
  ASSERT_TRUE(written.jwrite(JOURNAL_OPERATIONS::ChangeAfter));

  // A second Owner with default values, so that equality below can only come from the journal.
  // rewind and startRead have to come before jread, which reads the values of the record startRead
  // opened.
  Owner read;
  ASSERT_TRUE(read.rewind());
  JOURNAL_OPERATIONS op;
  std::uint16_t type;
  ASSERT_TRUE(read.startRead(op, type));
  ASSERT_TRUE(read.jread(op));
  EXPECT_EQ(read.v.pen, written.v.pen);
  EXPECT_EQ(read.v.fill, written.v.fill);
  EXPECT_STREQ(read.v.fill.GetImagePath().file_path(), "dir/p.png");
  EXPECT_EQ(read.v.shadow, written.v.shadow);
  EXPECT_EQ(read.v.connector, written.v.connector);
  // The standard shape comes back as version 2 and the old one as 0, so neither is converted on
  // the way.
  EXPECT_EQ(read.v.connector.GetVersion(), 2u);
  EXPECT_EQ(read.v.oldConnector, written.v.oldConnector);
  EXPECT_EQ(read.v.oldConnector.GetVersion(), 0u);
  EXPECT_EQ(read.v.oldConnector.GetSize().cx, 0.125);
  EXPECT_EQ(read.v.flag, written.v.flag);  // version 1: hide body kept
  EXPECT_TRUE(read.v.flag.IsHiddenBody());
}

TEST_F(ValueJournal, AShortPayloadFailsAndChangesNothing) {
  class PenOnly : public cKVNobject {
   public:
    PenOnly() : cKVNobject(KvnTypes::KVN_THEME, true) {}
    bool jwrite(JOURNAL_OPERATIONS op) override {
      return startWrite(op) && writeU32(1) && endWrite();  // 4 of the pen's 12 bytes
    }
  } writer;
  writer.jstartTransaction();
  ASSERT_TRUE(writer.jwrite(JOURNAL_OPERATIONS::ChangeAfter));
  Owner read;
  ASSERT_TRUE(read.rewind());
  JOURNAL_OPERATIONS op;
  std::uint16_t type;
  ASSERT_TRUE(read.startRead(op, type));
  // A pen set beforehand shows that the failed read leaves the value alone, instead of resetting
  // it or storing the four bytes that were there.
  read.v.pen = CPenStyle(4, 0.5);
  EXPECT_FALSE(read.v.pen.jread(read, op));
  EXPECT_EQ(read.v.pen, CPenStyle(4, 0.5));
}

TEST(ValueJournalClosed, WithoutAJournalWritesSucceedAndReadsFail) {
  // A plain TEST, not the fixture, since the fixture would supply a journal. Writing then reports
  // success, so callers can go on without one, while reading has nothing to give and reports
  // failure.
  cKVNobject::jclose();
  Owner owner;
  JOURNAL_OPERATIONS op = JOURNAL_OPERATIONS::ChangeAfter;
  EXPECT_TRUE(owner.v.shadow.jwrite(owner, op));
  EXPECT_FALSE(owner.v.shadow.jread(owner, op));
  EXPECT_FALSE(owner.v.flag.jread(owner, op));
}

}  // namespace
