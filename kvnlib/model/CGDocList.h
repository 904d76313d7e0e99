#pragma once
// The row of attachment icons of a graphic event, one icon per kind of
// attached document, and the vocabulary of those kinds.
#include <cstdint>

#include "kvnlib/foundation/CTRect.h"
#include "kvnlib/base/BINDING_OBJ.h"
#include "kvnlib/base/cKVNobject.h"

class CGDocList : public BINDING_OBJ, public cKVNobject {
 public:
  // Kinds of attached documents; 7 is the kind of a name that matches none.
  enum DOC_TYPE : int {
    DOC_DOCUMENT = 0,
    DOC_MAIL = 1,
    DOC_MOVIE = 2,
    DOC_PICTURE = 3,
    DOC_SOUND = 4,
    DOC_URL = 5,
    DOC_UNKNOWN = 7,
  };
  static constexpr int kKinds = 6;

  CGDocList();
  CGDocList(const CGDocList& other);
  CGDocList& operator=(const CGDocList& other);
  ~CGDocList() override;

  // "Document", "Mail", "Movie", "Picture", "Sound", "URL"; "" otherwise.
  static const char* DocTypeToString(DOC_TYPE type);
  // The kind whose name equals the text without regard to case; 7 when none.
  static DOC_TYPE StringToDocType(const char* name);

  const char* whoAmI() const override { return "CGDocList"; }

  // The shown flag of a kind (0 to 5).
  bool IsShown(int kind) const;
  void SetVisible(int kind, bool show);
  // All shown flags off and all icon rectangles zero.
  void Clear();

  // The row's record: its binding object, six shown flags and six icon
  // rectangles (top, left, bottom, right).
  bool jwrite(JOURNAL_OPERATIONS op) override;
  // Reads the payload and the trailer of a record whose header the caller
  // has read; nothing changes unless all of it was read.
  bool jread(JOURNAL_OPERATIONS& op) override;

 private:
  bool m_shown[kKinds] = {};
  CTRect<double> m_icons[kKinds];
};
