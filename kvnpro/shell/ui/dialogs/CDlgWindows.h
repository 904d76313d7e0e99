#pragma once
// "Active Window": the running instances of the program, each by the file
// it has open; OK (or a double click) brings the chosen one forward. The
// list closes itself, as if cancelled, when the user turns to another
// window.
//
//   int RunWindowListDialog(QWidget* parent, const std::vector<WindowListEntry>& entries,
//                           const std::function<void(const WindowListEntry&)>& activate);
//
// Answers 0 when an instance was chosen (after `activate` ran for it), 1
// otherwise.
#include <QDialog>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QListWidget;

namespace kvn::ui {

struct WindowListEntry {
  std::string text;     // the file the instance has open
  std::int64_t id = 0;  // the instance, for the caller
  bool own = false;     // this program's own window: selected at the start
};

using ActivateInstance = std::function<void(const WindowListEntry&)>;

int RunWindowListDialog(QWidget* parent, const std::vector<WindowListEntry>& entries, const ActivateInstance& activate);

class CDlgWindows : public QDialog {
 public:
  CDlgWindows(std::vector<WindowListEntry> entries, ActivateInstance activate, QWidget* parent = nullptr);

  QListWidget* List() const { return m_list; }
  bool Done() const { return m_done; }

  void accept() override;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  std::vector<WindowListEntry> m_entries;
  ActivateInstance m_activate;
  QListWidget* m_list;
  bool m_done = false;
  bool m_wasActive = false;
};

}  // namespace kvn::ui
