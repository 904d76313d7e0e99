/*
 * Builds, lays out, draws and journals a chart's legend, whose items pair a category name with
 * coloured swatches. BuildItems fills and sorts the list; ShuffleItems then sizes the items and
 * flows them into rows, with rectangles relative to the legend's own corner. The row, size and
 * padding calculations read those rectangles, so they and the drawing need a new ShuffleItems
 * after the items, their font or the width change. asVector copies the legend's rectangle to its
 * box, draws the box and then the items shifted to the legend's place.
 */
#include "kvnlib/objects/CGLegend.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <vector>

#include "Penrune/ColorCommands.h"
#include "Penrune/PaintCommands.h"
#include "Penrune/PathCommands.h"
#include "Penrune/PenCommands.h"
#include "Penrune/VectorQueue.h"
#include "kvnlib/base/TextCompare.h"
#include "kvnlib/model/CGBaseEvent.h"
#include "kvnlib/model/UseableEvents.h"

// ---------------------------------------------------------------- item

CGLegendItem& CGLegendItem::operator=(const CGLegendItem& other) {
  if (&other == this) return *this;
  CGLegendItemProperties::operator=(other);
  BINDING_OBJ::operator=(other);
  m_text = other.m_text;
  return *this;
}

CGLegendItem& CGLegendItem::operator=(const CGLegendItemProperties& properties) {
  CGLegendItemProperties::operator=(properties);
  return *this;
}

CGLegendItem& CGLegendItem::operator=(const CTRect<double>& rect) {
  BINDING_OBJ::operator=(rect);
  return *this;
}

void CGLegendItem::Clear() {
  m_text.SetText("");
  while (GetSwatchCount() > 0) RemoveSwatch(GetSwatchCount() - 1);
  SetVisibility(false);
}

void CGLegendItem::GetColors(ARRAY<unsigned long>& colors) const {
  CGLegendItemProperties::GetColors(colors);
  m_text.CDeviceTextProperties::GetColors(colors);
}

// Takes colours in the order GetColors lists them, swatches before text; index is handed from one
// part to the next so that each goes on where the last stopped.
int CGLegendItem::SetColors(const ARRAY<unsigned long>& colors, int index) {
  index = CGLegendItemProperties::SetColors(colors, index);
  return m_text.CDeviceTextProperties::SetColors(colors, index);
}

// jread reads these parts back in this same order, so the two have to change together. The first
// part that fails ends the writing.
bool CGLegendItem::jwrite(cKVNobject& owner, JOURNAL_OPERATIONS op) {
  return BINDING_OBJ::jwrite(owner, op) && owner.writeMember(m_text, op) && CGLegendItemProperties::jwrite(owner, op);
}

// Reads into locals and assigns them once all three parts have been read, so a failed read leaves
// the item as it was.
bool CGLegendItem::jread(cKVNobject& owner, JOURNAL_OPERATIONS& op) {
  BINDING_OBJ binding;
  CDeviceText text(m_text);
  CGLegendItemProperties swatches;
  if (!binding.jread(owner, op) || !owner.readMember(text, op) || !swatches.jread(owner, op)) return false;
  BINDING_OBJ::operator=(binding);
  m_text = text;
  CGLegendItemProperties::operator=(swatches);
  return true;
}

namespace {

struct NoCaseLess {
  bool operator()(std::string_view a, std::string_view b) const { return kvn::styles::CompareNoCase(a, b) < 0; }
};

bool IsUnassigned(const std::string& text) { return kvn::styles::CompareNoCase(text, CGLegend::kUnassigned) == 0; }

// Adapter for the list's sort, which hands over pointers to item pointers.
int CompareItems(const CGLegendItem** a, const CGLegendItem** b) { return CGLegendItem::Compare(**a, **b); }

}  // namespace

// Negative when a comes first. The unassigned item sorts after every named one, whatever its
// spelling: against "Zoo" it gives 1, although its text alone might sort earlier. Other names
// compare without regard to case.
int CGLegendItem::Compare(const CGLegendItem& a, const CGLegendItem& b) {
  const bool ua = IsUnassigned(a.GetText()), ub = IsUnassigned(b.GetText());
  if (ua != ub) return ua ? 1 : -1;
  return kvn::styles::CompareNoCase(a.GetText(), b.GetText());
}

// ---------------------------------------------------------------- legend

CGLegend::CGLegend() : CChartObject(KvnTypes::KVN_LEGEND) {
  // Sort relies on this function, so it is set before anything can fill the list.
  m_items.SetCompareFunction(&CompareItems);
  Clear();
}

CGLegend& CGLegend::operator=(const CGLegend& other) {
  if (&other == this) return *this;
  CChartObject::operator=(other);
  BINDING_OBJ::operator=(other);
  m_items = other.m_items;
  m_items.SetCompareFunction(&CompareItems);
  m_box = other.m_box;
  m_leftCap = other.m_leftCap;
  m_rightCap = other.m_rightCap;
  return *this;
}

void CGLegend::Clear() {
  m_items.Clear();
  m_leftCap.Clear();
  m_rightCap.Clear();
  m_box.Clear();
}

void CGLegend::BuildItems(UseableEvents& events, const HeadFill& headFill) {
  BuildItems(events.events_by_category(), headFill);
}

// Rebuilds the list from scratch. A category without events gets no item, and a null headFill
// gives items without swatches. The rectangles are not computed here: ShuffleItems has to follow
// before the legend is measured or drawn.
void CGLegend::BuildItems(const std::map<std::string, std::vector<cEVENT*>>& categories, const HeadFill& headFill) {
  m_items.Clear();
  // The document treats category names alike whatever their case ("Work"
  // and "work" are one category), so the legend shows one item for them,
  // under the spelling that sorts first, with the swatches of both.
  std::map<std::string_view, int, NoCaseLess> itemOf;
  for (const auto& [name, members] : categories) {
    if (members.empty()) continue;
    // The list's length before the insertion is the index the new item will get. These indices
    // hold because the list is sorted only after the loop, and the string_view keys point into the
    // names of categories, which outlive the map.
    const auto [at, added] = itemOf.emplace(name, m_items.Length());
    if (added) {
      CGLegendItem item;
      item.SetText(name.empty() ? std::string(kUnassigned) : name);
      m_items.Insert(item, -1);
    }
    // Looked up after the insertion, since a growing list may move its items.
    CGLegendItem& item = m_items[at->second];
    if (headFill)
      for (cEVENT* event : members)
        if (const CFillStyle* fill = headFill(event)) item.AddSwatch(fill);
  }
  m_items.Sort();
  // Items made above know nothing of the legend's look, so its font and colour are given to them
  // here; the font also decides how large their swatches become.
  SetItemsFont(GetFont());
  SetItemsFontColor(GetFontColor());
}

// The range is checked on the long before it is narrowed to int. An index outside the list gives
// null.
const CGLegendItem* CGLegend::Get(long index) const {
  return index >= 0 && index < m_items.Length() ? &m_items[static_cast<int>(index)] : nullptr;
}

// Replaces the item where it stands, without sorting. InsertItem searches by halves and needs a
// sorted list, so the new text should belong at the same place. Returns -1 for an index outside
// the list.
long CGLegend::Set(const CGLegendItem& item, long index) {
  if (index < 0 || index >= m_items.Length()) return -1;
  m_items[static_cast<int>(index)] = item;
  return index;
}

long CGLegend::InsertItem(const CGLegendItem& item) {
  // After every item that does not sort after it.
  int lo = 0, hi = m_items.Length();
  // Binary search for the first item that sorts after the new one. With Art, Home, Work and a new
  // "home": mid 1 compares equal, so lo becomes 2; mid 2 is Work, so hi becomes 2, and "home" goes
  // in at 2, behind Home.
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (CGLegendItem::Compare(m_items[mid], item) <= 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  return m_items.Insert(item, lo);
}

long CGLegend::RemoveItem(long index, CGLegendItem& removed) {
  if (index < 0 || index >= m_items.Length()) return -1;
  // Copied out before the removal, after which this index no longer names the item.
  removed = m_items[static_cast<int>(index)];
  m_items.Remove(static_cast<int>(index));
  return index;
}

// Side of one square swatch, following the item's font: a height of 12 gives 12 / 72 * 1.2 = 0.2.
// An item without a font gets swatches of no size.
double CGLegend::GetSwatchWidth(const CGLegendItem& item) const {
  const LOGFONTA* font = item.GetFont();
  return font ? font->lfHeight / 72.0 * 1.2 : 0.0;
}

double CGLegend::GetSwatchWidth(int index) const {
  return index >= 0 && index < m_items.Length() ? GetSwatchWidth(m_items[index]) : 0.0;
}

// Measures the item at the origin. Resetting both rectangles first matters because ShuffleItems
// moves items by an offset: without it each new layout would add to the last one. An item with
// empty text stays of zero size, even if it has swatches.
void CGLegend::SetItemSize(CGLegendItem& item, bool withSwatches) const {
  item = CTRect<double>();
  static_cast<CTRect<double>&>(item.Text()) = CTRect<double>();
  if (item.GetText().empty()) return;
  const CTRect<double> area(0, 0, Width(), 0);
  item.Text().PrepareRect(&area, 0);
  const CTRect<double> text(item.Text().left, item.Text().top, item.Text().right, item.Text().bottom);
  double w = text.Width();
  const double h = text.Height();
  const double s = GetSwatchWidth(item);
  // Swatches, a padding on either side of them, then the text: three swatches of 0.2 and a text of
  // 0.8 make 1.4 plus two paddings. itemTextAsVector places the text by the same sum.
  if (withSwatches) w = item.GetSwatchCount() * s + 2 * kSwatchPadding + w;
  item.right = item.left + w;
  item.bottom = item.top + kSwatchPadding + std::max(s, h);
}

// Flows the items from left to right and starts a new row when the next one would pass the body's
// right edge. In a body of 5, items of width 2, 2 and 2 give two in the first row and one in the
// second. An item wider than the body gets a row to itself. The left cap is sized too, for
// GetCapWidth.
void CGLegend::ShuffleItems() {
  SetItemSize(m_leftCap, false);
  for (CGLegendItem& item : m_items) SetItemSize(item, true);
  const double body = GetActualBodyWidth();
  double x = 0, y = 0, rowHeight = 0;
  for (CGLegendItem& item : m_items) {
    // If the very first item is too wide, x, y and rowHeight are still 0, so this reset adds no
    // empty row above it.
    if (x + item.Width() > body) {
      x = 0;
      y += rowHeight;
      rowHeight = 0;
    }
    item.OffsetRect(x, y);
    rowHeight = std::max(rowHeight, item.Height());
    x += item.Width();
  }
}

// Rows are not stored but read off the layout: a row starts wherever an item's left edge is not to
// the right of the one before. Left edges 0, 2, 0, 2 mean two rows. Valid only after ShuffleItems.
long CGLegend::NumRows() const {
  long rows = 0;
  for (int i = 0; i < m_items.Length(); ++i)
    if (i == 0 || !(m_items[i].left > m_items[i - 1].left)) ++rows;
  return rows;
}

// Appends to heights without clearing it, one entry per row, using the same row test as NumRows.
// An empty legend still gives one entry of 0.
void CGLegend::GetRowHeights(ARRAY<double>& heights) const {
  if (m_items.Length() == 0) {
    heights.Insert(0.0, -1);
    return;
  }
  double tallest = 0;
  for (int i = 0; i < m_items.Length(); ++i) {
    if (i > 0 && !(m_items[i].left > m_items[i - 1].left)) {
      heights.Insert(tallest, -1);
      tallest = 0;
    }
    tallest = std::max(tallest, m_items[i].Height());
  }
  // The loop stores a row when the next one begins, so the last row is stored here.
  heights.Insert(tallest, -1);
}

// Width the rows really take up, from the first item's left edge to the rightmost edge of any row;
// GetActualBodyWidth is the room they have.
double CGLegend::GetCalculatedBodyWidth() const {
  if (m_items.Length() == 0) return 0.0;
  double right = m_items[0].right;
  for (const CGLegendItem& item : m_items) right = std::max(right, item.right);
  return right > 0 ? right - m_items[0].left : 0.0;
}

double CGLegend::GetCalculatedWidth() const { return GetCalculatedBodyWidth() + 2 * kInnerPadding; }

double CGLegend::GetCalculatedHeight() const {
  // A first item of zero width has not been laid out or has no text; the height then counts as 0.
  // Otherwise the lowest bottom edge is the height of the rows, as the layout starts at 0.
  if (m_items.Length() == 0 || m_items[0].Width() == 0) return 0.0;
  double bottom = m_items[0].bottom;
  for (const CGLegendItem& item : m_items) bottom = std::max(bottom, item.bottom);
  return bottom + 2 * kInnerPadding;
}

double CGLegend::GetActualBodyWidth() const { return Width() - 2 * kInnerPadding; }

double CGLegend::GetCapWidth() const {
  const double w = m_leftCap.Width();
  return w > 0 ? w + 2 * kSwatchPadding : 0.0;
}

// Spare height divided by one more than the number of rows: 0.9 to spare over two rows gives 0.3.
// The max keeps it from going negative when the items are taller than the box, and the added one
// avoids dividing by zero in an empty legend.
CTSize<double> CGLegend::GetCalculatedItemPadding() const {
  const double free = std::max(0.0, Height() - GetCalculatedHeight() - 2 * kInnerPadding);
  return CTSize<double>(0.0, free / static_cast<double>(NumRows() + 1));
}

// Keeps the top left corner. With reshuffle false the items stay in rows made for the former width
// until ShuffleItems runs.
void CGLegend::SetSize(const double& width, const double& height, bool reshuffle) {
  right = left + width;
  bottom = top + height;
  if (reshuffle) ShuffleItems();
}

// Reaches the left cap only, whereas SetFontColor also recolours the items: items already in the
// list keep their font until SetItemsFont.
void CGLegend::SetFont(const LOGFONTA* font) { m_leftCap.SetFont(font); }

void CGLegend::SetFontColor(COLORREF color) {
  SetItemsFontColor(color);
  m_leftCap.SetFontColor(color);
}

// Swatch and text sizes follow the font, so the layout has to be made again afterwards.
void CGLegend::SetItemsFont(const LOGFONTA* font) {
  for (CGLegendItem& item : m_items) item.SetFont(font);
}

void CGLegend::SetItemsFontColor(COLORREF color) {
  for (CGLegendItem& item : m_items) item.SetFontColor(color);
}

// A cap's background is its single swatch: the old ones are dropped and a null fill leaves none.
void CGLegend::SetCapBackground(CGLegendItem& cap, const CFillStyle* fill) {
  while (cap.GetSwatchCount() > 0) cap.RemoveSwatch(cap.GetSwatchCount() - 1);
  if (fill) cap.AddSwatch(fill);
}

// ---------------------------------------------------------------- drawing

std::shared_ptr<Penrune::VectorQueue> CGLegend::asVector() {
  // The box has a rectangle of its own, which has to match the legend's before it is drawn or used
  // as the clip.
  UpdateNode();
  auto queue = std::make_shared<Penrune::VectorQueue>(Penrune::ROP_COPY, 1.0f);
  m_box.asVector(queue, 0);
  // Everything after the box is clipped to its outline.
  m_box.BuildPath(bounds(), queue, PEN_ROUND_NONE, 0);
  queue->insert(std::make_shared<Penrune::Clip>(), -1);
  queue->insert(itemsAsVector(), -1);
  queue->bounds();
  return queue;
}

void CGLegend::getHull(std::shared_ptr<Penrune::VectorQueue>& queue) {
  UpdateNode();
  m_box.asVector(queue, 0);
}

// Draws from shifted copies of the item rectangles, so the layout stays relative and drawing twice
// does not move it. One padding shifts all rows down together; it does not widen the gaps between
// them.
std::shared_ptr<Penrune::VectorQueue> CGLegend::itemsAsVector() {
  auto all = std::make_shared<Penrune::VectorQueue>(Penrune::ROP_COPY, 1.0f);
  const double padding = GetCalculatedItemPadding().cy;
  // Centres the block of rows: a body of 6 holding rows 4 wide starts them 1 in, plus the inner
  // padding.
  const double x0 = (GetActualBodyWidth() - GetCalculatedBodyWidth()) * 0.5 + kInnerPadding;
  for (CGLegendItem& item : m_items) {
    CTRect<double> rect(item.left, item.top, item.right, item.bottom);
    rect.OffsetRect(left + x0, top + padding + kInnerPadding);
    if (rect.top >= bottom) break;  // this and every later item lies below the box
    auto queue = std::make_shared<Penrune::VectorQueue>(Penrune::ROP_COPY, 1.0f);
    swatchAsVector(item, rect, queue);
    itemTextAsVector(item, rect, true, queue);
    queue->bounds();
    all->insert(queue, -1);
  }
  all->bounds();
  return all;
}

// Draws the item's swatches as one strip of touching squares, centred in the item's height, then a
// single outline around the whole strip in the legend box's pen and colour.
void CGLegend::swatchAsVector(const CGLegendItem& item, const CTRect<double>& rect,
                              std::shared_ptr<Penrune::VectorQueue>& queue) const {
  const int n = item.GetSwatchCount();
  if (n == 0) return;
  const double s = GetSwatchWidth(item);
  CTRect<double> strip;
  strip.left = rect.left + kSwatchPadding;
  strip.top = rect.top + (rect.Height() - s) * 0.5;
  strip.bottom = strip.top + s;
  strip.right = strip.left + n * s;
  const double part = strip.Width() / n;
  for (int i = 0; i < n; ++i) {
    const CFillStyle* fill = item.GetSwatch(i);
    // A missing fill leaves its square blank; the others keep their places because each position
    // comes from i.
    if (fill == nullptr) continue;
    CDeviceNode swatch;
    swatch.SetNodeType(NODE_BOX);
    swatch.SetFill(fill);
    swatch.SetRect(strip.left + i * part, strip.top, strip.left + (i + 1) * part, strip.bottom);
    swatch.asVector(queue, 0);
  }
  const CPenStyle* pen = m_box.GetFgStyle();
  const unsigned long* colour = m_box.GetFgColor();
  // Without a visible pen or a colour the fills stand alone, with no outline.
  if (pen == nullptr || pen->Style() == CPenStyle::NULL_PEN || colour == nullptr) return;
  queue->insert(std::make_shared<Penrune::MoveTo>(strip.left, strip.top), -1);
  queue->insert(std::make_shared<Penrune::LineTo>(strip.right, strip.top), -1);
  queue->insert(std::make_shared<Penrune::LineTo>(strip.right, strip.bottom), -1);
  queue->insert(std::make_shared<Penrune::LineTo>(strip.left, strip.bottom), -1);
  queue->insert(std::make_shared<Penrune::LineTo>(strip.left, strip.top), -1);
  // The command takes channels from 0 to 1, so 255 becomes 1.0.
  queue->insert(std::make_shared<Penrune::SetRGB>(GetRValue(*colour) / 255.0, GetGValue(*colour) / 255.0,
                                                  GetBValue(*colour) / 255.0),
                -1);
  queue->insert(std::make_shared<Penrune::SetLineWidth>(pen->Width()), -1);
  queue->insert(std::make_shared<Penrune::SetLineStyle>(static_cast<double>(pen->Style())), -1);
  queue->insert(std::make_shared<Penrune::Stroke>(), -1);
  // Empties the path so that the strip does not become part of the next one drawn.
  queue->insert(std::make_shared<Penrune::ClearPath>(), -1);
}

// Moves the item's own text to its drawing place, which is why item is not const; SetItemSize
// resets that rectangle at the next layout. With swatches the text starts to their right and level
// with their top edge, otherwise it is only indented by the inner padding.
void CGLegend::itemTextAsVector(CGLegendItem& item, const CTRect<double>& rect, bool withSwatches,
                                std::shared_ptr<Penrune::VectorQueue>& queue) const {
  CTRect<double> text = rect;
  if (withSwatches) {
    const double s = GetSwatchWidth(item);
    text.left += item.GetSwatchCount() * s + 2 * kSwatchPadding;
    text.top += (rect.Height() - s) * 0.5;
  } else {
    text.left += 2 * kInnerPadding;
    text.top += kInnerPadding;
  }
  item.Text() = text;
  queue->insert(item.Text().asVector(false), -1);
}

void CGLegend::UpdateNode() { static_cast<BINDING_OBJ&>(m_box) = static_cast<const BINDING_OBJ&>(*this); }

// ---------------------------------------------------------------- properties

bool CGLegend::HasProperty(PROPERTY_TYPE type) {
  // A true answer does not promise a value: PROP_NONE, PROP_MARK and PROP_LEGEND_CAPS fall to the
  // default of GetProperty, which returns an empty one.
  switch (type) {
    case PROP_NONE:
    case PROP_TEXT_FONT:
    case PROP_TEXT_COLOR:
    case PROP_MARK:
    case PROP_LINE_WIDTH:
    case PROP_LINE_STYLE:
    case PROP_LINE_COLOR:
    case PROP_SHAPE:
    case PROP_FILL_FLAG:
    case PROP_SHADOW_DIRECTION:
    case PROP_FILL:
    case PROP_VISIBLE:
    case PROP_LEGEND_CAPS:
    case PROP_LEGEND_LEFT_CAP_VISIBLE:
    case PROP_LEGEND_RIGHT_CAP_VISIBLE:
    case PROP_LEGEND_LEFT_CAP_COLOR:
    case PROP_LEGEND_RIGHT_CAP_COLOR: return true;
    default: return false;
  }
}

// Box properties are read from m_box and text properties from the legend's font and the left cap.
// A missing pen or shadow reads as 0, while a missing shape gives an empty value.
PropertyType CGLegend::GetProperty(PROPERTY_TYPE type) {
  const CPenStyle* pen = m_box.GetFgStyle();
  switch (type) {
    case PROP_TEXT_FONT: return PropertyType::FromFont(GetFont());
    case PROP_TEXT_COLOR: return PropertyType::FromColor(m_leftCap.Text().CDeviceTextProperties::GetColor());
    case PROP_LINE_WIDTH: return PropertyType::Double(pen ? pen->StoredWidth() : 0.0);
    case PROP_LINE_STYLE: return PropertyType::Int(pen ? static_cast<std::int32_t>(pen->Style()) : 0);
    case PROP_LINE_COLOR: return PropertyType::FromColor(m_box.GetFgColor());
    case PROP_SHAPE: {
      const NODE_TYPE* shape = m_box.GetNodeType();
      if (shape == nullptr) return {};
      return PropertyType::Int(static_cast<std::int32_t>(*shape));
    }
    case PROP_FILL_FLAG: return PropertyType::Bool(m_box.GetFillEx().Indirect().bevel != 0);
    case PROP_SHADOW_DIRECTION: {
      const CShadow* shadow = m_box.GetShadow();
      return PropertyType::Int(shadow ? static_cast<std::int32_t>(shadow->GetDirection()) : 0);
    }
    case PROP_FILL: {
      const tagFILL_STYLE fill = m_box.GetFillEx().Indirect();
      return PropertyType::FromFill(&fill);
    }
    case PROP_VISIBLE: return PropertyType::Bool(IsVisible());
    case PROP_LEGEND_LEFT_CAP_VISIBLE: return PropertyType::Bool(IsLeftCapVisible());
    case PROP_LEGEND_RIGHT_CAP_VISIBLE: return PropertyType::Bool(IsRightCapVisible());
    case PROP_LEGEND_LEFT_CAP_COLOR: {
      const CFillStyle* fill = GetLeftCapBackground();
      return PropertyType::Color(fill ? fill->GetColor1() : 0);
    }
    case PROP_LEGEND_RIGHT_CAP_COLOR: {
      const CFillStyle* fill = GetRightCapBackground();
      // A cap without a background reads as white here, but as 0 for the left cap.
      return PropertyType::Color(fill ? fill->GetColor1() : 0xFFFFFF);
    }
    default: return {};
  }
}

// Changes one side of the pen and keeps the other: a null width or style stands for the present
// one. Setting width 2 on a pen of style 1 gives width 2, style 1. If the box has no pen, the part
// not given becomes 0.
void CGLegend::SetBoxPen(const double* width, const std::int32_t* style) {
  const CPenStyle* old = m_box.GetFgStyle();
  CPenStyle pen(CPenStyle::SOLID, CPenStyle::kDefaultWidth);
  pen.SetWidth(width ? *width : (old ? old->StoredWidth() : 0.0));
  pen.SetStyle(static_cast<std::uint32_t>(style ? *style : (old ? static_cast<std::int32_t>(old->Style()) : 0)));
  m_box.SetFgStyle(&pen);
}

void CGLegend::SetProperty(PROPERTY_TYPE type, PropertyType value) {
  // Within a running operation no images are written here. Otherwise the image before the change
  // has to be written ahead of the switch, as it records the legend's state at that moment.
  const bool own = !m_inOperation;
  if (own) {
    jstartTransaction();
    jwrite(JOURNAL_OPERATIONS::ChangeBefore);
  }
  // A value of another type than the property expects yields null from its As call, and the cases
  // that test for it then leave the legend unchanged.
  switch (type) {
    case PROP_TEXT_FONT: SetFont(value.AsFont()); break;
    case PROP_TEXT_COLOR:
      if (const auto c = value.AsColor()) SetFontColor(static_cast<COLORREF>(*c));
      break;
    case PROP_LINE_WIDTH:
      if (const double* w = value.AsDouble()) SetBoxPen(w, nullptr);
      break;
    case PROP_LINE_STYLE:
      if (const std::int32_t* st = value.AsInt()) SetBoxPen(nullptr, st);
      break;
    case PROP_LINE_COLOR:
      if (const auto c = value.AsColor()) m_box.SetFgColor(&*c);
      break;
    case PROP_SHAPE:
      if (const std::int32_t* shape = value.AsInt()) m_box.SetNodeType(static_cast<NODE_TYPE>(*shape));
      break;
    case PROP_FILL_FLAG:
      if (const bool* on = value.AsBool()) {
        // The whole fill is read, altered and put back, so that its colours and kind survive
        // switching the bevel.
        tagFILL_STYLE fill = m_box.GetFillEx().Indirect();
        fill.bevel = *on ? 1 : 0;
        const CFillStyle changed(fill);
        m_box.SetFillEx(&changed);
      }
      break;
    case PROP_SHADOW_DIRECTION:
      if (const std::int32_t* d = value.AsInt()) {
        const CShadow shadow = CShadow::GetStandardShadow(*d);
        m_box.SetShadow(&shadow);
      }
      break;
    case PROP_FILL:
      if (const tagFILL_STYLE* f = value.AsFill()) {
        const CFillStyle fill(*f);
        m_box.SetFillEx(&fill);
      }
      break;
    case PROP_VISIBLE:
      if (const bool* on = value.AsBool()) Show(*on);
      break;
    case PROP_LEGEND_LEFT_CAP_VISIBLE:
    case PROP_LEGEND_RIGHT_CAP_VISIBLE:
      SetLeftCapVisibility(false);
      SetRightCapVisiblity(false);
      UpdateNode();
      break;
    case PROP_LEGEND_LEFT_CAP_COLOR:
    case PROP_LEGEND_RIGHT_CAP_COLOR:
      if (const auto c = value.AsColor()) {
        // The cap takes the box's fill with its first colour replaced, so it follows the box in
        // everything but that colour.
        CFillStyle fill = m_box.GetFillEx();
        fill.SetColor1(static_cast<std::uint32_t>(*c));
        SetCapBackground(type == PROP_LEGEND_LEFT_CAP_COLOR ? m_leftCap : m_rightCap, &fill);
      }
      break;
    case PROP_LEGEND_LEFT_CAP_FILL:
    case PROP_LEGEND_RIGHT_CAP_FILL:
      if (const tagFILL_STYLE* f = value.AsFill()) {
        const CFillStyle fill(*f);
        SetCapBackground(type == PROP_LEGEND_LEFT_CAP_FILL ? m_leftCap : m_rightCap, &fill);
      }
      break;
    default: break;
  }
  if (own) jwrite(JOURNAL_OPERATIONS::ChangeAfter);
}

// SetColors walks the same order, items from last to first, then the caps and the box; a change to
// one needs the same change to the other.
void CGLegend::GetColors(ARRAY<unsigned long>& colors) const {
  for (int i = m_items.Length(); i-- > 0;) m_items[i].GetColors(colors);
  m_leftCap.GetColors(colors);
  m_rightCap.GetColors(colors);
  m_box.GetColors(colors);
}

int CGLegend::SetColors(const ARRAY<unsigned long>& colors, int index) {
  // A negative index is handed back and no colour is set.
  if (index < 0) return index;
  for (int i = m_items.Length(); i-- > 0 && index + 1 < colors.Length();) index = m_items[i].SetColors(colors, index);
  index = m_leftCap.SetColors(colors, index);
  index = m_rightCap.SetColors(colors, index);
  return m_box.SetColors(colors, index);
}

bool CGLegend::jwrite(JOURNAL_OPERATIONS op) {
  if (!startWrite(op, 0xFFFF)) return false;
  // The count goes first because jread needs it to know how many items follow.
  bool ok = writeI32(m_items.Length());
  for (CGLegendItem& item : m_items) ok = ok && item.jwrite(*this, op);
  ok = ok && m_leftCap.jwrite(*this, op) && m_rightCap.jwrite(*this, op) && writeMember(m_box, op) &&
       BINDING_OBJ::jwrite(*this, op);
  // A part that fails stops the later ones through ok, and the record begun by startWrite is given
  // up instead of ended.
  if (!ok) {
    abandonWrite();
    return false;
  }
  return endWrite();
}

// Mirrors jwrite: count, items, caps, box, binding. Everything is read into locals, and the legend
// is changed only once endRead has succeeded, so a failed read leaves it as it was.
bool CGLegend::jread(JOURNAL_OPERATIONS& op) {
  std::int32_t count = 0;
  if (!readI32(count) || count < 0) return false;
  // The image holds every item: they replace the ones held, or an undo
  // would show each category twice.
  ARRAY<CGLegendItem> items;
  items.SetCompareFunction(&CompareItems);
  for (std::int32_t i = 0; i < count; ++i) {
    CGLegendItem item;
    if (!item.jread(*this, op)) return false;
    items.Insert(item, -1);
  }
  items.Sort();
  CGLegendItem leftCap(m_leftCap), rightCap(m_rightCap);
  CDeviceNode box(m_box);
  BINDING_OBJ binding;
  if (!leftCap.jread(*this, op) || !rightCap.jread(*this, op) || !readMember(box, op) ||
      !binding.jread(*this, op) || !endRead())
    return false;
  m_items = items;
  m_items.SetCompareFunction(&CompareItems);
  m_leftCap = leftCap;
  m_rightCap = rightCap;
  m_box = box;
  BINDING_OBJ::operator=(binding);
  return true;
}

// Lists the categories of the given events, sorted and without repeats, replacing what categories
// held. Null entries and those without an event are passed over.
void CGLegend::GetVisibleCategories(const ARRAY<CGBaseEvent*>& events, ARRAY<CCategory>& categories) {
  std::vector<CCategory> found;
  found.reserve(static_cast<std::size_t>(events.Length()));
  for (int i = 0; i < events.Length(); ++i) {
    if (events[i] && events[i]->GetEvent()) found.push_back(events[i]->GetCategory());
  }
  // unique removes only neighbouring duplicates, so the sort has to come first: B, A, B becomes A,
  // B, B and then A, B.
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  categories.Clear();
  for (const CCategory& category : found) categories.Insert(category, -1);
}
