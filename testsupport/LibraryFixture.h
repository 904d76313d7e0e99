#pragma once
// The fixture of tests that use the core library: the fixed locale (see
// FixedLocale.h) with the library date template "%d( )%b( )%Y( )%e" and
// the events' own date and time formats cleared, fresh attribute pools in
// place of the process's ones, and a fresh undo journal (depth 20, working
// chart 0 of view 0) in a scratch folder. TearDown closes the journal and
// puts the process's pools and settings back. A test that closes the
// journal itself may do so; one that opens another is closed at the end.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "testsupport/FixedLocale.h"
#include "testsupport/ScratchFolder.h"

class CPools;

namespace kvn::test {

class LibraryFixture : public ::testing::Test {
 protected:
  LibraryFixture();
  ~LibraryFixture() override;

  void SetUp() override;
  void TearDown() override;

  // The undo journal's file.
  const std::string& JournalPath() const { return journalPath_; }
  // The scratch folder that holds the journal; tests may put files in it.
  const ScratchFolder& Scratch() const { return *scratch_; }

 private:
  std::optional<FixedLocale> locale_;
  std::unique_ptr<ScratchFolder> scratch_;
  std::string previousTemplate_;
  std::string previousEventFormats_[3];
  std::uint32_t previousUndoDepth_ = 20;
  std::unique_ptr<CPools> savedPools_;
  std::string journalPath_;
};

// The library fixture with the library started as a program starts it:
// attached files extracted into a folder of the scratch folder, shut down
// at the end.
class StartedLibraryFixture : public LibraryFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Where the library extracts attached files.
  const std::string& ExtractionFolder() const { return extraction_; }

 private:
  std::string extraction_;
};

}  // namespace kvn::test
