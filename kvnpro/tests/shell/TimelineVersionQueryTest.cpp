// The version query that the older-format warning of saving rests on.
#include <gtest/gtest.h>

#include <fstream>

#include "kvnpro/shell/CVelmarDocOpen.h"
#include "kvnpro/tests/shell/DocumentFixture.h"

namespace {

class TimelineVersionQuery : public kvn::test::DocumentFixture {};

}  // namespace

TEST_F(TimelineVersionQuery, AnswersTheHeaderOrVersionZero) {
  ASSERT_GE(doc->AddEvent(MakeEvent("Any", "2001")), 0);
  const std::string saved = m_scratch.file("plan.kvn4");
  ASSERT_EQ(doc->SaveNativeFile(saved), 1);
  const std::string junk = m_scratch.file("junk.kvn4");
  // The temporary stream is destroyed at the end of the statement, which closes the file before
  // the query reads it.
  std::ofstream(junk) << "not a timeline at all";
  const std::string badPackage = m_scratch.file("broken.kvnz");
  std::ofstream(badPackage) << "not a package";

  // A missing or unrecognised file still answers true, with version 0; only the package that
  // cannot be unpacked answers false.
  struct Case {
    const char* name;
    std::string path;
    bool answer;
    std::uint32_t version;
    bool hasWriter;
  } cases[] = {{"saved file", saved, true, 408, true},
               {"missing file", m_scratch.file("missing.kvn4"), true, 0, false},
               {"not a timeline", junk, true, 0, false},
               {"package that cannot be unpacked", badPackage, false, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No case expects version 99, and "stale" would fail the three cases that expect an empty
    // writer, so both outputs must be overwritten even when the answer is false.
    std::uint32_t version = 99;
    std::string writer = "stale";
    EXPECT_EQ(kvn::shell::QueryTimelineFileVersion(c.path, version, writer), c.answer);
    EXPECT_EQ(version, c.version);
    EXPECT_EQ(!writer.empty(), c.hasWriter) << writer;
  }
}
