/*
 * Decides for each style type whether its property set holds the parts that type requires, and
 * creates default styles from type numbers. The IsComplete methods read m_set, combining the small
 * node, text, tic and cap tests with checks of their own. A part counts as missing when its getter
 * returns null or, for a few parts, zero.
 */
#include "kvnlib/themes/StyleClasses.h"

namespace {

// Outline colour, pen and shape set (the fill not asked).
bool OutlineComplete(const CDeviceNodeProperties& node) {
  return node.GetFgColor() && node.GetFgStyle() && node.GetNodeType();
}
bool NodeComplete(const CDeviceNodePropertiesEx& node) { return node.GetFill() && OutlineComplete(node); }
bool TextComplete(const CDeviceTextProperties& text) { return text.GetFont() && text.GetColor(); }
// A hidden tic mark passes without colour or pen, since neither would be used.
bool TicComplete(const CTicMarkProperties& tic) {
  return !tic.GetVisibility() || (tic.GetFGColor() && tic.GetPenStyle());
}
// A hidden cap passes with no swatches; a visible one needs at least one.
bool CapComplete(const CGLegendItemProperties& cap) { return !cap.GetVisibility() || cap.GetSwatchCount() > 0; }

}  // namespace

bool CGFlagEventStyle::IsComplete() const {
  // The shape is tested first because the last line calls it. A hidden body waives only the body's
  // fill, outline colour and pen: its node shape and its text are still required.
  const CFlagEventShape* shape = m_set.Flag().GetShape();
  if (!shape) return false;
  if (!NodeComplete(m_set.HeadNode()) || !m_set.BodyNode().GetNodeType()) return false;
  if (!TextComplete(m_set.HeadText()) || !TextComplete(m_set.BodyText())) return false;
  return shape->IsHiddenBody() || NodeComplete(m_set.BodyNode());
}

bool CGEventStyle::IsComplete() const { return IsComplete(m_set.Node(), m_set.Text()); }
bool CGEventStyle::IsComplete(const CDeviceNodePropertiesEx& node, const CDeviceTextProperties& text) {
  return NodeComplete(node) && TextComplete(text);
}
bool CGMilestoneStyle::IsComplete() const { return NodeComplete(m_set.Node()); }
bool CGAnnotationStyle::IsComplete() const { return NodeComplete(m_set.Node()) && TextComplete(m_set.Text()); }
bool CGTitleStyle::IsComplete() const { return NodeComplete(m_set.Node()) && TextComplete(m_set.Text()); }
bool CGFooterStyle::IsComplete() const { return NodeComplete(m_set.Node()) && TextComplete(m_set.Text()); }
// The frame may lack fill, outline colour and pen; only its shape is required.
bool CGImageStyle::IsComplete() const { return m_set.Frame().GetNodeType() != nullptr; }

bool CDeviceAxisStyle::IsComplete() const {
  const CDeviceAxisProperties& axis = m_set.Axis();
  return NodeComplete(m_set.Body()) && axis.GetGreaterFont() && axis.GetLesserFont() &&
         axis.GetGreaterFontColor() && axis.GetLesserFontColor() && TicComplete(m_set.MinorTic()) &&
         TicComplete(m_set.MajorTic());
}

bool CGLegendStyle::IsComplete() const {
  // The box goes through OutlineComplete, not NodeComplete, so a legend without a fill is still
  // complete.
  return OutlineComplete(m_set.Box()) && TextComplete(m_set.LeftText()) && CapComplete(m_set.LeftCap()) &&
         CapComplete(m_set.RightCap());
}

bool CGBackgroundStyle::IsComplete() const { return m_set.Background().GetFill() != nullptr; }

bool CConnectorStyle::IsComplete() const {
  const CConnectorProperties& c = m_set.Connector();
  return c.GetOuterPenStyle() && c.GetInnerPenStyle() && c.GetOuterPenColor() && c.GetInnerPenColor() &&
         c.GetShape();
}

bool CGProjectEventStyle::IsComplete() const { return NodeComplete(m_set.Node()); }
bool CGPrjMilestoneStyle::IsComplete() const { return NodeComplete(m_set.Node()); }
bool CGTodayLineStyle::IsComplete() const { return NodeComplete(m_set.Node()); }

bool CGTableStyle::IsComplete() const {
  // Rows and header need a fill and a foreground colour, but no pen or node shape, so NodeComplete
  // would be too strict here.
  const CGTablePropertySet& t = m_set;
  if (!t.RowNode().GetFill() || !t.RowNode().GetFgColor()) return false;
  if (!t.HeaderNode().GetFill() || !t.HeaderNode().GetFgColor()) return false;
  if (!TextComplete(t.RowText()) || !TextComplete(t.HeaderText())) return false;
  // TextComplete has already proved both fonts non-null, so they can be dereferenced. A height of
  // 0 is rejected because in a LOGFONT it asks for a default size instead of giving one.
  return t.RowText().GetFont()->lfHeight != 0 && t.HeaderText().GetFont()->lfHeight != 0;
}

// The numbers must match the last template argument of each class in StyleClasses.h; a new type
// needs both.
CGBaseObjectStyle* NewStyleOfType(unsigned type) {
  switch (type) {
    case 0: return new CGFlagEventStyle;
    case 1: return new CGEventStyle;
    case 2: return new CGAnnotationStyle;
    case 3: return new CGImageStyle;
    case 4: return new CDeviceAxisStyle;
    case 5: return new CGLegendStyle;
    case 6: return new CGTitleStyle;
    case 7: return new CGFooterStyle;
    case 8: return new CGBackgroundStyle;
    case 9: return new CConnectorStyle;
    case 10: return new CGProjectEventStyle;
    case 11: return new CGTodayLineStyle;
    case 12: return new CGTableStyle;
    case 13: return new CGMilestoneStyle;
    case 14: return new CGPrjMilestoneStyle;
    default: return nullptr;
  }
}
