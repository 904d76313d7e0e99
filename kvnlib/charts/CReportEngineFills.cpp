// Picture fills taken out of a chart: each becomes solid white, so that
// the chart draws without the pictures (the reduced edition saves charts
// this way). Fills of any other kind stay.
#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/model/CGBaseEvent.h"

namespace {

const CFillStyle& FillsWhite() {
  static const CFillStyle white(0xFFFFFFul);
  return white;
}

bool FillsIsPicture(const CFillStyle* fill) { return fill != nullptr && fill->GetKind() == CFillStyle::IMAGE; }

}  // namespace

void CReportEngine::RemoveGraphicFills() {
  if (FillsIsPicture(m_background.GetFill())) m_background.SetFill(&FillsWhite());
  for (CGAnnotation* box : {&m_title, &m_footer})
    if (FillsIsPicture(box->GetFill())) box->SetFill(&FillsWhite());
  for (CDeviceAxis* axis : {&m_axis, &m_axis2}) {
    CDeviceNodePropertiesEx& body = axis->GetBodyProperties();
    if (FillsIsPicture(body.GetFill())) body.SetFill(&FillsWhite());
  }
  for (auto& box : m_annotations)
    if (FillsIsPicture(box->GetFill())) box->SetFill(&FillsWhite());
  // Every graphic event of the chart, shown or not; events never made
  // hold no fill of their own.
  for (int i = 0; i < GevLength(); ++i)
    if (CGBaseEvent* event = MadeGev(i))
      if (FillsIsPicture(event->GetHeadFill())) event->SetHeadFill(&FillsWhite());
  ResetVectorCache();
}
