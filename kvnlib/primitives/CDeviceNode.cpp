/*
 * Draws a node, a shape with a fill, an outline and possibly a picture, and works out the room its
 * text needs. PrepareDrawing keeps the drawn parts beside a snapshot of what they were drawn from,
 * and goes back to DrawParts when IsDrawnFrom finds a difference; asVector and AppendDrawing hand
 * the kept parts out. Pictures load late: drawing a picture fill calls GetBackgroundImage, which
 * calls ReloadImage, and that may change the fill itself. Code that holds a fill pointer must
 * therefore fetch it again after those calls.
 */
#include "kvnlib/primitives/CDeviceNode.h"

#include <algorithm>
#include <cmath>

#include "Penrune/ColorCommands.h"
#include "Penrune/ConvertPix.h"
#include "Penrune/PaintCommands.h"
#include "Penrune/PathCommands.h"
#include "Penrune/PenCommands.h"
#include "Penrune/SharedPaintCommands.h"
#include "Penrune/VectorQueue.h"
#include "kvnlib/primitives/CDeviceText.h"
#include "kvnlib/styles/CGradient.h"

using Penrune::ConvertPix;
using Penrune::VectorQueue;

namespace {

// Outlines without a colour of their own stroke in the classic grey of a
// button's shadow.
constexpr COLORREF kButtonShadowColor = RGB(160, 160, 160);

std::shared_ptr<VectorQueue> NewQueue() { return Penrune::makeCommand<VectorQueue>(Penrune::ROP_COPY, 1.0f); }

template <class T, class... Args>
void Add(const std::shared_ptr<VectorQueue>& q, Args... args) {
  q->insert(Penrune::makeCommand<T>(args...), -1);
}

CTSize<double> OnePixel() { return ConvertPix::PixelAsInches(); }

// A node's drawing has two parts (its fill and its outline) of a few
// commands each, and a chart draws a node for every event and every table
// cell, whose drawings it keeps. Each part is laid down in a list the
// thread keeps for the purpose and handed out in a queue of exactly its
// size: a list reserved for the largest part would leave most of its room
// unused in every drawing kept.
struct NodePartScratch {
  std::shared_ptr<VectorQueue> queue;
  // Set while a part is being laid down in queue, so that a nested NodePart does not write into
  // the half-built list.
  bool busy = false;
};
thread_local NodePartScratch t_nodePartScratch;

// build(queue) lays the part down and answers whether it is drawn; the part
// in a queue of its own size, or null when it is not drawn.
template <class Build>
std::shared_ptr<VectorQueue> NodePart(Build&& build) {
  NodePartScratch& scratch = t_nodePartScratch;
  if (scratch.busy) {
    // A part drawn while another is laid down (a picture fill drawing a
    // node): a queue of its own.
    auto queue = NewQueue();
    return build(queue) ? queue : nullptr;
  }
  if (!scratch.queue) scratch.queue = NewQueue();
  scratch.busy = true;
  // Runs on each way out, an exception from build included. Otherwise the thread's list would stay
  // marked busy and keep stale commands.
  struct Release {
    NodePartScratch& s;
    ~Release() {
      s.busy = false;
      if (s.queue) s.queue->clear();
    }
  } release{scratch};
  // A reference and not a copy: a copied pointer would raise use_count and spoil the test below,
  // and assigning to list has to replace the thread's own queue.
  std::shared_ptr<VectorQueue>& list = scratch.queue;
  if (!build(list)) return nullptr;
  if (list.use_count() != 1) {
    // Kept by what was drawn into it: it is the part, and the thread
    // takes a fresh list.
    std::shared_ptr<VectorQueue> part = std::move(list);
    // The fresh list goes into the scratch before Release runs, so the clearing hits that one and
    // not the part being returned.
    list = NewQueue();
    return part;
  }
  auto part = NewQueue();
  // The number of commands is known only now that the part is complete, which is what lets the
  // kept queue be reserved to fit.
  part->reserve(list->num_commands());
  part->takeChildren(*list);
  return part;
}

}  // namespace

CDeviceNode::CDeviceNode(KvnTypes::KVN_CLASS_TYPES type) : cKVNobject(static_cast<std::uint16_t>(type), true) {}

// The kept drawing and its snapshot are not copied, so the copy draws itself when first asked. Its
// picture is an object of its own that refers to the same pooled bitmap.
CDeviceNode::CDeviceNode(const CDeviceNode& other)
    : BINDING_OBJ(other), CDeviceNodePropertiesEx(other), cKVNobject(other), m_pictureNatural(other.m_pictureNatural) {
  m_reserved = other.m_reserved;
  m_mirrored = other.m_mirrored;
  m_imageFailed = other.m_imageFailed;
  if (other.m_bgImage) m_bgImage = std::make_unique<CDeviceImage>(*other.m_bgImage);
}

CDeviceNode::~CDeviceNode() = default;

// Made on first need, so calling this on a node without a picture gives it an empty one. Const
// code goes through GetBgImage, which creates nothing in the node.
CDeviceImage& CDeviceNode::Image() {
  if (!m_bgImage) m_bgImage = std::make_unique<CDeviceImage>();
  return *m_bgImage;
}

const CDeviceImage& CDeviceNode::GetBgImage() const {
  if (m_bgImage) return *m_bgImage;
  // What a node without a picture shows: an empty image, never changed.
  static const CDeviceImage* const kNone = new CDeviceImage();
  // Made with new and not deleted, so references to it stay valid even while statics are destroyed
  // at exit.
  return *kNone;
}

// A picture object already there is assigned to and not replaced, so references to it stay valid.
// The kept drawing is not dropped either; the next PrepareDrawing compares it with the new state.
CDeviceNode& CDeviceNode::operator=(const CDeviceNode& other) {
  if (&other == this) return *this;
  CDeviceNodePropertiesEx::operator=(other);
  BINDING_OBJ::operator=(other);
  cKVNobject::operator=(other);
  m_reserved = other.m_reserved;
  if (!other.m_bgImage)
    m_bgImage.reset();
  else if (m_bgImage)
    *m_bgImage = *other.m_bgImage;
  else
    m_bgImage = std::make_unique<CDeviceImage>(*other.m_bgImage);
  m_pictureNatural = other.m_pictureNatural;
  m_imageFailed = other.m_imageFailed;
  m_mirrored = other.m_mirrored;
  return *this;
}

// Takes over the look alone: the rectangle, the picture object and the mirroring stay.
CDeviceNode& CDeviceNode::operator=(const CDeviceNodeProperties& look) {
  CDeviceNodeProperties::operator=(look);
  return *this;
}

CDeviceNode& CDeviceNode::operator=(const CDeviceNodePropertiesEx& look) {
  CDeviceNodePropertiesEx::operator=(look);
  return *this;
}

void CDeviceNode::Clear() {
  SetRectEmpty();
  init();
  m_reserved = 0;
  ClearNode();
  m_mirrored = false;
  // Lets ReloadImage try again once the node is given a new picture.
  m_imageFailed = false;
}

// ---------------------------------------------------------------- look

void CDeviceNode::SetFill(const CFillStyle* fill, bool reload) {
  // A new fill gets a new attempt; after an earlier failure ReloadImage would otherwise return at
  // once.
  m_imageFailed = false;
  CDeviceNodePropertiesEx::SetFill(fill);
  if (reload) ReloadImage();
}

namespace {

// An image fill with an empty path counts as having no picture, so ReloadImage closes whatever is
// open instead of trying to load it.
bool IsPictureFill(const CFillStyle* fill) {
  return fill && fill->GetKind() == CFillStyle::IMAGE && fill->GetImagePath().file_path()[0] != '\0';
}

CSize BitmapSize(const CDeviceImage& image) {
  const kvn::gdi::Bitmap* bitmap = image.GetBitmap();
  return bitmap ? CSize(bitmap->GetWidth(), bitmap->GetHeight()) : CSize(0, 0);
}

}  // namespace

void CDeviceNode::ReloadImage() {
  // After a failure the node stays without a picture until the mark is reset, as SetFill does.
  // Without this, each redraw would try the missing or damaged source again.
  if (m_imageFailed) return;
  const CFillStyle* fill = GetFill();
  if (!IsPictureFill(fill)) {
    if (m_bgImage) m_bgImage->CloseFile();
    return;
  }
  CDeviceImage& image = Image();
  const CFillStyle wanted = *fill;  // loading may change the pooled fill
  const ImagePath& path = wanted.GetImagePath();
  // Points into the pool and is read only in the test below, before a Load can release the item.
  const LeadImagePath* held = image.GetImage();
  try {
    // A first picture or a new source is loaded at natural size. Fitting it to the node is left to
    // a later call, which finds the locations equal and takes the other branch.
    if (!held || !image.IsOpen() || held->compareLocations(path) != 0) {
      image.Load(path);
      // Recorded here and not after the sized load below, whose bitmap no longer tells the natural
      // size.
      m_pictureNatural = BitmapSize(image);
    } else {
      const CRect pixels = ConvertPix::InchToPix(CTRect<double>(left, top, right, bottom));
      const CSize node(pixels.right - pixels.left, pixels.bottom - pixels.top);
      const CSize size = PictureLoadSize(node, CSize(path.width, path.height), m_pictureNatural, wanted.GetTileMode());
      const CSize now = BitmapSize(image);
      // Decoding again is worth it only when the wanted pixel size has changed; an unchanged node
      // keeps its bitmap from one redraw to the next.
      if (size.cx != now.cx || size.cy != now.cy)
        image.Load(path.file_path(), path.offset, path.size, static_cast<std::uint32_t>(size.cx),
                       static_cast<std::uint32_t>(size.cy));
    }
    image.SetWhiteLevel(wanted.GetWhiteLevel());
  } catch (const std::exception&) {
    // Whatever failed (file, decoder, resource), the node shows no picture.
    m_imageFailed = true;
    image.CloseFile();
    return;
  }
  // Where the picture really came from, when that is not what the fill
  // says, goes back into the pooled fill.
  if (const LeadImagePath* loaded = image.GetImage()) {
    if (loaded->compareLocations(path) != 0) {
      CFillStyle corrected = wanted;
      // The location comes from what was loaded, but the width and height stay those of the fill,
      // because PictureLoadSize reads them as the picture's stored size.
      ImagePath where = *loaded;
      where.width = path.width;
      where.height = path.height;
      corrected.SetImagePath(where);
      UpdateFill(&corrected);
    }
  }
}

CDeviceImage& CDeviceNode::GetBackgroundImage() {
  // Must come before GetFill, since it may update the pooled fill.
  ReloadImage();
  const CFillStyle* fill = GetFill();
  if (!fill) return Image();
  Image().SetTileMode(static_cast<std::uint32_t>(fill->GetTileMode()));
  if (IsPictureFill(fill)) {
    const CPenStyle* pen = GetFgStyle();
    const double grow = pen ? pen->Width() : 0.0;
    // Grown by the pen's width on each side so that the picture reaches under the outline: with a
    // pen of 0.02, a node from 1 to 3 gets a picture from 0.98 to 3.02. DrawParts clips it to the
    // shape.
    Image().SetRect(left - grow, top - grow, right + grow, bottom + grow);
  }
  return Image();
}

COLORREF CDeviceNode::GetLineColor() const {
  const unsigned long* c = GetFgColor();
  // Gives 0 for a node without a line colour, whereas addForeground strokes such a node in
  // kButtonShadowColor.
  return c ? static_cast<COLORREF>(*c) : 0;
}

void CDeviceNode::SetLineColor(COLORREF c) {
  const unsigned long value = c;
  SetFgColor(&value);
}

COLORREF CDeviceNode::GetFillColor() const {
  const CFillStyle* fill = GetFill();
  return fill ? static_cast<COLORREF>(fill->GetColor1()) : 0xFFFFFF;
}

void CDeviceNode::SetFillColor(COLORREF c) {
  const CFillStyle fill(static_cast<unsigned long>(c));
  // Calls the base version, so the failure mark and the open picture are not touched; a later
  // ReloadImage closes the picture, as the fill is no longer an image.
  CDeviceNodePropertiesEx::SetFill(&fill);
}

bool CDeviceNode::IsImageBackground() const {
  const CFillStyle* fill = GetFill();
  return IsVisible() && fill && fill->GetKind() == CFillStyle::IMAGE;
}

// Chooses the pixel size at which a picture is decoded for a node, from the node's own size, the
// size stored with the path and the natural size. Each side of the result lies between 1 and
// kMaxPictureSide.
CSize CDeviceNode::PictureLoadSize(const CSize& node, const CSize& stored, const CSize& natural, int mode) {
  const auto clamp = [](double v) {
    if (!(v >= 1)) return 1L;  // also for NaN
    return static_cast<long>(std::min(v, static_cast<double>(kMaxPictureSide)));
  };
  // A picture path that stored no size stands for the picture as it is.
  const double sw = stored.cx > 0 ? stored.cx : natural.cx;
  const double sh = stored.cy > 0 ? stored.cy : natural.cy;
  // A tiled picture keeps its own size whatever the node measures; the node's size stands in when
  // no picture size is known.
  if (mode & (4 | 8)) {
    if (sw <= 0 || sh <= 0) return CSize(clamp(node.cx), clamp(node.cy));
    return CSize(clamp(sw), clamp(sh));
  }
  if ((mode & (16 | 64)) && sw > 0 && sh > 0) {
    // For a node of 300 by 100 and a picture of 200 by 100, fx is 1.5 and fy is 1. Bit 16 takes
    // the larger and gives 300 by 150, which covers the node; bit 64 takes the smaller and gives
    // 200 by 100, which fits inside.
    const double fx = node.cx / sw, fy = node.cy / sh;
    const double s = (mode & 16) ? std::max(fx, fy) : std::min(fx, fy);
    return CSize(clamp(std::trunc(sw * s)), clamp(std::trunc(sh * s)));
  }
  return CSize(clamp(node.cx), clamp(node.cy));
}

// ---------------------------------------------------------------- drawing

std::shared_ptr<VectorQueue> CDeviceNode::asVector(int lines) {
  auto queue = NewQueue();
  asVector(queue, lines);
  return queue;
}

void CDeviceNode::asVector(std::shared_ptr<VectorQueue>& dest, int lines) {
  PrepareDrawing(lines);
  // With a null dest the parts are still prepared and kept for the next call.
  if (dest) AppendDrawing(*dest);
}

void CDeviceNode::AppendDrawing(VectorQueue& dest) const {
  // The kept queues themselves go into dest, not copies, so a change made to them there also
  // changes what this node keeps.
  for (const auto& part : m_drawnParts)
    if (part) dest.insert(part, -1);
}

int CDeviceNode::PrepareDrawing(int lines) {
  if (!m_drawnFrom || !IsDrawnFrom(*m_drawnFrom, lines)) {
    // The snapshot is taken before drawing. If DrawParts then turns a missing node type into a
    // box, the next call sees a difference and draws once more.
    m_drawnFrom.reset(new DrawnFrom{{}, left, top, right, bottom, m_mirrored, lines, *this});
    m_drawnParts[0].reset();
    m_drawnParts[1].reset();
    if (DrawParts(lines, m_drawnParts[0], m_drawnParts[1]) && m_mirrored) {
      // Both parts turn over together about the drawing's corner, held for
      // the purpose in a queue of the moment.
      VectorQueue both(Penrune::ROP_COPY, 1.0f);
      // The same queue objects are held here, so the moves below change the kept parts and outlast
      // this temporary queue.
      for (const auto& part : m_drawnParts)
        if (part) both.insert(part, -1);
      // The drawing is moved to the origin, turned over there and put back by its new bounds. If
      // the corner was at x = 1 and the turned drawing starts at -2, it moves right by 3.
      const CTPoint<double> corner = both.offset();
      both.translate(-corner.x, -corner.y);
      both.mirrorXPlaneAt(CTPoint<double>(0, 0));
      // Has to come before bounds(), so that they are measured on the turned drawing and not taken
      // from before.
      both.clearCaches();
      const CTRect<double> now = both.bounds();
      both.translate(corner.x - now.left, corner.y - now.top);
    }
  }
  return (m_drawnParts[0] ? 1 : 0) + (m_drawnParts[1] ? 1 : 0);
}

// Draws straight from the current state: the result is neither kept nor mirrored. It is null when
// the shape yields no path, but an empty queue when there is a path and neither part is drawn.
std::shared_ptr<VectorQueue> CDeviceNode::asVectorUncached(int lines) {
  std::shared_ptr<VectorQueue> background, foreground;
  if (!DrawParts(lines, background, foreground)) return nullptr;
  auto result = NewQueue();
  result->reserve(2);
  if (background) result->insert(background, -1);
  if (foreground) result->insert(foreground, -1);
  return result;
}

bool CDeviceNode::DrawParts(int lines, std::shared_ptr<VectorQueue>& background,
                            std::shared_ptr<VectorQueue>& foreground) {
  const NODE_TYPE* type = GetNodeType();
  // This changes the node for good, not just for the drawing. BuildPath adds nothing without a
  // type, so the node would otherwise stay blank.
  if (!type || *type == NODE_NONE) SetNodeType(NODE_BOX);
  const CTRect<double> rect(left, top, right, bottom);
  // Each part lays the outline down afresh rather than copying one laid
  // down first: the same commands, without a queue made only to be copied.
  bool hasOutline = true;
  background = NodePart([&](std::shared_ptr<VectorQueue>& part) {
    BuildPath(rect, part, PEN_ROUND_INSIDE, lines);
    // No path means nothing to fill or stroke; the flag carries that out of the lambda so that the
    // outline part is not tried.
    if (part->isEmpty()) {
      hasOutline = false;
      return false;
    }
    if (IsImageBackground()) {
      // The picture's rectangle is larger than the node, so the shape is used as a clip first and
      // then laid down again as the path to fill.
      part->insert(Penrune::SharedPaintCommands::clip(1.0), -1);
      BuildPath(rect, part, PEN_ROUND_INSIDE, lines);
    }
    if (!addBackground(part)) return false;
    part->insert(Penrune::SharedPaintCommands::clearPath(), -1);
    return true;
  });
  if (!hasOutline) return false;
  foreground = NodePart([&](std::shared_ptr<VectorQueue>& part) {
    BuildPath(rect, part, PEN_ROUND_INSIDE, lines);
    if (!addForeground(part)) return false;
    part->insert(Penrune::SharedPaintCommands::clearPath(), -1);
    return true;
  });
  // True says that the shape has a path. Both parts may still be null, as for an invisible node.
  return true;
}

void CDeviceNode::BuildPath(CTRect<double> rect, std::shared_ptr<VectorQueue>& queue, PEN_ROUNDING_MODE mode,
                            int lines) const {
  const NODE_TYPE* type = GetNodeType();
  if (!type || !queue) return;
  if (lines > 1 && (*type == NODE_TRAIL_ARROW || *type == NODE_DOUBLE_ARROW)) {
    const double h = rect.Height();
    const double c = std::trunc((h - h * 0.5) * 0.5);
    rect.top += c;
    rect.bottom -= c;
  }
  const CPenStyle* pen = GetFgStyle();
  // rect was passed by value, so the rounding stays local and the node's own rectangle is
  // unchanged.
  if (mode != PEN_ROUND_NONE && pen) rect = ApplyPenRounding(rect, mode, pen->Width());
  DeviceNodeShapes::AppendNodeShapePath(*type, rect, queue);
}

bool CDeviceNode::IsDrawnFrom(const DrawnFrom& from, int lines) const {
  // Comparing doubles exactly is right here, because the snapshot was copied from these same
  // members.
  if (left != from.left || top != from.top || right != from.right || bottom != from.bottom) return false;
  if (m_mirrored != from.mirrored || lines != from.lines) return false;
  if (CDeviceNodePropertiesEx::Compare(from.look) != 0) return false;
  const NODE_TYPE* a = GetNodeType();
  const NODE_TYPE* b = from.look.GetNodeType();
  // Types are compared by value behind their pointers: two missing types are equal, a missing and
  // a present one are not.
  return (!a && !b) || (a && b && *a == *b);
}

// The test of IsDrawnFrom between two nodes, less the line count, which is given by the caller at
// drawing time and is not part of a node. Whether a picture is open is not compared.
bool CDeviceNode::IsVisuallyEqual(const CDeviceNode& other) const {
  if (left != other.left || top != other.top || right != other.right || bottom != other.bottom) return false;
  if (m_mirrored != other.m_mirrored) return false;
  if (CDeviceNodePropertiesEx::Compare(other) != 0) return false;
  const NODE_TYPE* a = GetNodeType();
  const NODE_TYPE* b = other.GetNodeType();
  return (!a && !b) || (a && b && *a == *b);
}

// Forces the next PrepareDrawing to draw. IsDrawnFrom sees just what the snapshot holds, so a
// change outside it, such as another screen resolution, needs this call.
void CDeviceNode::ClearCache() {
  m_drawnParts[0].reset();
  m_drawnParts[1].reset();
  m_drawnFrom.reset();
}

bool CDeviceNode::addBackground(std::shared_ptr<VectorQueue>& queue) {
  const CFillStyle* fill = GetFill();
  // False makes NodePart throw away the path already laid down, so no background part is kept.
  if (!IsVisible() || !fill || fill->GetKind() == CFillStyle::NONE) return false;
  if (fill->GetKind() == CFillStyle::SOLID || fill->GetKind() == CFillStyle::GRADIENT) addGradientFill(queue, *fill);
  // A picture fill draws nothing while no picture is open.
  if (fill->GetKind() == CFillStyle::IMAGE) GetBackgroundImage().buildVectorQueue(queue);
  fill = GetFill();  // loading may have written back where the picture came from
  const NODE_TYPE* type = GetNodeType();
  // The edges are straight lines along the rectangle's sides, which match the outline of a box and
  // no other shape.
  if (fill->GetBevel() && type && *type == NODE_BOX) addBevelEdges(queue);
  return true;
}

void CDeviceNode::addGradientFill(std::shared_ptr<VectorQueue>& queue, const CFillStyle& fill) const {
  const CRect pixels = ConvertPix::InchToPix(CTRect<double>(left, top, right, bottom));
  // The gradient is built in pixels from the origin, so just the node's size enters it and not its
  // position.
  const CRect atOrigin(0, 0, pixels.right - pixels.left, pixels.bottom - pixels.top);
  CGradient gradient;
  // A solid fill is a gradient from one colour to the same colour, so both kinds share one path.
  if (fill.GetKind() == CFillStyle::SOLID)
    gradient.Build(atOrigin, fill.GetColor1(), fill.GetColor1(), 0);
  else
    gradient.Build(atOrigin, fill.GetColor1(), fill.GetColor2(), fill.GetGradientDirection());
  gradient.addFill(*queue);
}

void CDeviceNode::addBevelEdges(std::shared_ptr<VectorQueue>& queue) const {
  // One side of the bevel: the corner where it starts, the turn that brings a vertical run onto
  // that side, its length, and the range of its shade out of 255.
  struct Edge {
    double x, y, angle, length;
    int start, end;
  };
  constexpr int n = 5;
  const CTSize<double> px = OnePixel();
  const Edge edges[4] = {
      {left, top, 0, bottom - top, 0, 64},
      {right, top, -1.570796325, right - left, 0, 64},
      {right, bottom, 3.14159265, bottom - top, 64, 128},
      {left, bottom, 1.570796325, right - left, 64, 128},
  };
  auto shading = NewQueue();
  for (const Edge& e : edges) {
    auto run = NewQueue();
    for (int i = 0; i < n; ++i) {
      // The shade fades inwards. From 0 to 64 it goes from 64 / 255 (about 0.25) at the rim to
      // 12.8 / 255 (0.05) on the fifth line; from 64 to 128, from about 0.50 to 0.30. Right and
      // bottom are therefore darker than left and top.
      const double alpha = ((e.end - e.start) * static_cast<double>(n - i) / n + e.start) / 255.0;
      Add<Penrune::MoveTo>(run, i * px.cx, i * px.cy);
      // Each line starts one pixel later and ends one earlier than the one outside it, so
      // neighbouring sides meet in a slanted corner.
      Add<Penrune::LineTo>(run, i * px.cx, e.length - i * px.cy);
      Add<Penrune::SetARGB>(run, alpha, 0.0, 0.0, 0.0);
      Add<Penrune::SetLineWidth>(run, px.cx);
      Add<Penrune::Stroke>(run);
      Add<Penrune::ClearPath>(run);
    }
    // Turned before it is moved: the run begins at the origin, so it turns about its own starting
    // corner.
    if (e.angle != 0) run->rotate(e.angle);
    run->translate(e.x, e.y);
    shading->insertChildren(run, -1);
    Add<Penrune::ClearPath>(shading);
  }
  queue->insert(shading, -1);
}

bool CDeviceNode::addForeground(std::shared_ptr<VectorQueue>& queue) const {
  const CPenStyle* pen = GetFgStyle();
  // The negated test refuses a NaN width as well as zero and negative ones. False means that the
  // node gets no outline part.
  if (!IsVisible() || !pen || !(pen->Width() > 0) || pen->Style() == CPenStyle::NULL_PEN) return false;
  const unsigned long* color = GetFgColor();
  // The width is the part's own (scaling a drawing scales it); style,
  // colour and stroke are shared between drawings.
  using Shared = Penrune::SharedPaintCommands;
  Add<Penrune::SetLineWidth>(queue, pen->Width());
  queue->insert(Shared::lineStyle(static_cast<double>(pen->Style())), -1);
  queue->insert(Shared::colour(static_cast<unsigned long>(color ? *color : kButtonShadowColor)), -1);
  queue->insert(Shared::stroke(), -1);
  return true;
}

// ---------------------------------------------------------------- layout

double CDeviceNode::GetArrowWidth(const CTRect<double>&) { return 0.5; }
float CDeviceNode::GetArrowWidth(const CRect&) { return 0.5f; }

CTRect<double> CDeviceNode::GetInnerTextPadding() const {
  const CTSize<double> px = OnePixel();
  // The four fields are margins here, not coordinates. At 96 dpi the plain margins are 0.0625
  // inches at the sides and 0.03125 above and below.
  CTRect<double> pad(6 * px.cx, 3 * px.cy, 6 * px.cx, 3 * px.cy);
  const NODE_TYPE* type = GetNodeType();
  const double h = bottom - top;
  switch (type ? *type : NODE_NONE) {
    case NODE_TRAIL_ARROW: pad.right += 0.5 * GetArrowWidth(CTRect<double>(left, top, right, bottom)); break;
    case NODE_DOUBLE_ARROW:
      pad.left += 0.25;
      pad.right += 0.25;
      break;
    // The slanted side takes h / tan(60°) of the width at its widest: about 0.577 inches for a
    // node one inch high.
    case NODE_BEVEL_60_90: pad.left += h / std::tan(1.04719755); break;
    case NODE_BEVEL_90_75_ROUND7:
      pad.left += 2 * px.cx;
      // The same for a 75 degree side, about 0.268 inches per inch of height, less two pixels.
      pad.right += h / std::tan(1.3089969375000001) - 2 * px.cx;
      break;
    case NODE_BEVEL_90_90_ROUND14:
      pad.left += 2 * px.cx;
      pad.right += 2 * px.cx;
      break;
    default: break;
  }
  // Added for each shape, so a plain box ends with 7 pixels at the sides and 3 above and below.
  pad.left += px.cx;
  pad.right += px.cx;
  return pad;
}

CTRect<double> CDeviceNode::CalculateInnerTextArea(const CTRect<double>& r) const {
  const CTRect<double> pad = GetInnerTextPadding();
  CTRect<double> a(r.left + pad.left, r.top + pad.top, r.right - pad.right, r.bottom - pad.bottom);
  // A node too small for its margins gets an empty area in its middle and not an inverted one:
  // from 0 to 0.1 with margins of 0.073, left would pass right, so both become 0.05.
  if (a.left > a.right) a.left = a.right = (r.left + r.right) * 0.5;
  if (a.top > a.bottom) a.top = a.bottom = (r.top + r.bottom) * 0.5;
  return a;
}

double CDeviceNode::ComputeRequiredHeight(const CDeviceText& text, int minLines, int maxLines) const {
  const double h = text.LineHeight();
  int n = text.GetLines().Length();
  if (maxLines > 0) n = std::min(n, maxLines);
  const CTRect<double> pad = GetInnerTextPadding();
  // minLines is applied after maxLines and wins when the two conflict. Five lines of 0.2 with a
  // maximum of 3 and margins of 0.0625 in all need 0.6625. The outer maximum keeps room for one
  // line even when there is no text.
  return std::max(h, std::max(n, minLines) * h + pad.top + pad.bottom);
}

void CDeviceNode::SetHeightToDevTextHeight(const CDeviceText& text, int minLines, int maxLines) {
  // Handing over the node's own rectangle keeps the left, top and right sides; the bottom alone
  // moves.
  const CTRect<double> r(left, top, right, bottom);
  SetRectHeight(ComputeRequiredHeight(text, minLines, maxLines), &r);
}

void CDeviceNode::SetRectHeight(double height, const CTRect<double>* r) {
  // Without a rectangle the result starts at the point (1, 1) and has no width.
  const CTRect<double> base = r ? *r : CTRect<double>(1, 1, 1, 1);
  // The rectangle comes out one pixel taller than asked; SetRectWidth adds no such pixel.
  SetRect(base.left, base.top, base.right, base.top + height + OnePixel().cy);
}

void CDeviceNode::SetRectWidth(double width, bool, bool, const CTRect<double>* r) {
  const CTRect<double> base = r ? *r : CTRect<double>(1, 1, 1, 1);
  SetRect(base.left, base.top, base.left + width, base.bottom);
}

// ---------------------------------------------------------------- journal

bool CDeviceNode::jwrite(JOURNAL_OPERATIONS op) {
  if (!startWrite(op, 0xFFFF)) return false;
  // Image() creates an empty picture when the node has none, so the record holds one in each case
  // and jread can read it without a flag.
  if (!writeU8(m_reserved) || !writeBool(m_mirrored) || !CDeviceNodePropertiesEx::jwrite(*this, op) ||
      !BINDING_OBJ::jwrite(*this, op) || !writeMember(Image(), op)) {
    abandonWrite();
    return false;
  }
  return endWrite();
}

bool CDeviceNode::jread(JOURNAL_OPERATIONS& op) {
  std::uint8_t reserved = 0;
  bool mirrored = false;
  CDeviceNodePropertiesEx look;
  BINDING_OBJ binding;
  // Starts as a copy of the current picture, so reading into it leaves the node's own alone until
  // the whole record has been read.
  CDeviceImage image(GetBgImage());
  if (!readU8(reserved) || !readBool(mirrored) || !look.jread(*this, op) || !binding.jread(*this, op) ||
      !readMember(image, op) || !endRead())
    return false;
  // From here on the record is known to be complete. The reads above went into locals, so a failed
  // one returns with the node's look, rectangle and picture unchanged.
  m_reserved = reserved;
  Image() = image;
  m_mirrored = mirrored;
  CDeviceNodePropertiesEx::operator=(look);
  BINDING_OBJ::operator=(binding);
  return true;
}
