// A timeline opened from a package is saved as a timeline file, under a
// name the user confirms: Save never writes the package's name, where it
// would pack the current chart alone over the whole shared timeline.
#include <QFileDialog>

#include "kvnpro/shell/ui/CVelmarDocument.h"
#include "kvnpro/shell/ui/DocManager.h"
#include "kvnpro/tests/ui/UiFixture.h"

namespace {

class PackedTimelineSave : public kvn::test::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    kvn::shell::SetFileDialogRunner([this](QFileDialog& d) {
      proposed = d.selectedFiles();
      if (answer.isEmpty()) return false;
      d.selectFile(answer);
      return true;
    });
  }
  void TearDown() override {
    kvn::shell::SetFileDialogRunner(nullptr);
    UiFixture::TearDown();
  }
  static void AddEvent(kvn::shell::CVelmarDoc& doc, const char* title, const char* date) {
    cEVENT event(&doc.Events().Schema(), doc.Events().Charts());
    event.Set(4, title);
    event.Set(14, date);
    ASSERT_GE(doc.AddEvent(event), 0);
  }
  QStringList proposed;
  QString answer;
};

TEST_F(PackedTimelineSave, SaveAsksForATimelineNameAndLeavesThePackageAlone) {
  const std::string package = File("shared.kvnz");
  {
    kvn::shell::CVelmarDocument sharer;
    sharer.Doc().OnNewDocument();
    AddEvent(sharer.Doc(), "First", "1 Jan 1900");
    ASSERT_TRUE(sharer.Doc().OnSaveDocument(File("shared.kvn4")));
    std::string message;
    ASSERT_TRUE(sharer.Doc().PackageForSharing(0, package, true, message)) << message;
  }
  const std::string packed = ReadFile(package);
  kvn::shell::CVelmarDocument document;
  ASSERT_EQ(document.Doc().OnOpenDocument(package), 1);
  AddEvent(document.Doc(), "Second", "1 Jan 1950");

  // Cancelled: nothing written, the package as it was.
  EXPECT_FALSE(document.DoFileSave());
  ASSERT_EQ(proposed.size(), 1);
  EXPECT_EQ(proposed.front().toStdString(), File("shared.kvn4"));
  EXPECT_EQ(ReadFile(package), packed);
  EXPECT_TRUE(document.IsModified());

  // A name given: the timeline is saved there and becomes the document's.
  answer = QString::fromStdString(File("mine.kvn4"));
  EXPECT_TRUE(document.DoFileSave());
  EXPECT_EQ(document.Doc().GetPathName(), File("mine.kvn4"));
  EXPECT_FALSE(document.IsModified());
  EXPECT_EQ(ReadFile(package), packed);
}

}  // namespace
