// "Package for Sharing" from the document and e-mail through the desktop's
// mail client.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "kvnlib/model/CAttachment.h"
#include "kvnpro/tests/shell/DocumentFixture.h"
#include "kvnpro/tests/shell/WriteLimit.h"
#include "platform/mail/MailSender.h"

namespace {

// Gives back what the command wrote to standard output, gathered in pieces of up to 511
// characters. The exit status is dropped and a pipe that can't be opened gives an empty string, so
// callers judge by the text. The command goes through the shell, hence the single quotes callers
// put around paths.
std::string RunTool(const std::string& command) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  char buffer[512];
  while (pipe && std::fgets(buffer, sizeof buffer, pipe.get())) out += buffer;
  return out;
}

// Stands in for the desktop's mail client: it starts nothing, keeps each argument list for
// comparison, and answers with whatever availability and status the test sets.
class RecordingStarter : public kvn::mail::MailStarter {
 public:
  bool available = true;
  int status = 0;
  std::vector<std::vector<std::string>> runs;
  bool Available(const std::string&) override { return available; }
  int Run(const std::vector<std::string>& argv) override {
    runs.push_back(argv);
    return status;
  }
};

}  // namespace

class DocumentPackaging : public kvn::test::DocumentFixture {};

// Makes the same packaging call before and after saving, so the saved file is the only difference
// between refusal and success.
TEST_F(DocumentPackaging, TheSavedFilePacksWithItsAttachments) {
  const std::string picture = m_scratch.file("photo.png");
  {
    std::FILE* f = std::fopen(picture.c_str(), "wb");
    std::fputs("picture bytes", f);
    std::fclose(f);
  }
  cEVENT event = MakeEvent("With a photo", "1 Jan 2000");
  CAttachment attached;
  attached.SetPath(picture.c_str());
  event.Attachments().Insert(attached, -1);
  CAttachment web;
  // An attachment that is a web address has no file to pack, and the listing below must not
  // contain it.
  web.SetPath("https://example.org/page");
  event.Attachments().Insert(web, -1);
  ASSERT_GE(doc->AddEvent(event), 0);

  const std::string package = m_scratch.file("shared.kvnz");
  std::string message;
  // Unsaved: nothing is packed and the user is told to save first.
  EXPECT_FALSE(doc->PackageForSharing(0, package, true, message));
  EXPECT_NE(message.find("Save the timeline"), std::string::npos) << message;
  EXPECT_FALSE(std::filesystem::exists(package));

  const std::string timeline = m_scratch.file("trip.kvn4");
  ASSERT_TRUE(doc->OnSaveDocument(timeline));
  ASSERT_TRUE(doc->PackageForSharing(0, package, true, message)) << message;
  // With -Z1 unzip prints bare entry names, one to a line, so a plain text search is enough.
  const std::string listing = RunTool("unzip -Z1 '" + package + "'");
  EXPECT_NE(listing.find("trip.kvn4"), std::string::npos) << listing;
  EXPECT_NE(listing.find("photo.png"), std::string::npos) << listing;
  EXPECT_EQ(listing.find("example.org"), std::string::npos) << listing;

  // Not silent: the completion is shown. The current chart alone needs a
  // chart: a new document has none stored.
  ASSERT_TRUE(doc->PackageForSharing(0, package, false, message));
  EXPECT_NE(message.find("completed"), std::string::npos) << message;
  EXPECT_FALSE(doc->PackageForSharing(1, package, true, message));
  EXPECT_FALSE(message.empty());
  // An empty package path is refused as well.
  EXPECT_FALSE(doc->PackageForSharing(0, "", true, message));
}

TEST_F(DocumentPackaging, TheCurrentChartPacksAloneWithTheEventsItShows) {
  // The attachment is stored relative to the timeline: it must be found
  // beside the document, not beside the copy made in the temporary folder.
  std::filesystem::create_directories(m_scratch.file("notes"));
  std::ofstream(m_scratch.file("notes/plan.txt")) << "plan";
  std::ofstream(m_scratch.file("notes/hidden.txt")) << "not shown";
  cEVENT shown = MakeEvent("Shown", "1 Jan 2000");
  CAttachment plan;
  plan.SetPath("notes/plan.txt");
  shown.Attachments().Insert(plan, -1);
  ASSERT_GE(doc->AddEvent(shown), 0);
  cEVENT hidden = MakeEvent("Hidden", "1 Jan 2001");
  CAttachment other;
  other.SetPath("notes/hidden.txt");
  hidden.Attachments().Insert(other, -1);
  ASSERT_GE(doc->AddEvent(hidden), 0);
  ASSERT_GE(doc->AddEvent(MakeEvent("Also shown", "1 Jan 2002")), 0);
  // AddChart returns the new chart's index. A new document already holds an entry at index 0, so
  // the first two added charts are 1 and 2.
  ASSERT_EQ(doc->AddChart(KvnTypes::KVN_RT_TIMELINE), 1);
  ASSERT_EQ(doc->AddChart(KvnTypes::KVN_RT_TIMELINE), 2);
  // Event 1 is Hidden, the second one added. It is switched off for chart 2 alone, so packing
  // chart 2 must leave out both the event and its attachment.
  doc->Events()[1].SetUseable(2, EV_NOT_USEABLE);
  ASSERT_TRUE(doc->OnSaveDocument(m_scratch.file("trip.kvn4")));
  // Activated and renamed only after the save, so the name Milestones is not in trip.kvn4 and can
  // reach the package only from the working chart.
  ASSERT_TRUE(doc->ActivateChart(2));
  // The working chart's unsaved change travels too.
  doc->GetActiveChartContainer()->SetName("Milestones");

  const std::string package = m_scratch.file("chart.kvnz");
  std::string message;
  ASSERT_TRUE(doc->PackageForSharing(1, package, true, message)) << message;
  const std::string listing = RunTool("unzip -Z1 '" + package + "'");
  EXPECT_NE(listing.find("Milestones.kvn4"), std::string::npos) << listing;
  EXPECT_NE(listing.find("plan.txt"), std::string::npos) << listing;
  EXPECT_EQ(listing.find("hidden.txt"), std::string::npos) << listing;
  // The package holds a timeline named after the chart in place of the document's own file.
  EXPECT_EQ(listing.find("trip.kvn4"), std::string::npos) << listing;

  // Unpacked, its timeline holds that chart alone.
  const std::string unpacked = m_scratch.file("unpacked");
  // The -o switch overwrites without asking, so unzip can't stop to wait for an answer.
  RunTool("unzip -q -o '" + package + "' -d '" + unpacked + "'");
  kvn::shell::CVelmarDoc reopened;
  ASSERT_EQ(reopened.OnOpenDocument(unpacked + "/Milestones.kvn4"), 1)
      << (kvn::RecordedMessages().empty() ? std::string() : kvn::RecordedMessages().back().text);
  // Three events less the hidden one leave two, in their old order.
  ASSERT_EQ(reopened.Events().Length(), 2);
  EXPECT_EQ(reopened.Events()[0].Get(4), "Shown");
  EXPECT_EQ(reopened.Events()[1].Get(4), "Also shown");
  // Two entries are the one at index 0 and the packed chart, which moves from index 2 to index 1.
  ASSERT_EQ(reopened.GetChartCount(), 2);
  EXPECT_EQ(reopened.Events().Charts()[1].GetName(), "Milestones");
  // The document itself is untouched.
  EXPECT_EQ(doc->Events().Length(), 3);
  EXPECT_EQ(doc->GetChartCount(), 3);
}

TEST_F(DocumentPackaging, SavingAChartAloneNeedsAStoredChartAndKeepsTheOldFileOnFailure) {
  // Two hundred events make the timeline larger than the 4096 bytes allowed further down, so that
  // the limited save has to fail.
  for (int i = 0; i < 200; ++i) ASSERT_GE(doc->AddEvent(MakeEvent(("Event " + std::to_string(i)).c_str(), "1 Jan 2000")), 0);
  ASSERT_EQ(doc->AddChart(KvnTypes::KVN_RT_TIMELINE), 1);
  // The chart is chosen by its unique id here, not by its index as in PackageForSharing.
  const std::int32_t id = doc->Events().Charts()[1].GetUniqueId();
  const std::string path = m_scratch.file("alone.kvn4");
  {
    EVENT_ARRAY scratch;
    EXPECT_EQ(doc->SaveChartAsTimeline(scratch, id + 1, path), 0);  // no chart has that id
    EXPECT_FALSE(std::filesystem::exists(path));
  }
  std::ofstream(path) << "previous content";
  // The limit covers only the save inside the callback; the same save succeeds afterwards without
  // it. The callback turns the result into a bool, true only for a return of 1.
  const bool written = kvn::test::RunWithFileSizeLimit(4096, [&] {
    EVENT_ARRAY scratch;
    return doc->SaveChartAsTimeline(scratch, id, path) == 1;
  });
  EXPECT_FALSE(written);
  // The old bytes must survive a failed write, so a save that emptied the target before the new
  // content was complete would fail here.
  EXPECT_EQ(ReadBytes(path), "previous content");
  EVENT_ARRAY scratch;
  ASSERT_EQ(doc->SaveChartAsTimeline(scratch, id, path), 1);
  // The caller's array ends up holding the exported timeline: all 200 events, and two chart
  // entries, the one at index 0 and the chosen chart.
  EXPECT_EQ(scratch.Length(), 200);
  EXPECT_EQ(scratch.Charts().Length(), 2);
  EXPECT_NE(ReadBytes(path), "previous content");
}

TEST_F(DocumentPackaging, MailGoesToTheDesktopClientAsAnArgumentList) {
  RecordingStarter starter;
  kvn::mail::SetMailStarter(&starter);
  // Blanks in the path, and quotes, a semicolon and a dollar sign in the body, would be split or
  // interpreted by a shell. Each must arrive unchanged as a single argument.
  const std::string file = m_scratch.file("chart with blanks.pdf");
  {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    std::fputs("%PDF-", f);
    std::fclose(f);
  }
  EXPECT_TRUE(kvn::shell::CVelmarDoc::SendFilesByMail({file}, "See 'this'; $(true)"));
  ASSERT_EQ(starter.runs.size(), 1u);
  const std::vector<std::string> expected = {"xdg-email", "--body", "See 'this'; $(true)", "--attach", file};
  EXPECT_EQ(starter.runs[0], expected);

  // Without a mail client the call must return false and tell the user, not fail silently.
  starter.available = false;
  kvn::ClearRecordedMessages();
  EXPECT_FALSE(kvn::shell::CVelmarDoc::SendFilesByMail({file}, ""));
  EXPECT_FALSE(kvn::RecordedMessages().empty());
  // The registered starter is a local of this test, so it is taken out before it goes out of
  // scope.
  kvn::mail::SetMailStarter(nullptr);
}
