// The styles of the chart objects that are not events: text boxes (with
// the title and the footer), pictures, the background, the today line,
// connectors, the legend and the table. Each object's look is gathered
// into its property set and given back from one. Installed into the
// objects when the library is loaded.
#include <memory>
#include <new>

#include "kvnlib/objects/CConnector.h"
#include "kvnlib/objects/CGAnnotation.h"
#include "kvnlib/objects/CGBackground.h"
#include "kvnlib/objects/CGLegend.h"
#include "kvnlib/objects/CGTable.h"
#include "kvnlib/objects/CGTodayLine.h"
#include "kvnlib/primitives/CGImage.h"
#include "kvnlib/primitives/ObjectStyleBridge.h"
#include "kvnlib/themes/StyleClasses.h"

namespace {

// ---- text boxes, title, footer: the style class follows the box's kind ----

CAnnotationPropertySet AnnotationSet(const CGAnnotation& box) {
  CAnnotationPropertySet set;
  // The cast picks out the base part of the box, so only its annotation properties are copied into
  // the set.
  set.Annotation() = static_cast<const CGAnnotationProperties&>(box);
  set.Node() = box.Node();
  set.Text() = box.Text();
  // The set gets the same repair as one read from a record, so the style can differ from the box
  // in its text alignment.
  set.RepairAsRead();
  return set;
}

// Returns a pointer into the style, not a copy, so it is good only while the style lives. It is
// null when the style's class does not fit the kind of box: a title takes no footer style, for
// example.
const CAnnotationPropertySet* AnnotationSetOf(const CGAnnotation& box, const CGBaseObjectStyle& style) {
  switch (box.getType()) {
    case KvnTypes::KVN_TITLE:
      if (const auto* s = CGTitleStyle::FromStyle(&style)) return &s->Get();
      return nullptr;
    case KvnTypes::KVN_FOOTER:
      if (const auto* s = CGFooterStyle::FromStyle(&style)) return &s->Get();
      return nullptr;
    // Every kind other than title and footer counts as a plain text box.
    default:
      if (const auto* s = CGAnnotationStyle::FromStyle(&style)) return &s->Get();
      return nullptr;
  }
}

CGBaseObjectStyle* MakeAnnotationStyle(const CGAnnotation& box) {
  const CAnnotationPropertySet set = AnnotationSet(box);
  // The kinds must be matched to the same classes as in AnnotationSetOf, or a box could not take
  // back the style made from it.
  switch (box.getType()) {
    // A failed allocation gives null instead of an exception, as in the other Make functions here,
    // so the result has to be checked before use.
    case KvnTypes::KVN_TITLE: return new (std::nothrow) CGTitleStyle(set);
    case KvnTypes::KVN_FOOTER: return new (std::nothrow) CGFooterStyle(set);
    default: return new (std::nothrow) CGAnnotationStyle(set);
  }
}

void ApplyAnnotationStyle(CGAnnotation& box, const CGBaseObjectStyle& style, const CGBaseObjectStyle*) {
  const CAnnotationPropertySet* set = AnnotationSetOf(box, style);
  // An unfitting style leaves the box entirely unchanged, since nothing has been assigned yet.
  if (!set) return;
  // Assigning through the base class replaces the properties alone and leaves the rest of the box
  // as it is.
  static_cast<CGAnnotationProperties&>(box) = set->Annotation();
  box.Node() = set->Node();
  box.Text() = set->Text();
}

// ---- pictures: the frame, and the picture fill's white level and bevel ----

CGBaseObjectStyle* MakeImageStyle(const CGImage& image) {
  CImagePropertySet set;
  set.Frame() = static_cast<const CDeviceNodeProperties&>(image.Node());
  // Without a fill the set keeps its default white level and bevel.
  if (const CFillStyle* fill = image.Node().GetFill()) {
    set.SetWhiteLevel(fill->GetWhiteLevel());
    set.SetBevel(fill->GetBevel());
  }
  return new (std::nothrow) CGImageStyle(set);
}

void ApplyImageStyle(CGImage& image, const CGBaseObjectStyle& style, const CGBaseObjectStyle*) {
  const CGImageStyle* picture = CGImageStyle::FromStyle(&style);
  if (!picture) return;
  const CImagePropertySet& set = picture->Get();
  image.Node() = set.Frame();
  // Fetched after the frame is assigned, so the fill being adjusted is the one the node has with
  // its new frame.
  const CFillStyle* current = image.Node().GetFill();
  // The changes are made on a copy, or on a default fill when the node has none, and handed back
  // below.
  CFillStyle fill = current ? *current : CFillStyle();
  // The kind is forced, so the picture stays an image fill whatever kind the frame brought.
  fill.SetKind(CFillStyle::IMAGE);
  fill.SetWhiteLevel(set.GetWhiteLevel());
  fill.SetBevel(set.GetBevel());
  image.Node().SetFill(&fill, false);
}

// ---- background, today line, connector ----

CGBaseObjectStyle* MakeBackgroundStyle(const CGBackground& background) {
  CBackgroundPropertySet set;
  set.Background() = static_cast<const CGBackgroundProperties&>(background);
  return new (std::nothrow) CGBackgroundStyle(set);
}

void ApplyBackgroundStyle(CGBackground& background, const CGBaseObjectStyle& style, const CGBaseObjectStyle*) {
  // A style of any other class is ignored, and the background keeps its look.
  if (const CGBackgroundStyle* s = CGBackgroundStyle::FromStyle(&style)) background = s->Get().Background();
}

CGBaseObjectStyle* MakeTodayLineStyle(const CGTodayLine& line) {
  CGTodayLinePropertySet set;
  // The node is all that a today line's style carries.
  set.Node() = line.Node();
  return new (std::nothrow) CGTodayLineStyle(set);
}

void ApplyTodayLineStyle(CGTodayLine& line, const CGBaseObjectStyle& style, const CGBaseObjectStyle*) {
  if (const CGTodayLineStyle* s = CGTodayLineStyle::FromStyle(&style)) line.Node() = s->Get().Node();
}

CGBaseObjectStyle* MakeConnectorStyle(const CConnector& connector) {
  CConnectorPropertySet set;
  set.Connector() = static_cast<const CConnectorProperties&>(connector);
  return new (std::nothrow) CConnectorStyle(set);
}

// A connector style, or the connector a flag style carries.
void ApplyConnectorStyle(CConnector& connector, const CGBaseObjectStyle& style, const CGBaseObjectStyle*) {
  if (const CConnectorStyle* s = CConnectorStyle::FromStyle(&style)) {
    connector = s->Get().Connector();
  } else if (const CGFlagEventStyle* flag = CGFlagEventStyle::FromStyle(&style)) {
    // A flag style can serve here because its set holds a whole connector, gathered from the flag
    // event or read from its record.
    connector = flag->Get().Connector();
  }
}

// ---- legend: the box and both caps ----

CGBaseObjectStyle* MakeLegendStyle(const CGLegend& legend) {
  CGLegendPropertySet set;
  set.Box() = legend.Box();
  set.LeftCap() = legend.LeftCap();
  // The set keeps each cap's text apart from the cap's properties, so the text is copied
  // separately.
  set.LeftText() = legend.LeftCap().Text();
  set.RightCap() = legend.RightCap();
  set.RightText() = legend.RightCap().Text();
  // A cap whose first swatch is unusable goes into the style with a white one; the legend itself
  // is not changed until a style is applied to it.
  set.RepairAsRead();
  return new (std::nothrow) CGLegendStyle(set);
}

void ApplyLegendStyle(CGLegend& legend, const CGBaseObjectStyle& style, const CGBaseObjectStyle*) {
  const CGLegendStyle* s = CGLegendStyle::FromStyle(&style);
  if (!s) return;
  const CGLegendPropertySet& set = s->Get();
  legend.Box() = set.Box();
  legend.LeftCap().Text() = set.LeftText();
  legend.RightCap().Text() = set.RightText();
  legend.LeftCap() = set.LeftCap();
  legend.RightCap() = set.RightCap();
}

// ---- table: header and body rows; the table draws the grid lines ----

CGBaseObjectStyle* MakeTableStyle(const CGTable& table) {
  CGTablePropertySet set;
  set.HeaderText() = table.HeaderRow().Look().text;
  set.HeaderNode() = table.HeaderRow().Look().node;
  set.RowText() = table.BodyRow().Look().text;
  set.RowNode() = table.BodyRow().Look().node;
  // The line pen belongs to the table and not to its rows, so it is stored as the outline of both
  // nodes to have a place in the set.
  set.HeaderNode().SetFgStyle(&table.GetTablePen());
  set.RowNode().SetFgStyle(&table.GetTablePen());
  set.SetRowLines(table.GetHorizontalLines());
  return new (std::nothrow) CGTableStyle(set);
}

void ApplyTableStyle(CGTable& table, const CGBaseObjectStyle& style, const CGBaseObjectStyle*) {
  const CGTableStyle* s = CGTableStyle::FromStyle(&style);
  if (!s) return;
  const CGTablePropertySet& set = s->Get();
  // A reference into the table, so the assignments below change the row's look directly.
  GridRowLook& header = table.HeaderRow().Look();
  header.text = set.HeaderText();
  header.node = set.HeaderNode();
  // Node assignment has just brought the outline pen stored in the style. It is reset because the
  // row looks hold no pen of their own; this must come after the assignment, and the body row
  // below is treated alike.
  header.node.SetFgStyle(nullptr);
  GridRowLook& body = table.BodyRow().Look();
  body.text = set.RowText();
  body.node = set.RowNode();
  body.node.SetFgStyle(nullptr);
  table.SetHorizontalLines(set.GetRowLines());
}

bool InstallObjectStyles() {
  using B = ObjectStyleBridge;
  // One pair of functions serves all three kinds and tells them apart by getType. A new kind of
  // text box with its own style class needs an entry here and a case in both switches above.
  for (std::uint16_t type : {KvnTypes::KVN_ANNOTATION, KvnTypes::KVN_TITLE, KvnTypes::KVN_FOOTER}) {
    B::InstallFor<CGAnnotation>(type, &MakeAnnotationStyle, &ApplyAnnotationStyle);
  }
  B::InstallFor<CGImage>(KvnTypes::KVN_IMAGE, &MakeImageStyle, &ApplyImageStyle);
  B::InstallFor<CGBackground>(KvnTypes::KVN_BACKGROUND, &MakeBackgroundStyle, &ApplyBackgroundStyle);
  B::InstallFor<CGTodayLine>(KvnTypes::KVN_TODAY_LINE, &MakeTodayLineStyle, &ApplyTodayLineStyle);
  B::InstallFor<CConnector>(KvnTypes::KVN_CONNECTOR, &MakeConnectorStyle, &ApplyConnectorStyle);
  B::InstallFor<CGLegend>(KvnTypes::KVN_LEGEND, &MakeLegendStyle, &ApplyLegendStyle);
  B::InstallFor<CGTable>(KvnTypes::KVN_TABLE, &MakeTableStyle, &ApplyTableStyle);
  return true;
}

// Initializing this constant is what runs the installation at load time. Its value is not read;
// the functions above are local to this namespace and are reached through the pointers handed to
// the bridge.
[[maybe_unused]] const bool g_objectStylesInstalled = InstallObjectStyles();

}  // namespace
