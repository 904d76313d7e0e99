#include "kvnpro/shell/ui/CVelmarDocument.h"

#include <strings.h>

#include <filesystem>

#include "kvnpro/shell/AppFolders.h"
#include "kvnpro/shell/ui/DocManager.h"
#include "kvnpro/shell/ui/EventWizardWindow.h"
#include "platform/win/MessageBoxService.h"

namespace kvn::shell {

CVelmarDocument::CVelmarDocument() : m_doc(std::make_unique<CVelmarDoc>()) {
  m_connection = m_doc->Changes().Connect([this](const DocumentChange& change) {
    DocumentChangeHint hint(change);
    UpdateAllViews(nullptr, change.hint, &hint);
    if (m_listener) m_listener(change);
  });
  Commands().OnCommand(kFileNew, [this](afx::CommandId) { OnFileNew(); });
  Commands().OnCommand(kFileSave, [this](afx::CommandId) { DoFileSave(); });
  Commands().OnCommand(kFileSaveAs, [this](afx::CommandId) { DoSaveAs(); });
  Commands().OnCommand(kFileImport, [this](afx::CommandId) { ImportThroughWizard(); });
}

CVelmarDocument::~CVelmarDocument() { m_doc->Changes().Disconnect(m_connection); }

std::string CVelmarDocument::GetTitle() const {
  std::string title = GetFileNameFromPath(m_doc->GetPathName());
  return title.empty() ? std::string("Untitled") : title;
}

bool CVelmarDocument::SaveTo(const std::string& path) { return m_doc->OnSaveDocument(path); }

namespace {

// A timeline file of the current format: only it is saved under its own
// name. A document read from a package or an older format is saved as
// one, under a name the user confirms: saving under a package's name
// would pack the current chart alone over the whole timeline.
bool IsCurrentTimelineName(const std::string& path) {
  const std::string ext = std::filesystem::path(path).extension().string();
  return ::strcasecmp(ext.c_str(), ".kvn4") == 0;
}

}  // namespace

bool CVelmarDocument::DoSaveAs() {
  std::string name = m_doc->GetPathName();
  if (!name.empty() && !IsCurrentTimelineName(name)) name = std::filesystem::path(name).replace_extension(".kvn4").string();
  if (!CDocManagerEx::DoPromptFileName(name, "Save As", false, m_owner)) return false;
  return SaveTo(name);
}

bool CVelmarDocument::DoFileSave() {
  const std::string& path = m_doc->GetPathName();
  // A new document, or one whose file is gone or cannot be written, or is
  // not a timeline file of the current format, asks for a name.
  if (path.empty() || m_doc->PromptForName() || !FileExists(path) || GetFileTitleFromPath(path) == "Untitled" ||
      !IsCurrentTimelineName(path))
    return DoSaveAs();
  return SaveTo(path);
}

bool CVelmarDocument::SaveModified() {
  if (!IsModified()) return true;
  const std::string question = "Save changes to " + GetTitle() + "?";
  switch (kvn::ShowMessageBox(question, "", MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES:
      return DoFileSave();
    case IDNO:
      return true;
    default:
      return false;
  }
}

bool CVelmarDocument::ImportThroughWizard(const std::string& program) {
  if (m_importing) return false;
  m_importing = true;
  EventWizardWindowHost host(m_owner);
  const bool read = m_doc->OnImport(host, program);
  m_importing = false;
  return read;
}

void CVelmarDocument::OnFileNew() {
  // One timeline per process: a new one is started in a new instance.
  if (m_startNewInstance) {
    m_startNewInstance();
    return;
  }
  if (SaveModified()) m_doc->OnNewDocument();
}

}  // namespace kvn::shell
