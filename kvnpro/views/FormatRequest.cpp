/*
 * Brackets one format request between a begin and an end broadcast that carry the same selection
 * count; a null document sends nothing.
 */
#include "kvnpro/views/FormatRequest.h"

#include "kvnpro/views/UpdateHints.h"

namespace kvn::views {

void SendFormatRequest(afx::CDocument* document, const FormatRequest& request, long selectionCount) {
  if (!document) return;
  CountHint count(selectionCount);
  document->UpdateAllViews(nullptr, kHintFormatBegin, &count);
  document->UpdateAllViews(nullptr, kHintFormatRequest, const_cast<FormatRequest*>(&request));
  document->UpdateAllViews(nullptr, kHintFormatEnd, &count);
}

}  // namespace kvn::views
