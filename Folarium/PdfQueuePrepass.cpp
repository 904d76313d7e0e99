/*
 * Flattens a page queue in one pass: run() walks the nested queues with an iterator, select()
 * picks a state object by each command's class, and that state writes its result back through
 * emit(). The states share the stack of attribute records, the held-back path and the last two
 * colours, all kept here. Nested queues outside the page limit are passed over, with bounds
 * brought into each level's own coordinates. Call reset() first, then setSink(), as reset() drops
 * the sink; the page limit survives a reset and must be set before run().
 */
#include "Folarium/PdfQueuePrepass.h"

#include <algorithm>
#include <cmath>

#include "Folarium/PDFQueueStates.h"
#include "Folarium/VectorQueuePDFIterator.h"
#include "Folarium/WriterCommands.h"
#include "Penrune/ColorCommands.h"
#include "Penrune/FontCommands.h"
#include "Penrune/GradientFills.h"
#include "Penrune/ImageFill.h"
#include "Penrune/PaintCommands.h"
#include "Penrune/PathCommands.h"
#include "Penrune/PenCommands.h"
#include "Penrune/TextCommand.h"

namespace Folarium {

using namespace Penrune;

namespace {

// Positions in states_. select() uses them without a check, so buildStates() must fill an entry
// for each key before kStateCount.
enum StateKey {
  kDefault = 0,
  kClip = 1,
  kLinearGradient = 2,
  kText = 3,
  kImage = 4,
  kTiledImage = 5,
  kFill = 6,
  kRadialGradient = 7,
  kStroke = 8,
  kClearPath = 9,
  kSetARGB = 10,
  kPop = 11,
  kPush = 12,
  kPageTransform = 13,
  kPath = 14,
  kStateCount
};

// A dynamic cast also matches derived classes, so the order of the tests matters wherever several
// of them could hold.
template <class T>
bool is(const VectorCommand& c) {
  return dynamic_cast<const T*>(&c) != nullptr;
}

}  // namespace

PdfQueuePrepass::PdfQueuePrepass()
    : input_(std::make_shared<VectorQueue>(ROP_COPY, 1.0f)) {
  records_.resize(1);
  buildStates();
}

PdfQueuePrepass::~PdfQueuePrepass() = default;

// Each reset builds new states, so nothing a state remembered of one page reaches the next. clip_
// points into states_ without owning, and has to be taken again whenever the list is rebuilt.
void PdfQueuePrepass::buildStates() {
  states_.clear();
  states_.resize(kStateCount);
  states_[kDefault] = std::make_unique<PDFDefaultState>(*this);
  auto clip = std::make_unique<PDFClipState>(*this);
  clip_ = clip.get();
  states_[kClip] = std::move(clip);
  states_[kLinearGradient] = std::make_unique<PDFLinearGradientFillState>(*this);
  states_[kText] = std::make_unique<PDFTextState>(*this);
  states_[kImage] = std::make_unique<PDFImageFillState>(*this);
  states_[kTiledImage] = std::make_unique<PDFTiledImageFillState>(*this);
  states_[kFill] = std::make_unique<PDFFillState>(*this);
  states_[kRadialGradient] = std::make_unique<PDFRadialGradientFillState>(*this);
  states_[kStroke] = std::make_unique<PDFStrokeState>(*this);
  states_[kClearPath] = std::make_unique<PDFClearPathState>(*this);
  states_[kSetARGB] = std::make_unique<PDFSetARGBState>(*this);
  states_[kPop] = std::make_unique<PDFPopState>(*this);
  states_[kPush] = std::make_unique<PDFPushState>(*this);
  states_[kPageTransform] = std::make_unique<PDFPageTransformState>(*this);
  states_[kPath] = std::make_unique<PDFPathState>(*this);
}

// A null page becomes an empty queue, so input_ can be used without a check. The class cache and
// the child index are kept, since they describe classes and queues and not this page's progress.
void PdfQueuePrepass::reset(const VectorQueuePtr& page) {
  input_ = page ? page : std::make_shared<VectorQueue>(ROP_COPY, 1.0f);
  output_.clear();
  made_.clear();
  sink_ = nullptr;
  lastColour_.reset();
  previousColour_.reset();
  records_.assign(1, AttributeRecord{});
  path_.clear();
  buildStates();
}

CTRect<double> PdfQueuePrepass::inputBounds() const { return input_->bounds(); }

void PdfQueuePrepass::emit(const VectorCommandPtr& c) {
  // The commands are only read from here on, so the output shares them
  // with the page queue.
  if (!c) return;
  if (!sink_) {
    output_.push_back(c);
    return;
  }
  // A command only this call holds was made here: kept for the page, but
  // for the brackets, which nothing points to.
  if (c.use_count() == 1 && typeid(*c) != typeid(Push) && typeid(*c) != typeid(Pop) && typeid(*c) != typeid(NoOp))
    made_.push_back(c);
  sink_(c);
}

// With a sink set nothing is gathered in output_, and the queue returned is empty.
VectorQueuePtr PdfQueuePrepass::result() const {
  auto q = std::make_shared<VectorQueue>(ROP_COPY, 1.0f);
  for (const auto& c : output_) q->insert(c, -1);
  return q;
}

// The buffer is left as it is, so the same path can be written again for a further painting
// command.
void PdfQueuePrepass::flushPath() {
  for (const auto& c : path_) emit(c);
}

// Relies on slot_, which select() set for the command now being processed. With red then blue in
// one level, the record holds red as previous and blue as current. lastColour_ and previousColour_
// run on across levels, while the slots start empty in each new one.
void PdfQueuePrepass::record(const VectorCommandPtr& c) {
  AttributeRecord& r = records_.back();
  if (slot_ == AttributeRecord::kColour) {
    previousColour_ = lastColour_;
    lastColour_ = c;
    r.slots[AttributeRecord::kPreviousColour] = r.slots[AttributeRecord::kColour];
  }
  if (slot_ >= 0) r.slots[std::size_t(slot_)] = c;
}

namespace {

// The slot of an attribute command's class in a record; -1 for others.
int attributeSlot(const VectorCommand& k) {
  if (const_cast<VectorCommand&>(k).asColorCommand()) return AttributeRecord::kColour;
  if (is<SetFontEscapement>(k)) return AttributeRecord::kFontEscapement;
  if (is<SetFontFace>(k)) return AttributeRecord::kFontFace;
  if (is<SetFontHeight>(k)) return AttributeRecord::kFontHeight;
  if (is<SetFontItalic>(k)) return AttributeRecord::kFontItalic;
  if (is<SetFontOrientation>(k)) return AttributeRecord::kFontOrientation;
  if (is<SetFontStrikeOut>(k)) return AttributeRecord::kFontStrikeOut;
  if (is<SetFontUnderline>(k)) return AttributeRecord::kFontUnderline;
  if (is<SetFontWeight>(k)) return AttributeRecord::kFontWeight;
  if (is<SetFontWidth>(k)) return AttributeRecord::kFontWidth;
  if (is<SetLineCap>(k)) return AttributeRecord::kLineCap;
  if (is<SetLineJoin>(k)) return AttributeRecord::kLineJoin;
  if (is<SetLineStyle>(k)) return AttributeRecord::kLineStyle;
  if (is<SetLineWidth>(k)) return AttributeRecord::kLineWidth;
  if (is<SetMiterLimit>(k)) return AttributeRecord::kMiterLimit;
  return -1;
}

}  // namespace

// Empty slots are dropped by emit(). The previous colour comes before the current one, so the
// current one is in force at the end.
void PdfQueuePrepass::emitTopRecord() {
  for (const auto& c : records_.back().slots) emit(c);
}

// The transform itself is not copied: place() combines the transforms of all levels, and a copy
// would count twice. The answer left by shows() is used up here, so it applies to one level only.
void PdfQueuePrepass::openLevel() {
  AttributeRecord level;
  level.placement = records_.back().placement;
  level.shown = records_.back().shown;
  level.allShown = records_.back().allShown || nextLevelAllShown_;
  nextLevelAllShown_ = false;
  records_.push_back(std::move(level));
}

void PdfQueuePrepass::place(const std::shared_ptr<const PageTransform>& t) {
  // Written as a negated comparison so that a NaN scale is refused along with zero and negative
  // ones; shows() and visits() divide by a scale.
  if (!t || !(t->scale() > 0) || !std::isfinite(t->scale())) return;
  AttributeRecord& top = records_.back();
  top.transform = t;
  // The levels around the top one fix where its coordinates lie.
  std::optional<PageTransform> around;
  // Goes from the outermost level inwards and stops before the top one, so a second change in the
  // same level replaces the first instead of adding to it.
  for (std::size_t i = 0; i + 1 < records_.size(); ++i)
    if (records_[i].transform) around = around ? records_[i].transform->within(*around) : *records_[i].transform;
  top.placement = around ? t->within(*around) : *t;
  // Worked out from the page limit each time, not from the enclosing level's shown part, which is
  // in other coordinates.
  if (limit_) top.shown = top.placement->toDrawing(*limit_);
}

bool PdfQueuePrepass::shows(VectorQueue& q) {
  nextLevelAllShown_ = false;
  const std::optional<CTRect<double>>& shown = records_.back().shown;
  // An empty queue draws nothing anywhere.
  if (shown && q.num_commands() == 0) return false;
  if (!shown || records_.back().allShown) return true;
  const CTRect<double> b = q.bounds();
  // Bounds that were never worked out (all zero) may hold anything.
  if (b.left == 0 && b.top == 0 && b.right == 0 && b.bottom == 0) return true;
  // A few pixels of the page around the shown part, for anti-aliased edges.
  const double scale = records_.back().placement ? records_.back().placement->scale() : 1.0;
  // In the level's own units: 4/96 is about 0.042 at scale 1 and about 0.021 at scale 2.
  const double margin = 4.0 / 96.0 / scale;
  if (b.top > shown->bottom + margin || b.bottom < shown->top - margin || b.left > shown->right + margin ||
      b.right < shown->left - margin)
    return false;
  // Tested without the margin. A queue from 9 to 12 against a shown part ending at 10 is let
  // through, but its children are still tested one by one.
  nextLevelAllShown_ = b.left >= shown->left && b.right <= shown->right && b.top >= shown->top && b.bottom <= shown->bottom;
  return true;
}

namespace {

// Queues of fewer commands are looked at command by command.
constexpr int kIndexedCommands = 256;
// The bands of an index, and the most of them a queue may span before it
// is visited on every page instead.
constexpr int kIndexBands = 1024;
constexpr int kIndexSpan = 32;

// Only the vertical extent has to be finite and in order, since the bands divide the page from top
// to bottom.
bool knownBounds(const CTRect<double>& b) {
  return !(b.left == 0 && b.top == 0 && b.right == 0 && b.bottom == 0) && std::isfinite(b.top) &&
         std::isfinite(b.bottom) && b.bottom >= b.top;
}

}  // namespace

// The list returned lives in the index entry and is overwritten by the next call for the same
// queue. Null means that no position may be skipped.
const std::vector<int>* PdfQueuePrepass::visits(const VectorCommandPtr& c) {
  auto* q = c ? c->asQueue() : nullptr;
  const AttributeRecord& level = records_.back();
  if (!q || q->num_commands() < kIndexedCommands || !level.shown || level.allShown || nextLevelAllShown_)
    return nullptr;
  ChildIndex& index = childIndex_[q];
  // The key is a bare address, which a later queue may get again. The weak pointer and the count
  // tell whether the entry still belongs to this queue.
  if (index.count != q->num_commands() || index.queue.lock() != c) {
    // Made once per queue: the bands of the nested queues' extents.
    index = ChildIndex{};
    index.queue = c;
    index.count = q->num_commands();
    double top = HUGE_VAL, bottom = -HUGE_VAL;
    std::vector<CTRect<double>> bounds(std::size_t(index.count));
    for (int i = 0; i < index.count; ++i) {
      VectorQueue* nested = q->command(i) ? q->command(i)->asQueue() : nullptr;
      bounds[std::size_t(i)] = nested ? nested->bounds() : CTRect<double>(0, 0, 0, 0);
      if (nested && knownBounds(bounds[std::size_t(i)])) {
        top = std::min(top, bounds[std::size_t(i)].top);
        bottom = std::max(bottom, bounds[std::size_t(i)].bottom);
      }
    }
    index.top = top;
    // Without any usable extent the band height is 0 and the bands stay empty, which makes the
    // function return null below.
    index.band = bottom > top ? (bottom - top) / kIndexBands : 0;
    index.bands.resize(index.band > 0 ? kIndexBands : 0);
    for (int i = 0; i < index.count; ++i) {
      const CTRect<double>& b = bounds[std::size_t(i)];
      const VectorQueue* nested = q->command(i) ? q->command(i)->asQueue() : nullptr;
      if (nested && nested->num_commands() == 0) continue;  // draws nothing on any page
      if (!(index.band > 0) || !knownBounds(b)) {
        index.always.push_back(i);
        continue;
      }
      // With extents from 0 to 512 a band is 0.5 high, and a queue from 10.2 to 11.1 goes into
      // bands 20 to 22. The clamp puts the lowest edge, which computes to 1024, into band 1023.
      const int first = std::clamp(int((b.top - top) / index.band), 0, kIndexBands - 1);
      const int last = std::clamp(int((b.bottom - top) / index.band), 0, kIndexBands - 1);
      if (last - first > kIndexSpan) {
        index.always.push_back(i);
        continue;
      }
      for (int k = first; k <= last; ++k) index.bands[std::size_t(k)].push_back(i);
    }
  }
  if (index.bands.empty()) return nullptr;
  const CTRect<double>& shown = *level.shown;
  const double scale = level.placement ? level.placement->scale() : 1.0;
  // One more band on each side. With top 0, bands of 0.5, scale 1 and a shown part from 10 to 20,
  // the bands read are 18 to 41.
  const double margin = 4.0 / 96.0 / scale + index.band;
  const double from = (shown.top - margin - index.top) / index.band, to = (shown.bottom + margin - index.top) / index.band;
  index.visit = index.always;
  if (to >= 0 && from < kIndexBands) {
    const int first = std::max(0, int(from)), last = std::min(kIndexBands - 1, int(to));
    for (int k = first; k <= last; ++k)
      index.visit.insert(index.visit.end(), index.bands[std::size_t(k)].begin(), index.bands[std::size_t(k)].end());
  }
  // Restores the queue's own order, which decides what is drawn over what, and drops the repeats
  // of queues listed in several bands.
  std::sort(index.visit.begin(), index.visit.end());
  index.visit.erase(std::unique(index.visit.begin(), index.visit.end()), index.visit.end());
  return &index.visit;
}

// Also sets slot_ for record(), so it has to run just before the command is processed. The class
// tests are made once per exact type and then come from the cache.
PDFQueueState& PdfQueuePrepass::select(const VectorCommand& c) {
  const std::type_info& type = typeid(c);
  ClassKind kind{kDefault, -1};
  if (const ClassKind* known = kinds_.find(type)) {
    kind = *known;
  } else {
    int key = kDefault;
    // The first match wins, so the tiled image is asked for before the plain one. A class that
    // matches nothing keeps the default state, though it may still have an attribute slot.
    if (is<LinearGradientFill>(c))
      key = kLinearGradient;
    else if (is<Text>(c))
      key = kText;
    else if (is<TiledImageFill>(c))
      key = kTiledImage;
    else if (is<ImageFill>(c))
      key = kImage;
    else if (is<Clip>(c))
      key = kClip;
    else if (is<Fill>(c))
      key = kFill;
    else if (is<RadialGradientFill>(c))
      key = kRadialGradient;
    else if (is<Stroke>(c))
      key = kStroke;
    else if (is<ClearPath>(c))
      key = kClearPath;
    else if (is<SetARGB>(c))
      key = kSetARGB;
    else if (is<Pop>(c))
      key = kPop;
    else if (is<Push>(c))
      key = kPush;
    else if (is<PageTransform>(c))
      key = kPageTransform;
    else if (is<MoveTo>(c) || is<LineTo>(c) || is<CurveTo>(c) || is<ClosePath>(c))
      key = kPath;
    kind = ClassKind{key, attributeSlot(c)};
    kinds_.add(type, kind);
  }
  slot_ = kind.slot;
  return *states_[std::size_t(kind.state)];
}

// Expects the single fresh record left by reset(), which becomes the page's outermost level. The
// whole output stands between one Push and one Pop, so the limit's clip ends with the page.
void PdfQueuePrepass::run() {
  records_.front().shown = limit_;
  VectorQueuePDFIterator it(
      input_.get(), 0, [this](VectorQueue& q) { return shows(q); },
      [this](const VectorCommandPtr& q) { return visits(q); });
  const VectorQueuePDFIterator end(input_.get(), input_->num_commands());
  emit(PushCommand());
  if (limit_) {
    // The page's own clip: nothing drawn on it leaves the limit.
    const CTRect<double>& r = *limit_;
    emit(std::make_shared<MoveTo>(r.left, r.top));
    emit(std::make_shared<LineTo>(r.right, r.top));
    emit(std::make_shared<LineTo>(r.right, r.bottom));
    emit(std::make_shared<LineTo>(r.left, r.bottom));
    emit(std::make_shared<ClosePath>());
    emit(std::make_shared<Clip>());
  }
  while (it != end) {
    VectorCommandPtr c = *it;
    if (c) select(*c).process(c);
    ++it;
  }
  emit(PopCommand());
}

}  // namespace Folarium
