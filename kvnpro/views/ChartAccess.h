#pragma once
// The working chart of a timeline as the views see it: the active chart's
// container and its engine (null while no chart is active), by kind.
class CChartContainer;
class CReportEngine;

namespace kvn::shell {
class CVelmarDoc;
}

namespace kvn::views {

CChartContainer* ActiveContainer(shell::CVelmarDoc* doc);
CReportEngine* ActiveEngine(shell::CVelmarDoc* doc);
// The active engine when it is of that chart kind (KVN_REPORT_TYPES).
CReportEngine* ActiveEngineOfKind(shell::CVelmarDoc* doc, int kind);

}  // namespace kvn::views
