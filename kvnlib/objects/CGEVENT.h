#pragma once
// The bar graphic event of the bar timeline and the chronology: a box (the
// node) spanning the event's dates and a caption text, each with its
// binding rectangle, the caption's field parts, the text position, and how
// far the event runs past the chart's first and last dates.
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

#include "Penrune/SlabArena.h"
#include "kvnlib/foundation/ARRAY.h"
#include "kvnlib/foundation/CDateTimeDelta.h"
#include "kvnlib/model/CCaption.h"
#include "kvnlib/model/CGBaseEvent.h"
#include "kvnlib/model/FieldPart.h"
#include "kvnlib/primitives/CDeviceNode.h"
#include "kvnlib/primitives/CDeviceText.h"
#include "kvnlib/primitives/ObjectStyleBridge.h"
#include "kvnlib/styles/CGAnnotationProperties.h"
#include "platform/gdiplus/CRect.h"

namespace kvn::gdi {
class DeviceContext;
}

namespace Penrune {
class VectorQueue;
}
class CDeviceAxis;

// The mark drawn beside a bar that runs past the chart's first or last
// date: a small triangle pointing off the chart.
struct ContinuationTriangle {
  double width = 0.1;
  double height = 0.1;
  // The mark's rectangle beside the edge x of a node spanning top to
  // bottom, at the gap: to the right of x, or to its left.
  CTRect<double> Rect(double x, double top, double bottom, double gap, bool right) const;
};

// A chart makes one bar event per event, all at once: they come from slabs
// of their own, side by side, rather than scattered over the heap.
class CGEVENT : public CGBaseEvent,
                public CGEventProperties,
                public Penrune::SlabAllocated<Penrune::SlabArena::ChartObjects> {
 public:
  // Attached to the event when it is not null.
  explicit CGEVENT(cEVENT* event = nullptr);
  CGEVENT(const CGEVENT& other);
  CGEVENT& operator=(const CGEVENT& other);
  ~CGEVENT() override = default;

  const char* whoAmI() const override { return "CGEVENT"; }
  // The look as a bar style (new, owned by the caller). SetStyle takes a
  // bar style, or a flag style converted against the current look; against
  // a template (a bar style, or a milestone style, which then is taken as
  // it is too) the conversion starts from the template instead. A
  // milestone keeps its shape.
  void SetStyle(const CGBaseObjectStyle* style) override { ObjectStyleBridge::ApplyStyle(*this, style); }
  void SetStyle(const CGBaseObjectStyle* style, const CGBaseObjectStyle* templ) {
    if (templ) ObjectStyleBridge::ApplyStyle(*this, style, templ);
  }
  CGBaseObjectStyle* GetStyle() const override { return ObjectStyleBridge::MakeStyle(*this); }

  // Both the caption and the node are visible.
  bool isVisible() const override;
  void Show(bool show) override;
  void SetVisible(bool show) override { Show(show); }
  // Visible, and both the node and the caption allow automatic arrangement.
  bool CanAutoArrange() const override;
  void SetAutoArrange(bool on) override;
  // The node and its marks, united with the caption when it has text and
  // with the icon row unless that is empty.
  CTRect<double> bounds() const override;
  int CanOffset() override { return 3; }
  int CanSize() override { return 0; }
  bool MaintainAspect() override { return false; }
  // The base, the shadow, the node and the caption cell; the caption
  // settings back to their start.
  void Clear() override;
  const CGBaseEvent* Copy(const CGBaseEvent* other) override;

  // The caption text from the event's fields (at most 2048 bytes, longer
  // pieces cut and ended with "..."), with the date settings of the base;
  // without an event only the caption settings are reset.
  void BuildCaptions() override;
  // The caption's formatter, its parts and its text.
  ARRAY<CCaption*> GetCaptions() override;
  std::vector<FieldPart> GetCaptionParts() const override { return m_captionParts; }
  ARRAY<CDeviceText*> GetTextCells() override;
  const CCaption& CaptionFormatter() const { return m_captionFormatter; }
  // The largest caption a build makes, in bytes.
  static constexpr int kMaxCaption = 2048;

  CDeviceNode& Node() { return m_node; }
  const CDeviceNode& Node() const { return m_node; }
  CDeviceText& Caption() { return m_caption; }
  const CDeviceText& Caption() const { return m_caption; }
  std::vector<FieldPart> GetCaptionOptions() const { return m_captionParts; }
  void SetCaptionParts(const std::vector<FieldPart>& parts) { m_captionParts = parts; }
  int GetTextPos() const { return m_textPos; }
  void SetTextPos(int position) { m_textPos = position; }
  const CDateTimeDelta& GetOverRight() const { return m_overhang ? m_overhang->right : NoOverhang(); }
  const CDateTimeDelta& GetOverLeft() const { return m_overhang ? m_overhang->left : NoOverhang(); }
  // Copy the delta out when asked; whether it is not zero.
  bool GetOverRight(CDateTimeDelta* out) const;
  bool GetOverLeft(CDateTimeDelta* out) const;
  void SetOverhang(const CDateTimeDelta& left, const CDateTimeDelta& right);

  // ---- placement on the axis ----
  // How far the event runs before the chart's start and after its end,
  // each in the finer precision of the two dates it compares.
  void SetOverhead(const tagBIGDATETIME& chartStart, const tagBIGDATETIME& chartEnd);
  // The event's dates clipped to the chart (after SetOverhead).
  void GetDateRange(tagBIGDATETIME& start, tagBIGDATETIME& end) const;
  // The node's left and width from the dates on the axis: at least the
  // minimum width; a bar starts at its (clipped) start, a milestone is
  // centred on the middle of its range. Top and bottom stay.
  void HorizontallyPlaceNode(const CDeviceAxis& axis, const tagBIGDATETIME& chartStart,
                             const tagBIGDATETIME& chartEnd, double minWidth, bool milestone);
  // The node's width, keeping its left.
  void PrepareRectWidth(double width);

  // ---- continuation marks ----
  // The gap between the node and a mark: twice the node's pen width, two
  // screen pixels without a pen.
  double ContinuationGap() const;
  CTRect<double> GetTriRectLeft() const;
  CTRect<double> GetTriRectRight() const;
  // The node united with the marks of the sides the event runs over.
  CTRect<double> GetNodeAndTriRect() const;
  // The marks of the sides the event runs over (right, then left); null
  // when it runs over neither.
  std::shared_ptr<Penrune::VectorQueue> buildContinuationTriangles() const;

  // ---- where the caption lies ----
  // The caption has no text, or lies inside the node (edges included).
  bool TextIsInNode() const;
  bool IsTextLeftOfEvent() const;
  bool IsTextRightOfEvent() const;
  bool IsTextTopAligned() const;
  bool IsTextBottomAligned() const;
  // Bit 1: the rectangle meets the node; bit 2: it meets the caption.
  int InsideWhich(const CTRect<double>& r) const;
  // The same for a point, left and top edges inclusive.
  int InsideWhich(double x, double y) const;
  int InsideWhich(int top, int bottom, int left, int right) const;
  // Node and caption each take the size of the smaller (larger) of the
  // two, keeping their top-left corners; the node's on equal areas.
  void MakeSameSizeSmallest();
  void MakeSameSizeLargest();
  void OffsetTextAndIcons(double dx, double dy);
  // The node's and the caption's rectangles moved (whole inches) and
  // resized (a to the top, b to the bottom, c to the left, d to the
  // right) together.
  void MoveAll(int dx, int dy);
  void ResizeAll(double a, double b, double c, double d);
  // Plays the drawing onto the context with pixels (device pixels) as the
  // part shown.
  void DrawAll(const CRect& pixels, kvn::gdi::DeviceContext* dc);
  // The caption united with the icon row.
  CTRect<double> GetTextAndIconBounds() const;
  void Offset(const double& dx, const double& dy) override;

  // ---- caption and icons ----
  // The node as high as the caption needs (one line at least).
  void SetNodeHeightToTextHeight();
  // Whether the caption may go inside the node: never for the outside
  // places, always for inside, else when it fits the node's text area.
  bool TextCanFitInNode(bool wrap, bool allowInside);
  // The caption laid out in r less the icons' width, the icon row after it.
  void PrepareTextAndIcons(const CTRect<double>& r);
  // The area a caption may wrap into at a candidate place: 0 and 2 right of
  // the node, 1 and 3 left of it, 4 the full width, 5 the roomier side.
  CTRect<double> BuildTxtWrapArea(int code, const CTRect<double>& available) const;
  // Inside the node when the caption fits there, else beside or above it.
  void OptimizeTextPlacement(const CTRect<double>& available, bool allowInside);
  // The first of the candidate places (by the text position) that holds the
  // caption and its icons; the last one tried when none does.
  void AlignTxtToNodeQuick(const CTRect<double>& available, bool preferRight, bool byRoom);
  // The caption beside the node on that side, top at the node's top.
  void MoveAlignTxtToNode(bool right);
  // The icon row right of node and caption, or left of them when only
  // there it fits; centred on the node.
  void AlignIcons(const CTRect<double>& available);
  // The icon row right after the caption.
  void AlignIconsToText();
  // The icon row sized for 0.2-inch icons, then aligned to the node (the
  // caption inside it) or to the caption.
  void AdjustIcons(const CTRect<double>& available);

  // ---- shape, look, drawing ----
  // The node's outline shape; milestone shapes make a milestone.
  virtual void SetNodeType(NODE_TYPE type);
  virtual const NODE_TYPE* GetNodeType() const { return m_node.GetNodeType(); }
  // The shadow; for the arrow shapes a softer one whose hull follows the
  // notches.
  const CShadow* getShadow() const override;
  const CFillStyle* GetFillStyle(bool second) override;
  void SetFillStyle(CFillStyle fill, bool second) override;
  const CFillStyle* GetHeadFill() const override;
  void SetHeadFill(const CFillStyle* fill) override;
  using CChartObject::getHull;
  void getHull(std::shared_ptr<Penrune::VectorQueue>& queue) override;
  // The node (the caption kept out of an arrow's outline), the continuation
  // marks, then the caption.
  std::shared_ptr<Penrune::VectorQueue> asVector() override;
  // An arrow whose caption lies over its node keeps its outline, fill and
  // drop shadow out of the caption's text: true when it does.
  bool hasTextClippingZone() const;
  // Appends the commands that take the caption's text rectangle out of
  // the clip region (nothing without a clipping zone).
  void addTextClippingZone(Penrune::VectorQueue& queue) const;
  bool HasProperty(PROPERTY_TYPE type) override;
  PropertyType GetProperty(PROPERTY_TYPE type) override;
  void SetProperty(PROPERTY_TYPE type, PropertyType value) override;

  // Appends the caption's colours, then the node's.
  void GetColors(ARRAY<unsigned long>& colors) const override;
  // Takes them back in the same order from index on; the index after them.
  int SetColors(const ARRAY<unsigned long>& colors, int index) override;

  // This object, the caption or the node is dirty.
  bool IsAnyDirty() const;

  bool jwrite(JOURNAL_OPERATIONS op) override;
  // Deltas, text position, caption parts, caption and node records, the
  // base part, the shadow and the caption settings. jread reads the
  // payload and trailer of a record whose header the caller read and
  // changes nothing unless all of it was read.
  bool jread(JOURNAL_OPERATIONS& op) override;

 private:
  void CopyOwnParts(const CGEVENT& other);
  double IconRowWidth() const;
  bool RoomierRight(const CTRect<double>& available) const;
  static void LayOutTextAndIcons(CDeviceText& caption, CTRect<double>& icons, double iconWidth,
                                 const CTRect<double>& r);

  CDeviceText m_caption;
  CDeviceNode m_node;
  std::vector<FieldPart> m_captionParts;
  // How far the event runs past the chart's ends; held only for the few
  // events that do (two deltas take 272 bytes, most bars need neither).
  struct Overhang {
    CDateTimeDelta left;
    CDateTimeDelta right;
  };
  static const CDateTimeDelta& NoOverhang();
  Overhang& HeldOverhang();

  std::unique_ptr<Overhang> m_overhang;
  std::int32_t m_textPos = 31;
  CCaption m_captionFormatter;
  mutable CShadow m_arrowShadow;  // what getShadow hands out for arrows
};
