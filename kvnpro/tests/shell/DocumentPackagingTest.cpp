// "Package for Sharing" from the document and e-mail through the desktop's
// mail client.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "kvnlib/model/CAttachment.h"
#include "kvnpro/tests/shell/DocumentFixture.h"
#include "platform/mail/MailSender.h"

namespace {

std::string RunTool(const std::string& command) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  char buffer[512];
  while (pipe && std::fgets(buffer, sizeof buffer, pipe.get())) out += buffer;
  return out;
}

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
  web.SetPath("https://example.org/page");
  event.Attachments().Insert(web, -1);
  doc->AddEvent(event);

  const std::string package = m_scratch.file("shared.kvnz");
  std::string message;
  // Unsaved: nothing is packed and the user is told to save first.
  EXPECT_FALSE(doc->PackageForSharing(0, package, true, message));
  EXPECT_NE(message.find("Save the timeline"), std::string::npos) << message;
  EXPECT_FALSE(std::filesystem::exists(package));

  const std::string timeline = m_scratch.file("trip.kvn4");
  ASSERT_TRUE(doc->OnSaveDocument(timeline));
  ASSERT_TRUE(doc->PackageForSharing(0, package, true, message)) << message;
  const std::string listing = RunTool("unzip -Z1 '" + package + "'");
  EXPECT_NE(listing.find("trip.kvn4"), std::string::npos) << listing;
  EXPECT_NE(listing.find("photo.png"), std::string::npos) << listing;
  EXPECT_EQ(listing.find("example.org"), std::string::npos) << listing;

  // Not silent: the completion is shown; the current chart alone is not
  // available yet and says so.
  ASSERT_TRUE(doc->PackageForSharing(0, package, false, message));
  EXPECT_NE(message.find("completed"), std::string::npos) << message;
  EXPECT_FALSE(doc->PackageForSharing(1, package, true, message));
  EXPECT_FALSE(message.empty());
  EXPECT_FALSE(doc->PackageForSharing(0, "", true, message));
}

TEST_F(DocumentPackaging, MailGoesToTheDesktopClientAsAnArgumentList) {
  RecordingStarter starter;
  kvn::mail::SetMailStarter(&starter);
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

  starter.available = false;
  kvn::ClearRecordedMessages();
  EXPECT_FALSE(kvn::shell::CVelmarDoc::SendFilesByMail({file}, ""));
  EXPECT_FALSE(kvn::RecordedMessages().empty());
  kvn::mail::SetMailStarter(nullptr);
}
