#pragma once
// The legend of a chart: one item per category of the chart's events, each
// a strip of colour swatches (the distinct head fills of the category's
// events) followed by the category's name. Items flow left to right into
// rows inside the legend's box; the block of items is centred in the box.
// Items are ordered by name without regard to case, with "Unassigned"
// (the events without a category) last.
//
// The two caps (a heading and a closing item) are kept, styled, copied and
// journaled, but always hidden: they take no room and are never drawn.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kvnlib/base/BINDING_OBJ.h"
#include "kvnlib/foundation/ARRAY.h"
#include "kvnlib/model/CChartObject.h"
#include "kvnlib/primitives/CDeviceNode.h"
#include "kvnlib/primitives/CDeviceText.h"
#include "kvnlib/primitives/ObjectStyleBridge.h"
#include "kvnlib/styles/CGLegendItemProperties.h"

class cEVENT;
class CGBaseEvent;
class CCategory;
class UseableEvents;
namespace Penrune {
class VectorQueue;
}

// One legend entry: its swatches (the properties), its rectangle relative
// to the legend's top-left corner, and its text.
class CGLegendItem : public CGLegendItemProperties, public BINDING_OBJ {
 public:
  CGLegendItem() : m_text(false, true) {}
  CGLegendItem(const CGLegendItem& other) : CGLegendItem() { *this = other; }
  CGLegendItem& operator=(const CGLegendItem& other);
  CGLegendItem& operator=(const CGLegendItemProperties& properties);
  CGLegendItem& operator=(const CTRect<double>& rect);
  ~CGLegendItem() override = default;

  // No text, no swatches, hidden.
  void Clear();
  void SetText(const std::string& text) { m_text.SetText(text.c_str()); }
  const std::string& GetText() const { return m_text.GetText(); }
  void SetFont(const LOGFONTA* font) { m_text.SetFont(font); }
  const LOGFONTA* GetFont() const { return m_text.GetFont(); }
  void SetFontColor(COLORREF color) { m_text.SetColor(color); }
  COLORREF GetFontColor() const { return m_text.GetColor(); }
  CDeviceText& Text() { return m_text; }
  const CDeviceText& Text() const { return m_text; }

  // Swatch colours, then the text's colour.
  void GetColors(ARRAY<unsigned long>& colors) const;
  // Takes them back from index on; answers the index after them. Indices
  // past the array leave the values alone.
  int SetColors(const ARRAY<unsigned long>& colors, int index);

  // Rectangle, the text's own record under the owner's journal number,
  // then the swatches.
  bool jwrite(cKVNobject& owner, JOURNAL_OPERATIONS op);
  bool jread(cKVNobject& owner, JOURNAL_OPERATIONS& op);

  // The item order: names compared without regard to case, "Unassigned"
  // after every other name.
  static int Compare(const CGLegendItem& a, const CGLegendItem& b);

 private:
  CDeviceText m_text;
};

class CGLegend : public CChartObject, public BINDING_OBJ {
 public:
  // The head fill of an event's graphic event in the chart, or null.
  using HeadFill = std::function<const CFillStyle*(cEVENT*)>;

  static constexpr double kInnerPadding = 1.0 / 24.0;
  static constexpr double kSwatchPadding = 1.0 / 16.0;
  // The text of the item of events without a category.
  static constexpr const char* kUnassigned = "Unassigned";

  CGLegend();
  CGLegend(const CGLegend& other) : CGLegend() { *this = other; }
  CGLegend& operator=(const CGLegend& other);
  ~CGLegend() override = default;

  const char* whoAmI() const override { return "CGLegend"; }

  // ---- items ----
  // One item per category with events (in the events' category order,
  // "Unassigned" for the empty name), each with a swatch per distinct head
  // fill; then sorted, and given the legend's font and font colour.
  void BuildItems(UseableEvents& events, const HeadFill& headFill);
  // The same from a ready map of category names to events.
  void BuildItems(const std::map<std::string, std::vector<cEVENT*>>& categories, const HeadFill& headFill);
  // The distinct categories of the graphic events (null and detached ones
  // skipped) in category order; categories is emptied first.
  static void GetVisibleCategories(const ARRAY<CGBaseEvent*>& events, ARRAY<CCategory>& categories);
  long Count() const { return m_items.Length(); }
  // Null outside 0..Count-1.
  const CGLegendItem* Get(long index) const;
  // Assigns into the item at index; index, or -1 outside.
  long Set(const CGLegendItem& item, long index);
  // A copy at its place in the order (after equal items); its position.
  long InsertItem(const CGLegendItem& item);
  // Copies the item at index into removed and drops it; index, or -1.
  long RemoveItem(long index, CGLegendItem& removed);

  // ---- layout ----
  // Sizes every item and flows them into rows the body's width wide.
  void ShuffleItems();
  long NumRows() const;
  // The tallest item of each row (a single 0 without items).
  void GetRowHeights(ARRAY<double>& heights) const;
  double GetCalculatedBodyWidth() const;
  double GetCalculatedWidth() const;
  double GetCalculatedHeight() const;
  double GetActualBodyWidth() const;
  double GetCapWidth() const;
  // The free height shared out above, between and below the rows.
  CTSize<double> GetCalculatedItemPadding() const;
  double GetSwatchWidth(const CGLegendItem& item) const;
  double GetSwatchWidth(int index) const;
  void SetSize(const double& width, const double& height, bool reshuffle) override;
  // The rectangle only: items are placed relative to it.
  void Offset(const double& dx, const double& dy) override { OffsetRect(dx, dy); }

  // ---- look ----
  // The legend's font and font colour are the left cap's.
  void SetFont(const LOGFONTA* font);
  const LOGFONTA* GetFont() const { return m_leftCap.GetFont(); }
  // Every item's and the left cap's.
  void SetFontColor(COLORREF color);
  COLORREF GetFontColor() const { return m_leftCap.GetFontColor(); }
  void SetLeftCapText(const std::string& text) { m_leftCap.SetText(text); }
  const std::string& GetLeftCapText() const { return m_leftCap.GetText(); }
  void SetLeftCapFont(const LOGFONTA* font) { m_leftCap.SetFont(font); }
  const LOGFONTA* GetLeftCapFont() const { return m_leftCap.GetFont(); }
  void SetLeftCapFontColor(COLORREF color) { m_leftCap.SetFontColor(color); }
  COLORREF GetLeftCapColor() const { return m_leftCap.GetFontColor(); }
  // A cap's background is its only swatch.
  void SetLeftCapBackground(const CFillStyle* fill) { SetCapBackground(m_leftCap, fill); }
  const CFillStyle* GetLeftCapBackground() const { return m_leftCap.GetSwatch(0); }
  void SetRightCapFont(const LOGFONTA* font) { m_rightCap.SetFont(font); }
  const LOGFONTA* GetRightCapFont() const { return m_rightCap.GetFont(); }
  void SetRightCapBackground(const CFillStyle* fill) { SetCapBackground(m_rightCap, fill); }
  const CFillStyle* GetRightCapBackground() const { return m_rightCap.GetSwatch(0); }
  // The caps stay hidden whatever is asked.
  void SetLeftCapVisibility(bool) { m_leftCap.SetVisibility(false); }
  bool IsLeftCapVisible() const { return false; }
  void SetRightCapVisiblity(bool) { m_rightCap.SetVisibility(false); }
  bool IsRightCapVisible() const { return false; }
  CGLegendItem& LeftCap() { return m_leftCap; }
  CGLegendItem& RightCap() { return m_rightCap; }
  const CGLegendItem& LeftCap() const { return m_leftCap; }
  const CGLegendItem& RightCap() const { return m_rightCap; }
  CDeviceNode& Box() { return m_box; }
  const CDeviceNode& Box() const { return m_box; }
  // The box takes the legend's rectangle.
  void UpdateNode();

  // Items from the last to the first, the left cap, the right cap, the box.
  void GetColors(ARRAY<unsigned long>& colors) const;
  // Takes them back in the same order from index on and answers the index
  // after them; never reads outside the array.
  int SetColors(const ARRAY<unsigned long>& colors, int index);

  // ---- chart object ----
  // The look as a style (new, owned by the caller) and from a style; the
  // style classes install both (ObjectStyleBridge).
  void SetStyle(const CGBaseObjectStyle* style) override { ObjectStyleBridge::ApplyStyle(*this, style); }
  CGBaseObjectStyle* GetStyle() const override { return ObjectStyleBridge::MakeStyle(*this); }
  CTRect<double> bounds() const override { return CTRect<double>(left, top, right, bottom); }
  // The box, then everything clipped to its outline: the items, each its
  // swatch strip and its text, the block centred in the box; items below
  // the box are left out.
  std::shared_ptr<Penrune::VectorQueue> asVector() override;
  // The box's drawing alone (the chart makes the drop shadow from it).
  using CChartObject::getHull;
  void getHull(std::shared_ptr<Penrune::VectorQueue>& queue) override;
  const CShadow* getShadow() const override { return m_box.GetShadow(); }
  const CFillStyle* GetFillStyle(bool) override { return &m_box.GetFillEx(); }
  void SetFillStyle(CFillStyle fill, bool) override { m_box.SetFillEx(&fill); }
  bool HasProperty(PROPERTY_TYPE type) override;
  PropertyType GetProperty(PROPERTY_TYPE type) override;
  // Every value is an undo step of its own unless the legend is journaled
  // as a whole at the time (SetInOperation).
  void SetProperty(PROPERTY_TYPE type, PropertyType value) override;
  void SetInOperation(bool on) { m_inOperation = on; }
  bool IsInOperation() const { return m_inOperation; }
  // No items, caps and box cleared.
  void Clear() override;
  bool isVisible() const override { return IsVisible(); }
  void SetVisible(bool show) override { Show(show); }
  int CanOffset() override { return 15; }
  int CanSize() override { return 15; }
  bool MaintainAspect() override { return false; }

  // The item count, each item, the caps, the box's record, the rectangle.
  // Reading replaces the items (an undo never duplicates them) and changes
  // nothing unless the whole record was read.
  bool jwrite(JOURNAL_OPERATIONS op) override;
  bool jread(JOURNAL_OPERATIONS& op) override;

 private:
  static void SetCapBackground(CGLegendItem& cap, const CFillStyle* fill);
  void SetItemSize(CGLegendItem& item, bool withSwatches) const;
  void SetItemsFont(const LOGFONTA* font);
  void SetItemsFontColor(COLORREF color);
  // The outline pen of the box with one of its values replaced.
  void SetBoxPen(const double* width, const std::int32_t* style);
  std::shared_ptr<Penrune::VectorQueue> itemsAsVector();
  void swatchAsVector(const CGLegendItem& item, const CTRect<double>& rect,
                      std::shared_ptr<Penrune::VectorQueue>& queue) const;
  void itemTextAsVector(CGLegendItem& item, const CTRect<double>& rect, bool withSwatches,
                        std::shared_ptr<Penrune::VectorQueue>& queue) const;

  ARRAY<CGLegendItem> m_items;
  CDeviceNode m_box;
  CGLegendItem m_leftCap;
  CGLegendItem m_rightCap;
  bool m_inOperation = false;
};
