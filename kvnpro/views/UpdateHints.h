#pragma once
// The update hints the views send and take (the numbers are the program's
// vocabulary: the document's notices use the same ones) and the hint
// objects that go with the view's own hints.
#include <vector>

#include "kvnlib/model/ChartObjectCollection.h"
#include "kvnpro/views/UpdateView.h"
#include "platform/gdiplus/CRect.h"

class CChartObject;
class CSelectionCollection;

namespace kvn::views {

class CBaseChartView;

enum UpdateHint : long {
  kHintEventEdited = 1,
  kHintTabChanged = 3,
  kHintNewDocument = 4,
  kHintFileOpened = 5,
  kHintSaved = 6,
  kHintImported = 7,
  kHintEventAdded = 8,
  kHintEventChanged = 9,
  kHintEventsDeleted = 11,
  kHintRefresh = 12,
  kHintClearSelection = 13,
  kHintCurrentViewChanged = 14,
  kHintRestoreScroll = 15,
  kHintSaveScroll = 16,
  kHintFrameLayout = 17,
  kHintRefreshCharts = 18,
  kHintBarSelected = 21,
  kHintTabSlide = 26,
  kHintSelectionCount = 28,
  kHintFlagSelected = 38,
  kHintTaskSelected = 40,
  kHintMilestoneSelected = 42,
  kHintFormatBegin = 47,
  kHintFormatEnd = 48,
  kHintFormatRequest = 49,
  kHintThemeApplied = 51,
  kHintChartAdded = 52,
  kHintChartRenamed = 53,
  kHintChartListReordered = 54,
  kHintChartRemoved = 55,
  kHintSlidesMoved = 56,
  // The document's own notices for the edits the numbered hints leave out
  // (shell::DocumentChange::Hint).
  kNoticeFieldsChanged = 70,
  kNoticeCategoriesChanged = 71,
  kNoticeChartSettingsChanged = 72,
  kNoticeChartObjectsChanged = 73,
  kNoticeThemeApplied = 74,
  kNoticeEventsChanged = 76,
  kHintObjectsSelected = 1102,
  kHintObjectsMoved = 1103,
  kHintObjectsResized = 1104,
  kHintObjectsRestyled = 1106,
};

// A count (hint 28: the selection's size).
struct CountHint : afx::CObject {
  explicit CountHint(long n) : count(n) {}
  long count;
};

// One chart object (hints 21, 38, 40, 42).
struct ChartObjectHint : afx::CObject {
  explicit ChartObjectHint(CChartObject* o) : object(o) {}
  CChartObject* object;
};

// What the editing view tells the other views about its objects (hints
// 1102 to 1106). It lives for the UpdateAllViews call only.
struct ChartObjectsNotice : afx::CObject {
  NotifyHeader header;
  CBaseChartView* sender = nullptr;
  CSelectionCollection* selection = nullptr;
  ChartObjectCollection objects;
  CPoint cursor{0, 0};
};

}  // namespace kvn::views
