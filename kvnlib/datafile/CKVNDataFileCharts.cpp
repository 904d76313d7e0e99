// The chart engines of each kind. The
// chart records (settings, theme, axes, legend, pictures, text boxes) are
// written and read here, kind by kind, once the chart objects carry them;
// for now no chart record is stored, and a chart read keeps the engine
// its container was made with.
#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/datafile/CKVNDataFile.h"
#include "kvnlib/model/CChartStack.h"

int CKVNDataFile::WriteCharts(int kind, const std::vector<CReportEngine*>& charts) {
  (void)kind;
  (void)charts;
  return 0;
}

int CKVNDataFile::ReadCharts(int kind, std::vector<std::unique_ptr<CReportEngine>>& charts) {
  (void)kind;
  charts.clear();
  return 0;
}
