/*
 * Carries the look of a style object between its property sets and the numbered fields of a data
 * file record. One set of functions serves both directions: the RecordFieldMap knows whether it is
 * writing or reading, and the same field ids are named once for both. MapStyleFields finds the
 * style's class and hands its property set to the function for that class, which is put together
 * from small helpers for nodes, texts, shadows, tic marks and connectors; the lock and default
 * flags come last. Values held in local variables start from the object's present value and are
 * set back only when reading.
 */
#include "kvnlib/datafile/StyleRecordFields.h"

#include <vector>

#include "kvnlib/themes/StyleClasses.h"

namespace kvn::datafile {

namespace {

using Map = RecordFieldMap;

// The outline shape, set by value (a shape the file does not name clears
// it).
void NodeType(Map& m, CDeviceNodeProperties& node, std::uint32_t id) {
  if (m.Writing()) {
    m.WriteValue<NODE_TYPE>(id, node.GetNodeType());
  } else if (m.Takes(id)) {
    // A field that is not taken leaves the node's shape alone; only one that is taken but yields
    // no value reaches the clearing branch.
    const CAttributeID<NODE_TYPE> type = m.ReadValue<NODE_TYPE>(id);
    if (type.Get())
      node.SetNodeType(*type.Get());
    else
      node.ClearNodeType();
  }
}

// A node part: fill (0 when the part has none stored), outline colour, pen,
// shape.
void Node(Map& m, CDeviceNodePropertiesEx& node, std::uint32_t fill, std::uint32_t colour, std::uint32_t pen,
          std::uint32_t type) {
  m.Pooled(fill, node, &CDeviceNodePropertiesEx::GetFill, &CDeviceNodePropertiesEx::SetFill);
  m.Pooled(colour, node, &CDeviceNodeProperties::GetFgColor, &CDeviceNodeProperties::SetFgColor);
  m.Pooled(pen, node, &CDeviceNodeProperties::GetFgStyle, &CDeviceNodeProperties::SetFgStyle);
  NodeType(m, node, type);
}

// Takes the base node class, which is enough for colour, pen and shape; the fill accessors used by
// Node belong to CDeviceNodePropertiesEx.
void Outline(Map& m, CDeviceNodeProperties& node, std::uint32_t colour, std::uint32_t pen, std::uint32_t type) {
  m.Pooled(colour, node, &CDeviceNodeProperties::GetFgColor, &CDeviceNodeProperties::SetFgColor);
  m.Pooled(pen, node, &CDeviceNodeProperties::GetFgStyle, &CDeviceNodeProperties::SetFgStyle);
  NodeType(m, node, type);
}

void NodeShadow(Map& m, CDeviceNodeProperties& node, std::uint32_t id) {
  m.Pooled(id, node, &CDeviceNodeProperties::GetShadow, &CDeviceNodeProperties::SetShadow);
}

// The from argument is the first file version whose field counts, as with 404 for the project task
// shadow; 0 sets no such limit.
void Shadow(Map& m, CShadowProperty& owner, std::uint32_t id, std::uint32_t from = 0) {
  m.Pooled(id, owner, &CShadowProperty::GetShadow, &CShadowProperty::SetShadow, from);
}

void Text(Map& m, CDeviceTextProperties& text, std::uint32_t font, std::uint32_t colour) {
  m.Pooled(font, text, &CDeviceTextProperties::GetFont, &CDeviceTextProperties::SetFont);
  m.Pooled(colour, text, &CDeviceTextProperties::GetColor, &CDeviceTextProperties::SetColor);
}

// The alignment, repaired on reading: out-of-range values and 0 become the
// part's default.
void Alignment(Map& m, CDeviceTextProperties& text, std::uint32_t id, DIRECTION fallback) {
  // Starting from the present alignment means that a variable the map leaves untouched puts the
  // same value back below. The enumeration is stored as a 32-bit integer.
  DIRECTION alignment = text.GetAlignment();
  m.Plain<std::int32_t>(id, alignment);
  // Leaving here keeps a save from altering the style: the repair is applied to what was read, not
  // to what is being written.
  if (m.Writing()) return;
  text.SetAlignment(alignment);
  kvn::themes::RepairAlignment(text, fallback);
}

// Both pens come before both colours here, while Node takes its colour before its pen. All the ids
// are plain integers, so a swapped pair would compile and map the wrong fields.
void Connector(Map& m, CConnectorProperties& c, std::uint32_t outerPen, std::uint32_t innerPen,
               std::uint32_t outerColour, std::uint32_t innerColour, std::uint32_t shape, std::uint32_t from = 0) {
  m.Pooled(outerPen, c, &CConnectorProperties::GetOuterPenStyle, &CConnectorProperties::SetOuterPenStyle, from);
  m.Pooled(innerPen, c, &CConnectorProperties::GetInnerPenStyle, &CConnectorProperties::SetInnerPenStyle, from);
  m.Pooled(outerColour, c, &CConnectorProperties::GetOuterPenColor, &CConnectorProperties::SetOuterPenColor, from);
  m.Pooled(innerColour, c, &CConnectorProperties::GetInnerPenColor, &CConnectorProperties::SetInnerPenColor, from);
  m.Pooled(shape, c, &CConnectorProperties::GetShape, &CConnectorProperties::SetShape, from);
}

void TicMark(Map& m, CTicMarkProperties& tic, std::uint32_t colour, std::uint32_t pen, std::uint32_t height,
             std::uint32_t visible) {
  m.Pooled(colour, tic, &CTicMarkProperties::GetFGColor, &CTicMarkProperties::SetFGColor);
  m.Pooled(pen, tic, &CTicMarkProperties::GetPenStyle, &CTicMarkProperties::SetPenStyle);
  double h = tic.GetHeight();
  m.Finite(height, h);
  bool shown = tic.GetVisibility();
  m.Plain<bool>(visible, shown);
  if (!m.Writing()) {
    tic.SetHeight(h);
    tic.SetVisibility(shown);
  }
}

// A legend cap's first swatch, stored only while the cap shows; a cap read
// without one gets a solid white swatch.
void LegendCap(Map& m, CGLegendItemProperties& cap, std::uint32_t fill, std::uint32_t visible) {
  bool shown = cap.GetVisibility();
  m.Plain<bool>(visible, shown);
  if (m.Writing()) {
    // A hidden cap writes null in place of its swatch, so its fill does not survive a save: it
    // reads back hidden, with white as its first swatch.
    m.WriteValue<CFillStyle>(fill, shown ? cap.GetSwatch(0) : nullptr);
    return;
  }
  cap.SetVisibility(shown);
  const CAttributeID<CFillStyle> read = m.ReadValue<CFillStyle>(fill);
  const CFillStyle white(RGB(255, 255, 255));
  // The pointer leads into read or white, so both locals have to outlive the AddSwatch call below.
  const CFillStyle* swatch = read.Get() ? read.Get() : &white;
  // The read swatch becomes the first; any the cap had already follow it.
  std::vector<CFillStyle> rest;
  // The swatches are copied by value before the cap is emptied, and null ones are dropped. A cap
  // holding A and B that reads R ends up with R, A, B.
  for (int i = 0; i < cap.GetSwatchCount(); ++i)
    if (const CFillStyle* f = cap.GetSwatch(i)) rest.push_back(*f);
  while (cap.GetSwatchCount() > 0) cap.RemoveSwatch(cap.GetSwatchCount() - 1);
  cap.AddSwatch(swatch);
  for (const CFillStyle& f : rest) cap.AddSwatch(&f);
}

void Flags(Map& m, CGBaseObjectStyle& style, std::uint32_t locked, std::uint32_t byDefault) {
  bool lock = style.IsLocked(), def = style.IsDefault();
  m.Plain<bool>(locked, lock);
  m.Plain<bool>(byDefault, def);
  if (m.Writing()) return;
  style.SetLock(lock);
  style.SetDefault(def);
}

// Text boxes, title and footer share one layout of fields.
void Annotation(Map& m, CAnnotationPropertySet& s, std::uint32_t first) {
  // Takes eight ids in a row. With first = 403 the shadow is 403, the node 404 to 407, the font
  // 408, the text colour 409 and the alignment 410; the caller gives the flags the next two, 411
  // and 412.
  Shadow(m, s.Annotation(), first);
  Node(m, s.Node(), first + 1, first + 2, first + 3, first + 4);
  Text(m, s.Text(), first + 5, first + 6);
  Alignment(m, s.Text(), first + 7, DIR_CENTER);
}

void FlagEvent(Map& m, CFlagEventPropertySet& s) {
  Shadow(m, s.Flag(), 358);
  m.Pooled(359, s.Flag(), &CGFlagEventProperties::GetShape, &CGFlagEventProperties::SetShape);
  Node(m, s.HeadNode(), 360, 361, 362, 363);
  Node(m, s.BodyNode(), 364, 365, 366, 367);
  Text(m, s.HeadText(), 368, 369);
  Text(m, s.BodyText(), 370, 371);
  Alignment(m, s.HeadText(), 372, DIR_CENTER);
  Alignment(m, s.BodyText(), 373, DIR_CENTER);
  // Files before 393 keep the connector look apart: a default flag style's
  // connector stays.
  Connector(m, s.Connector(), 744, 745, 746, 747, 748, 393);
}

// Uses the same eight offsets as Annotation, but the shadow belongs to the event part. Events
// start at 512 and milestones at 753, so a changed offset moves the fields of both.
void BarEvent(Map& m, CBarEventPropertySet& s, std::uint32_t first) {
  Shadow(m, s.Event(), first);
  Node(m, s.Node(), first + 1, first + 2, first + 3, first + 4);
  Text(m, s.Text(), first + 5, first + 6);
  Alignment(m, s.Text(), first + 7, DIR_CENTER);
}

void Picture(Map& m, CImagePropertySet& s) {
  Outline(m, s.Frame(), 532, 533, 534);
  NodeShadow(m, s.Frame(), 535);
  std::uint8_t whiteLevel = s.GetWhiteLevel();
  // The property set holds a number but the record a bool, so any bevel other than 0 comes back as
  // 1.
  bool bevel = s.GetBevel() != 0;
  m.Plain<std::uint8_t>(536, whiteLevel);
  m.Plain<bool>(537, bevel);
  if (m.Writing()) return;
  s.SetWhiteLevel(whiteLevel);
  s.SetBevel(bevel ? 1 : 0);
}

void Timescale(Map& m, CAxisPropertySet& s) {
  // The ids fill AxisLookFields by position, so their order follows that struct and not the
  // numbers: 396 stands between 391 and 392. Reordering the struct's members would silently remap
  // the fields.
  MapAxisLook(m, s, {383, 384, 385, 386, 387, 388, 389, 390, 391, 396, 392, 393, 397, 398, 394, 395, 399, 400});
}

void Legend(Map& m, CGLegendPropertySet& s) {
  Node(m, s.Box(), 540, 541, 542, 543);
  NodeShadow(m, s.Box(), 556);
  LegendCap(m, s.LeftCap(), 544, 550);
  LegendCap(m, s.RightCap(), 545, 551);
  Text(m, s.LeftText(), 546, 547);
  // The repair default differs by side: left for the left text, right for the right one.
  Alignment(m, s.LeftText(), 552, DIR_LEFT);
  Text(m, s.RightText(), 548, 549);
  Alignment(m, s.RightText(), 553, DIR_RIGHT);
}

void Background(Map& m, CBackgroundPropertySet& s) {
  m.Pooled(413, s.Background(), &CGBackgroundProperties::GetFill, &CGBackgroundProperties::SetFill);
}

// The shadow id is passed separately because it has no fixed distance from the node ids: 803 goes
// with 690, but 763 with 764.
void ProjectTask(Map& m, CProjectEventPropertySet& s, std::uint32_t firstNode, std::uint32_t shadow) {
  Node(m, s.Node(), firstNode, firstNode + 1, firstNode + 2, firstNode + 3);
  // Files before 404 hold no task shadow that counts: the style has none.
  Shadow(m, s.Event(), shadow, 404);
}

void Table(Map& m, CGTablePropertySet& s) {
  // The header is the second block of each pair, the rows the first.
  Node(m, s.HeaderNode(), 698, 699, 700, 701);
  Node(m, s.RowNode(), 702, 703, 704, 705);
  Text(m, s.HeaderText(), 706, 707);
  Text(m, s.RowText(), 708, 709);
  Alignment(m, s.RowText(), 710, DIR_LEFT);
  Alignment(m, s.HeaderText(), 711, DIR_LEFT);
  bool rowLines = s.GetRowLines();
  // Row lines count from version 397; the variable starts with the table's present setting.
  m.Plain<bool>(752, rowLines, 397);
  if (!m.Writing()) s.SetRowLines(rowLines);
}

// The rows are not in order of their first number, which runs 0, 9, 4, 2 and so on and skips 11,
// so that number cannot serve as an index into the table.
constexpr StyleRecordKind kKinds[] = {
    {0, 45, 347, 345},   {9, 46, 348, 345},    {4, 47, 349, 345},    {2, 48, 350, 345},   {8, 49, 351, 345},
    {1, 50, 352, 345},   {7, 51, 353, 345},    {3, 52, 354, 345},    {5, 53, 355, 345},   {6, 54, 356, 345},
    {12, 1029, 697, 380}, {10, 1028, 696, 380}, {13, 1030, 770, 398}, {14, 1031, 771, 398},
};

}  // namespace

// The span views a constant array that lasts as long as the program, so callers may keep it and
// own nothing.
std::span<const StyleRecordKind> StoredStyleKinds() { return kKinds; }

// The field ids come from the caller, so the same axis look can be mapped to a record that numbers
// its fields differently.
void MapAxisLook(RecordFieldMap& m, CAxisPropertySet& s, const AxisLookFields& f) {
  Node(m, s.Body(), f.bodyFill, f.bodyColour, f.bodyPen, f.bodyType);
  CDeviceAxisProperties& axis = s.Axis();
  m.Pooled(f.shadow, axis, &CDeviceAxisProperties::GetShadow, &CDeviceAxisProperties::SetShadow);
  m.Pooled(f.greaterFont, axis, &CDeviceAxisProperties::GetGreaterFont, &CDeviceAxisProperties::SetGreaterFont);
  m.Pooled(f.lesserFont, axis, &CDeviceAxisProperties::GetLesserFont, &CDeviceAxisProperties::SetLesserFont);
  m.Pooled(f.greaterColour, axis, &CDeviceAxisProperties::GetGreaterFontColor,
           &CDeviceAxisProperties::SetGreaterFontColor);
  m.Pooled(f.lesserColour, axis, &CDeviceAxisProperties::GetLesserFontColor,
           &CDeviceAxisProperties::SetLesserFontColor);
  std::uint32_t borders = axis.GetBorderVisibility();
  m.Plain<std::uint32_t>(f.borders, borders);
  if (!m.Writing()) axis.SetBorderVisibility(borders);
  TicMark(m, s.MajorTic(), f.majorColour, f.majorPen, f.majorHeight, f.majorVisible);
  TicMark(m, s.MinorTic(), f.minorColour, f.minorPen, f.minorHeight, f.minorVisible);
}

// The first FromStyle that gives a pointer decides, and later classes are not tried. A style that
// none accepts has no field mapped, and the caller is not told.
void MapStyleFields(RecordFieldMap& m, CGBaseObjectStyle& style) {
  if (auto* s = CGFlagEventStyle::FromStyle(&style)) {
    FlagEvent(m, s->Get());
    Flags(m, style, 374, 375);
  } else if (auto* s = CGEventStyle::FromStyle(&style)) {
    BarEvent(m, s->Get(), 512);
    Flags(m, style, 520, 521);
  } else if (auto* s = CGAnnotationStyle::FromStyle(&style)) {
    Annotation(m, s->Get(), 403);
    Flags(m, style, 411, 412);
  } else if (auto* s = CGImageStyle::FromStyle(&style)) {
    Picture(m, s->Get());
    Flags(m, style, 538, 539);
  } else if (auto* s = CDeviceAxisStyle::FromStyle(&style)) {
    Timescale(m, s->Get());
    Flags(m, style, 401, 402);
  } else if (auto* s = CGLegendStyle::FromStyle(&style)) {
    Legend(m, s->Get());
    Flags(m, style, 554, 555);
  } else if (auto* s = CGTitleStyle::FromStyle(&style)) {
    Annotation(m, s->Get(), 557);
    Flags(m, style, 565, 566);
  } else if (auto* s = CGFooterStyle::FromStyle(&style)) {
    Annotation(m, s->Get(), 522);
    Flags(m, style, 530, 531);
  } else if (auto* s = CGBackgroundStyle::FromStyle(&style)) {
    Background(m, s->Get());
    Flags(m, style, 414, 415);
  } else if (auto* s = CConnectorStyle::FromStyle(&style)) {
    // No from version is given here, unlike the flag style's connector, whose fields count only
    // from 393.
    Connector(m, s->Get().Connector(), 376, 377, 378, 379, 380);
    Flags(m, style, 381, 382);
  } else if (auto* s = CGProjectEventStyle::FromStyle(&style)) {
    ProjectTask(m, s->Get(), 690, 803);
    Flags(m, style, 694, 695);
  } else if (auto* s = CGTableStyle::FromStyle(&style)) {
    Table(m, s->Get());
    Flags(m, style, 712, 713);
  } else if (auto* s = CGMilestoneStyle::FromStyle(&style)) {
    BarEvent(m, s->Get(), 753);
    Flags(m, style, 761, 762);
  } else if (auto* s = CGPrjMilestoneStyle::FromStyle(&style)) {
    // Here the shadow id comes just before the node's: 763, then 764 to 767, with the flags at 768
    // and 769.
    ProjectTask(m, s->Get(), 764, 763);
    Flags(m, style, 768, 769);
  }
}

}  // namespace kvn::datafile
