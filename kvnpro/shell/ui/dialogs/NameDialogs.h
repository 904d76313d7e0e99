#pragma once
// Two small dialogs that ask for one line of text: a category's name, and a
// chart's title or caption. The caller gives the window title and the text
// to start from and gets the text back after OK; the text is not checked
// here. Both answer 0 for OK and 1 for Cancel (`text` untouched).
//
//   int RunCategoryNameDialog(QWidget* parent, const std::string& caption, std::string& name);
//   int RunEditCaptionDialog(QWidget* parent, const std::string& caption, std::string& text);
#include <QDialog>
#include <string>

class QLineEdit;

namespace kvn::ui {

int RunCategoryNameDialog(QWidget* parent, const std::string& caption, std::string& name);
int RunEditCaptionDialog(QWidget* parent, const std::string& caption, std::string& text);

// The category name dialog: "Enter a new category name:" over an edit.
class CCategoryNewRename : public QDialog {
 public:
  CCategoryNewRename(const std::string& caption, const std::string& name, QWidget* parent = nullptr);
  std::string Name() const;
  QLineEdit* Edit() const { return m_edit; }

 private:
  QLineEdit* m_edit;
};

// The title or caption dialog: the text starts selected, ready to be typed over.
class cEditCaptionDlg : public QDialog {
 public:
  cEditCaptionDlg(const std::string& caption, const std::string& text, QWidget* parent = nullptr);
  std::string Text() const;
  QLineEdit* Edit() const { return m_edit; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QLineEdit* m_edit;
};

}  // namespace kvn::ui
