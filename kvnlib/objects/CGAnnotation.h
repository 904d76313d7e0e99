#pragma once
// The text box of a chart: a text (its style, its "@" macros expanded) in
// an optional shaped box, with a rectangle in inches, a visibility and the
// alignment of the text inside the box. Charts use text boxes for free
// text, for their title and footer, and for the cells of tables.
//
// Shadow, fills, wrapping and drawing come with the drawing primitives;
// this is the part the document model reads (texts, styles, visibility).
#include <cstdint>

#include "kvnlib/base/BINDING_OBJ.h"
#include "kvnlib/model/CChartObject.h"
#include "kvnlib/primitives/CDeviceNode.h"
#include "kvnlib/primitives/CDeviceText.h"

class CGAnnotation : public CChartObject, public BINDING_OBJ {
 public:
  // expandMacros is handed to the text; type is the journal class type
  // (33 a text box, 51 a title, 52 a footer).
  explicit CGAnnotation(bool expandMacros = true, std::uint16_t type = KvnTypes::KVN_ANNOTATION);
  // The same kind of box, then assigned (the copy carries the source's
  // object id, as every journaled copy does).
  CGAnnotation(const CGAnnotation& other);
  CGAnnotation& operator=(const CGAnnotation& other);
  // Sets the box rectangle.
  CGAnnotation& operator=(const CTRect<double>& rect);
  ~CGAnnotation() override = default;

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

  // ---- chart object ----
  CTRect<double> bounds() const override { return CTRect<double>(left, top, right, bottom); }
  // Visible and free for automatic arrangement again (the rectangle stays);
  // text and box cleared; both alignments centred.
  void Clear() override;
  bool isVisible() const override { return IsVisible(); }
  void SetVisible(bool show) override { Show(show); }
  int CanOffset() override;
  int CanSize() override;
  bool MaintainAspect() override { return false; }

  // The object's dirty mark, or its box's or text's.
  bool IsAnyDirty() const;

  // The record: the rectangle image, then the box's and the text's own
  // records nested. The alignments are not journaled.
  bool jwrite(JOURNAL_OPERATIONS op) override;
  bool jread(JOURNAL_OPERATIONS& op) override;

 private:
  CDeviceText m_text;
  CDeviceNode m_node;
  DIRECTION m_horizontal = DIR_CENTER;
  DIRECTION m_vertical = DIR_CENTER;
};
