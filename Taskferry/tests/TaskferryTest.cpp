#include "Taskferry/Taskferry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Taskferry/TableFieldTitles.h"
#include "platform/project/tests/ProjectTestFiles.h"
#include "testsupport/ScratchFolder.h"

namespace Taskferry {
namespace {

using kvn::test::ScratchFolder;

// Runs first in its process (CTest runs each suite in one of its own; in
// the whole program this suite is the first to take handles).
TEST(TaskferryFirstHandles, AreZeroAndOneAndAfterReleasingZeroTheNextIsTwo) {
  EXPECT_EQ(Alloc(), 0);
  EXPECT_EQ(Alloc(), 1);
  Dealloc(0);
  EXPECT_EQ(Alloc(), 2);
  for (int handle : {1, 2}) Dealloc(handle);
}

// The handles live for the whole process: each test takes new ones and
// releases them.
class TaskferryTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (int handle : m_handles) Dealloc(handle);
  }
  int NewHandle() {
    const int handle = Alloc();
    m_handles.push_back(handle);
    return handle;
  }
  int OpenPlan() {
    const int handle = NewHandle();
    EXPECT_TRUE(OpenFile(handle, kvn::test::WriteTextFile(m_scratch.file("plan.xml"), kvn::test::SmallPlanXml())))
        << GetLastErrorMessage(handle);
    return handle;
  }

  ScratchFolder m_scratch;
  std::vector<int> m_handles;
};

TEST_F(TaskferryTest, HandlesCountOnAndAreNeverReused) {
  const int first = NewHandle();
  const int second = NewHandle();
  EXPECT_GE(first, 0);
  EXPECT_EQ(second, first + 1);
  Dealloc(first);
  EXPECT_EQ(NewHandle(), second + 1);
  // A released handle answers like one without a project program.
  EXPECT_FALSE(OpenFile(first, m_scratch.file("plan.xml")));
  EXPECT_EQ(TaskCount(first), 0);
  EXPECT_FALSE(CloseFile(first));
}

TEST_F(TaskferryTest, HandlesOutOfRangeGiveFailureResults) {
  for (int handle : {-1, -100, 1 << 30}) {
    SCOPED_TRACE(handle);
    EXPECT_FALSE(OpenFile(handle, "plan.xml"));
    EXPECT_FALSE(CloseFile(handle));
    EXPECT_EQ(TaskCount(handle), 0);
    EXPECT_FALSE(IsTaskMilestone(handle, 0));
    EXPECT_EQ(TableFieldCount(handle), -1);
    EXPECT_EQ(TableFieldTitle(handle, 0), "");
    EXPECT_EQ(TaskGet(handle, 0, 0), "");
    EXPECT_EQ(GetLastErrorMessage(handle), "");
  }
}

TEST_F(TaskferryTest, BeforeOpenFileTheFieldCountFailsWithAReason) {
  const int handle = NewHandle();
  EXPECT_EQ(GetLastErrorMessage(handle), "");
  EXPECT_EQ(TableFieldCount(handle), -1);
  EXPECT_NE(GetLastErrorMessage(handle), "");
  EXPECT_EQ(TaskCount(handle), -1);
  // Nothing open: closing succeeds, and a success clears the last error.
  EXPECT_TRUE(CloseFile(handle));
  EXPECT_EQ(GetLastErrorMessage(handle), "");
}

TEST_F(TaskferryTest, FieldsTitlesAndValuesOfAPlan) {
  const int handle = OpenPlan();
  ASSERT_EQ(TaskCount(handle), 5);
  ASSERT_EQ(TableFieldCount(handle), 8);
  std::vector<std::string> titles;
  for (long f = 0; f < TableFieldCount(handle); ++f) titles.push_back(TableFieldTitle(handle, f));
  // A custom field named by the user takes that name (escaped); one never
  // named takes its standard name.
  EXPECT_EQ(titles, (std::vector<std::string>{"188743694:Name", "188743709:Duration", "188743715:Start",
                                              "188743716:Finish", "188743695:Notes", "188743731:Cost&#:58;A&amp;B",
                                              "188743734:Text2", "188743737:Field 188743737"}));
  EXPECT_EQ(TaskGet(handle, 0, 0), "Design");
  EXPECT_EQ(TaskGet(handle, 0, 1), "5 days");
  EXPECT_EQ(TaskGet(handle, 0, 2), "2011-05-02T08:00:00");
  EXPECT_EQ(TaskGet(handle, 0, 3), "2011-05-06T17:00:00");
  EXPECT_EQ(TaskGet(handle, 0, 4), "First <draft>");
  EXPECT_EQ(TaskGet(handle, 0, 5), "1200");
  EXPECT_EQ(TaskGet(handle, 0, 6), "");
  EXPECT_EQ(GetLastErrorMessage(handle), "");
  // A milestone's start is its date; its finish is empty.
  EXPECT_TRUE(IsTaskMilestone(handle, 1));
  EXPECT_EQ(TaskGet(handle, 1, 2), "2011-05-09T08:00:00");
  EXPECT_EQ(TaskGet(handle, 1, 3), "");
  EXPECT_FALSE(IsTaskMilestone(handle, 0));
  // A blank line has no values: each look-up fails with a reason.
  EXPECT_EQ(TaskGet(handle, 2, 0), "");
  EXPECT_NE(GetLastErrorMessage(handle), "");
  EXPECT_FALSE(IsTaskMilestone(handle, 2));
  EXPECT_NE(GetLastErrorMessage(handle), "");
  for (long bad : {-1L, 5L}) {
    EXPECT_EQ(TaskGet(handle, bad, 0), "");
    EXPECT_NE(GetLastErrorMessage(handle), "");
  }
  EXPECT_EQ(TableFieldTitle(handle, 8), "");
  EXPECT_EQ(TaskGet(handle, 0, -1), "");
  EXPECT_TRUE(CloseFile(handle));
  EXPECT_EQ(TaskCount(handle), -1);
  ShowLogFile();
}

TEST_F(TaskferryTest, ABinaryProjectFileIsRefusedNamingTheXmlRoute) {
  const int handle = NewHandle();
  const std::string path = kvn::test::WriteTextFile(
      m_scratch.file("plan.mpp"), std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(512, '\0'));
  EXPECT_FALSE(OpenFile(handle, path));
  const std::string message = GetLastErrorMessage(handle);
  EXPECT_NE(message.find("binary project file"), std::string::npos) << message;
  EXPECT_NE(message.find("XML"), std::string::npos) << message;
  EXPECT_EQ(TableFieldCount(handle), -1);
}

TEST(TableFieldTitles, OwnTitleThenCustomNameThenStandardName) {
  kvn::project::Project project;
  project.customFields = {{188743731, "Text1", "Cost"}, {188743734, "Text2", "  "}};
  struct Case {
    kvn::project::TableField field;
    const char* title;
  };
  const Case cases[] = {
      {{188743731, " Budget "}, "Budget"}, {{188743731, ""}, "Cost"},  {{188743734, ""}, "Text2"},
      {{kvn::project::kTaskName, ""}, "Name"}, {{kvn::project::kTaskStart, "Begins"}, "Begins"},
  };
  for (const Case& c : cases) EXPECT_EQ(ChooseTableFieldTitle(c.field, project), c.title);
  EXPECT_THROW(ChooseTableFieldTitle({123, ""}, project), kvn::project::ProjectError);
}

}  // namespace
}  // namespace Taskferry
