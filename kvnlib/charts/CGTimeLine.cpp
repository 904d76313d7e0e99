#include "kvnlib/charts/CGTimeLine.h"

CGTimeLine::CGTimeLine(EVENT_ARRAY* events, CKvnOptions* options)
    : CReportEngine(KvnTypes::KVN_TIMELINE, options, KvnTypes::KVN_RT_TIMELINE) {
  if (events) SetEventArray(events, true);
}
