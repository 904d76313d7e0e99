/*
 * Gives a test a known library state and undoes it afterwards. SetUp replaces process-wide
 * settings, keeping what it needs to restore them, and then opens a journal in a scratch folder;
 * TearDown closes the journal before that folder object goes. The started fixture wraps library
 * start-up and shutdown inside this.
 */
#include "testsupport/LibraryFixture.h"

#include <filesystem>

#include "kvnlib/datafile/KvnLibInterface.h"
#include "kvnlib/foundation/DateSettings.h"
#include "kvnlib/model/cEVENT.h"
#include "kvnlib/base/cKVNobject.h"
#include "kvnlib/styles/CPools.h"

namespace kvn::test {

LibraryFixture::LibraryFixture() = default;
LibraryFixture::~LibraryFixture() = default;

void LibraryFixture::SetUp() {
  locale_.emplace();
  previousTemplate_ = GetDllDateFormat();
  SetDllDateFormatString("%d( )%b( )%Y( )%e");
  SetDateOrder(1);
  // The setters hand back the format they replace, which TearDown passes in again.
  previousEventFormats_[0] = cEVENT::SetDateFormat("");
  previousEventFormats_[1] = cEVENT::SetTimeFormat("");
  previousEventFormats_[2] = cEVENT::SetDateTimeFormat("");

  // The process's pools step aside for fresh ones; ids made during the test
  // keep their own item tables alive, so nothing dangles when they return.
  CPools* pools = GetPools();
  savedPools_ = std::make_unique<CPools>(*pools);
  *pools = CPools();

  scratch_ = std::make_unique<ScratchFolder>("journal");
  journalPath_ = scratch_->file("journal.tmp");
  // Read before the assertion below, which leaves SetUp on failure; gtest still runs TearDown, and
  // that restores this value.
  previousUndoDepth_ = cKVNobject::GetMaxUndoDepth();
  ASSERT_TRUE(cKVNobject::jopen(journalPath_.c_str())) << journalPath_;
  cKVNobject::SetMaxUndoDepth(20);
  cKVNobject::SetWorkingChartIndex(0, 0);
  cKVNobject::ResetStack();
  cKVNobject::setCursor();
}

void LibraryFixture::TearDown() {
  // The test may have closed the journal itself, or it may never have opened.
  if (cKVNobject::IsJournalOpen()) cKVNobject::jclose();
  cKVNobject::SetMaxUndoDepth(previousUndoDepth_);
  // Empty when SetUp did not get as far as saving the pools; assigning from it would then be a
  // null dereference.
  if (savedPools_) {
    *GetPools() = *savedPools_;
    savedPools_.reset();
  }
  cEVENT::SetDateFormat(previousEventFormats_[0].c_str());
  cEVENT::SetTimeFormat(previousEventFormats_[1].c_str());
  cEVENT::SetDateTimeFormat(previousEventFormats_[2].c_str());
  if (locale_) {
    SetDllDateFormatString(previousTemplate_.c_str());
    locale_.reset();  // also puts the date order back to "read the locale's"
  }
  scratch_.reset();
}

void StartedLibraryFixture::SetUp() {
  // The base comes first, because the extraction folder lies in its scratch folder.
  LibraryFixture::SetUp();
  extraction_ = Scratch().file("extracted");
  std::filesystem::create_directories(extraction_);
  StartUp(extraction_.c_str());
}

void StartedLibraryFixture::TearDown() {
  // Shuts down while the test's pools and scratch folder are still in place.
  ShutDown();
  LibraryFixture::TearDown();
}

}  // namespace kvn::test
