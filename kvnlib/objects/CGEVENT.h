#pragma once
// The bar graphic event of the bar timeline and the chronology: a box (the
// node) spanning the event's dates and a caption text, each with its
// binding rectangle, the caption's field parts, the text position, and how
// far the event runs past the chart's first and last dates.
#include <vector>

#include "kvnlib/foundation/ARRAY.h"
#include "kvnlib/foundation/CDateTimeDelta.h"
#include "kvnlib/model/FieldPart.h"
#include "kvnlib/primitives/CDeviceNode.h"
#include "kvnlib/primitives/CDeviceText.h"
#include "kvnlib/model/CGBaseEvent.h"

class CGEVENT : public CGBaseEvent {
 public:
  // Attached to the event when it is not null.
  explicit CGEVENT(cEVENT* event = nullptr);
  CGEVENT(const CGEVENT& other);
  CGEVENT& operator=(const CGEVENT& other);
  ~CGEVENT() override = default;

  const char* whoAmI() const override { return "CGEVENT"; }

  // Both the caption and the node are visible.
  bool isVisible() const override;
  void Show(bool show) override;
  void SetVisible(bool show) override { Show(show); }
  // Visible, and both the node and the caption allow automatic arrangement.
  bool CanAutoArrange() const override;
  void SetAutoArrange(bool on) override;
  // The node united with the caption when the caption has text.
  CTRect<double> bounds() const override;
  int CanOffset() override { return 3; }
  int CanSize() override { return 0; }
  bool MaintainAspect() override { return false; }
  void Clear() override;
  const CGBaseEvent* Copy(const CGBaseEvent* other) override;

  CDeviceNode& Node() { return m_node; }
  const CDeviceNode& Node() const { return m_node; }
  CDeviceText& Caption() { return m_caption; }
  const CDeviceText& Caption() const { return m_caption; }
  std::vector<FieldPart> GetCaptionOptions() const { return m_captionParts; }
  void SetCaptionParts(const std::vector<FieldPart>& parts) { m_captionParts = parts; }
  int GetTextPos() const { return m_textPos; }
  void SetTextPos(int position) { m_textPos = position; }
  const CDateTimeDelta& GetOverRight() const { return m_overRight; }
  const CDateTimeDelta& GetOverLeft() const { return m_overLeft; }
  void SetOverhang(const CDateTimeDelta& left, const CDateTimeDelta& right);

  // Appends the caption's colours, then the node's.
  void GetColors(ARRAY<unsigned long>& colors) const override;
  // Takes them back in the same order from index on; the index after them.
  int SetColors(const ARRAY<unsigned long>& colors, int index) override;

  // This object, the caption or the node is dirty.
  bool IsAnyDirty() const;

  bool jwrite(JOURNAL_OPERATIONS op) override;
  // Reads the payload and trailer of a record whose header the caller read.
  bool jread(JOURNAL_OPERATIONS& op) override;

 private:
  void CopyOwnParts(const CGEVENT& other);

  CDeviceText m_caption;
  CDeviceNode m_node;
  std::vector<FieldPart> m_captionParts;
  CDateTimeDelta m_overRight;
  CDateTimeDelta m_overLeft;
  std::int32_t m_textPos = 31;
};
