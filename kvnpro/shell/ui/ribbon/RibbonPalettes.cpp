/*
 * Draws the pictures of the ribbon's palettes with the library's own nodes, connectors, shadows
 * and pens. Each cell is built as a queue of vector commands in inches, which PaintCell paints
 * into a bitmap and copies into a QImage. BuildPaletteCells chooses the code table and the cell
 * function for a palette. RenderPalette keeps the finished pictures, while DrawPalette makes new
 * ones at each call.
 */
#include "kvnpro/shell/ui/ribbon/RibbonPalettes.h"

#include <cstring>
#include <limits>
#include <map>
#include <memory>

#include "Penrune/BmpPainter.h"
#include "Penrune/ConvertPix.h"
#include "Penrune/PathCommands.h"
#include "Penrune/PenCommands.h"
#include "Penrune/SharedPaintCommands.h"
#include "Penrune/VectorQueue.h"
#include "kvnlib/objects/CConnector.h"
#include "kvnlib/primitives/CDeviceNode.h"
#include "kvnlib/styles/CFillStyle.h"
#include "kvnlib/styles/CFlagEventShape.h"
#include "kvnlib/styles/CPenStyle.h"
#include "kvnlib/styles/CShadow.h"
#include "platform/gdiplus/Bitmap.h"

namespace kvn::shell {

// A position in one of these tables is the position of the picture, and the value is the code
// drawn there: cell 0 of this one shows node type 3. Reordering a table reorders the pictures.
const int kBarShapeCells[8] = {3, 4, 8, 7, 6, 5, 1, 2};
const int kSmallShapeCells[4] = {3, 4, 8, 7};
const int kMilestoneCells[6] = {14, 10, 11, 13, 12, 9};
const int kFlagShapeCells[9] = {9, 8, 0, 1, 3, 4, 5, 6, 7};
const int kConnectorStyleCells[12] = {5, 6, 1, 2, 3, 4, 7, 8, 9, 10, 11, 12};
// Widths in inches. As a point is 1/72 inch, they run from 1/288 = 0.25 point through 1/72 = 1
// point to 1/12 = 6 points.
const double kLineWidthCells[9] = {1.0 / 288, 1.0 / 144, 1.0 / 96, 1.0 / 72, 1.0 / 48,
                                   1.0 / 32,  1.0 / 24,  1.0 / 16, 1.0 / 12};
const int kLineStyleCells[6] = {5, 0, 1, 3, 4, 2};
const int kShadowCells[9] = {5, 1, 9, 4, 16, 8, 6, 2, 10};

namespace {

using Penrune::ConvertPix;
using Penrune::VectorQueue;
using PaletteQueue = std::shared_ptr<VectorQueue>;

// The sample look: a blue shape with a dark outline.
constexpr unsigned long kSampleFill1 = RGB(149, 179, 215);
constexpr unsigned long kSampleFill2 = RGB(79, 129, 189);
constexpr unsigned long kSampleLine = RGB(56, 93, 138);
constexpr unsigned long kLineColour = RGB(40, 40, 40);

// Each axis is converted by itself, since horizontal and vertical resolution may differ.
CTRect<double> CellInches(double leftPx, double topPx, double rightPx, double bottomPx) {
  return CTRect<double>(ConvertPix::PixToInch(leftPx, Penrune::AXIS_X), ConvertPix::PixToInch(topPx, Penrune::AXIS_Y),
                        ConvertPix::PixToInch(rightPx, Penrune::AXIS_X),
                        ConvertPix::PixToInch(bottomPx, Penrune::AXIS_Y));
}

// The queue painted on white into a picture of w x h pixels.
QImage PaintCell(VectorQueue& queue, int w, int h) {
  QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
  out.fill(Qt::white);
  std::unique_ptr<kvn::gdi::Bitmap> bitmap;
  Penrune::BmpPainter painter(queue);
  // When painting fails the cell stays white but keeps its size, so the pictures after it do not
  // shift.
  if (painter.draw(bitmap, CellInches(0, 0, w, h)) != 1 || !bitmap) return out;
  // Copies only the area both pictures share, so a bitmap of slightly different size can't cause a
  // read or write past the end; whatever it does not reach stays white.
  const int rows = std::min(h, bitmap->GetHeight());
  const int bytes = std::min(w, bitmap->GetWidth()) * 4;
  // Goes row by row because the two pictures may pad their rows differently. Both are taken to
  // hold 4 bytes a pixel.
  for (int y = 0; y < rows; ++y)
    std::memcpy(out.scanLine(y), bitmap->Bits() + static_cast<std::ptrdiff_t>(y) * bitmap->Stride(), bytes);
  return out;
}

// Sets type, outline and gradient fill but no size, so callers must still call AbsSize before they
// take the node's vectors. A caller that wants another fill must set it after this call.
void SampleLook(CDeviceNode& node, NODE_TYPE type, bool bevel) {
  node.SetNodeType(type);
  const CPenStyle pen(CPenStyle::SOLID, 1.0 / 96);
  node.SetFgStyle(&pen);
  node.SetFgColor(&kSampleLine);
  CFillStyle fill;
  fill.SetKind(CFillStyle::GRADIENT);
  fill.SetColor1(kSampleFill1);
  fill.SetColor2(kSampleFill2);
  fill.SetGradientDirection(1);
  fill.SetBevel(bevel ? 1 : 0);
  node.SetFill(&fill, false);
  node.Show(true);
}

void AppendNode(VectorQueue& out, CDeviceNode& node) {
  // A node that yields no queue adds nothing, and the cell is painted without it.
  if (PaletteQueue q = node.asVectorUncached()) out.insert(q, -1);
}

QImage NodeCell(NODE_TYPE type, int size, bool bevel = false, const CShadow* shadow = nullptr) {
  auto out = std::make_shared<VectorQueue>(Penrune::ROP_COPY, 1.0f);
  CDeviceNode node;
  SampleLook(node, type, bevel);
  const double m = size / 6.0;
  // Milestones are square; bars are wider than high.
  const bool milestone = CDeviceNodeProperties::IsMilestoneType(type);
  // For size 48 the margin m is 8: a milestone takes 8 to 40 both ways, while a bar takes 8 to 40
  // across and 14.4 to 33.6 down.
  const double top = milestone ? m : size * 0.3, bottom = milestone ? size - m : size * 0.7;
  double dx = 0, dy = 0;
  if (shadow) {
    const CPoint off = shadow->GetParentOffset();
    // Moves the shape by half the shadow's offset the other way, so that shape and shadow together
    // sit in the middle. With an offset of 6 the shape goes 3 to the left and the shadow ends up 3
    // to the right.
    dx = -off.x / 2.0;
    dy = -off.y / 2.0;
  }
  node.AbsSize(CellInches(m + dx, top + dy, size - m + dx, bottom + dy));
  // The shadow is made from the node's outline, so the node must have its size by now. It goes
  // into the queue before the node, which is then painted over it.
  if (shadow && shadow->isVisible()) {
    auto hull = std::make_shared<VectorQueue>(Penrune::ROP_COPY, 1.0f);
    node.BuildPath(node, hull, PEN_ROUND_NONE, 0);
    hull->insert(Penrune::SharedPaintCommands::clearPath(), -1);
    if (PaletteQueue under = shadow->toUnderlayVector(*hull)) out->insert(under, -1);
  }
  AppendNode(*out, node);
  return PaintCell(*out, size, size);
}

// A flag: its head over its body, each a node of the shape's types.
QImage FlagCell(int code, int size) {
  const CFlagEventShape shape = CFlagEventShape::FromShape(code);
  auto out = std::make_shared<VectorQueue>(Penrune::ROP_COPY, 1.0f);
  const double m = size / 8.0;
  CDeviceNode body, head;
  const bool bodyShown = !shape.IsHiddenBody() && shape.GetBodyType() > 0;
  if (bodyShown) {
    SampleLook(body, shape.GetBodyType(), false);
    // Replaces the gradient that SampleLook has just set, so the blue head stands out from the
    // body.
    CFillStyle white(RGB(255, 255, 255));
    body.SetFill(&white, false);
    body.AbsSize(CellInches(m, size * 0.42, size - m, size - m));
    AppendNode(*out, body);
  }
  if (shape.GetHeadType() > 0) {
    SampleLook(head, shape.GetHeadType(), false);
    // The head reaches a little into the body: at size 48 it ends at 22.08 while the body starts
    // at 20.16. It is added last and so covers the seam. Without a body it takes the full height
    // down to 42.
    head.AbsSize(CellInches(m, m, size - m, bodyShown ? size * 0.46 : size - m));
    AppendNode(*out, head);
  }
  return PaintCell(*out, size, size);
}

QImage ConnectorCell(int code, int size) {
  auto out = std::make_shared<VectorQueue>(Penrune::ROP_COPY, 1.0f);
  CConnector connector(0);
  connector.SetProperty(PROP_LINE_WIDTH, PropertyType::Double(1.0 / 72));
  connector.SetProperty(PROP_LINE_STYLE, PropertyType::Int(CPenStyle::SOLID));
  connector.SetProperty(PROP_LINE_COLOR, PropertyType::Color(kSampleLine));
  connector.SetProperty(PROP_SHAPE, PropertyType::Int(code));
  // One inset serves both coordinates, so the connector runs corner to corner: for size 48, from
  // pixel 8 to pixel 40.
  const double inset = ConvertPix::PixToInch(size / 6.0, Penrune::AXIS_X);
  const double far = ConvertPix::PixToInch(size, Penrune::AXIS_X) - inset;
  const CTPoint<double> start(inset, inset), end(far, far);
  // The limits given to Build span the whole range of double, so no finite coordinate lies outside
  // them.
  constexpr double kFar = std::numeric_limits<double>::max();
  connector.SetBeforeAxis(true);
  connector.Build(start, end, end, -kFar, kFar, false, 0.2, false);
  if (PaletteQueue q = connector.asVector()) out->insert(q, -1);
  return PaintCell(*out, size, size);
}

// A line across the cell in a pen of that width and style.
QImage LineCell(double width, int style, int w, int h) {
  auto out = std::make_shared<VectorQueue>(Penrune::ROP_COPY, 1.0f);
  // The null pen leaves the cell blank but still present, so the styles after it keep their
  // places.
  if (style != static_cast<int>(CPenStyle::NULL_PEN)) {
    // Top and bottom are equal, which is why r.top serves for both ends. A cell of 102 x 18 gets a
    // line from 4 to 98 at height 9.
    const CTRect<double> r = CellInches(4, h / 2.0, w - 4, h / 2.0);
    out->insert(std::make_shared<Penrune::MoveTo>(r.left, r.top), -1);
    out->insert(std::make_shared<Penrune::LineTo>(r.right, r.top), -1);
    // Width, style and colour must be in the queue before the stroke that uses them. Clearing the
    // path then keeps it out of later strokes.
    out->insert(std::make_shared<Penrune::SetLineWidth>(width), -1);
    out->insert(Penrune::SharedPaintCommands::lineStyle(style), -1);
    out->insert(Penrune::SharedPaintCommands::colour(kLineColour), -1);
    out->insert(Penrune::SharedPaintCommands::stroke(), -1);
    out->insert(Penrune::SharedPaintCommands::clearPath(), -1);
  }
  return PaintCell(*out, w, h);
}

// Gives one picture for each table entry, in table order, and an empty list for an unknown
// palette.
std::vector<QImage> BuildPaletteCells(int palette) {
  std::vector<QImage> cells;
  switch (palette) {
    case kBarShapePalette:
      for (int t : kBarShapeCells) cells.push_back(NodeCell(static_cast<NODE_TYPE>(t), 48));
      break;
    case kShapePalette:
    case kSmallShapePalette:
      for (int t : kSmallShapeCells) cells.push_back(NodeCell(static_cast<NODE_TYPE>(t), 48));
      break;
    case kMilestonePalette:
      for (int t : kMilestoneCells) cells.push_back(NodeCell(static_cast<NODE_TYPE>(t), 48));
      break;
    case kFlagShapePalette:
      for (int c : kFlagShapeCells) cells.push_back(FlagCell(c, 48));
      break;
    case kConnectorStylePalette:
      for (int c : kConnectorStyleCells) cells.push_back(ConnectorCell(c, 48));
      break;
    case kLineWidthPalette:
      for (double w : kLineWidthCells) cells.push_back(LineCell(w, CPenStyle::SOLID, 102, 18));
      break;
    case kLineStylePalette:
      // All samples share a width of 1/48 inch, so that they differ in style alone.
      for (int s : kLineStyleCells) cells.push_back(LineCell(1.0 / 48, s, 72, 18));
      break;
    case kShadowPalette:
      for (int d : kShadowCells) {
        const CShadow shadow = CShadow::GetStandardShadow(d);
        cells.push_back(NodeCell(NODE_BOX, 38, false, &shadow));
      }
      break;
    case kBevelPalette:
      // The plain box comes first, then the same box with a bevel.
      cells.push_back(NodeCell(NODE_BOX, 32, false));
      cells.push_back(NodeCell(NODE_BOX, 32, true));
      break;
    default:
      break;
  }
  return cells;
}

}  // namespace

// Repeats the widths passed in BuildPaletteCells, so a change there must be made here too. The
// default also answers for unknown palettes, which have no cells.
int PaletteCellWidth(int palette) {
  switch (palette) {
    case kLineWidthPalette: return 102;
    case kLineStylePalette: return 72;
    case kShadowPalette: return 38;
    case kBevelPalette: return 32;
    default: return 48;
  }
}

std::vector<QImage> DrawPalette(int palette) { return BuildPaletteCells(palette); }

// The reference stays valid, since nothing is erased and a std::map does not move its entries when
// others are added. The cache has no lock, so calls must stay on one thread. An unknown palette is
// stored as an empty list.
const std::vector<QImage>& RenderPalette(int palette) {
  // Drawn once per process, on first use, on the UI thread.
  static std::map<int, std::vector<QImage>> cache;
  auto it = cache.find(palette);
  if (it == cache.end()) it = cache.emplace(palette, BuildPaletteCells(palette)).first;
  return it->second;
}

}  // namespace kvn::shell
