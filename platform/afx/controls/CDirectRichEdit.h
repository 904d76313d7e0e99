#pragma once
// The editor for typing a text in place on a chart. Enter (without Ctrl
// or Shift) applies the text, Escape (without Ctrl or Shift) closes the
// editor without applying it, and losing the focus applies it; Ctrl+Enter
// and Shift+Enter start a new line. The editor asks the host it sits in
// (its nearest ancestor that is a CDirectRichEditHost) to apply or cancel;
// without a host, or with no edit open, those keys do nothing else.
// Pasted text is taken as plain text.
#include <QTextEdit>

namespace afx {

// What a chart view offers its in-place editor.
class CDirectRichEditHost {
 public:
  virtual ~CDirectRichEditHost() = default;
  virtual bool IsTextEditOpen() const = 0;
  virtual void CommitTextEdit() = 0;
  virtual void CancelTextEdit() = 0;
};

class CDirectRichEdit : public QTextEdit {
 public:
  explicit CDirectRichEdit(QWidget* parent = nullptr);

  // The host above the editor, or null.
  CDirectRichEditHost* Host() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  // A commit or cancel in progress: the focus change it causes applies nothing.
  bool m_finishing = false;
};

}  // namespace afx
