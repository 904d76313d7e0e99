/*
 * Recovers the document, timeline or notice behind a framework base pointer by dynamic_cast, so
 * null or an object of another type gives null.
 */
#include "kvnpro/views/TimelineDocument.h"

namespace kvn::views {

CTimelineDocument* TimelineDocumentOf(const afx::CView* view) {
  return view ? dynamic_cast<CTimelineDocument*>(view->GetDocument()) : nullptr;
}

shell::CVelmarDoc* TimelineOf(const afx::CView* view) {
  CTimelineDocument* doc = TimelineDocumentOf(view);
  return doc ? &doc->Doc() : nullptr;
}

const shell::DocumentChange* NoticeOf(const afx::CObject* hint) {
  const auto* h = dynamic_cast<const DocumentChangeHint*>(hint);
  return h ? &h->change : nullptr;
}

}  // namespace kvn::views
