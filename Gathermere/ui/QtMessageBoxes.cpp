/*
 * Translates a Windows-style box type into a modal Qt dialog, and the pressed button back into a
 * Windows id. The type is read in groups of four bits: the lowest choose the buttons, the next the
 * icon, the third the default button.
 */
#include "Gathermere/ui/QtMessageBoxes.h"

#include <QApplication>
#include <QMessageBox>

namespace gathermere {

int QtMessageBoxes::Show(const std::string& text, const std::string& caption, unsigned type) {
  QMessageBox box(QApplication::activeWindow());
  box.setWindowTitle(QString::fromStdString(caption));
  box.setTextFormat(Qt::PlainText);
  box.setText(QString::fromStdString(text));
  switch (type & 0xF0) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
  }
  struct Answer {
    QMessageBox::StandardButton button;
    int id;
  };
  // The order of the entries matters: the default button is picked by index, and the last entry
  // answers for a box closed without a button.
  std::vector<Answer> answers;
  switch (type & 0xF) {
    case MB_OKCANCEL: answers = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}}; break;
    case MB_YESNO: answers = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}}; break;
    case MB_YESNOCANCEL:
      answers = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
      break;
    default: answers = {{QMessageBox::Ok, IDOK}}; break;
  }
  QMessageBox::StandardButtons buttons;
  for (const Answer& a : answers) buttons |= a.button;
  box.setStandardButtons(buttons);
  // A yes/no box with 0x100 set gives index 1, so No is the default. An index past the end is cut
  // to the last button.
  const std::size_t preferred = (type >> 8) & 0xF;
  box.setDefaultButton(answers[std::min(preferred, answers.size() - 1)].button);
  const int pressed = box.exec();
  for (const Answer& a : answers)
    if (pressed == a.button) return a.id;
  // Closed without a button: the box's way out.
  return answers.size() > 1 ? answers.back().id : IDOK;
}

}  // namespace gathermere
