#pragma once
// A wizard window for a test: the main program's usual fields, the core
// library started, a scratch folder for sources and results, and message
// boxes recorded (answering their default button) or answered by a test.
#include <QComboBox>

#include <memory>
#include <string>
#include <vector>

#include "Gathermere/ui/CGathermereSheet.h"
#include "Gathermere/ui/CImageButton.h"
#include "Gathermere/ui/CMapPage.h"
#include "Gathermere/ui/GathermereApp.h"
#include "Gathermere/tests/core/WizardTestFiles.h"
#include "testsupport/LibraryFixture.h"
#include "testsupport/qt/QtTestApp.h"
#include "platform/win/MessageBoxService.h"

namespace gathermere::test {

// Answers every box with one button and records the texts.
class AnsweringBoxes : public kvn::MessageBoxService {
 public:
  explicit AnsweringBoxes(int answer) : m_answer(answer) {}
  int Show(const std::string& text, const std::string&, unsigned) override {
    texts.push_back(text);
    return m_answer;
  }
  std::vector<std::string> texts;

 private:
  int m_answer;
};

class WizardWindowTest : public kvn::test::LibraryFixture {
 protected:
  static void SetUpTestSuite() { kvn::test::QtTestApp(); }
  void SetUp() override {
    LibraryFixture::SetUp();
    kvn::ClearRecordedMessages();
  }
  void TearDown() override {
    sheet.reset();
    kvn::SetMessageBoxService(nullptr);
    LibraryFixture::TearDown();
  }

  // The wizard as the main program starts it, on the source when one is
  // given.
  CMapPage& Open(const std::string& source = {}) {
    WizardArguments args;
    args.tokens = {"9", "4:Event", "5:Place", "6:Notes", "7:Source", "9:Category", "14:Start", "15:End",
                   "16:Duration", "19:ID"};
    args.resultPath = Scratch().file("result.xml");
    args.sourcePath = source;
    sheet = MakeWizard(args);
    sheet->show();
    return sheet->Page();
  }
  std::string Source(const std::string& name, const std::string& text) {
    return WriteBytes(Scratch().file(name), text);
  }
  void SetField(int column, const char* text) { sheet->Page().FieldBoxes().at(column)->setEditText(text); }
  std::vector<std::string> FieldTexts() const {
    std::vector<std::string> texts;
    for (QComboBox* box : sheet->Page().FieldBoxes()) texts.push_back(box->currentText().toStdString());
    return texts;
  }
  // Import pressed: the exit code, the reason of a failure.
  int Import(std::string& reason) {
    sheet->ImportButton().click();
    return FinishWizard(*sheet, reason);
  }
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (const kvn::RecordedMessage& m : kvn::RecordedMessages()) texts.push_back(m.text);
    return texts;
  }

  std::unique_ptr<CGathermereSheet> sheet;
};

}  // namespace gathermere::test
