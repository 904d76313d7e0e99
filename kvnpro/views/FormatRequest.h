#pragma once
// A format request: a command id and one property value. Format commands
// do not change chart objects themselves; they send the request to every
// view as hints 47 (begin), 49 (the request) and 48 (end), and each visible
// chart view applies it to its selection or its chart, as one undo step.
#include "kvnlib/model/CChartObject.h"
#include "platform/afx/DocView.h"

namespace kvn::views {

struct FormatRequest : afx::CObject {
  FormatRequest(afx::CommandId c, PropertyType v) : id(c), value(std::move(v)) {}
  afx::CommandId id;
  PropertyType value;
};

// Sends the request to every view of the document (no sender: the view
// that sends it applies it too).
void SendFormatRequest(afx::CDocument* document, const FormatRequest& request, long selectionCount);

}  // namespace kvn::views
