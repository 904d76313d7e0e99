/*
 * Checks the file prompts and the filter patterns without a user at the screen. SetUp installs a
 * runner that gets each prepared QFileDialog, copies its state into `seen` and then plays the user
 * from `answer`. An empty `answer` stands for Cancel, so a test sets it first, calls the prompt,
 * and then compares both the returned names and `seen`.
 */
#include "kvnpro/shell/ui/DocManager.h"

#include <QRegularExpression>

#include "kvnpro/tests/ui/UiFixture.h"

namespace {

using kvn::shell::CDocManagerEx;
using kvn::shell::CFileChooser;
using kvn::shell::FileFilter;

// What the dialog was when it would have opened, and the user's answer.
struct DialogSeen {
  QString directory;
  QStringList selected;
  QStringList filters;
  QString defaultSuffix;
  QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
  QFileDialog::FileMode fileMode = QFileDialog::AnyFile;
};

class FileDialogs : public kvn::test::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    // The state is copied before any answer is selected, because selecting a file changes the
    // dialog's directory and selection. A cancelled prompt can therefore be checked as well.
    kvn::shell::SetFileDialogRunner([this](QFileDialog& d) {
      seen.directory = d.directory().absolutePath();
      seen.selected = d.selectedFiles();
      seen.filters = d.nameFilters();
      seen.defaultSuffix = d.defaultSuffix();
      seen.mode = d.acceptMode();
      seen.fileMode = d.fileMode();
      if (answer.isEmpty()) return false;
      d.setDirectory(QString());
      for (const QString& a : answer) d.selectFile(a);
      if (answer.size() > 1) {
        // Several files chosen at once.
        QStringList quoted;
        for (const QString& a : answer) quoted << "\"" + a + "\"";
        // The quotes keep a name with a space, such as "b c.png", as one entry when the dialog
        // splits the list again.
        d.selectFile(quoted.join(' '));
      }
      return true;
    });
  }
  void TearDown() override {
    // The runner captures this fixture, so it must not outlive it.
    kvn::shell::SetFileDialogRunner(nullptr);
    UiFixture::TearDown();
  }
  DialogSeen seen;
  QStringList answer;
};

TEST(FileFilters, PatternsMatchInAnyLetterCase) {
  // Only letters get a bracket pair; the digit 4 has no case and stays. The pattern for all files
  // becomes a plain "*", which also matches names without a dot.
  EXPECT_EQ(kvn::shell::AnyCasePattern("*.kvn4"), "*.[kK][vV][nN]4");
  EXPECT_EQ(kvn::shell::AnyCasePattern("*.*"), "*");
  // The converted expression is anchored at both ends, which is why "rome.kvn41" and
  // "rome.kvn4.bak" must fail.
  const QRegularExpression kvn4(QRegularExpression::wildcardToRegularExpression(
      QString::fromStdString(kvn::shell::AnyCasePattern("*.kvn4"))));
  for (const char* name : {"rome.kvn4", "ROME.KVN4", "Rome.Kvn4"}) EXPECT_TRUE(kvn4.match(name).hasMatch()) << name;
  for (const char* name : {"rome.kvn41", "rome.kvn", "rome.kvn4.bak"}) EXPECT_FALSE(kvn4.match(name).hasMatch()) << name;
  // The label keeps its own pattern text, and the semicolons of the pattern list become the spaces
  // Qt expects.
  EXPECT_EQ(kvn::shell::QtFileFilter({"KVN Pro Files (*.kvn4, *.kvn3)", "*.kvn4;*.kvn3"}).toStdString(),
            "KVN Pro Files (*.kvn4, *.kvn3) (*.[kK][vV][nN]4 *.[kK][vV][nN]3)");
}

TEST_F(FileDialogs, SaveAsProposesTheFolderOfANewDocumentAndKvn4First) {
  std::string name = File("Untitled.kvn4");
  EXPECT_FALSE(CDocManagerEx::DoPromptFileName(name, "Save As", false, nullptr));
  EXPECT_EQ(name, File("Untitled.kvn4")) << "a cancelled dialog leaves the name";
  EXPECT_EQ(seen.mode, QFileDialog::AcceptSave);
  EXPECT_EQ(seen.directory.toStdString(), Root());
  // No file name is proposed. Qt may report that as an empty list or as the folder itself, so both
  // are accepted.
  EXPECT_TRUE(seen.selected.isEmpty() || seen.selected.front().endsWith('/') ||
              QFileInfo(seen.selected.front()).isDir())
      << seen.selected.join(',').toStdString();
  EXPECT_EQ(seen.defaultSuffix, "kvn4");
  ASSERT_EQ(seen.filters.size(), 7);
  EXPECT_TRUE(seen.filters[0].startsWith("KVN Pro v4 File (*.kvn4)"));
  EXPECT_TRUE(seen.filters[6].startsWith("KVN Viewer File (*.kvnz)"));
}

TEST_F(FileDialogs, NamesHaveNoLengthLimitAndOnlyPatternListsAreCut) {
  // This path has 507 characters after the root and is never created; only the string's way
  // through the dialog is tested.
  const std::string deep = Root() + "/" + std::string(300, 'd') + "/" + std::string(200, 'n') + ".kvn4";
  answer = {QString::fromStdString(deep)};
  std::string name = File("old.kvn4");
  ASSERT_TRUE(CDocManagerEx::DoPromptFileName(name, "Save As", false, nullptr));
  EXPECT_EQ(name, deep);

  answer.clear();
  // A bare pattern list in place of a name must not be proposed as a file, while the real path
  // below, which also contains ";*.", must survive whole.
  std::string patterns = "*.kvn4;*.kvn3";
  CDocManagerEx::DoPromptFileName(patterns, "Open", true, nullptr);
  EXPECT_TRUE(seen.selected.isEmpty() || !seen.selected.front().contains(";*.")) << seen.selected.join(',').toStdString();
  std::string odd = File("notes;*.kvn4");
  CDocManagerEx::DoPromptFileName(odd, "Open", true, nullptr);
  ASSERT_FALSE(seen.selected.isEmpty());
  EXPECT_TRUE(seen.selected.front().endsWith("notes;*.kvn4")) << seen.selected.front().toStdString();
}

TEST_F(FileDialogs, OpenStartsInTheTimelinesFolderOfThePreferences) {
  std::filesystem::create_directories(File("mine"));
  WriteIni("[APP]\nTIMELINE_PATH=" + File("mine") + "\n");
  std::string path;
  EXPECT_FALSE(kvn::shell::PromptForTimelineFile(path, nullptr));
  EXPECT_EQ(seen.directory.toStdString(), File("mine"));
  EXPECT_EQ(seen.fileMode, QFileDialog::ExistingFile);
  ASSERT_EQ(seen.filters.size(), 7);
  EXPECT_TRUE(seen.filters[0].startsWith("KVN Files (*.kvn4, *.kvn3, *.kvnp, *.kvnz, *.kvn)"));
}

TEST_F(FileDialogs, TheFileChooserTakesManyFilesAndKeepsThemOnCancel) {
  CFileChooser chooser;
  // Labels and patterns alternate between bars and a double bar ends the list, so this string
  // gives two filters.
  chooser.SetFilter("Pictures|*.png;*.jpg|All Files|*.*||");
  ASSERT_EQ(chooser.Filters().size(), 2u);
  EXPECT_EQ(chooser.Filters()[1].pattern, "*.*");
  chooser.SetDefExt("png");
  const std::string named = "/somewhere/Picture";
  chooser.SetFileName(&named);
  // The name set above has a folder of its own, yet the dialog is expected to start in this one.
  chooser.SetInitialDir(Root());
  chooser.SetFlags(CFileChooser::kAllowMultiSelect);
  std::vector<std::string> files;
  for (const char* n : {"a.png", "b c.png", "d.PNG"}) {
    files.push_back(File(n));
    std::ofstream(files.back()) << "x";
  }
  for (const std::string& f : files) answer << QString::fromStdString(f);
  ASSERT_TRUE(chooser.DoOpen(nullptr));
  EXPECT_EQ(seen.fileMode, QFileDialog::ExistingFiles);
  EXPECT_EQ(seen.directory.toStdString(), Root());
  std::vector<std::string> got;
  std::string p;
  // The first call starts the walk and each later one moves on; false ends it after the third
  // file, in the order chosen.
  for (bool more = chooser.GetFirstPathName(p); more; more = chooser.GetNextPathName(p)) got.push_back(p);
  EXPECT_EQ(got, files);
  EXPECT_EQ(chooser.ResultFolder(), Root() + "/");

  answer.clear();
  EXPECT_FALSE(chooser.DoOpen(nullptr));
  // Cancel leaves the three files of the previous, accepted run.
  EXPECT_EQ(chooser.Chosen(), files);
}

}  // namespace
