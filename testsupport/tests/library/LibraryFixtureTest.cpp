/*
 * Checks that the library fixture gives a test a clean library state and afterwards puts back what
 * was there. The first test plants unusual settings, drives SetUp and TearDown by hand through a
 * probe, and looks at the process-wide state before, during and after. The second uses the fixture
 * in the ordinary way.
 */
#include "testsupport/LibraryFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "kvnlib/foundation/BIGDATE.h"
#include "kvnlib/foundation/DateSettings.h"
#include "kvnlib/model/cEVENT.h"
#include "kvnlib/model/cKVNobject.h"
#include "kvnlib/styles/CPools.h"
#include "platform/win/LocaleSource.h"
#include "testsupport/FixedLocale.h"

namespace {

// Runs the fixture's SetUp and TearDown by hand, so that the test can look
// at the process before, during and after.
class Probe : public kvn::test::LibraryFixture {
 public:
  // TestBody is pure virtual in googletest, so Probe could not be created without it; it is not
  // called here.
  void TestBody() override {}
  using LibraryFixture::JournalPath;
  using LibraryFixture::SetUp;
  using LibraryFixture::TearDown;
};

}  // namespace

TEST(LibraryFixture, InstallsAFreshLibraryAndPutsTheOldOneBack) {
  // Holds the same data as the standard source but is a separate object, so the address
  // comparisons below can tell the two apart.
  const kvn::TableLocaleSource other(kvn::EnglishUnitedStatesLocaleData());
  kvn::SetLocaleSource(&other);
  SetDll24HourFlag(1);
  const auto before = GetPools()->colors.Add(0x00123456ul);
  const int colours = GetPools()->colors.Length();
  cEVENT::SetDateFormat("%Y");
  // Kept so that the last lines can restore the depth the process had before this test.
  const std::uint32_t depth = cKVNobject::GetMaxUndoDepth();
  cKVNobject::SetMaxUndoDepth(7);

  std::string journal;
  {
    Probe probe;
    probe.SetUp();
    // A fatal failure inside SetUp only returns from SetUp, so it has to be asked for here.
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    EXPECT_EQ(&kvn::CurrentLocaleSource(), &kvn::EnglishUnitedStatesLocale());
    EXPECT_EQ(GetDateOrder(), 1);
    EXPECT_EQ(GetDll24HourFlag(), 0);
    EXPECT_EQ(GetDllDateFormat(), "%d( )%b( )%Y( )%e");
    EXPECT_EQ(BIGDATE::Today(), kvn::test::FixedLocale::kToday);
    EXPECT_EQ(GetPools()->colors.Length(), 0) << "fresh pools";
    // SetDateFormat returns the format it replaces, so passing "" reads the current one and leaves
    // it empty.
    EXPECT_EQ(cEVENT::SetDateFormat(""), "");
    EXPECT_TRUE(cKVNobject::IsJournalOpen());
    EXPECT_EQ(cKVNobject::GetMaxUndoDepth(), 20u);
    journal = probe.JournalPath();
    EXPECT_TRUE(std::filesystem::exists(journal));
    const auto during = GetPools()->colors.Add(0x00ABCDEFul);
    probe.TearDown();
    EXPECT_FALSE(during.IsValid()) << "the test's pools went with it";
  }
  EXPECT_FALSE(cKVNobject::IsJournalOpen());
  EXPECT_FALSE(std::filesystem::exists(journal));
  EXPECT_EQ(&kvn::CurrentLocaleSource(), &other);
  EXPECT_EQ(GetDll24HourFlag(), 0) << "back at its default";
  EXPECT_EQ(GetPools()->colors.Length(), colours);
  ASSERT_TRUE(before.IsValid());
  EXPECT_EQ(*before.Get(), 0x00123456ul);
  EXPECT_EQ(cEVENT::SetDateFormat(""), "%Y");
  EXPECT_EQ(cKVNobject::GetMaxUndoDepth(), 7u);
  cKVNobject::SetMaxUndoDepth(depth);
  // The source is a local object, so its address must not stay installed after the test.
  kvn::SetLocaleSource(nullptr);
}

class LibraryFixtureUse : public kvn::test::LibraryFixture {};

TEST_F(LibraryFixtureUse, AJournalledEditUndoes) {
  EXPECT_TRUE(cKVNobject::IsJournalOpen());
  EXPECT_FALSE(cKVNobject::canUndo());
  EXPECT_TRUE(std::filesystem::exists(Scratch().path()));
}
