#pragma once
// The flag graphic event of the flag chart and the vertical chart: a head
// cell (by default the event's dates) standing on a body cell (by default
// its title), the attachment icons at the bottom of the body, and the
// connector that ties the flag to its date on the timescale. The flag's
// shape chooses the outlines of head and body, whether the head is fitted
// to its text and whether the body sits inside the head or is hidden.
#include <vector>

#include <cstddef>
#include <memory>
#include <new>

#include "Penrune/SlabArena.h"
#include "kvnlib/foundation/ARRAY.h"
#include "kvnlib/model/CCaption.h"
#include "kvnlib/model/CGBaseEvent.h"
#include "kvnlib/model/FieldPart.h"
#include "kvnlib/objects/CConnector.h"
#include "kvnlib/objects/CGFlagCell.h"
#include "kvnlib/primitives/ObjectStyleBridge.h"
#include "kvnlib/styles/CGFlagEventProperties.h"

// A chart makes one flag per event, all at once: they come from slabs of
// their own, side by side, rather than one fresh page each.
class CGFlagEvent : public CGBaseEvent,
                    public CGFlagEventProperties,
                    public Penrune::SlabAllocated<Penrune::SlabArena::ChartObjects> {
 public:
  // The default captions: start and end date in the head, title in the body.
  explicit CGFlagEvent(cEVENT* event = nullptr);
  // Copies the graphic-event base part only.
  CGFlagEvent(const CGFlagEvent& other);
  CGFlagEvent& operator=(const CGFlagEvent& other);
  // Replaces the flag properties (shadow, shape) only.
  CGFlagEvent& operator=(const CGFlagEventProperties& properties);
  ~CGFlagEvent() override = default;

  const char* whoAmI() const override { return "CGFlagEvent"; }
  // The look as a flag style (new, owned by the caller). SetStyle takes a
  // flag style, or a bar style converted against the current look: both
  // cells, the flag's shadow and shape, and its connector's look.
  void SetStyle(const CGBaseObjectStyle* style) override { ObjectStyleBridge::ApplyStyle(*this, style); }
  CGBaseObjectStyle* GetStyle() const override { return ObjectStyleBridge::MakeStyle(*this); }

  CGFlagCell& Head() { return m_head; }
  CGFlagCell& Body() { return m_body; }
  const CGFlagCell& Head() const { return m_head; }
  const CGFlagCell& Body() const { return m_body; }
  CConnector& GetConnector() { return m_connector; }
  const CConnector& GetConnector() const { return m_connector; }

  // ---- captions ----
  void SetHeadCaption(std::vector<FieldPart> parts) override { m_headParts = MakeParts(std::move(parts)); }
  const std::vector<FieldPart>& GetHeadCaption() const override { return *m_headParts; }
  void SetBodyCaption(std::vector<FieldPart> parts) override { m_bodyParts = MakeParts(std::move(parts)); }
  const std::vector<FieldPart>& GetBodyCaption() const override { return *m_bodyParts; }
  // The head parts followed by the body parts not already among them.
  std::vector<FieldPart> GetCaptionParts() const override;
  // The head formatter, then the body formatter.
  ARRAY<CCaption*> GetCaptions() override;
  // The head text, then the body text.
  ARRAY<CDeviceText*> GetTextCells() override;
  // The head text from the head parts (dates with the base's settings) and
  // the body text from the body parts, each at most 2048 bytes; without an
  // event both formatters are reset.
  void BuildCaptions() override;
  const CCaption& HeadCaptionFormatter() const { return m_headCaption; }
  const CCaption& BodyCaptionFormatter() const { return m_bodyCaption; }

  // The event's start and end dates.
  void GetDateRange(tagBIGDATETIME& start, tagBIGDATETIME& end) const;
  int GetLayoutState() const { return m_layoutState; }

  // ---- appearance ----
  // Stores the shape and gives head and body its node types; a shape that
  // hides the body takes the body's fill, outline colour and pen away, and
  // leaving such a shape gives the body the head's.
  void SetShape(const CFlagEventShape* shape) override;

  // ---- geometry ----
  // The union of the visible cells (empty ones skipped) and the icon row
  // when icons show; all zero when nothing contributes.
  CTRect<double> GetBoundingRect() const;
  // Body top − head top.
  double GetHeadHeight() const;
  // Moves both cells and the icon row, not the connector.
  void Offset(const double& dx, const double& dy) override;
  // Moves the body and the icon row.
  void OffsetBody(const CTPoint<double>& by);
  // All rectangles zero, layout state 0.
  void ClearLayout();
  // Lays the flag out anew: 1.625 inch wide without a rectangle, else the
  // rectangle's size at its top-left corner.
  void Reshape(const CTRect<double>* rect);
  // Body two thirds and head a third of the height, the body hanging one
  // pixel into the head.
  void SetInitialLayout(const CTSize<double>& size);
  // Head and body sized to their texts, the body under (or inside) the
  // head, stretched to the rectangle's height when given.
  void ResizeToText(const CTRect<double>* rect);
  void ResizeHeadToText();
  void ResizeBodyToText();
  // Moves the head to the body's left (4) or right (8) edge, mirroring the
  // bevelled heads that then point the other way.
  void AlignHead(int flags);
  // The head takes the rectangle's size at its own top-left corner and is
  // sized to its text again; then ResetLayout.
  void ReformatLayout(const CTRect<double>& rect);
  // The body laid out again under (or inside) the head for a flag that is
  // to fill the rectangle: as wide as it, the body taking what the head
  // leaves of its height (none when nothing is left), its text wrapped in
  // it and the icon row at its bottom.
  void ResetLayout(CTRect<double> rect);
  // Rewraps the texts in the flag's present width.
  void WrapTextToFlag();
  CTRect<double> GetInnerHeadTextArea() const;
  CTRect<double> GetInnerBodyTextArea() const;
  // With rewrap, reshapes the flag to the size.
  void SetSize(const double& width, const double& height, bool rewrap) override;
  // Head cell, body cell; the connector draws as an object of its own.
  std::shared_ptr<Penrune::VectorQueue> asVector() override;
  // The same commands appended to queue (a chart's queue for the flag).
  void AppendDrawing(Penrune::VectorQueue& queue);
  // The flag properties' shadow.
  const CShadow* getShadow() const override;
  // The body's fill (second) or the head's.
  const CFillStyle* GetFillStyle(bool body) override;
  void SetFillStyle(CFillStyle fill, bool body) override;
  // The head's fill; a hidden body loses its own.
  void SetHeadFill(const CFillStyle* fill) override;
  const CFillStyle* GetHeadFill() const override { return m_head.Node().GetFill(); }
  using CChartObject::getHull;
  void getHull(std::shared_ptr<Penrune::VectorQueue>& queue) override;
  // Texts, pens, outline colours, shapes, shadow and fills of head and
  // body; the body's line and fill properties act on the head when the
  // shape hides the body.
  bool HasProperty(PROPERTY_TYPE type) override;
  PropertyType GetProperty(PROPERTY_TYPE type) override;
  void SetProperty(PROPERTY_TYPE type, PropertyType value) override;

  // ---- chart object ----
  // A cell is visible.
  bool isVisible() const override { return m_head.IsVisible() || m_body.IsVisible(); }
  void Show(bool show) override;
  void SetVisible(bool show) override { Show(show); }
  bool CanAutoArrange() const override;
  void SetAutoArrange(bool on) override;
  CTRect<double> bounds() const override { return GetBoundingRect(); }
  int CanOffset() override { return 15; }
  int CanSize() override { return 15; }
  bool MaintainAspect() override { return false; }
  // The base, the flag properties, the connector, both cells, both
  // formatters and the layout state; the caption part lists stay.
  void Clear() override;
  const CGBaseEvent* Copy(const CGBaseEvent* other) override;

  // Head box, head text, body box, body text, then the connector's outer
  // and inner pen colours.
  void GetColors(ARRAY<unsigned long>& colors) const override;
  int SetColors(const ARRAY<unsigned long>& colors, int index) override;

  // Cells, caption parts, the connector's record, the base part, the flag
  // properties, both formatters and the layout state.
  bool jwrite(JOURNAL_OPERATIONS op) override;
  // The payload and trailer of a record whose header the caller read;
  // nothing changes unless all of it was read.
  bool jread(JOURNAL_OPERATIONS& op) override;

 private:
  void CopyOwnParts(const CGFlagEvent& other);
  // The body, or the head when the shape hides the body.
  CGFlagCell& BodyCell();
  bool IconsVisible() const;
  bool HasFittedHead() const;
  bool HasBodyInHead() const;
  bool HasHiddenBody() const;
  void MoveBodyAndIcons(double dy);
  void HangBodyUnderHead();
  double IconRowMinHeight(double height) const;

 protected:
  // The body inside the head, 8 pixels below the head's text.
  void PlaceBodyInHead();

 private:

  CGFlagCell m_head;
  CGFlagCell m_body;
  CConnector m_connector{0};
  // A flag's caption parts never change in place (they are replaced
  // whole), so flags share them: every flag made shares the default lists
  // rather than making two lists of its own, and a copy shares the
  // original's.
  using Parts = std::shared_ptr<const std::vector<FieldPart>>;
  static Parts MakeParts(std::vector<FieldPart> parts) {
    return std::make_shared<const std::vector<FieldPart>>(std::move(parts));
  }
  Parts m_headParts;
  Parts m_bodyParts;
  CCaption m_headCaption;
  CCaption m_bodyCaption;
  std::int32_t m_layoutState = 0;
};
