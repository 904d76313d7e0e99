#pragma once
// A document attached to an event: a file (document, mail, film, picture,
// sound) or a web address, the name the user knows it by, and its kind.
#include <string>
#include <string_view>

#include "kvnlib/foundation/ARRAY.h"
#include "kvnlib/base/cKVNobject.h"
#include "kvnlib/model/CGDocList.h"

class CAttachment : public cKVNobject {
 public:
  // Empty path and nickname; kind Document.
  CAttachment();
  // Member-wise, the journal state (id included) too.
  CAttachment(const CAttachment& other);
  CAttachment& operator=(const CAttachment& other);
  // Member-wise as a copy, the texts taken rather than copied (the other's
  // are left empty): a read hands each attachment made from its record to
  // the event's list this way.
  CAttachment(CAttachment&& other) noexcept;
  CAttachment& operator=(CAttachment&& other) noexcept;
  ~CAttachment() override = default;

  const char* whoAmI() const override { return "CAttachment"; }

  const std::string& Path() const { return m_strPath; }
  void SetPath(const char* path) { m_strPath = path ? path : ""; }
  void SetPath(std::string_view path) { m_strPath.assign(path); }
  const std::string& Nickname() const { return m_strNickname; }
  void SetNickname(const char* nickname) { m_strNickname = nickname ? nickname : ""; }
  void SetNickname(std::string_view nickname) { m_strNickname.assign(nickname); }
  CGDocList::DOC_TYPE DocType() const { return m_docType; }
  void SetDocType(CGDocList::DOC_TYPE type) { m_docType = type; }

  // Where the attachment's file is found: the stored path when a file is
  // there (a relative path counts from the document's folder, never from
  // the working directory); else, beside the document, its cache name or
  // its own file name; else the stored path. Stored paths may use "\" and
  // drive letters.
  std::string GetPath(const char* documentPath) const;
  // Opens the attachment with the desktop: a web address as it is, a file
  // found by GetPath ("Present" for the program's own timeline and package
  // kinds, else "open"). Executables and scripts are refused, and so is a
  // relative path that cannot be resolved. Above 32 when handed on.
  int LaunchInViewer(const char* documentPath) const;
  // The path starts with the http, https or ftp scheme prefix (any case).
  bool isWebUrl() const;

  // Record: path and nickname as journal strings, then the kind (i32).
  bool jwrite(JOURNAL_OPERATIONS op) override;
  // Reads the payload and trailer (the caller read the header); nothing
  // changes unless all of it was read.
  bool jread(JOURNAL_OPERATIONS& op) override;

 private:
  std::string m_strPath;
  std::string m_strNickname;
  CGDocList::DOC_TYPE m_docType = CGDocList::DOC_DOCUMENT;
};
