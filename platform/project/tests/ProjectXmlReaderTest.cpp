#include "platform/project/ProjectXmlReader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/project/ProjectApplication.h"
#include "platform/project/tests/ProjectTestFiles.h"
#include "platform/project/tests/XmlMemoryMeter.h"
#include "testsupport/ScratchFolder.h"

namespace kvn::project {
namespace {

using kvn::test::ScratchFolder;
using kvn::test::SmallPlanXml;
using kvn::test::WriteTextFile;

std::string Value(const Task& task, long field) {
  const std::string* value = task.Find(field);
  return value ? *value : "<none>";
}

TEST(ProjectXmlReader, ReadsTasksTablesAndCustomFields) {
  ScratchFolder scratch;
  kvn::test::XmlMemoryMeter meter;
  const auto project = ReadProjectFile(WriteTextFile(scratch.file("plan.xml"), SmallPlanXml()));
  // The meter the hostile sources are measured with sees the reading.
  EXPECT_GT(meter.Peak(), 1000);
  // The summary line (ID 0) is no task; the blank line is.
  ASSERT_EQ(project->tasks.size(), 5u);
  const Task& design = project->tasks[0];
  EXPECT_EQ(Value(design, kTaskName), "Design");
  EXPECT_EQ(Value(design, kTaskNotes), "First <draft>");
  EXPECT_EQ(Value(design, kTaskStart), "2011-05-02T08:00:00");
  EXPECT_EQ(Value(design, kTaskFinish), "2011-05-06T17:00:00");
  EXPECT_EQ(Value(design, kTaskDuration), "5 days");
  EXPECT_EQ(Value(design, 188743731), "1200");
  EXPECT_FALSE(design.milestone);
  EXPECT_TRUE(project->tasks[1].milestone);
  EXPECT_EQ(Value(project->tasks[1], kTaskDuration), "0 days");
  EXPECT_TRUE(project->tasks[2].blank);
  EXPECT_THROW(project->GetField(2, kTaskName), ProjectError);
  EXPECT_EQ(Value(project->tasks[3], kTaskDuration), "4 hours");
  EXPECT_EQ(Value(project->tasks[3], 188743737), "unlisted");
  // A date that does not read as one is no value; 90 minutes stay minutes.
  EXPECT_EQ(Value(project->tasks[4], kTaskStart), "<none>");
  EXPECT_EQ(Value(project->tasks[4], kTaskDuration), "90 minutes");

  // Custom task fields: the defined ones first, then those only used; the
  // resource field is no task field.
  ASSERT_EQ(project->customFields.size(), 3u);
  EXPECT_EQ(project->customFields[0].alias, "Cost:A&B");
  EXPECT_EQ(project->CustomFieldName(188743734), "");
  EXPECT_EQ(project->FieldName(188743734), "Text2");
  EXPECT_EQ(project->FieldName(188743737), "Field 188743737");
  EXPECT_THROW(project->CustomFieldName(kTaskName), ProjectError);
  EXPECT_THROW(project->FieldName(205520904), ProjectError);

  ASSERT_EQ(project->taskTables.size(), 1u);
  std::vector<long> fields;
  for (const TableField& f : project->taskTables[0].fields) fields.push_back(f.field);
  EXPECT_EQ(fields, (std::vector<long>{kTaskName, kTaskDuration, kTaskStart, kTaskFinish, kTaskNotes, 188743731,
                                       188743734, 188743737}));
}

TEST(ProjectXmlReader, RefusesWhatIsNoProjectXmlFileWithItsReason) {
  ScratchFolder scratch;
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"binary", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(600, '\0'), "Save it as XML"},
      {"empty", "", "empty"},
      {"other root", "<Timeline><Tasks/></Timeline>", "root element is <Timeline>"},
      {"malformed", "<Project><Tasks><Task></Tasks></Project>", "not a readable XML file (line 1"},
      {"text", "Launch,1969\n", "not a readable XML file"},
      {"two roots", "<Project/><Project/>", "not a readable XML file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = WriteTextFile(scratch.file("source.mpp"), c.bytes);
    try {
      ReadProjectFile(path);
      ADD_FAILURE() << "read";
    } catch (const ProjectError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      EXPECT_EQ(std::string(e.what()).rfind(path, 0), 0u) << e.what();
    }
  }
}

// Sources made to hurt: each is refused with a message, quickly, reading
// nothing beyond the file and keeping memory near the file's size.
TEST(ProjectXmlReader, HostileSourcesEndInAMessage) {
  ScratchFolder scratch;
  const std::string secret = WriteTextFile(scratch.file("secret.txt"), "TOPSECRET");
  std::string nested;
  for (int i = 0; i < 100000; ++i) nested += "<a>";
  // libxml2 may find an entity loop while reading ahead, before the
  // reader meets the document type: either message will do.
  struct Case {
    const char* what;
    std::string xml;
    const char* message;
    const char* otherMessage = nullptr;
  };
  const std::vector<Case> cases = {
      {"external entity",
       "<?xml version=\"1.0\"?>\n<!DOCTYPE Project [<!ENTITY x SYSTEM \"file://" + secret +
           "\">]>\n<Project><Tasks><Task><ID>1</ID><Name>&x;</Name></Task></Tasks></Project>",
       "document type"},
      {"billion laughs",
       "<?xml version=\"1.0\"?>\n<!DOCTYPE Project [<!ENTITY l0 \"lol\">"
       "<!ENTITY l1 \"&l0;&l0;&l0;&l0;&l0;&l0;&l0;&l0;&l0;&l0;\"><!ENTITY l2 \"&l1;&l1;&l1;&l1;&l1;&l1;&l1;&l1;&l1;&l1;\">"
       "<!ENTITY l3 \"&l2;&l2;&l2;&l2;&l2;&l2;&l2;&l2;&l2;&l2;\"><!ENTITY l4 \"&l3;&l3;&l3;&l3;&l3;&l3;&l3;&l3;&l3;&l3;\">"
       "<!ENTITY l5 \"&l4;&l4;&l4;&l4;&l4;&l4;&l4;&l4;&l4;&l4;\"><!ENTITY l6 \"&l5;&l5;&l5;&l5;&l5;&l5;&l5;&l5;&l5;&l5;\">"
       "<!ENTITY l7 \"&l6;&l6;&l6;&l6;&l6;&l6;&l6;&l6;&l6;&l6;\"><!ENTITY l8 \"&l7;&l7;&l7;&l7;&l7;&l7;&l7;&l7;&l7;&l7;\">"
       "<!ENTITY l9 \"&l8;&l8;&l8;&l8;&l8;&l8;&l8;&l8;&l8;&l8;\">]>\n"
       "<Project><Tasks><Task><ID>1</ID><Name>&l9;</Name></Task></Tasks></Project>",
       "document type", "entity reference loop"},
      {"entity without a document type", "<Project><Tasks><Task><Name>&x;</Name></Task></Tasks></Project>",
       "not a readable XML file"},
      {"100,000 nested elements", "<Project>" + nested, "nested more than 64 deep"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = WriteTextFile(scratch.file("hostile.xml"), c.xml);
    kvn::test::XmlMemoryMeter meter;
    try {
      ReadProjectFile(path);
      ADD_FAILURE() << "read";
    } catch (const ProjectError& e) {
      const std::string message = e.what();
      EXPECT_TRUE(message.find(c.message) != std::string::npos ||
                  (c.otherMessage && message.find(c.otherMessage) != std::string::npos))
          << message;
      EXPECT_EQ(message.find("TOPSECRET"), std::string::npos);
    }
    EXPECT_LE(meter.Peak(), std::max<long long>(4 * static_cast<long long>(c.xml.size()), 1 << 20));
  }
}

// The wizard's reason for failing is its line on standard error: the
// reader adds none of its own there.
TEST(ProjectXmlReader, SaysNothingOnStandardError) {
  ScratchFolder scratch;
  const std::string captured = scratch.file("stderr.txt");
  const std::string inputs[] = {
      std::string("<?xml version=\"1.0\" encoding=\"UTF-16\"?><Project>") + std::string(8, '\0'),
      "<?xml version=\"1.0\" encoding=\"no-such-encoding\"?><Project/>",
      "<Project><Tasks></Project>",
      std::string("<Project>\xff\xfe</Project>"),
      std::string("<?xml version=\"1.0\" encoding=\"UTF-7\"?>\n<Project><Name>\x9e\x67\x74;</Name></Project>"),
  };
  for (const std::string& input : inputs) {
    const std::string path = WriteTextFile(scratch.file("noisy.xml"), input);
    std::fflush(stderr);
    const int saved = ::dup(2);
    const int into = ::open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(into, 2);
    ::close(into);
    EXPECT_THROW(ReadProjectFile(path), ProjectError) << input;
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    std::ifstream in(captured);
    const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(said, "") << input;
  }
}

TEST(ProjectXmlReader, AFileClaimingTwoGigabytesIsRefusedUnread) {
  ScratchFolder scratch;
  const std::string path = scratch.file("huge.xml");
  WriteTextFile(path, "<Project><Tasks><Task><Name>");
  // A sparse file: it claims its size without taking the disk.
  ASSERT_EQ(::truncate(path.c_str(), off_t{2} << 30), 0);
  kvn::test::XmlMemoryMeter meter;
  try {
    ReadProjectFile(path);
    ADD_FAILURE() << "read";
  } catch (const ProjectError& e) {
    EXPECT_NE(std::string(e.what()).find("larger than 256 MB"), std::string::npos) << e.what();
  }
  EXPECT_LE(meter.Peak(), 1 << 20);
}

TEST(ProjectXmlReader, LimitsOnTasksFieldsAndValues) {
  std::string tasks = "<Project><Tasks>";
  for (int i = 1; i <= 4; ++i) tasks += "<Task><ID>" + std::to_string(i) + "</ID></Task>";
  tasks += "</Tasks></Project>";
  ProjectReadLimits limits;
  limits.maxTasks = 3;
  EXPECT_THROW(ReadProjectXml(tasks, "tasks.xml", limits), ProjectError);
  limits.maxTasks = 4;
  EXPECT_EQ(ReadProjectXml(tasks, "tasks.xml", limits)->tasks.size(), 4u);

  std::string custom = "<Project><Tasks><Task><ID>1</ID>";
  for (int i = 0; i < 3; ++i)
    custom += "<ExtendedAttribute><FieldID>18874373" + std::to_string(i) + "</FieldID><Value>v</Value></ExtendedAttribute>";
  custom += "</Task></Tasks></Project>";
  limits.maxCustomFields = 2;
  EXPECT_THROW(ReadProjectXml(custom, "custom.xml", limits), ProjectError);

  limits = ProjectReadLimits{};
  limits.maxValueBytes = 10;
  EXPECT_THROW(ReadProjectXml("<Project><Tasks><Task><Name>12345678901</Name></Task></Tasks></Project>", "v.xml",
                              limits),
               ProjectError);
  EXPECT_NO_THROW(
      ReadProjectXml("<Project><Tasks><Task><Name>1234567890</Name></Task></Tasks></Project>", "v.xml", limits));
}

TEST(ProjectApplication, OpensReadOnlyAndKeepsTheProjectBeforeAFailure) {
  ScratchFolder scratch;
  Application application;
  EXPECT_FALSE(application.HasActiveProject());
  EXPECT_THROW(application.ActiveProject(), ProjectError);
  application.FileOpen(WriteTextFile(scratch.file("plan.xml"), SmallPlanXml()));
  EXPECT_THROW(application.FileOpen(scratch.file("missing.xml")), ProjectError);
  ASSERT_TRUE(application.HasActiveProject());
  EXPECT_EQ(application.ActiveProject().tasks.size(), 5u);
  application.FileClose();
  EXPECT_FALSE(application.HasActiveProject());
  EXPECT_GE(ProjectProgramVersion(), 12);
}

}  // namespace
}  // namespace kvn::project
