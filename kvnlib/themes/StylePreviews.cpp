// The previews of the fifteen style types. Each builds its sample object
// and lays it out in the preview's inset rectangle; objects with a drop
// shadow are moved right and down by the room their shadow needs.
#include "kvnlib/themes/StylePreviews.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include "Penrune/ConvertPix.h"
#include "Penrune/DrawStack.h"
#include "Penrune/VectorQueue.h"
#include "kvnlib/axis/CDeviceAxis.h"
#include "kvnlib/foundation/BIGDATE.h"
#include "kvnlib/model/CGDocList.h"
#include "kvnlib/objects/CConnector.h"
#include "kvnlib/objects/CGAnnotation.h"
#include "kvnlib/objects/CGBackground.h"
#include "kvnlib/objects/CGEVENT.h"
#include "kvnlib/objects/CGFlagEvent.h"
#include "kvnlib/objects/CGLegend.h"
#include "kvnlib/objects/CGProjectEvent.h"
#include "kvnlib/objects/CGTodayLine.h"
#include "kvnlib/primitives/CGImage.h"
#include "kvnlib/primitives/CLineDescCollection.h"
#include "kvnlib/themes/StyleClasses.h"

using Penrune::ConvertPix;
using Penrune::VectorQueue;
using QueuePtr = std::shared_ptr<VectorQueue>;

// The helpers have a namespace of their own: files of this folder may be
// compiled together.
namespace kvn::themes::previews {

// Margins in inches, the unit of all layout here. At 96 pixels per inch, 1/16 is 6 pixels and 1/8
// is 12.
constexpr double kInset = 1.0 / 16;
constexpr double kPictureInset = 1.0 / 14;
constexpr double kConnectorInset = 1.0 / 8;

CTRect<double> Inches(const CRect& preview) { return ConvertPix::PixToInch(preview); }

CTRect<double> Inset(const CRect& preview, double inset) {
  CTRect<double> r = Inches(preview);
  r.left += inset, r.top += inset, r.right -= inset, r.bottom -= inset;
  return r;
}

// How far right and down an object must go so that its shadow (one falling
// up or left included) stays in the preview; 6 pixels each way without a
// shadow.
CTPoint<double> ShadowOffset(const CShadow* shadow) {
  // The offset is read from a solid shadow built from the given one, which may be null. It is in
  // pixels, and x and y are converted separately, each with its own axis.
  CShadow solid;
  CShadow::BuildSolidShadow(shadow, solid);
  const CPoint p = solid.GetParentOffset();
  return CTPoint<double>(ConvertPix::PixToInch(p.x, Penrune::AXIS_X), ConvertPix::PixToInch(p.y, Penrune::AXIS_Y));
}

// The text shows its font's name and size, written in a 10-point copy of
// the font.
void FontSample(CDeviceText& text) {
  LOGFONTA sample{};
  const LOGFONTA* font = text.GetFont();
  // One call gives both results: the text to show and the 10-point font in sample. It must run
  // before SetFont so that the text names the style's own size. A text without a font keeps having
  // none but still gets the string.
  const std::string name = BuildSampleText(font, sample);
  if (font) text.SetFont(&sample);
  text.SetText(name.c_str());
}

LOGFONTA Arial(long height) {
  // The zeroed struct keeps the face name terminated, as strncpy copies at most one byte less than
  // the field holds. Callers pass negative heights, which in a LOGFONT mean character height, not
  // cell height.
  LOGFONTA font{};
  font.lfHeight = height;
  font.lfWeight = 400;
  std::strncpy(font.lfFaceName, "Arial", sizeof font.lfFaceName - 1);
  return font;
}

QueuePtr NewQueue() { return std::make_shared<VectorQueue>(Penrune::ROP_COPY, 1.0f); }

void Append(VectorQueue& out, const QueuePtr& queue) {
  // A null queue is skipped, so a sample with nothing to draw leaves out empty, and
  // BuildStylePreview then returns null.
  if (queue) out.insert(queue, -1);
}

// The object's drop shadow, when it has one.
void AddShadow(VectorQueue& out, CChartObject& object) {
  const CShadow* shadow = object.getShadow();
  if (!shadow) return;
  // The shadow is derived from the object's hull, so an object without a hull gets no shadow even
  // if its style has one.
  if (QueuePtr hull = object.getHull()) {
    hull->clearCaches();
    Append(out, shadow->toUnderlayVector(*hull));
  }
}

// The object over its drop shadow.
void AddObject(VectorQueue& out, CChartObject& object) {
  // The shadow goes in first so that the object is painted over it.
  AddShadow(out, object);
  Append(out, object.asVector());
}

// ---- flag events ----

void FlagPreview(const CGBaseObjectStyle& style, const CRect& preview, VectorQueue& out) {
  CGFlagEvent flag;
  // The style comes first: FontSample reads the fonts that it puts into the two cells.
  flag.SetStyle(&style);
  FontSample(flag.Head().Text());
  FontSample(flag.Body().Text());
  const CTRect<double> inset = Inset(preview, kInset);
  // Both cells start from the whole inset rectangle; Reshape then arranges them within it.
  for (CGFlagCell* cell : {&flag.Head(), &flag.Body()}) {
    cell->Node().AbsSize(inset);
    cell->Text().AbsSize(inset);
  }
  flag.Reshape(&inset);
  // Either cell may reach further left or up, so the smaller edge of the two is moved to the
  // shadow offset. With head.left 0.3, body.left 0.1 and s.x 0.0625 the flag moves by -0.0375,
  // which puts the body's left edge at 0.0625.
  const CTRect<double> head = flag.Head().GetBoundingRect(), body = flag.Body().GetBoundingRect();
  const CTPoint<double> s = ShadowOffset(flag.getShadow());
  flag.Offset(-std::min(head.left, body.left) + s.x, -std::min(head.top, body.top) + s.y);
  AddObject(out, flag);
}

// ---- bar events and milestones ----

// The caption under the style's font laid out in the node, the node as
// high as the caption, both moved to the shadow's offset.
void LayOutBar(CGEVENT& bar, const CTRect<double>& inset, bool milestone) {
  CDeviceText& caption = bar.Caption();
  CDeviceNode& node = bar.Node();
  if (milestone && !caption.GetFont()) {
    // Only the shape shows, sized for a letter A.
    const LOGFONTA font = Arial(-14);
    caption.SetFont(&font);
    caption.SetText("A");
  } else {
    FontSample(caption);
  }
  // The node takes the full inset first because the text area used for wrapping is derived from
  // its size.
  node.AbsSize(inset);
  const CTRect<double> area = node.GetInnerTextArea();
  CTRect<double> block = area;
  CDeviceText::WordWrap(caption.GetExpandedText().c_str(), caption.GetFont(), caption.allow_break_word(), 2, &block,
                        &caption.GetLines(), true);
  block.HorzAlignEdgeTo(node.left, node.right, 17, 17);
  block.VertAlignEdgeTo(node.top, node.bottom, 17, 17);
  const CTRect<double> padding = node.GetInnerTextPadding();
  // The sides are set back to the full text area, so wrapping and aligning decide only the block's
  // vertical place and height. If the aligned block runs from 0.1 to 0.3 and the padding is 0.05
  // at top and bottom, it moves to 0.15 to 0.35 and the node ends at 0.4.
  block.left = area.left;
  block.right = area.right;
  block.OffsetRect(0, padding.top);
  node.bottom = block.bottom + padding.bottom;
  caption.AbsSize(block);
  const CTPoint<double> s = ShadowOffset(bar.getShadow());
  // Node and caption move by the same distance, measured from the node's corner, so the caption
  // keeps its place inside the node.
  const double dx = s.x - node.left, dy = s.y - node.top;
  node.OffsetRect(dx, dy);
  caption.OffsetRect(dx, dy);
}

void BarPreview(const CGBaseObjectStyle& style, const CRect& preview, VectorQueue& out) {
  CGEVENT bar;
  bar.SetStyle(&style);
  const CTRect<double> inset = Inset(preview, kInset);
  LayOutBar(bar, inset, false);
  // The complete bar must be added before the lines below strip its fill and pen.
  AddObject(out, bar);
  // The caption once more, alone, below the bar.
  bar.Node().SetFill(nullptr, false);
  bar.Node().SetFgStyle(nullptr);
  // The second caption sits half the inset height lower. It goes through Append and not AddObject,
  // so it gets no shadow.
  const double down = inset.Height() / 2;
  bar.Node().OffsetRect(0, down);
  bar.Caption().OffsetRect(0, down);
  Append(out, bar.asVector());
}

void MilestonePreview(const CGBaseObjectStyle& style, const CRect& preview, VectorQueue& out) {
  CGEVENT bar;
  // A milestone style is taken as it is against a milestone template.
  bar.SetStyle(&style, &style);
  // This has to be read before LayOutBar, which gives a caption without a font a placeholder font.
  const bool hadFont = bar.Caption().GetFont() != nullptr;
  LayOutBar(bar, Inset(preview, kInset), true);
  // The letter A has done its work once the node is sized; it is cleared so that only the shape is
  // drawn.
  if (!hadFont) bar.Caption().SetText("");
  AddObject(out, bar);
}

// ---- text boxes, title, footer ----

void AnnotationPreview(const CGBaseObjectStyle& style, const CRect& preview, VectorQueue& out) {
  // Types 6 and 7 make a title and a footer; type 2, the remaining one sent here, makes an
  // ordinary text box.
  CGAnnotation box(true, style.Type() == 6 ? KvnTypes::KVN_TITLE
                         : style.Type() == 7 ? KvnTypes::KVN_FOOTER
                                             : KvnTypes::KVN_ANNOTATION);
  box.SetStyle(&style);
  FontSample(box.Text());
  box.AbsSize(Inset(preview, kInset));
  box.WrapText();
  // The corner is read only after wrapping, so the move is right even if WrapText changes the box.
  const CTPoint<double> s = ShadowOffset(box.getShadow());
  box.Offset(s.x - box.left, s.y - box.top);
  AddObject(out, box);
}

// ---- pictures ----

void PicturePreview(const CGBaseObjectStyle& style, const CRect& preview, VectorQueue& out) {
  CGImage picture;
  picture.SetStyle(&style);
  CDeviceNode& node = picture.Node();
  // The sample starts from a copy of the style's fill, so settings not overwritten below carry
  // over to the picture.
  const CFillStyle* current = node.GetFill();
  CFillStyle fill = current ? *current : CFillStyle();
  fill.SetKind(CFillStyle::IMAGE);
  fill.SetTileMode(0);
  std::string folder = CGDocList::InstalledIconFolder();
  // Cuts the last path component and keeps the slash: "art/icons" becomes "art/". With no slash,
  // npos + 1 wraps to 0 and the folder becomes empty, leaving just the picture's name.
  folder = folder.substr(0, folder.rfind('/') + 1);
  fill.GetImagePath().set_file_path(folder + kvn::themes::SamplePictureName());
  node.SetFill(&fill, true);
  // If the node has no fill after SetFill there is no picture to show; out stays empty and the
  // preview is null.
  if (!node.GetFill()) return;
  picture.AbsSize(Inset(preview, kPictureInset));
  const CTPoint<double> s = ShadowOffset(picture.getShadow());
  picture.Offset(s.x - picture.left, s.y - picture.top);
  // The node is updated last, after the picture has its final size and place.
  picture.UpdateNode();
  AddObject(out, picture);
}

// ---- timescales ----

void TimescalePreview(const CGBaseObjectStyle& style, const CRect& preview, VectorQueue& out) {
  CDeviceAxis axis;
  axis.SetStyle(&style);
  const bool vertical = axis.IsVertical();
  axis.SetVisibleZones(vertical ? 100 : 12);
  // One buffer serves both fonts, refilled in between. The returned names are dropped, since the
  // timescale shows its own labels and not a font name.
  LOGFONTA sample{};
  BuildSampleText(axis.GetGreaterFont(), sample);
  if (axis.GetGreaterFont()) axis.SetGreaterFont(&sample);
  BuildSampleText(axis.GetLesserFont(), sample);
  if (axis.GetLesserFont()) axis.SetLesserFont(&sample);
  CTRect<double> r = Inset(preview, kInset);
  // A vertical timescale is made 10 pixels shorter than the inset rectangle.
  if (vertical) r.bottom -= ConvertPix::PixToInch(10, Penrune::AXIS_Y);
  axis.AbsSize(r);
  const BIGDATE today = BIGDATE::Today();
  // The sample runs from today to the same day next year, for example from 15 March 2024 to 15
  // March 2025, so its labels depend on the day it is drawn.
  const tagBIGDATETIME start(BIGDATE(today.year, today.month, today.day));
  const tagBIGDATETIME end(BIGDATE(today.year + 1, today.month, today.day));
  axis.ApproximateDateScale(start, end, DATETIME_UNIT_TYPES(8), DATETIME_UNIT_TYPES(1));
  axis.ShuffleZones();
  axis.BuildTicTypeList();
  axis.BuildLabels();
  const CTPoint<double> s = ShadowOffset(axis.getShadow());
  // The extended bounds are taken after the labels are built, and the move is measured from them
  // and not from the axis rectangle.
  const CTRect<double> extended = axis.extended_bounds();
  double dx = s.x - extended.left;
  // Centres a vertical timescale across the inset: with a width of 2 and extended bounds 0.5 wide,
  // it moves a further 0.75 to the right.
  if (vertical) dx += (r.Width() - extended.Width()) / 2;
  axis.Offset(dx, s.y - extended.top);
  AddObject(out, axis);
}

// ---- legend ----

void LegendPreview(const CGBaseObjectStyle& style, const CRect& preview, VectorQueue& out) {
  CGLegend legend;
  legend.SetStyle(&style);
  const CTRect<double> inset = Inset(preview, kInset);
  LOGFONTA sample{};
  const std::string name = BuildSampleText(legend.GetLeftCapFont(), sample);
  // The 10-point font goes into the legend before the item is made, so the item below picks up the
  // sample font and not the style's own.
  if (legend.GetLeftCapFont()) legend.SetLeftCapFont(&sample);
  CGLegendItem item;
  item.SetFont(legend.GetLeftCapFont());
  item.SetText(name);
  item.SetFontColor(legend.GetLeftCapColor());
  // The swatch fades from light to darker grey. All three channels are equal in both values, so
  // the order of red and blue does not matter.
  CFillStyle swatch(0xC8C8C8);
  swatch.SetKind(CFillStyle::GRADIENT);
  swatch.SetColor2(0x646464);
  swatch.SetGradientDirection(4);
  item.AddSwatch(&swatch);
  legend.InsertItem(item);
  legend.AbsSize(inset);
  legend.SetLeftCapText("Legend:");
  // The items are arranged at the inset's width before the height is asked for. The legend is then
  // placed at the origin with its width kept and the calculated height, which is why Offset can
  // take the shadow offset as it is.
  legend.ShuffleItems();
  legend.SetRect(0, 0, legend.Width(), legend.GetCalculatedHeight());
  const CTPoint<double> s = ShadowOffset(legend.getShadow());
  legend.Offset(s.x, s.y);
  AddObject(out, legend);
}

// ---- background, connector, today line ----

void BackgroundPreview(const CGBaseObjectStyle& style, const CRect& preview, VectorQueue& out) {
  CGBackground background;
  background.SetStyle(&style);
  // The background covers the whole preview, with neither inset nor shadow offset.
  background.set_dest_rect(Inches(preview));
  AddObject(out, background);
}

void ConnectorPreview(const CGBaseObjectStyle& style, const CRect& preview, VectorQueue& out) {
  CConnector connector(0);
  connector.SetStyle(&style);
  const CTRect<double> r = Inches(preview);
  // The connector runs from upper left to lower right, 1/8 inch inside the edges: in a preview of
  // 2 by 1 inches from (0.125, 0.125) to (1.875, 0.875).
  const CTPoint<double> start(kConnectorInset, kConnectorInset);
  const CTPoint<double> end(r.Width() - kConnectorInset, r.Height() - kConnectorInset);
  constexpr double kFar = std::numeric_limits<double>::max();
  connector.SetBeforeAxis(true);
  // The values from -kFar to kFar span every finite double, so the sample is not limited by them.
  connector.Build(start, end, end, -kFar, kFar, false, 0.2, false);
  AddObject(out, connector);
}

// The line runs down the middle of the preview.
void TodayLinePreview(const CGBaseObjectStyle& style, const CRect& preview, VectorQueue& out) {
  CGTodayLine line;
  line.SetStyle(&style);
  const CTRect<double> r = Inset(preview, kInset);
  const double middle = (r.left + r.right) / 2;
  // The node is twice kInset wide, 1/8 inch, centred on the middle and as high as the inset
  // rectangle.
  line.Node().SetRect(middle - kInset, r.top, middle + kInset, r.bottom);
  line.Node().Show(true);
  AddObject(out, line);
}

// ---- project tasks and milestones ----

void TaskPreview(const CGBaseObjectStyle& style, const CRect& preview, VectorQueue& out, bool milestone) {
  CGProjectEvent task;
  // As in MilestonePreview, a milestone style is passed as its own template.
  if (milestone) {
    task.SetStyle(&style, &style);
  } else {
    task.SetStyle(&style);
  }
  // This text is measured but not drawn: only the bar and, for tasks, its shadow reach the output.
  // Font and letters serve to give the bar a realistic height.
  const LOGFONTA font = Arial(milestone ? -14 : -10);
  const char* text = milestone ? "A" : "AA";
  task.row().Look().text.SetFont(&font);
  CDeviceNode& bar = task.bar().Node();
  const CTRect<double> inset = Inset(preview, kInset);
  bar.AbsSize(inset);
  // The height of the sample text in the row's font.
  CTRect<double> block = inset;
  // The wrapped lines are thrown away; what counts is the height that WordWrap leaves in block.
  TEXTOUT::CLineDescCollection lines;
  CDeviceText::WordWrap(text, &font, false, 1, &block, &lines, true);
  const CTRect<double> padding = bar.GetInnerTextPadding();
  // The bar's height is the text plus its padding: 0.2 with 0.05 above and below gives 0.3.
  const double a = block.Height() + padding.top + padding.bottom;
  bar.bottom = bar.top + a;
  if (milestone) {
    // Centres the shape vertically: inset.top 0.0625, inset height 0.875 and a = 0.3 give a top of
    // 0.35. The max keeps a shape higher than the preview from starting above it. Milestones leave
    // here without a shadow or sideways move.
    bar.OffsetRect(0, std::max(0.0, inset.top + (inset.Height() - a) / 2) - bar.top);
    Append(out, bar.asVector(1));
    return;
  }
  const CTPoint<double> s = ShadowOffset(task.getShadow());
  // Room for two bar heights and one bottom padding is centred, and the bar takes the top of it.
  // With a = 0.3 and padding.bottom 0.05 that is 0.65, so the top is 0.0625 + 0.1125 = 0.175, plus
  // s.y.
  const double top = std::max(0.0, inset.top + (inset.Height() - (2 * a + padding.bottom)) / 2) + s.y;
  // Unlike the other samples, the task has s.x added to its inset left edge instead of being moved
  // to s.x.
  bar.OffsetRect(s.x, top - bar.top);
  AddShadow(out, task);
  Append(out, bar.asVector(1));
}

// ---- table ----

void TablePreview(const CGBaseObjectStyle& style, const CRect& preview, VectorQueue& out) {
  const CGTableStyle* table = CGTableStyle::FromStyle(&style);
  // A style that is not a table style leaves out empty, so the result is a null preview.
  if (!table) return;
  const CGTablePropertySet& set = table->Get();
  // The set belongs to a const style, so sample texts, fonts and rectangles go into local copies.
  CDeviceNode upper, lower;
  upper = set.HeaderNode();
  lower = set.RowNode();
  CDeviceText upperText(false, false), lowerText(false, false);
  upperText = set.HeaderText();
  lowerText = set.RowText();
  FontSample(upperText);
  FontSample(lowerText);
  const CTRect<double> inset = Inset(preview, kInset);
  // The header takes the upper half of the inset and a single row the lower half.
  const double middle = (inset.top + inset.bottom) / 2;
  upper.SetRect(inset.left, inset.top, inset.right, middle);
  lower.SetRect(inset.left, middle, inset.right, inset.bottom);
  for (auto [node, text] : {std::pair{&upper, &upperText}, std::pair{&lower, &lowerText}}) {
    const CTRect<double> area = node->GetInnerTextArea();
    CTRect<double> block = area;
    CDeviceText::WordWrap(text->GetExpandedText().c_str(), text->GetFont(), text->allow_break_word(), 1, &block,
                          &text->GetLines(), true);
    // The block is placed by the text's own alignment, so the sample shows whether the style sets
    // header and rows left, centred or right.
    const int alignment = static_cast<int>(text->GetAlignment());
    block.HorzAlignEdgeTo(area.left, area.right, alignment, alignment);
    text->AbsSize(block);
  }
  // Both nodes go in before both texts, so neither fill can cover a text.
  QueuePtr queue = NewQueue();
  Append(*queue, upper.asVector(0));
  Append(*queue, lower.asVector(0));
  Append(*queue, upperText.asVector(false));
  Append(*queue, lowerText.asVector(false));
  Append(out, queue);
}

}  // namespace kvn::themes::previews

namespace kvn::themes {

const char* SamplePictureName() { return "SampleImg.jpg"; }

std::shared_ptr<Penrune::VectorQueue> BuildStylePreview(const CGBaseObjectStyle& style, const CRect& preview) {
  QueuePtr out = previews::NewQueue();
  // Types 2, 6 and 7 share one builder, as do 10 and 14, told apart by the flag. A new style type
  // needs a case here, or its preview is null.
  switch (style.Type()) {
    case 0: previews::FlagPreview(style, preview, *out); break;
    case 1: previews::BarPreview(style, preview, *out); break;
    case 2: case 6: case 7: previews::AnnotationPreview(style, preview, *out); break;
    case 3: previews::PicturePreview(style, preview, *out); break;
    case 4: previews::TimescalePreview(style, preview, *out); break;
    case 5: previews::LegendPreview(style, preview, *out); break;
    case 8: previews::BackgroundPreview(style, preview, *out); break;
    case 9: previews::ConnectorPreview(style, preview, *out); break;
    case 10: previews::TaskPreview(style, preview, *out, false); break;
    case 11: previews::TodayLinePreview(style, preview, *out); break;
    case 12: previews::TablePreview(style, preview, *out); break;
    case 13: previews::MilestonePreview(style, preview, *out); break;
    case 14: previews::TaskPreview(style, preview, *out, true); break;
    default: return nullptr;
  }
  // Callers get either null or a queue with content. Caches are cleared once everything is
  // inserted, so that nothing computed earlier outlives the last insertion.
  if (out->isEmpty()) return nullptr;
  out->clearCaches();
  return out;
}

}  // namespace kvn::themes

void CGBaseObjectStyle::Draw(kvn::gdi::DeviceContext* dc, const CRect& preview, const CRect& clip) const {
  if (!dc) return;
  // The queue is laid out in inches, so the pixel clip is converted before drawing. A null queue,
  // from an unknown type or an empty sample, draws nothing.
  const QueuePtr queue = kvn::themes::BuildStylePreview(*this, preview);
  if (queue) Penrune::drawStack(dc, queue->bounds(), ConvertPix::PixToInch(clip), *queue);
}
