#include "platform/afx/QtMessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QThread>
#include <QWidget>

#include "platform/win/UiDispatcher.h"

namespace afx {

namespace {

constexpr unsigned kButtonsMask = 0xF;
constexpr unsigned kIconMask = 0xF0;
constexpr unsigned MB_ABORTRETRYIGNORE_ = 0x2;
constexpr unsigned MB_RETRYCANCEL_ = 0x5;
constexpr int IDABORT_ = 3, IDRETRY_ = 4, IDIGNORE_ = 5;
const char* const kAnswerProperty = "kvnAnswer";

}  // namespace

QMessageBox::Icon QtMessageBoxService::IconOf(unsigned type) {
  switch (type & kIconMask) {
    case MB_ICONERROR:
      return QMessageBox::Critical;
    case MB_ICONQUESTION:
      return QMessageBox::Question;
    case MB_ICONWARNING:
      return QMessageBox::Warning;
    case MB_ICONINFORMATION:
      return QMessageBox::Information;
    default:
      break;
  }
  switch (type & kButtonsMask) {
    case MB_OK:
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_YESNO:
      return QMessageBox::Warning;
    default:
      return QMessageBox::NoIcon;
  }
}

std::unique_ptr<QMessageBox> QtMessageBoxService::Build(const std::string& text, const std::string& caption,
                                                        unsigned type, const std::string& appName, QWidget* owner) {
  auto box = std::make_unique<QMessageBox>(owner);
  box->setWindowTitle(QString::fromStdString(caption.empty() ? appName : caption));
  box->setTextFormat(Qt::PlainText);
  box->setText(QString::fromStdString(text));
  box->setIcon(IconOf(type));
  struct Choice {
    const char* label;
    QMessageBox::ButtonRole role;
    int answer;
  };
  std::vector<Choice> choices;
  switch (type & kButtonsMask) {
    case MB_OKCANCEL:
      choices = {{"OK", QMessageBox::AcceptRole, IDOK}, {"Cancel", QMessageBox::RejectRole, IDCANCEL}};
      break;
    case MB_ABORTRETRYIGNORE_:
      choices = {{"&Abort", QMessageBox::RejectRole, IDABORT_},
                 {"&Retry", QMessageBox::AcceptRole, IDRETRY_},
                 {"&Ignore", QMessageBox::DestructiveRole, IDIGNORE_}};
      break;
    case MB_YESNOCANCEL:
      choices = {{"&Yes", QMessageBox::YesRole, IDYES},
                 {"&No", QMessageBox::NoRole, IDNO},
                 {"Cancel", QMessageBox::RejectRole, IDCANCEL}};
      break;
    case MB_YESNO:
      choices = {{"&Yes", QMessageBox::YesRole, IDYES}, {"&No", QMessageBox::NoRole, IDNO}};
      break;
    case MB_RETRYCANCEL_:
      choices = {{"&Retry", QMessageBox::AcceptRole, IDRETRY_}, {"Cancel", QMessageBox::RejectRole, IDCANCEL}};
      break;
    default:
      choices = {{"OK", QMessageBox::AcceptRole, IDOK}};
      break;
  }
  const unsigned def = (type >> 8) & 0xF;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    QPushButton* b = box->addButton(QString::fromUtf8(choices[i].label), choices[i].role);
    b->setProperty(kAnswerProperty, choices[i].answer);
    if (i == def || (i == 0 && def >= choices.size())) box->setDefaultButton(b);
  }
  // Escape answers Cancel where there is one, else No, else OK, else the
  // last button.
  QAbstractButton* escape = box->buttons().isEmpty() ? nullptr : box->buttons().back();
  for (int wanted : {IDOK, IDNO, IDCANCEL}) {
    for (QAbstractButton* b : box->buttons())
      if (b->property(kAnswerProperty).toInt() == wanted) escape = b;
  }
  box->setEscapeButton(escape);
  return box;
}

int QtMessageBoxService::Answer(const QMessageBox& box) {
  QAbstractButton* clicked = box.clickedButton();
  if (!clicked) clicked = box.escapeButton();
  return clicked ? clicked->property(kAnswerProperty).toInt() : IDCANCEL;
}

int QtMessageBoxService::ShowHere(const std::string& text, const std::string& caption, unsigned type) {
  QWidget* owner = QApplication::activeModalWidget();
  if (!owner) owner = QApplication::activeWindow();
  // A box over a disabled window would be disabled with it (a window is
  // disabled while an outside program such as the import wizard runs).
  if (owner && !owner->isEnabled()) owner = nullptr;
  std::unique_ptr<QMessageBox> box = Build(text, caption, type, m_appName, owner);
  box->exec();
  return Answer(*box);
}

int QtMessageBoxService::Show(const std::string& text, const std::string& caption, unsigned type) {
  int answer = kvn::DefaultAnswer(type);
  // Widgets live on the application's thread: a message asked for
  // elsewhere is shown there through the windows' dispatcher, and its
  // answer handed back. Where nothing brings it there (no dispatcher, or
  // the caller may not wait), no widget is made: the default answer.
  kvn::RunOnUiThread([&]() {
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread()) answer = ShowHere(text, caption, type);
  });
  return answer;
}

}  // namespace afx
