#pragma once
// The flag graphic event of the flag chart and the vertical chart: a head
// cell standing on a body cell, each a box with a text, and the look of the
// connector that ties the flag to its date on the timescale.
#include <vector>

#include "kvnlib/foundation/ARRAY.h"
#include "kvnlib/model/FieldPart.h"
#include "kvnlib/primitives/CDeviceNode.h"
#include "kvnlib/primitives/CDeviceText.h"
#include "kvnlib/model/CGBaseEvent.h"
#include "kvnlib/styles/CConnectorProperties.h"

// One cell of a flag: a box with a text.
class CGFlagCell {
 public:
  CGFlagCell() { Clear(); }
  void Clear();
  void Show(bool show);
  // The box's or the text's rectangle is visible.
  bool IsVisible() const { return m_node.IsVisible() || m_text.IsVisible(); }
  bool CanAutoArrange() const { return m_node.CanAutoArrange() && m_text.CanAutoArrange(); }
  void SetAutoArrange(bool on);
  // The box when visible, united with the text when that is visible.
  CTRect<double> GetBoundingRect() const;

  CDeviceNode& Node() { return m_node; }
  const CDeviceNode& Node() const { return m_node; }
  CDeviceText& Text() { return m_text; }
  const CDeviceText& Text() const { return m_text; }

  // The text's record, then the box's, under the owner's journal number.
  bool jwrite(cKVNobject& owner, JOURNAL_OPERATIONS op);
  bool jread(cKVNobject& owner, JOURNAL_OPERATIONS& op);

 private:
  CDeviceNode m_node;
  CDeviceText m_text;
};

class CGFlagEvent : public CGBaseEvent {
 public:
  explicit CGFlagEvent(cEVENT* event = nullptr);
  CGFlagEvent(const CGFlagEvent& other);
  CGFlagEvent& operator=(const CGFlagEvent& other);
  ~CGFlagEvent() override = default;

  const char* whoAmI() const override { return "CGFlagEvent"; }

  CGFlagCell& Head() { return m_head; }
  CGFlagCell& Body() { return m_body; }
  const CGFlagCell& Head() const { return m_head; }
  const CGFlagCell& Body() const { return m_body; }
  // The look of the flag's connector.
  CConnectorProperties& GetConnector() { return m_connector; }
  const CConnectorProperties& GetConnector() const { return m_connector; }
  const std::vector<FieldPart>& GetHeadCaption() const { return m_headParts; }
  const std::vector<FieldPart>& GetBodyCaption() const { return m_bodyParts; }
  void SetHeadCaption(std::vector<FieldPart> parts) { m_headParts = std::move(parts); }
  void SetBodyCaption(std::vector<FieldPart> parts) { m_bodyParts = std::move(parts); }

  // A cell is visible.
  bool isVisible() const override { return m_head.IsVisible() || m_body.IsVisible(); }
  void Show(bool show) override;
  void SetVisible(bool show) override { Show(show); }
  bool CanAutoArrange() const override;
  void SetAutoArrange(bool on) override;
  CTRect<double> bounds() const override;
  int CanOffset() override { return 15; }
  int CanSize() override { return 15; }
  bool MaintainAspect() override { return false; }
  void Clear() override;
  const CGBaseEvent* Copy(const CGBaseEvent* other) override;

  // Head box, head text, body box, body text, then the connector's outer
  // and inner pen colours.
  void GetColors(ARRAY<unsigned long>& colors) const override;
  int SetColors(const ARRAY<unsigned long>& colors, int index) override;

  bool jwrite(JOURNAL_OPERATIONS op) override;
  bool jread(JOURNAL_OPERATIONS& op) override;

 private:
  void CopyOwnParts(const CGFlagEvent& other);

  CGFlagCell m_head;
  CGFlagCell m_body;
  CConnectorProperties m_connector;
  std::vector<FieldPart> m_headParts;
  std::vector<FieldPart> m_bodyParts;
  std::int32_t m_layoutState = 0;
};
