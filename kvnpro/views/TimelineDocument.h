#pragma once
// The document of the views: the program's timeline (the shell's document,
// which knows no windows) in its window role. The main program and any
// other host of the views derive their document from it; every notice of
// the timeline reaches the views as an update hint of its number, with the
// notice as the hint object.
#include "kvnpro/shell/CVelmarDoc.h"
#include "platform/afx/DocView.h"

namespace kvn::views {

// The hint object of a timeline notice; it lives for the UpdateAllViews
// call only.
struct DocumentChangeHint : afx::CObject {
  explicit DocumentChangeHint(const shell::DocumentChange& c) : change(c) {}
  const shell::DocumentChange& change;
};

class CTimelineDocument : public afx::CDocument {
 public:
  virtual shell::CVelmarDoc& Doc() = 0;
  virtual const shell::CVelmarDoc& Doc() const = 0;
};

// The timeline of a view's document; null when the view has no document
// or its document is of another kind.
shell::CVelmarDoc* TimelineOf(const afx::CView* view);
CTimelineDocument* TimelineDocumentOf(const afx::CView* view);
// The notice carried by a hint object, null for any other object.
const shell::DocumentChange* NoticeOf(const afx::CObject* hint);

}  // namespace kvn::views
