// The fill-if-unset look of the chart's objects: every property an object
// leaves unset gets the default look (Arial 8 in black, thin black
// outlines, the standard shapes), so that it still draws; a property that
// is set is never changed. The chart kinds call these while they build or
// refresh their objects, after the events have their styles; calling them
// again changes nothing.
#include <cstdio>

#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/model/CKvnOptions.h"
#include "kvnlib/model/FieldPart.h"
#include "kvnlib/objects/CConnector.h"
#include "kvnlib/objects/CGEVENT.h"
#include "kvnlib/objects/CGFlagEvent.h"
#include "kvnlib/objects/CGProjectEvent.h"

namespace {

const unsigned long kDefaultsBlack = 0;

// Pen style 0, one point wide.
const CPenStyle& DefaultsThinPen() {
  static const CPenStyle thin(0, 1.0 / 72);
  return thin;
}

// Font and colour of a text. The text's own colour getter answers black
// for an unset colour, so the properties' one tells whether it is set.
void DefaultsText(CDeviceText& text) {
  if (text.GetFont() == nullptr) {
    const LOGFONTA font = CReportEngine::DefaultStyleFont();
    text.SetFont(&font);
  }
  if (static_cast<const CDeviceTextProperties&>(text).GetColor() == nullptr) text.SetColor(&kDefaultsBlack);
}

void DefaultsOutline(CDeviceNodeProperties& node) {
  if (node.GetFgColor() == nullptr) node.SetFgColor(&kDefaultsBlack);
  if (node.GetFgStyle() == nullptr) node.SetFgStyle(&DefaultsThinPen());
}

// The title's and the footer's box shape and text; a box of no width is a
// new one, and a new one without text takes the given text (none: kept).
void DefaultsHeading(CGAnnotation& box, const std::string* text) {
  if (text != nullptr && box.right == box.left && !box.Text().HasText()) box.Text().SetText(text->c_str());
  if (box.Node().GetNodeType() == nullptr) box.Node().SetNodeType(NODE_BOX);
  DefaultsText(box.Text());
}

// The bar of a bar event or of a project task: caption, outline and shape.
// A milestone shape goes when the event cannot be a milestone.
void DefaultsBar(CGEVENT& bar, bool canBeMilestone, NODE_TYPE barShape) {
  DefaultsText(bar.Caption());
  DefaultsOutline(bar.Node());
  const NODE_TYPE* shape = bar.Node().GetNodeType();
  if (shape == nullptr || (!canBeMilestone && CDeviceNodeProperties::IsMilestoneType(*shape)))
    bar.SetNodeType(barShape);
}

}  // namespace

LOGFONTA CReportEngine::DefaultStyleFont() {
  LOGFONTA font{};
  std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", "Arial");
  font.lfHeight = 8;
  font.lfWeight = 400;
  return font;
}

void CReportEngine::SetLegendDefaults(CGLegend& legend) {
  CDeviceNode& box = legend.Box();
  if (box.GetFgStyle() == nullptr) {
    const CPenStyle pen(0, 2.0 / 72);
    box.SetFgStyle(&pen);
  }
  if (box.GetFgColor() == nullptr) box.SetFgColor(&kDefaultsBlack);
  if (box.GetNodeType() == nullptr) box.SetNodeType(NODE_ROUNDED7);
  if (legend.GetLeftCapText().empty()) legend.SetLeftCapText("Legend:");
  if (legend.GetRightCapBackground() == nullptr) legend.SetRightCapVisiblity(false);
  if (legend.GetLeftCapBackground() == nullptr) {
    const CFillStyle white(0xFFFFFFul);
    legend.SetLeftCapBackground(&white);
  }
  if (legend.GetFont() == nullptr) {
    const LOGFONTA font = CReportEngine::DefaultStyleFont();
    legend.SetFont(&font);
  }
}

void CReportEngine::SetTitleDefaults(CGAnnotation& title) {
  static const std::string untitled = "Untitled";
  DefaultsHeading(title, &untitled);
}

void CReportEngine::SetFooterDefaults(CGAnnotation& footer) {
  DefaultsHeading(footer, GetOptions() != nullptr ? &GetOptions()->FooterText : nullptr);
}

void CReportEngine::SetConnectorDefaults(CConnector& connector) {
  if (connector.GetShape() == nullptr) connector.SetShape(CConnectorShape::FromSTD_SHAPE(1));
}

void CReportEngine::SetEventDefaults(CGEVENT& event, NODE_TYPE, NODE_TYPE barShape) {
  event.BuildCaptions();
  DefaultsBar(event, event.CanBeMilestone(), barShape);
}

void CReportEngine::SetEventDefaults(CGProjectEvent& event, NODE_TYPE, NODE_TYPE barShape) {
  DefaultsBar(event.bar(), event.CanBeMilestone(), barShape);
}

void CReportEngine::SetEventDefaults(CGFlagEvent& event) {
  if (GetShowAttachments())
    event.LoadEventAttachmentIcons();
  else
    event.UnloadEventAttachmentIcons();
  if (event.GetShape() == nullptr) {
    const CFlagEventShape shape = CFlagEventShape::FromShape(FLAG_SHAPE{8});
    event.SetShape(&shape);
  }
  if (event.GetHeadCaption().empty()) event.SetHeadCaption({FieldPart(" - ", 14, 0)});
  if (event.GetBodyCaption().empty()) event.SetBodyCaption({FieldPart(" - ", 4, 0)});
  DefaultsText(event.Head().Text());
  DefaultsText(event.Body().Text());
  DefaultsOutline(event.Head().Node());
  // A shape that hides the body took its outline away on purpose.
  const CFlagEventShape* shape = event.GetShape();
  if (shape == nullptr || !shape->IsHiddenBody()) DefaultsOutline(event.Body().Node());
}
