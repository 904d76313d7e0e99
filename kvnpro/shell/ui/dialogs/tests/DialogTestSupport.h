#pragma once
// What the dialog tests share: the fixed Qt application, a private settings
// home, the fixed date environment and the English (United States) number
// form, and a message-box service that answers as told.
#include <QLocale>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "kvnpro/shell/AppFolders.h"
#include "kvnpro/tests/shell/ShellEnvironment.h"
#include "platform/win/MessageBoxService.h"
#include "testsupport/FixedLocale.h"
#include "testsupport/qt/QtTestApp.h"

namespace kvn::test {

// Answers every box with one button and records the texts.
class AnsweringMessageBoxes : public kvn::MessageBoxService {
 public:
  explicit AnsweringMessageBoxes(int answer) : m_answer(answer) { kvn::SetMessageBoxService(this); }
  ~AnsweringMessageBoxes() override { kvn::SetMessageBoxService(nullptr); }
  int Show(const std::string& text, const std::string&, unsigned) override {
    texts.push_back(text);
    return m_answer;
  }
  std::vector<std::string> texts;

 private:
  int m_answer;
};

class DialogTest : public QtWidgetTest {
 protected:
  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    kvn::ClearRecordedMessages();
    ini = kvn::shell::GetSettingsIniPath();
  }
  void TearDown() override { QLocale::setDefault(QLocale::system()); }

  void WriteIni(const std::string& text) const { std::ofstream(ini, std::ios::trunc) << text; }
  static std::vector<std::string> Messages() {
    std::vector<std::string> texts;
    for (const kvn::RecordedMessage& m : kvn::RecordedMessages()) texts.push_back(m.text);
    return texts;
  }
  static std::string Golden(const std::string& name) {
    return std::string(KVN_TEST_DATA_DIR) + "/golden/" + name + ".png";
  }

  ShellEnvironment env;
  FixedLocale dates;
  std::string ini;
};

}  // namespace kvn::test
