#pragma once
// The program's document in its window role: the document class of the
// shell (which knows no windows) with its views, its File commands (New,
// Save, Save As) and the save question before a timeline is closed. Every
// notice of the document reaches the views as an update hint, the notice
// itself as the hint object.
#include <QObject>

#include <functional>
#include <memory>
#include <string>

#include "kvnpro/shell/CVelmarDoc.h"
#include "kvnpro/views/TimelineDocument.h"
#include "platform/afx/DocView.h"

class QWidget;

namespace kvn::shell {

// The hint object of a document notice.
using DocumentChangeHint = views::DocumentChangeHint;

class CVelmarDocument : public QObject, public views::CTimelineDocument {
  Q_OBJECT

 public:
  enum Command : afx::CommandId { kFileNew = 57600, kFileSave = 57603, kFileSaveAs = 57604, kFileImport = 12790 };

  CVelmarDocument();
  ~CVelmarDocument() override;

  CVelmarDoc& Doc() override { return *m_doc; }
  const CVelmarDoc& Doc() const override { return *m_doc; }

  bool IsModified() const override { return m_doc->IsModified(); }
  std::string GetTitle() const override;

  // Called after the views were told of each notice.
  void SetChangeListener(std::function<void(const DocumentChange&)> listener) { m_listener = std::move(listener); }
  // The window that owns this document's dialogs.
  void SetOwner(QWidget* owner) { m_owner = owner; }
  // How File New starts another instance of the program (for an empty
  // path); without it File New clears this document.
  void SetNewInstanceStarter(std::function<void()> starter) { m_startNewInstance = std::move(starter); }

  // The question before a modified timeline is closed: Yes saves (false
  // when the save fails or its dialog is cancelled), No goes on without
  // saving, Cancel answers false.
  bool SaveModified();
  // Saves under the document's name, asking for one when it has none;
  // true when saved.
  bool DoFileSave();
  // Asks for a name (starting from the document's) and saves there.
  bool DoSaveAs();
  // File > Import: the import wizard (program: its path) with the owner
  // window disabled meanwhile, then its result imported as one undo step
  // (EventWizardWindow.h). True when events were read; false at once while
  // a wizard runs already.
  bool ImportThroughWizard(const std::string& program = CVelmarDoc::WizardProgramPath());

  // The chart views and the event grid tell the document that categories
  // changed; the frame refreshes the category lists.
  void NotifyCategoriesChanged() { Q_EMIT CategoriesChanged(); }

 Q_SIGNALS:
  void CategoriesChanged();

 private:
  void OnFileNew();
  bool SaveTo(const std::string& path);

  std::unique_ptr<CVelmarDoc> m_doc;
  std::int64_t m_connection = -1;
  std::function<void(const DocumentChange&)> m_listener;
  std::function<void()> m_startNewInstance;
  QWidget* m_owner = nullptr;
  bool m_importing = false;
};

}  // namespace kvn::shell
