#include "Folarium/PdfQueuePrepass.h"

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
};

template <class T>
bool is(const VectorCommand& c) {
  return dynamic_cast<const T*>(&c) != nullptr;
}

}  // namespace

PdfQueuePrepass::PdfQueuePrepass()
    : output_(std::make_shared<VectorQueue>(ROP_COPY, 1.0f)), input_(std::make_shared<VectorQueue>(ROP_COPY, 1.0f)) {
  records_.resize(1);
  buildStates();
}

PdfQueuePrepass::~PdfQueuePrepass() = default;

void PdfQueuePrepass::buildStates() {
  states_.clear();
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
}

void PdfQueuePrepass::reset(const VectorQueuePtr& page) {
  input_ = page ? page : std::make_shared<VectorQueue>(ROP_COPY, 1.0f);
  output_ = std::make_shared<VectorQueue>(ROP_COPY, 1.0f);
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
  if (c) output_->insert(c, -1);
}

void PdfQueuePrepass::flushPath() {
  for (const auto& c : path_) emit(c);
}

void PdfQueuePrepass::record(const VectorCommandPtr& c) {
  AttributeRecord& r = records_.back();
  const VectorCommand& k = *c;
  int slot = -1;
  if (c->asColorCommand()) {
    previousColour_ = lastColour_;
    lastColour_ = c;
    r.slots[AttributeRecord::kPreviousColour] = r.slots[AttributeRecord::kColour];
    slot = AttributeRecord::kColour;
  } else if (is<SetFontEscapement>(k)) {
    slot = AttributeRecord::kFontEscapement;
  } else if (is<SetFontFace>(k)) {
    slot = AttributeRecord::kFontFace;
  } else if (is<SetFontHeight>(k)) {
    slot = AttributeRecord::kFontHeight;
  } else if (is<SetFontItalic>(k)) {
    slot = AttributeRecord::kFontItalic;
  } else if (is<SetFontOrientation>(k)) {
    slot = AttributeRecord::kFontOrientation;
  } else if (is<SetFontStrikeOut>(k)) {
    slot = AttributeRecord::kFontStrikeOut;
  } else if (is<SetFontUnderline>(k)) {
    slot = AttributeRecord::kFontUnderline;
  } else if (is<SetFontWeight>(k)) {
    slot = AttributeRecord::kFontWeight;
  } else if (is<SetFontWidth>(k)) {
    slot = AttributeRecord::kFontWidth;
  } else if (is<SetLineCap>(k)) {
    slot = AttributeRecord::kLineCap;
  } else if (is<SetLineJoin>(k)) {
    slot = AttributeRecord::kLineJoin;
  } else if (is<SetLineStyle>(k)) {
    slot = AttributeRecord::kLineStyle;
  } else if (is<SetLineWidth>(k)) {
    slot = AttributeRecord::kLineWidth;
  } else if (is<SetMiterLimit>(k)) {
    slot = AttributeRecord::kMiterLimit;
  }
  if (slot >= 0) r.slots[std::size_t(slot)] = c;
}

void PdfQueuePrepass::emitTopRecord() {
  for (const auto& c : records_.back().slots) emit(c);
}

PDFQueueState& PdfQueuePrepass::select(const VectorCommand& c) {
  const std::type_index type(typeid(c));
  const auto known = keys_.find(type);
  if (known != keys_.end()) return *states_.at(known->second);
  int key = kDefault;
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
  keys_.emplace(type, key);
  return *states_.at(key);
}

void PdfQueuePrepass::run() {
  VectorQueuePDFIterator it(input_.get(), 0);
  const VectorQueuePDFIterator end(input_.get(), input_->num_commands());
  emit(std::make_shared<Push>());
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
  emit(std::make_shared<Pop>());
}

}  // namespace Folarium
