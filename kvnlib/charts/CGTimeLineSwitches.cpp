// The document options' display switches taken over by a bar timeline at
// the start of its layout: a new chart shows grid lines, a border and
// attachment icons as the document's options say.
#include "kvnlib/charts/CGTimeLine.h"
#include "kvnlib/model/CKvnOptions.h"

void CGTimeLine::ApplyOptionSwitches() {
  const CKvnOptions* options = GetOptions();
  if (options == nullptr) return;
  tagBIGDATETIME start, end;
  GetDataDateRange(start, end, true, true);
  const bool firstAxis = IsFirstLayout() || IsFirstAxis(start, end);
  // Part of the layout, not an edit of the user's: no undo step.
  cKVNobjectDisableJournal quiet;
  // The chart's own grid-line setting comes with its first layout (or from
  // its file); until then the options' flag stands.
  if (IsFirstLayout() && *GetGridlines() != (options->ShowGridlines != 0)) ShowGridlines(options->ShowGridlines != 0);
  if (!firstAxis) return;
  if (GetBorder() != (options->ShowBorder != 0)) ShowBorder(options->ShowBorder != 0);
  if (GetShowAttachments() != (options->ShowAttachments != 0)) ShowAttachments(options->ShowAttachments != 0);
}
