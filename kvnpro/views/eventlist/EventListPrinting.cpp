#include "kvnpro/views/eventlist/EventListPrinting.h"

#include "kvnlib/model/EVENT_ARRAY.h"
#include "kvnpro/shell/CVelmarDoc.h"
#include "kvnpro/views/ViewCommands.h"
#include "kvnpro/views/ViewHost.h"
#include "platform/afx/FrameWnd.h"

namespace kvn::views {

bool CanPrintDocument(const kvn::shell::CVelmarDoc* doc) {
  // Slot 0 is the working chart: a stored chart is needed besides it.
  return doc && doc->HasDatedEvents() && doc->Events().Charts().Length() > 1;
}

void InstallFramePrintCommands(afx::CommandMap& frameCommands) {
  frameCommands.OnCommandRange(ID_FILE_PRINT, ID_FILE_PRINT_DIRECT, [](afx::CommandId) {
    // The chart views print themselves; from elsewhere only a document
    // that shows a chart has one to print.
    if (!FindDocBaseChartView()) return;
    if (afx::CFrameWnd* frame = GetMainFrame()) frame->ExecuteCommand(ID_SEND_TO_PDF_VIEWER);
  });
  frameCommands.OnUpdate(ID_FILE_PRINT,
                         [](afx::CCmdUI& ui) { ui.Enable(CanPrintDocument(GetActiveTimelineDoc())); });
}

}  // namespace kvn::views
