#pragma once
// The shaped box from which chart objects draw their bodies: a rectangle
// in inches with a look (outline shape, pen and colour, drop shadow, fill)
// taken from its node properties. It draws itself as two nested queues, the
// background (outline, fill) and the foreground (outline, stroke), and keeps
// that drawing until it changes visually. It also answers where text goes
// inside it and how high it must be for a wrapped text.
#include <cstdint>
#include <memory>

#include "Penrune/SlabArena.h"
#include "kvnlib/foundation/ARRAY.h"
#include "kvnlib/foundation/CTRect.h"
#include "kvnlib/base/BINDING_OBJ.h"
#include "kvnlib/base/cKVNobject.h"
#include "kvnlib/styles/CDeviceNodeProperties.h"
#include "kvnlib/primitives/CDeviceImage.h"
#include "kvnlib/primitives/DeviceNodeShapes.h"
#include "platform/gdiplus/CRect.h"
#include "platform/win/WinTypes.h"

namespace Penrune {
class VectorQueue;
}
class CDeviceText;

class CDeviceNode : public BINDING_OBJ, public CDeviceNodePropertiesEx, public cKVNobject {
 public:
  // An empty rectangle and look; a fresh object id of the class type.
  explicit CDeviceNode(KvnTypes::KVN_CLASS_TYPES type = KvnTypes::KVN_DEVICE_NODE);
  // Everything assignment copies, under the other's class type.
  CDeviceNode(const CDeviceNode& other);
  // The look (node properties and fill id; never the override fill), the
  // rectangle, the journal state and the flags; never the cached drawing.
  CDeviceNode& operator=(const CDeviceNode& other);
  // Only the look.
  CDeviceNode& operator=(const CDeviceNodeProperties& look);
  CDeviceNode& operator=(const CDeviceNodePropertiesEx& look);
  ~CDeviceNode() override;

  const char* whoAmI() const override { return "CDeviceNode"; }

  // Zero rectangle, no look, flags off. The cached drawing stays (the next
  // drawing sees the change).
  void Clear();

  // ---- look ----
  // Clears the failed-picture mark, sets the fill and, with reload, loads
  // the fill's picture now.
  void SetFill(const CFillStyle* fill, bool reload);
  using CDeviceNodePropertiesEx::SetFill;
  // The picture of a picture fill as it stands, and as it is after loading
  // what the fill names (placed over the node grown by the pen width).
  CDeviceImage& GetBgImage() { return Image(); }
  const CDeviceImage& GetBgImage() const;
  CDeviceImage& GetBackgroundImage();
  // Loads the fill's picture at the size the node and the fill's placement
  // ask for (closes it for a fill without picture). A picture that cannot
  // be loaded marks the node, which then draws without it and tries again
  // only after SetFill.
  void ReloadImage();
  // The outline colour as a value (0 when none), and the first fill colour
  // as a value (white when there is no fill); setting a fill colour makes
  // the fill a solid fill of it.
  COLORREF GetLineColor() const;
  void SetLineColor(COLORREF c);
  COLORREF GetFillColor() const;
  void SetFillColor(COLORREF c);
  // Drawn mirrored left to right inside its rectangle.
  bool IsMirrored() const { return m_mirrored; }
  void SetMirrored(bool on) { m_mirrored = on; }
  std::uint8_t GetReserved() const { return m_reserved; }
  void SetReserved(std::uint8_t v) { m_reserved = v; }
  // Visible, with a picture fill.
  bool IsImageBackground() const;
  // The picture fill could not be loaded; no new try until SetFill.
  bool HasImageFailed() const { return m_imageFailed; }

  // The pixel size at which a picture fill is loaded into a node of the
  // given pixel size: the stored size for tiled pictures (mode bits 4 or
  // 8), the stored size scaled to cover (bit 16) or to fit (bit 64) the
  // node, else the node's size. A stored side of 0 stands for the
  // picture's natural size; the answer is held to 1..kMaxPictureSide.
  static constexpr long kMaxPictureSide = 16384;
  static CSize PictureLoadSize(const CSize& node, const CSize& stored, const CSize& natural, int mode);

  // ---- drawing ----
  // The cached drawing in a new queue, or appended to dest. lines is the
  // caller's line count (arrows of nodes of several lines get a thinner
  // outline band).
  std::shared_ptr<Penrune::VectorQueue> asVector(int lines = 0);
  void asVector(std::shared_ptr<Penrune::VectorQueue>& dest, int lines = 0);
  // The two steps of the second form, for a caller that sizes its list
  // first: brings the kept drawing up to date and answers how many
  // commands it appends (0 to 2), then appends them.
  int PrepareDrawing(int lines = 0);
  void AppendDrawing(Penrune::VectorQueue& dest) const;
  // A fresh drawing (null when the outline is empty).
  std::shared_ptr<Penrune::VectorQueue> asVectorUncached(int lines = 0);
  // The outline of the node's shape for rect, adjusted by the pen rounding
  // mode; nothing without a node type.
  void BuildPath(CTRect<double> rect, std::shared_ptr<Penrune::VectorQueue>& queue, PEN_ROUNDING_MODE mode,
                 int lines) const;
  // Same rectangle, same look (ids), same mirroring and the same node type.
  bool IsVisuallyEqual(const CDeviceNode& other) const;
  // Forgets the cached drawing.
  void ClearCache();

  // ---- layout ----
  // The width of an arrow head for the rectangle (inches).
  static double GetArrowWidth(const CTRect<double>& rect);
  static float GetArrowWidth(const CRect& rect);
  // Insets (left, top, right, bottom, inches) between the rectangle and
  // the area its text may use, by node type.
  CTRect<double> GetInnerTextPadding() const;
  // rect shrunk by the node's padding; collapsed to its centre on an axis
  // where the padding does not fit.
  CTRect<double> CalculateInnerTextArea(const CTRect<double>& rect) const;
  CTRect<double> GetInnerTextArea() const { return CalculateInnerTextArea(*this); }
  // The height the node needs for the text's wrapped lines (at least
  // minLines, at most maxLines when that is above 0) with its padding;
  // never less than one line.
  double ComputeRequiredHeight(const CDeviceText& text, int minLines, int maxLines) const;
  void SetHeightToDevTextHeight(const CDeviceText& text, int minLines, int maxLines);
  // (r.left, r.top, r.right, r.top + height + one pixel); null r counts as
  // (1, 1, 1, 1).
  void SetRectHeight(double height, const CTRect<double>* r);
  // (r.left, r.top, r.left + width, r.bottom); the flags are not used.
  void SetRectWidth(double width, bool, bool, const CTRect<double>* r);

  bool IsAnyDirty() const { return IsDirty(); }

  // The node's record: reserved byte, mirrored flag, the look's record,
  // the rectangle, the picture's own record. jread reads the payload and trailer of a record whose
  // header the caller has read and changes nothing unless all of it was
  // read.
  bool jwrite(JOURNAL_OPERATIONS op) override;
  bool jread(JOURNAL_OPERATIONS& op) override;
  using CDeviceNodePropertiesEx::jread;
  using CDeviceNodePropertiesEx::jwrite;

 private:
  // The fill into the queue (over its current path); false when there is
  // nothing to fill.
  bool addBackground(std::shared_ptr<Penrune::VectorQueue>& queue);
  // The outline stroke; false when there is no visible pen.
  bool addForeground(std::shared_ptr<Penrune::VectorQueue>& queue) const;
  void addGradientFill(std::shared_ptr<Penrune::VectorQueue>& queue, const CFillStyle& fill) const;
  void addBevelEdges(std::shared_ptr<Penrune::VectorQueue>& queue) const;

  // The picture, made when first asked for: most nodes never hold one.
  CDeviceImage& Image();

  std::uint8_t m_reserved = 0;
  bool m_mirrored = false;
  bool m_imageFailed = false;
  std::unique_ptr<CDeviceImage> m_bgImage;
  CSize m_pictureNatural{0, 0};  // the picture's own size, once loaded as it is
  // What the kept drawing was made from: the rectangle, the mirroring,
  // the look and the caption's line count (arrows narrow for several
  // lines). A record of these alone, not a whole node: every event of a
  // chart keeps one.
  struct DrawnFrom : Penrune::SlabAllocated<Penrune::SlabArena::Commands> {
    double left, top, right, bottom;
    bool mirrored;
    int lines;
    CDeviceNodePropertiesEx look;
  };
  bool IsDrawnFrom(const DrawnFrom& from, int lines) const;
  // The two parts of a fresh drawing (fill, outline), each null when it is
  // not drawn; false when the outline is empty.
  bool DrawParts(int lines, std::shared_ptr<Penrune::VectorQueue>& background,
                 std::shared_ptr<Penrune::VectorQueue>& foreground);

  // The kept drawing's parts themselves, without a queue around them: every
  // node of a chart keeps its drawing, and only the parts go into drawings.
  std::shared_ptr<Penrune::VectorQueue> m_drawnParts[2];
  std::unique_ptr<DrawnFrom> m_drawnFrom;
};
