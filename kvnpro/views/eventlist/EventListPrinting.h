#pragma once
// Printing from the main frame while no chart view takes the command (the
// events tab is the active view): Print and Print Direct publish the
// document's working chart to the PDF viewer, as the chart views' own
// Print does, once the document has a chart view to print from.
#include "platform/afx/CommandRouting.h"

namespace kvn::shell {
class CVelmarDoc;
}

namespace kvn::views {

// Print (57607) and Print Direct (57608) send "PDF Viewer" (13203) to the
// main frame; Print is enabled while the active document has a dated event
// and a chart besides the working slot.
void InstallFramePrintCommands(afx::CommandMap& frameCommands);

// The update rule of Print for a document (null: none).
bool CanPrintDocument(const kvn::shell::CVelmarDoc* doc);

}  // namespace kvn::views
