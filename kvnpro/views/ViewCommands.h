#pragma once
// Command ids the chart views take (the ribbon's, the status bar's and the
// frame's ids for them).
#include "platform/afx/CommandRouting.h"

namespace kvn::views {

enum ViewCommand : afx::CommandId {
  ID_VIEW_ZOOM_FITTOWINDOW = 12935,
  ID_VIEW_ZOOM_25 = 12941,
  ID_VIEW_ZOOM_33 = 13285,
  ID_VIEW_ZOOM_50 = 12940,
  ID_VIEW_ZOOM_66 = 13286,
  ID_VIEW_ZOOM_75 = 12939,
  ID_VIEW_ZOOM_100 = 12938,
  ID_VIEW_ZOOM_125 = 13287,
  ID_VIEW_ZOOM_150 = 13183,
  ID_VIEW_ZOOM_200 = 12937,
  ID_VIEW_ZOOM_300 = 13288,
  ID_VIEW_ZOOM_400 = 12936,
  ID_STATUS_ZOOM_LABEL = 12870,
  ID_STATUS_ZOOM_OUT = 12871,
  ID_STATUS_ZOOM_SLIDER = 32838,
  ID_CHART_ADDED_RESET_ZOOM = 16005,
  ID_FILE_PRINT = 57607,
  ID_FILE_PRINT_DIRECT = 57608,
  ID_SEND_TO_PDF_VIEWER = 13203,
  ID_AUTO_ARRANGE = 13291,
  ID_REARRANGE_BAR_TIMELINE = 12876,
  ID_SHOW_DURATION = 14338,
  ID_FLAG_SIZE_MAINTAIN = 15302,
  ID_FLAG_SIZE_RESET = 15301,
  ID_FLAG_SIZE_MAINTAIN_NEWEST = 21033,
  ID_FLAG_SIZE_RESET_NEWEST = 21032,
  ID_ORDER_OLDEST_FIRST = 16111,
  ID_ORDER_NEWEST_FIRST = 16112,
  ID_STATUS_MESSAGE = 13822,
};

// The status bar elements the views write.
enum ViewStatusElement : afx::CommandId {
  kStatusDateRangePane = 13346,
  kStatusEventCountPane = 13348,
};

}  // namespace kvn::views
