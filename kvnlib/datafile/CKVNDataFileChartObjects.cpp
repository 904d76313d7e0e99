// The free objects of a chart: pictures (record type 14), text boxes (15)
// with the title and footer stored as the last two text boxes and named by
// two index lists (16), and the legend (24) with its items (25) and their
// swatches (32).
#include <algorithm>

#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/datafile/CKVNDataFile.h"
#include "kvnlib/datafile/RecordFieldMap.h"
#include "kvnlib/datafile/RelativePaths.h"
#include "kvnlib/objects/CGAnnotation.h"
#include "kvnlib/objects/CGLegend.h"
#include "kvnlib/primitives/CGImage.h"
#include "kvnlib/records/CImageField.h"
#include "Penrune/ConvertPix.h"

using namespace kvn::datafile;

namespace {

// Saves and reloads a chart's pictures, text boxes and legend as chains of records, whose head
// offsets the caller keeps. A RecordFieldMap built with true writes and one built with false
// reads, so both directions share the same look mappers. Chart texts are built on the text box
// pair, plus two stored positions. The legend is written from the bottom up, swatches, then items,
// then the legend record, because each level stores the offset of the chain below it. On reading,
// the file version decides which fields are looked at and what stands in for the rest.
constexpr std::uint16_t kPictureType = 14, kTextBoxType = 15, kLegendType = 24, kLegendItemType = 25,
                        kSwatchType = 32;
// A chart holds a few dozen free objects and a legend a few hundred
// categories; a chain claiming more is damaged, and the records past these
// many are passed over.
constexpr std::size_t kMostObjects = 4096;
constexpr std::size_t kMostLegendItems = 4096;
// Counted per legend item, since each item has a swatch chain of its own.
constexpr std::size_t kMostSwatches = 1024;

// The field ids of a node's look in one record type.
struct NodeLookFields {
  // The order matters to the callers' braces: {0, 578, 579, 580, 581} maps everything but the
  // fill, and {240, 0, 0, 0, 0} the fill alone.
  std::uint32_t fill, shape, pen, colour, shadow;  // 0: not stored
};

// A node's look through the field map; a shape id that names nothing
// removes the shape.
void MapNodeLook(RecordFieldMap& fields, CDeviceNode& node, const NodeLookFields& ids, std::uint32_t fillFrom = 0,
                 std::uint32_t shapeFrom = 0, std::uint32_t penFrom = 0, std::uint32_t shadowFrom = 0) {
  // Each part hands over a getter and a setter, so one call serves writing and reading alike and
  // the two cannot drift apart in their field ids.
  if (ids.fill)
    fields.PooledBy<CFillStyle>(
        ids.fill, [&] { return node.GetFill(); }, [&](const CFillStyle* f) { node.SetFill(f, false); }, fillFrom);
  if (ids.shape)
    fields.PooledBy<NODE_TYPE>(
        ids.shape, [&] { return node.GetNodeType(); },
        [&](const NODE_TYPE* t) {
          if (t)
            node.SetNodeType(*t);
          else
            node.ClearNodeType();
        },
        shapeFrom);
  if (ids.pen)
    fields.PooledBy<CPenStyle>(
        ids.pen, [&] { return node.GetFgStyle(); }, [&](const CPenStyle* p) { node.SetFgStyle(p); }, penFrom);
  // The colour is given penFrom as well, so a frame's line and its colour share one starting
  // version.
  if (ids.colour)
    fields.PooledBy<unsigned long>(
        ids.colour, [&] { return node.GetFgColor(); }, [&](const unsigned long* c) { node.SetFgColor(c); }, penFrom);
  if (ids.shadow)
    fields.PooledBy<CShadow>(
        ids.shadow, [&] { return node.GetShadow(); }, [&](const CShadow* s) { node.SetShadow(s); }, shadowFrom);
}

// No starting version is passed here, so callers must only map fonts and colours whose fields the
// file's version has.
void MapTextLook(RecordFieldMap& fields, CDeviceTextProperties& text, std::uint32_t font, std::uint32_t colour) {
  fields.PooledBy<LOGFONTA>(font, [&] { return text.GetFont(); }, [&](const LOGFONTA* f) { text.SetFont(f); });
  fields.PooledBy<unsigned long>(
      colour, [&] { return text.GetColor(); }, [&](const unsigned long* c) { text.SetColor(c); });
}

// Writes one record per element with fill(record, element) answering
// whether to write it; head gets the first one's offset and stays as it is
// when nothing is written. The status of the last write.
template <class List, class Fill>
int WriteObjectChain(CDataPool& pool, CDataRecord& record, const List& list, std::uint32_t& head, Fill&& fill) {
  record.ResetLinks();
  int result = 0;
  bool first = true;
  for (const auto& element : list) {
    // A null or refused element takes no record and leaves first as it is. If element 0 is
    // refused, element 1 still goes through WriteFirst and sets head. Positions in the file then
    // differ from those in the list.
    if (!element || !fill(record, *element)) continue;
    result = first ? pool.WriteFirst(&record, &head) : pool.WriteNext(&record);
    first = false;
  }
  return result;
}

// The picture file a file before 326 names: looked for only inside the data
// file's folder (at its stored place below it, else by its name); when it
// is not there, the stored name in that folder, which finds nothing, so a
// timeline can never make the program read (and later embed) a file from
// elsewhere on the disk.
std::string OldPicturePath(const std::string& dataFile, const std::string& stored) {
  // Without a data file there is no folder to search, so the picture gets an empty path.
  if (stored.empty() || dataFile.empty()) return {};
  std::string found = LocateStoredFile(dataFile, stored);
  if (!found.empty()) return found;
  const auto parts = SplitPathComponents(stored);
  const PathComponent last = parts.back();
  // Only the last component of the stored path survives: C:\art\logo.png becomes .\logo.png,
  // resolved against the data file.
  return MakeAbsolutePath(dataFile, ".\\" + stored.substr(last.start, last.length));
}

// A cap's background as stored: a fill of kind none or without its first
// colour reads as solid white.
CFillStyle CapFill(const CFillStyle* stored) {
  // A null pointer also ends as white, so ReadLegend can hand over whatever the field gave and
  // still get a fill to draw with.
  if (stored && stored->GetKind() != CFillStyle::NONE && stored->GetColor1() != 0xFFFFFFFFu) return *stored;
  CFillStyle white(RGB(255, 255, 255));
  white.SetKind(CFillStyle::SOLID);
  return white;
}

}  // namespace

// ---- pictures ----

int CKVNDataFile::WritePictures(const std::vector<const CGImage*>& pictures, std::uint32_t& head) {
  CDataRecord* record = GetWorkingRecord(kPictureType);
  if (!m_pool || !record) return -1;
  return WriteObjectChain(*m_pool, *record, pictures, head, [&](CDataRecord& r, const CGImage& picture) {
    // The fill is what carries the image, so a picture without one has nothing worth storing and
    // is left out of the chain.
    if (!picture.Node().GetFill()) return false;
    RecordFieldMap fields(*this, r, true);
    BINDING_OBJ rect = picture;
    fields.Binding(116, rect);
    BINDING_OBJ imageRect = picture.Node().GetBgImage();
    fields.Binding(117, imageRect);
    // The cast is needed because MapNodeLook takes a changeable node for both directions.
    MapNodeLook(fields, const_cast<CDeviceNode&>(picture.Node()), {240, 578, 579, 580, 581});
    return true;
  });
}

// The pictures are gathered in a local list that replaces the caller's at the end. A file before
// 275, a head of 0 or kNoChain therefore gives an empty list, not an unchanged one.
int CKVNDataFile::ReadPictures(std::vector<std::unique_ptr<CGImage>>& pictures, std::uint32_t head) {
  const std::uint32_t v = GetFileVersion();
  std::vector<std::unique_ptr<CGImage>> read;
  if (m_pool && v >= 275 && head != 0 && head != kNoChain) {
    m_pool->ForEachInChain(head, kPictureType, [&](CDataRecord& r) {
      auto picture = std::make_unique<CGImage>();
      CDeviceNode& node = picture->Node();
      RecordFieldMap fields(*this, r, false);
      if (v < 326) {
        // Files before 326 hold an image field instead of a pooled fill, so the image fill is put
        // together here from its path, offset and size. If the field is not stored, the node's
        // fill is left alone.
        if (const auto* image = r.GetValue<CImageField>(115); image && r.IsFieldStored(115)) {
          CFillStyle fill;
          fill.SetKind(CFillStyle::IMAGE);
          fill.SetTileMode(16);
          ImagePath path;
          path.set_file_path(OldPicturePath(m_filePath, image->m_path));
          path.offset = static_cast<std::uint32_t>(image->m_first);
          path.size = static_cast<std::uint32_t>(image->m_second);
          fill.SetImagePath(path);
          node.SetFill(&fill, false);
        }
      } else {
        MapNodeLook(fields, node, {240, 0, 0, 0, 0});
      }
      // Set before the look is mapped: files from 326 to 350 store no shape and need the box,
      // while from 351 on field 578 can still replace it.
      node.SetNodeType(NODE_BOX);
      if (v >= 351) MapNodeLook(fields, node, {0, 578, 579, 580, 581});
      BINDING_OBJ imageRect = node.GetBgImage();
      fields.Binding(117, imageRect);
      // Only the rectangle is assigned, through the base class, so whatever else the node's
      // background image holds stays as the fill left it.
      static_cast<CTRect<double>&>(node.GetBgImage()) = imageRect;
      BINDING_OBJ rect = *picture;
      fields.Binding(116, rect);
      static_cast<BINDING_OBJ&>(*picture) = rect;
      // Comes after the look and the rectangle, so that the node is updated from the final values.
      picture->UpdateNode();
      read.push_back(std::move(picture));
      // Answering false ends the walk. The 4096th picture is still kept, because it is pushed
      // before the count is compared.
      return read.size() < kMostObjects;
    });
    m_pool->NoteIfCapped(read.size(), kMostObjects, "pictures");
  }
  pictures = std::move(read);
  return 0;
}

// ---- text boxes ----

int CKVNDataFile::WriteTextBoxes(const std::vector<const CGAnnotation*>& boxes, std::uint32_t& head) {
  CDataRecord* record = GetWorkingRecord(kTextBoxType);
  if (!m_pool || !record) return -1;
  return WriteObjectChain(*m_pool, *record, boxes, head, [&](CDataRecord& r, const CGAnnotation& box) {
    RecordFieldMap fields(*this, r, true);
    auto& text = const_cast<CDeviceText&>(box.Text());
    MapTextLook(fields, text, 118, 119);
    SetText(r, 120, box.Text().GetText());
    BINDING_OBJ rect = box;
    fields.Binding(121, rect);
    MapNodeLook(fields, const_cast<CDeviceNode&>(box.Node()), {203, 205, 214, 215, 0});
    // The last id is 0 because the shadow is taken from the box, not from its node; field 213
    // below stores it.
    fields.WriteValue(213, box.GetShadow());
    SetNumber<std::int32_t>(r, 311, box.Text().GetAlignment());
    // No box is ever refused: WriteChartTexts names the title and footer by their positions in the
    // list, and a skipped box would shift both.
    return true;
  });
}

// As with pictures, the result replaces the caller's list even when the file has no chain or is
// older than 276.
int CKVNDataFile::ReadTextBoxes(std::vector<std::unique_ptr<CGAnnotation>>& boxes, std::uint32_t head) {
  const std::uint32_t v = GetFileVersion();
  std::vector<std::unique_ptr<CGAnnotation>> read;
  if (m_pool && v >= 276 && head != 0 && head != kNoChain) {
    m_pool->ForEachInChain(head, kTextBoxType, [&](CDataRecord& r) {
      auto box = std::make_unique<CGAnnotation>(true, KvnTypes::KVN_ANNOTATION);
      RecordFieldMap fields(*this, r, false);
      BINDING_OBJ rect = *box;
      fields.Binding(121, rect);
      static_cast<BINDING_OBJ&>(*box) = rect;
      box->Text().SetText(GetText(r, 120).c_str());
      MapTextLook(fields, box->Text(), 118, 119);
      CDeviceNode& node = box->Node();
      // The look is emptied before mapping, so a part the file's version does not store stays
      // absent instead of showing a default of the new box.
      node.SetFill(nullptr, false);
      node.SetNodeType(NODE_BOX);
      node.SetFgStyle(nullptr);
      node.SetFgColor(nullptr);
      box->SetShadow(nullptr);
      // The fill counts from version 307, the shape from 308, the pen and its colour from 312. The
      // shadow is not mapped here, as its id is 0.
      MapNodeLook(fields, node, {203, 205, 214, 215, 0}, 307, 308, 312);
      if (v >= 311) box->SetShadow(fields.ReadValue<CShadow>(213).Get());
      // Stays DIR_NONE for files before 341, which store no alignment; the line after the block
      // then centres the text.
      DIRECTION alignment = DIR_NONE;
      if (v >= 341) {
        box->Text().SetAlignment(static_cast<DIRECTION>(GetNumber<std::int32_t>(r, 311, 0)));
        // The stored number is cast unchecked, so it is put through FixAlignment and read back. If
        // that leaves DIR_NONE, the text is centred as in older files.
        box->Text().FixAlignment();
        alignment = box->Text().GetAlignment();
      }
      box->Text().SetAlignment(alignment == DIR_NONE ? DIR_CENTER : alignment);
      box->UpdateNode();
      read.push_back(std::move(box));
      return read.size() < kMostObjects;
    });
    m_pool->NoteIfCapped(read.size(), kMostObjects, "text boxes");
  }
  boxes = std::move(read);
  return 0;
}

// ---- a chart's texts ----

int CKVNDataFile::WriteChartTexts(CReportEngine& chart, ChartTextHeads& heads) {
  // Written from a list of our own: the chart's list is never touched, so
  // a failed write cannot leave copies of the title and footer in it.
  std::vector<const CGAnnotation*> boxes;
  // The pointers are borrowed, so the chart must keep its annotations, title and footer in place
  // until the write returns.
  for (const auto& box : chart.Annotations()) boxes.push_back(box.get());
  // The title follows the last annotation. With three annotations at 0 to 2, the title is stored
  // as position 3 and the footer as 4.
  const auto title = static_cast<std::int32_t>(boxes.size());
  boxes.push_back(&chart.GetTitle());
  boxes.push_back(&chart.GetFooter());
  if (int result = WriteTextBoxes(boxes, heads.boxes); result != 0) return result;
  if (int result = WriteIntList({title}, heads.title); result != 0) return result;
  return WriteIntList({title + 1}, heads.footer);
}

// Reads all boxes first, as the two index lists are resolved against their number. A failure up to
// there returns with the chart untouched. The named boxes then fill the title and footer, and the
// others become the chart's annotations.
int CKVNDataFile::ReadChartTexts(CReportEngine& chart, const ChartTextHeads& heads) {
  const std::uint32_t v = GetFileVersion();
  std::vector<std::unique_ptr<CGAnnotation>> boxes;
  if (int result = ReadTextBoxes(boxes, heads.boxes); result != 0) return result;
  const std::vector<std::size_t> footers = ReadIndexPositions(boxes.size(), heads.footer);
  const std::vector<std::size_t> titles = ReadIndexPositions(boxes.size(), heads.title);
  // Used boxes are marked and not erased, so the positions from both lists stay valid until the
  // end.
  std::vector<bool> taken(boxes.size(), false);
  // Files before 309 keep the title's and footer's own objects and give
  // them the stored box's text in a plain box with a black frame.
  auto take = [&](CGAnnotation& target, std::size_t k, const CPenStyle& frame) {
    // The box is copied, not moved: the footer loop reads boxes[k] again after this call, and a
    // position named by both lists must still hold its content. If a list names several boxes, the
    // last one wins.
    const CGAnnotation& box = *boxes[k];
    taken[k] = true;
    if (v >= 309) {
      target = box;
      return;
    }
    target.Text() = box.Text();
    target.Node().SetNodeType(NODE_BOX);
    const unsigned long black = 0;
    target.Node().SetFgColor(&black);
    target.Node().SetFgStyle(&frame);
  };
  // The title's frame is one pixel wide, converted to inches along the horizontal axis; the
  // footer's has no width.
  const CPenStyle noLine(5, 0.0), thinLine(0, Penrune::ConvertPix::PixToInch(1.0, Penrune::AXIS_X));
  for (std::size_t k : footers) {
    CGAnnotation& footer = chart.GetFooter();
    take(footer, k, noLine);
    if (v >= 309) continue;
    // The old footer box was drawn 0.15 inch narrower than it was kept.
    CTRect<double> rect = *boxes[k];
    // A stored right edge of 7.85 becomes 8.00; the left edge stays.
    rect.right += 0.15;
    static_cast<BINDING_OBJ&>(footer) = BINDING_OBJ(rect);
    // An old file with no footer text gets a hidden footer that the chart may place itself. One
    // with text is shown at its stored place.
    const bool empty = footer.Text().GetText().empty();
    footer.SetAutoArrange(empty);
    footer.Show(!empty);
    CFillStyle white(RGB(255, 255, 255));
    white.SetKind(CFillStyle::NONE);
    footer.Node().SetFill(&white, false);
  }
  // Before 309 the title takes over only the text and frame; unlike the footer it is given no
  // stored rectangle.
  for (std::size_t k : titles) take(chart.GetTitle(), k, thinLine);
  chart.Annotations().clear();
  // The untaken boxes keep their stored order. In a file whose index lists name nothing, every box
  // ends up here, old title and footer included.
  for (std::size_t k = 0; k < boxes.size(); ++k)
    if (!taken[k]) chart.Annotations().push_back(std::move(boxes[k]));
  return 0;
}

// ---- legend ----

int CKVNDataFile::WriteLegendSwatches(const CGLegendItem& item, std::uint32_t& head) {
  CDataRecord* record = GetWorkingRecord(kSwatchType);
  if (!m_pool || !record) return -1;
  // A negative count is raised to 0 first, since cast to size_t it would ask for an enormous
  // vector.
  std::vector<int> swatches(static_cast<std::size_t>(std::max(0, item.GetSwatchCount())));
  for (std::size_t i = 0; i < swatches.size(); ++i) swatches[i] = static_cast<int>(i);
  // This runs once per legend item on the working record of the same type, so links from the
  // previous item's chain must be dropped before a new one starts.
  record->ResetLinks();
  for (std::size_t i = 0; i < swatches.size(); ++i) {
    RecordFieldMap fields(*this, *record, true);
    fields.WriteValue(235, item.GetSwatch(static_cast<int>(i)));
    const int result = i == 0 ? m_pool->WriteFirst(record, &head) : m_pool->WriteNext(record);
    if (result != 0) return result;
  }
  // With no swatches head is never written, so the caller must set it to 0 beforehand.
  return 0;
}

// The chain is read in full before the item's swatches are replaced. A head of 0 empties the item,
// while a file before 323 leaves it as it was.
int CKVNDataFile::ReadLegendSwatches(CGLegendItem& item, std::uint32_t head) {
  if (!m_pool || GetFileVersion() < 323) return 0;
  std::vector<CAttributeID<CFillStyle>> fills;
  if (head != 0 && head != kNoChain)
    m_pool->ForEachInChain(head, kSwatchType, [&](CDataRecord& r) {
      fills.push_back(RecordFieldMap(*this, r, false).ReadValue<CFillStyle>(235));
      return fills.size() < kMostSwatches;
    });
  m_pool->NoteIfCapped(fills.size(), kMostSwatches, "legend swatches");
  while (item.GetSwatchCount() > 0) item.RemoveSwatch(item.GetSwatchCount() - 1);
  for (const auto& fill : fills)
    if (fill.Get()) item.AddSwatch(fill.Get());
  return 0;
}

// Every swatch chain is finished before the first item record, because an item stores the head of
// its chain in field 234. It also keeps the item chain's writes in one unbroken run.
int CKVNDataFile::WriteLegendItems(const std::vector<const CGLegendItem*>& items, std::uint32_t& head) {
  std::vector<std::uint32_t> swatchHeads;
  for (const CGLegendItem* item : items) {
    // Starts at 0 for each item, which is what the reader takes as no swatches.
    std::uint32_t swatches = 0;
    if (int result = WriteLegendSwatches(*item, swatches); result != 0) return result;
    swatchHeads.push_back(swatches);
  }
  CDataRecord* record = GetWorkingRecord(kLegendItemType);
  if (!m_pool || !record) return -1;
  record->ResetLinks();
  for (std::size_t i = 0; i < items.size(); ++i) {
    const CGLegendItem& item = *items[i];
    RecordFieldMap fields(*this, *record, true);
    MapTextLook(fields, const_cast<CDeviceText&>(item.Text()), 229, 230);
    SetNumber<bool>(*record, 231, item.GetVisibility());
    SetText(*record, 232, item.GetText());
    BINDING_OBJ rect = item;
    fields.Binding(233, rect);
    SetNumber<std::uint32_t>(*record, 234, swatchHeads[i]);
    const int result = i == 0 ? m_pool->WriteFirst(record, &head) : m_pool->WriteNext(record);
    if (result != 0) return result;
  }
  return 0;
}

// Replaces the legend's items with the stored ones, in file order. The old ones go even when head
// is 0, but not for a file before 323.
int CKVNDataFile::ReadLegendItems(CGLegend& legend, std::uint32_t head) {
  if (!m_pool || GetFileVersion() < 323) return 0;
  CGLegendItem removed;
  while (legend.Count() > 0) legend.RemoveItem(legend.Count() - 1, removed);
  // Every stored item is kept: a stop at the first item that looks like
  // the one before it would drop every later category of the legend.
  std::vector<CGLegendItem> items;
  // Filled in step with items, so index i means the same item in both. The swatch chains are
  // followed only after the item walk has ended, so no chain is walked inside another.
  std::vector<std::uint32_t> swatchHeads;
  if (head != 0 && head != kNoChain)
    m_pool->ForEachInChain(head, kLegendItemType, [&](CDataRecord& r) {
      CGLegendItem item;
      RecordFieldMap fields(*this, r, false);
      item.SetText(GetText(r, 232));
      MapTextLook(fields, item.Text(), 229, 230);
      item.SetVisibility(GetNumber<bool>(r, 231, false));
      BINDING_OBJ rect = item;
      fields.Binding(233, rect);
      static_cast<BINDING_OBJ&>(item) = rect;
      swatchHeads.push_back(GetNumber<std::uint32_t>(r, 234, 0));
      items.push_back(item);
      return items.size() < kMostLegendItems;
    });
  m_pool->NoteIfCapped(items.size(), kMostLegendItems, "legend items");
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (int result = ReadLegendSwatches(items[i], swatchHeads[i]); result != 0) return result;
    // Inserted only once its swatches are in place. If a later item fails, the ones before it are
    // already in the legend.
    legend.InsertItem(items[i]);
  }
  return 0;
}

int CKVNDataFile::WriteLegend(CGLegend& legend, std::uint32_t& head) {
  std::vector<const CGLegendItem*> items;
  for (long i = 0; i < legend.Count(); ++i) items.push_back(legend.Get(i));
  // The items go first because the legend record stores their head; 0 remains for a legend without
  // items.
  std::uint32_t itemHead = 0;
  if (int result = WriteLegendItems(items, itemHead); result != 0) return result;
  CDataRecord* record = GetWorkingRecord(kLegendType);
  if (!m_pool || !record) return -1;
  record->ResetLinks();
  RecordFieldMap fields(*this, *record, true);
  MapNodeLook(fields, legend.Box(), {221, 222, 224, 225, 223});
  SetNumber<bool>(*record, 226, legend.IsVisible());
  BINDING_OBJ rect = legend;
  fields.Binding(227, rect);
  SetNumber<std::uint32_t>(*record, 228, itemHead);
  CGLegendItem& left = legend.LeftCap();
  CGLegendItem& right = legend.RightCap();
  // A hidden cap is not asked for swatch 0 and stores no fill, which ReadLegend turns into solid
  // white.
  fields.WriteValue(567, left.GetVisibility() ? left.GetSwatch(0) : nullptr);
  MapTextLook(fields, left.Text(), 568, 569);
  SetNumber<bool>(*record, 570, left.GetVisibility());
  fields.WriteValue(571, right.GetVisibility() ? right.GetSwatch(0) : nullptr);
  MapTextLook(fields, right.Text(), 572, 573);
  SetNumber<bool>(*record, 574, right.GetVisibility());
  return m_pool->WriteFirst(record, &head);
}

// Returns 0 with the legend unchanged when the file is before 323, has no legend chain or holds a
// record of another type at head.
int CKVNDataFile::ReadLegend(CGLegend& legend, std::uint32_t head) {
  const std::uint32_t v = GetFileVersion();
  if (!m_pool || v < 323 || head == 0 || head == kNoChain) return 0;
  CDataRecord* r = m_pool->ReadAtOfType(head, kLegendType);
  if (!r) return 0;
  RecordFieldMap fields(*this, *r, false);
  MapNodeLook(fields, legend.Box(), {221, 222, 224, 225, 223});
  legend.SetVisible(GetNumber<bool>(*r, 226, legend.IsVisible()));
  BINDING_OBJ rect = legend;
  fields.Binding(227, rect);
  static_cast<BINDING_OBJ&>(legend) = rect;
  legend.UpdateNode();
  // Taken from the record now, but followed last, after the caps have been read from the same
  // record.
  const std::uint32_t itemHead = GetNumber<std::uint32_t>(*r, 228, 0);
  // Older files store no caps, so the legend keeps those it has.
  if (v >= 346) {
    const CFillStyle leftFill = CapFill(fields.ReadValue<CFillStyle>(567).Get());
    const CFillStyle rightFill = CapFill(fields.ReadValue<CFillStyle>(571).Get());
    for (CGLegendItem* cap : {&legend.LeftCap(), &legend.RightCap()}) {
      const bool left = cap == &legend.LeftCap();
      // Cleared first because AddSwatch adds to what is there, while WriteLegend stores only
      // swatch 0.
      cap->Clear();
      MapTextLook(fields, cap->Text(), left ? 568 : 572, left ? 569 : 573);
      cap->SetVisibility(GetNumber<bool>(*r, left ? 570 : 574, false));
      cap->AddSwatch(left ? &leftFill : &rightFill);
    }
  }
  return ReadLegendItems(legend, itemHead);
}
