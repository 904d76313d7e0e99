#pragma once
// The text box of a chart: a wrapped, aligned text in an optional shaped
// box, with a rectangle in inches and a visibility. Charts use text boxes
// for free text, for their title and footer, and for the cells of tables,
// which is why a text box can be split in two at a height.
//
// Three rectangles: the box (the object's bounds), the node's (made equal
// to the box before every use) and the text's (the extent of the wrapped
// text placed inside the node's inner text area, or inside the box when
// the box has no visible back).
#include <cstddef>
#include <cstdint>
#include <memory>

#include "kvnlib/base/BINDING_OBJ.h"
#include "kvnlib/model/CChartObject.h"
#include "kvnlib/primitives/CDeviceNode.h"
#include "kvnlib/primitives/CDeviceText.h"
#include "kvnlib/primitives/ObjectStyleBridge.h"
#include "kvnlib/styles/CGAnnotationProperties.h"
#include "platform/gdiplus/CRect.h"

namespace kvn::gdi {
class DeviceContext;
}

class CGAnnotation : public CGAnnotationProperties, public CChartObject, public BINDING_OBJ {
 public:
  // Arrays of boxes (a table row's cells) come from the chart objects'
  // arena, so that a table's rows sit together in few fresh pages; larger
  // arrays from the general heap.
  static void* operator new[](std::size_t size);
  static void operator delete[](void* p, std::size_t size) noexcept;

  // expandMacros is handed to the text; type is the journal class type
  // (33 a text box, 51 a title, 52 a footer).
  explicit CGAnnotation(bool expandMacros = true, std::uint16_t type = KvnTypes::KVN_ANNOTATION);
  // The same kind of box, then assigned (the copy carries the source's
  // object id, as every journaled copy does).
  CGAnnotation(const CGAnnotation& other);
  CGAnnotation& operator=(const CGAnnotation& other);
  // Sets the box rectangle; a plain text box then places its text anew, a
  // title or footer does not.
  CGAnnotation& operator=(const CTRect<double>& rect);
  ~CGAnnotation() override;

  const char* whoAmI() const override;

  CDeviceText& Text() { return m_text; }
  const CDeviceText& Text() const { return m_text; }
  CDeviceNode& Node() { return m_node; }
  const CDeviceNode& Node() const { return m_node; }

  // Alignment of the text inside the box: horizontal 4 left, 8 right, 16
  // centre; vertical 1 top, 2 bottom, 16 centre.
  void SetAlignment(DIRECTION horizontal, DIRECTION vertical);
  DIRECTION GetHorizontalAlignment() const { return m_horizontal; }
  DIRECTION GetVerticalAlignment() const { return m_vertical; }

  // The node's fill.
  const CFillStyle* GetFill() const { return m_node.GetFill(); }
  void SetFill(const CFillStyle* fill) { m_node.SetFill(fill, false); }
  // The box draws a back: it has a shape and a fill, an outline colour or
  // an outline pen.
  bool IsBackVisible() const;
  // The node's rectangle becomes the box.
  void UpdateNode();
  // UpdateNode, and the text's rectangle becomes the node's inner text area
  // (the box without a visible back).
  void UpdateVisibleText();
  // Wraps the text into the node's inner text area (the box without a
  // visible back) and answers the box the text needs: the box with the
  // wrapped text's right and bottom (plus the node's right and bottom
  // padding with a visible back). The caller decides whether to apply it.
  CTRect<double> WrapText();
  // Moves the text's rectangle into the area and aligns it there.
  void PlaceTextInInnerMostTextArea();
  // UpdateNode and PlaceTextInInnerMostTextArea, before every drawing.
  void updateShape();
  // The text's width (height) and, with a visible back, the node's padding.
  double GetCalculatedWidth();
  double GetCalculatedHeight();
  // Cuts the box at y into the lines that lie wholly above y (upper) and
  // the rest (lower), lower starting where upper ends. upper may be this
  // box. The text must have been wrapped before the box was moved.
  void Split(double y, CGAnnotation& upper, CGAnnotation& lower) const;
  // Plays the drawing onto the context, the box where it is and target
  // (device pixels) as the part shown; the first rectangle is not used.
  void Draw(kvn::gdi::DeviceContext* dc, const CRect* unused, const CRect* target);
  // The object's dirty mark, or its box's or text's.
  bool IsAnyDirty() const;

  // ---- chart object ----
  // The look as a style (new, owned by the caller) and from a style; the
  // style classes install both (ObjectStyleBridge).
  void SetStyle(const CGBaseObjectStyle* style) override { ObjectStyleBridge::ApplyStyle(*this, style); }
  CGBaseObjectStyle* GetStyle() const override { return ObjectStyleBridge::MakeStyle(*this); }
  CTRect<double> bounds() const override { return CTRect<double>(left, top, right, bottom); }
  void Offset(const double& dx, const double& dy) override;
  void SetSize(const double& width, const double& height, bool rewrap) override;
  // Visible and free for automatic arrangement again (the rectangle stays);
  // text and box cleared; both alignments centred.
  void Clear() override;
  // The node (when the back is visible), then the text as a nested queue.
  std::shared_ptr<Penrune::VectorQueue> asVector() override;
  bool isVisible() const override { return IsVisible(); }
  void SetVisible(bool show) override { Show(show); }
  const CShadow* getShadow() const override { return GetShadow(); }
  const CFillStyle* GetFillStyle(bool) override { return GetFill(); }
  void SetFillStyle(CFillStyle fill, bool) override { SetFill(&fill); }
  using CChartObject::getHull;
  void getHull(std::shared_ptr<Penrune::VectorQueue>& queue) override;
  int CanOffset() override;
  int CanSize() override;
  // A picture fill that keeps its proportions (mode bit 0x20 or 0x40).
  bool MaintainAspect() override;
  bool HasProperty(PROPERTY_TYPE property) override;
  PropertyType GetProperty(PROPERTY_TYPE property) override;
  // Journals itself (a transaction with a before and an after image)
  // unless a journaled operation is under way, whatever the property.
  void SetProperty(PROPERTY_TYPE property, PropertyType value) override;

  // The record: the rectangle, the shadow, then the box's and the text's
  // own records nested. The alignments are not journaled.
  bool jwrite(JOURNAL_OPERATIONS op) override;
  bool jread(JOURNAL_OPERATIONS& op) override;

 private:
  void ApplyProperty(PROPERTY_TYPE property, const PropertyType& value);

  CDeviceText m_text;
  CDeviceNode m_node;
  DIRECTION m_horizontal = DIR_CENTER;
  DIRECTION m_vertical = DIR_CENTER;
};

// The chart's title: moved only sideways, never resized from its top.
class CGTitle : public CGAnnotation {
 public:
  CGTitle() : CGAnnotation(true, KvnTypes::KVN_TITLE) {}
  CGTitle(const CGTitle&) = default;
  CGTitle& operator=(const CGTitle&) = default;
  // The rectangle only: the text is neither rewrapped nor moved.
  CGTitle& operator=(const CTRect<double>& rect) {
    BINDING_OBJ::operator=(rect);
    return *this;
  }
};

// The chart's footer: moved only sideways.
class CGFooter : public CGAnnotation {
 public:
  CGFooter() : CGAnnotation(true, KvnTypes::KVN_FOOTER) {}
  CGFooter(const CGFooter&) = default;
  CGFooter& operator=(const CGFooter&) = default;
  CGFooter& operator=(const CTRect<double>& rect) {
    BINDING_OBJ::operator=(rect);
    return *this;
  }
};
