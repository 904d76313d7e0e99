#include "kvnpro/shell/ChartRendering.h"

#include "Penrune/VectorQueue.h"
#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/styles/CShadow.h"

namespace kvn::shell {

SlowShadowScope::SlowShadowScope(bool slow) : m_previous(CShadow::setSlowShadow(slow)) {}

SlowShadowScope::~SlowShadowScope() { CShadow::setSlowShadow(m_previous); }

std::shared_ptr<Penrune::VectorQueue> RenderChartForOutput(CReportEngine& engine) {
  // Declared first, so the cache is dropped after the mode is restored and
  // a drawing cut short by an exception is never kept.
  struct CacheDrop {
    CReportEngine& engine;
    ~CacheDrop() { engine.ResetVectorCache(); }
  } drop{engine};
  SlowShadowScope slow(true);
  engine.ResetVectorCache();
  return engine.asVector();
}

}  // namespace kvn::shell
