// The default chart options record: its handles, Reset, and its journal
// record.
#include <gtest/gtest.h>

#include <filesystem>

#include "kvnlib/model/CKvnOptions.h"
#include "kvnlib/styles/CPools.h"
#include "platform/win/LogFont.h"
#include "testsupport/ScratchFolder.h"

namespace {

// Fills an options record with pooled handles and plain values, then checks which members Reset
// clears, which it keeps, and which come back from a journal record. The handles refer to the
// shared pools from GetPools, so a copied record refers to the same pooled values as its source.
// The journal calls work on one journal shared through cKVNobject: it is opened, its stack reset
// and its cursor set before the transaction starts, and it is closed before its file is removed.
void Fill(CKvnOptions& o) {
  CPools& pools = *GetPools();
  LOGFONTA font{};
  font.lfHeight = -16;
  SetLogFontFaceName(font, "Carlito");
  o.HeaderFont = o.FooterFont = o.BodyFont = o.TicFont = pools.fonts.Add(font);
  o.HeaderFontColour = pools.colors.Add(0x102030ul);
  o.FooterFontColour = o.BodyFontColour = o.EventBorderColour = o.EventFillColour = pools.colors.Add(0x405060ul);
  o.ChartBackgroundColour = pools.colors.Add(0xFFFFFFul);
  o.EventBoxType = pools.nodeTypes.Add(NODE_BOX);
  o.EventPen = pools.pens.Add(CPenStyle(CPenStyle::SOLID, 0.02));
  o.EventCaptionType = pools.uints.Add(3u);
  o.HeaderBackground = pools.fills.Add(CFillStyle(0x00FF00ul));
  o.HeaderText = "Title";
  o.FooterText = "Footer";
  o.ShowHeaderText = 1;
  o.ReqStartDate = BIGDATE(-1200, 2, 3);
  o.ExtraValue1 = 5;
  o.ShowGridlines = 1;
  o.ShowBorder = 1;
  o.ShowAttachments = 1;
  o.ToggledOption = 1;
  o.YearsPerTic = 50;
  o.ChartBarFillColour = 0xABCDEF;
  o.ExtraValue3 = 9;
}

TEST(KvnOptionsTest, CompleteResetAndCopy) {
  CKvnOptions fresh;
  EXPECT_FALSE(fresh.IsComplete());
  // This member starts at 2 rather than zero, so after Fill has set it to 9 the later check for 2
  // shows that Reset restores the default instead of zeroing it.
  EXPECT_EQ(fresh.ExtraValue3, 2);
  CKvnOptions o;
  Fill(o);
  EXPECT_TRUE(o.IsComplete());
  CKvnOptions copy(o);
  EXPECT_TRUE(copy.HeaderFont == o.HeaderFont);
  // The count is exact: Fill puts one font in four members, and the copy adds its own four
  // references, 4 + 4 = 8. Another holder of the same font anywhere in the process would break it.
  EXPECT_EQ(GetPools()->fonts.GetReferenceCount(o.HeaderFont), 8) << "four handles in each of two records";
  o.Reset();
  EXPECT_FALSE(o.HeaderFont.IsValid());
  EXPECT_TRUE(o.HeaderText.empty());
  EXPECT_EQ(o.ShowHeaderText, 0);
  EXPECT_TRUE(o.ReqStartDate.IsEmpty());
  EXPECT_EQ(o.ExtraValue3, 2);
  EXPECT_EQ(o.ChartBarFillColour, 0u);
  // Reset keeps the grid switches, the toggled option and the years per tic.
  EXPECT_EQ(o.ShowGridlines, 1);
  EXPECT_EQ(o.ShowBorder, 1);
  EXPECT_EQ(o.ShowAttachments, 1);
  EXPECT_EQ(o.ToggledOption, 1);
  EXPECT_EQ(o.YearsPerTic, 50);
  // The copy holds references of its own, so emptying the source takes nothing from it.
  EXPECT_TRUE(copy.IsComplete());
}

TEST(KvnOptionsTest, JournalRecordRoundTrips) {
  const kvn::test::ScratchFolder scratch;
  const std::string path = scratch.file("options-journal.tmp");
  ASSERT_TRUE(cKVNobject::jopen(path.c_str()));
  cKVNobject::ResetStack();
  cKVNobject::setCursor();
  CKvnOptions o;
  Fill(o);
  o.jstartTransaction();
  ASSERT_TRUE(o.jwrite(JOURNAL_OPERATIONS::ChangeAfter));
  CKvnOptions read;
  // The record is read into a second, fresh object so that no value left by Fill can pass for one
  // that was read. startRead takes the operation and the type first, and jread then takes the
  // contents.
  ASSERT_TRUE(read.rewind());
  JOURNAL_OPERATIONS op;
  std::uint16_t type = 0;
  ASSERT_TRUE(read.startRead(op, type));
  EXPECT_EQ(type, KvnTypes::KVN_OPTIONS);
  ASSERT_TRUE(read.jread(op));
  cKVNobject::jclose();
  std::filesystem::remove(path);
  EXPECT_TRUE(read.HeaderFont == o.HeaderFont) << "the value read is interned: the same pooled font";
  EXPECT_TRUE(read.ChartBackgroundColour == o.ChartBackgroundColour);
  EXPECT_TRUE(read.EventPen == o.EventPen);
  EXPECT_TRUE(read.HeaderBackground == o.HeaderBackground);
  EXPECT_EQ(read.HeaderText, "Title");
  EXPECT_EQ(read.FooterText, "Footer");
  EXPECT_TRUE(read.ReqStartDate == BIGDATE(-1200, 2, 3));
  EXPECT_EQ(read.ExtraValue1, 5);
  EXPECT_EQ(read.YearsPerTic, 50);
  EXPECT_EQ(read.ExtraValue3, 9);
  EXPECT_EQ(read.ChartBarFillColour, 0xABCDEFu);
  EXPECT_FALSE(read.EventCaptionType.IsValid()) << "the caption type is not journaled";
}

}  // namespace
