/*
 * Walks a list or queue of drawing commands and hands each one to the handler registered for its
 * class. Translation first resets the shared working state; then selectState finds the handler for
 * each command and handle does the work. Handlers reach the document and the state through the
 * translator, whose coordinate helpers turn inches with y down into points with y up. Font faces
 * are cached by file and index until the document is written or dropped. A positive page height is
 * needed before a y coordinate can be converted.
 */
#include "Folarium/PdfTranslator.h"

#include <fontconfig/fontconfig.h>

#include <stdexcept>

#include "Folarium/TranslatorStates.h"
#include "Folarium/WriterCommands.h"
#include "Penrune/ColorCommands.h"
#include "Penrune/ConvertPix.h"
#include "Penrune/FontCommands.h"
#include "Penrune/GradientFills.h"
#include "Penrune/ImageFill.h"
#include "Penrune/PaintCommands.h"
#include "Penrune/PathCommands.h"
#include "Penrune/PenCommands.h"
#include "Penrune/TextCommand.h"

namespace Folarium {

using namespace Penrune;

// Returns the page state to its start. The command pointers are only borrowed, so they are dropped
// here lest a handler follow one from an earlier page. placements restarts with one entry instead
// of none, because the coordinate helpers read placements.back() without testing for an empty
// list. colourStacks may start empty, since pushColour opens a level when it finds none.
void TranslationState::reset() {
  pathPoints.clear();
  pathOpen = figureOpen = false;
  pathEnded = loneMove = needMove = false;
  depth = 0;
  current = CTPoint<double>(0, 0);
  lastMove = nullptr;
  lineWidth = nullptr;
  pendingMask = nullptr;
  fillWithoutPattern = false;
  font = LOGFONTA{};
  // Has to follow the clearing of the whole structure, which would wipe it.
  font.lfQuality = 4;
  heightPixels = 0;
  colourStacks.clear();
  alpha.assign(1, 1.0f);
  placements.assign(1, Placement{});
}

// The document is looked up afresh on each call because write() and reset() replace it; a handler
// that kept the reference would be left with a destroyed object.
PdfDocument& TranslatorState::doc() { return translator_.document(); }
TranslationState& TranslatorState::state() { return translator_.state(); }

PdfTranslator::PdfTranslator() : document_(std::make_unique<PdfDocument>()) {
  state_.reset();
  registerStates();
}

PdfTranslator::~PdfTranslator() = default;

// Handlers are stored at the index of their kind, so selectState gets from a kind to its handler
// without a search. A new kind needs an entry here as well as in selectState, or current_ would
// become null.
void PdfTranslator::registerStates() {
  // The size relies on kPageTransformKind being the highest kind; a larger one would index past
  // the end.
  states_.resize(kPageTransformKind + 1);
  states_[kClipKind] = std::make_unique<TranslateClipState>(*this);
  states_[kClosePathKind] = std::make_unique<TranslateClosePathState>(*this);
  states_[kCurveToKind] = std::make_unique<TranslateCurveToState>(*this);
  states_[kFillKind] = std::make_unique<TranslateFillState>(*this);
  states_[kImageFillKind] = std::make_unique<TranslateImageFillState>(*this);
  states_[kLinearGradientFillKind] = std::make_unique<TranslateLinearGradientFillState>(*this);
  states_[kLineToKind] = std::make_unique<TranslateLineToState>(*this);
  states_[kMoveToKind] = std::make_unique<TranslateMoveToState>(*this);
  states_[kSetARGBKind] = std::make_unique<TranslateSetARGBState>(*this);
  states_[kSetCMYKKind] = std::make_unique<TranslateSetCMYKState>(*this);
  states_[kSetFontEscapementKind] = std::make_unique<TranslateSetFontEscapementState>(*this);
  states_[kSetFontFaceKind] = std::make_unique<TranslateSetFontFaceState>(*this);
  states_[kSetFontHeightKind] = std::make_unique<TranslateSetFontHeightState>(*this);
  states_[kSetFontItalicKind] = std::make_unique<TranslateSetFontItalicState>(*this);
  states_[kSetFontOrientationKind] = std::make_unique<TranslateSetFontOrientationState>(*this);
  states_[kSetFontStrikeOutKind] = std::make_unique<TranslateSetFontStrikeOutState>(*this);
  states_[kSetFontUnderlineKind] = std::make_unique<TranslateSetFontUnderlineState>(*this);
  states_[kSetFontWeightKind] = std::make_unique<TranslateSetFontWeightState>(*this);
  states_[kSetFontWidthKind] = std::make_unique<TranslateSetFontWidthState>(*this);
  states_[kSetLineCapKind] = std::make_unique<TranslateSetLineCapState>(*this);
  states_[kSetLineJoinKind] = std::make_unique<TranslateSetLineJoinState>(*this);
  states_[kSetLineStyleKind] = std::make_unique<TranslateSetLineStyleState>(*this);
  states_[kSetLineWidthKind] = std::make_unique<TranslateSetLineWidthState>(*this);
  states_[kSetMiterLimitKind] = std::make_unique<TranslateSetMiterLimitState>(*this);
  states_[kSetRGBKind] = std::make_unique<TranslateSetRGBState>(*this);
  states_[kStrokeKind] = std::make_unique<TranslateStrokeState>(*this);
  states_[kTextKind] = std::make_unique<TranslateTextState>(*this);
  states_[kTiledImageFillKind] = std::make_unique<TranslateTiledImageFillState>(*this);
  states_[kPushKind] = std::make_unique<TranslatePushState>(*this);
  states_[kPopKind] = std::make_unique<TranslatePopState>(*this);
  states_[kNoOpKind] = std::make_unique<TranslateNoOpState>(*this);
  states_[kAlphaMaskKind] = std::make_unique<TranslateAlphaMaskState>(*this);
  states_[kIgnoredKind] = std::make_unique<TranslateIgnoredState>(*this);
  states_[kPageTransformKind] = std::make_unique<TranslatePageTransformState>(*this);
}

// The queue is borrowed and has to stay alive until the translation is done. Setting it drops a
// command list set earlier, and setCommands does the reverse, so at most one source is in force.
void PdfTranslator::setQueue(VectorQueue* queue) {
  if (!queue) throw std::invalid_argument("queue cannot be NULL!");
  queue_ = queue;
  commands_ = nullptr;
}

void PdfTranslator::setCommands(const std::vector<VectorCommandPtr>* commands) {
  if (!commands) throw std::invalid_argument("queue cannot be NULL!");
  commands_ = commands;
  queue_ = nullptr;
}

// Takes inches and stores points. pdfY and pageY measure from the height set here and throw while
// it is zero or less.
void PdfTranslator::setPageSize(double width, double height) {
  document_->setWidth(float(ConvertPix::InchToPoint(width)));
  document_->setHeight(float(ConvertPix::InchToPoint(height)));
}

void PdfTranslator::setMargins(double left, double top, double right, double bottom) {
  document_->setMargins(float(ConvertPix::InchToPoint(left)), float(ConvertPix::InchToPoint(top)),
                        float(ConvertPix::InchToPoint(right)), float(ConvertPix::InchToPoint(bottom)));
}

// The content's matrix multiplies the written number by the scale, so the offset is divided by the
// scale beforehand. With scale 0.5, dx 1 and x 2 the result stands for 4 inches, which the matrix
// brings to 2 inches, the same place pageX gives directly as 0.5 × 2 + 1.
float PdfTranslator::pdfX(double x) const {
  const TranslationState::Placement& p = state_.placements.back();
  return float(ConvertPix::InchToPoint(x + p.dx / p.scale));
}

// The page height is already in points, so only y is converted before the subtraction that flips
// the axis. On a page 792 points high, y = 1 inch without an offset gives 792 - 72 = 720.
float PdfTranslator::pdfY(double y) const {
  const float h = document_->pageHeight();
  if (h <= 0) throw std::invalid_argument("page_height cannot be <= 0.0");
  const TranslationState::Placement& p = state_.placements.back();
  return float(h - ConvertPix::InchToPoint(y + p.dy / p.scale));
}

float PdfTranslator::pageX(double x) const {
  const TranslationState::Placement& p = state_.placements.back();
  return float(ConvertPix::InchToPoint(p.scale * x + p.dx));
}

float PdfTranslator::pageY(double y) const {
  const float h = document_->pageHeight();
  if (h <= 0) throw std::invalid_argument("page_height cannot be <= 0.0");
  const TranslationState::Placement& p = state_.placements.back();
  return float(h - ConvertPix::InchToPoint(p.scale * y + p.dy));
}

namespace {

// Also true for classes derived from T, so in the chain of tests in selectState a derived class
// has to come before its base, or it would get the base's handler.
template <class T>
bool is(const VectorCommand* c) {
  return dynamic_cast<const T*>(c) != nullptr;
}

}  // namespace

// Leaves current_ at the handler that the caller then runs. The command must not be null, as
// typeid on a dereferenced null pointer throws; translate() skips null entries for that reason.
void PdfTranslator::selectState(VectorCommand* c) {
  // The kind depends on the class alone: found once per class.
  const std::type_info& type = typeid(*c);
  if (const int* known = kinds_.find(type)) {
    current_ = states_[std::size_t(*known)].get();
    return;
  }
  int kind = -1;
  if (is<Clip>(c)) kind = kClipKind;
  else if (is<ClosePath>(c)) kind = kClosePathKind;
  else if (is<CurveTo>(c)) kind = kCurveToKind;
  else if (is<Fill>(c)) kind = kFillKind;
  else if (is<TiledImageFill>(c)) kind = kTiledImageFillKind;
  else if (is<AlphaMask>(c)) kind = kAlphaMaskKind;
  else if (is<ImageFill>(c)) kind = kImageFillKind;
  else if (is<LinearGradientFill>(c)) kind = kLinearGradientFillKind;
  else if (is<LineTo>(c)) kind = kLineToKind;
  else if (is<MoveTo>(c)) kind = kMoveToKind;
  else if (is<SetFontEscapement>(c)) kind = kSetFontEscapementKind;
  else if (is<SetARGB>(c)) kind = kSetARGBKind;
  else if (is<SetCMYK>(c)) kind = kSetCMYKKind;
  else if (is<SetFontFace>(c)) kind = kSetFontFaceKind;
  else if (is<SetFontHeight>(c)) kind = kSetFontHeightKind;
  else if (is<SetFontItalic>(c)) kind = kSetFontItalicKind;
  else if (is<SetFontOrientation>(c)) kind = kSetFontOrientationKind;
  else if (is<SetFontStrikeOut>(c)) kind = kSetFontStrikeOutKind;
  else if (is<SetFontUnderline>(c)) kind = kSetFontUnderlineKind;
  else if (is<SetFontWeight>(c)) kind = kSetFontWeightKind;
  else if (is<SetFontWidth>(c)) kind = kSetFontWidthKind;
  else if (is<SetLineCap>(c)) kind = kSetLineCapKind;
  else if (is<SetLineJoin>(c)) kind = kSetLineJoinKind;
  else if (is<SetLineStyle>(c)) kind = kSetLineStyleKind;
  else if (is<SetLineWidth>(c)) kind = kSetLineWidthKind;
  else if (is<SetMiterLimit>(c)) kind = kSetMiterLimitKind;
  else if (is<SetRGB>(c)) kind = kSetRGBKind;
  else if (is<Stroke>(c)) kind = kStrokeKind;
  else if (is<Text>(c)) kind = kTextKind;
  else if (is<Push>(c)) kind = kPushKind;
  else if (is<Pop>(c)) kind = kPopKind;
  else if (is<NoOp>(c)) kind = kNoOpKind;
  else if (is<PageTransform>(c)) kind = kPageTransformKind;
  // The pitch and family only steer the choice of a face, which the face
  // name already makes here.
  else if (is<SetFontPitchAndFamily>(c)) kind = kIgnoredKind;
  // Thrown before the kind is cached or current_ changes, so a class without a kind fails again
  // each time it turns up.
  if (kind < 0) throw std::runtime_error("Unprocessable command");
  kinds_.add(type, kind);
  current_ = states_[std::size_t(kind)].get();
}

// Uses the command list if one is set, otherwise the queue; with neither it only resets the state.
// Commands run strictly in order, because the shared state carries things such as the current
// point from one to the next. An exception ends the run and leaves what was already translated in
// the document.
void PdfTranslator::translate() {
  state_.reset();
  if (commands_) {
    for (const VectorCommandPtr& c : *commands_) {
      if (!c) continue;
      selectState(c.get());
      current_->handle(c.get());
    }
    return;
  }
  if (!queue_) return;
  VectorQueueFlatIterator it(queue_, 0);
  const VectorQueueFlatIterator end(queue_, queue_->num_commands());
  for (; it != end; ++it) {
    VectorCommandPtr c = *it;
    if (!c) continue;
    selectState(c.get());
    current_->handle(c.get());
  }
}

// The written document gives way to an empty one, so page size, margins and grid have to be set
// again for the next. The command source stays set, unlike in reset(). If writing throws, the
// document and the faces are kept.
void PdfTranslator::write(std::ostream& out) {
  document_->write(out);
  document_ = std::make_unique<PdfDocument>();
  faces_.clear();
}

// Discards the document unwritten and forgets the source, but keeps the handlers, the cached kinds
// and the plain text face. The page state stays as it is until translate() or beginPage() clears
// it.
void PdfTranslator::reset() {
  document_ = std::make_unique<PdfDocument>();
  queue_ = nullptr;
  commands_ = nullptr;
  faces_.clear();
}

// The index is part of the key because one font file can hold several faces. Load runs only on a
// miss, and its result is stored as it comes, so a null would be handed out again without another
// attempt.
std::shared_ptr<const EmbeddedFace> PdfTranslator::face(const std::string& path, int index) {
  const auto key = std::make_pair(path, index);
  auto it = faces_.find(key);
  if (it == faces_.end()) it = faces_.emplace(key, EmbeddedFace::Load(path, index)).first;
  return it->second;
}

std::shared_ptr<const EmbeddedFace> PdfTranslator::plainTextFace() {
  if (plainTextFaceSought_) return plainTextFace_;
  // Set before the search, so that a failed search is not repeated either.
  plainTextFaceSought_ = true;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:fontformat=TrueType"));
  if (!pattern) return nullptr;
  // FcFontMatch expects the configured substitutions and the defaults to have been applied to the
  // pattern first.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
    FcChar8* file = nullptr;
    int index = 0;
    // The string belongs to match, so it has to be used before match is destroyed below.
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
      FcPatternGetInteger(match, FC_INDEX, 0, &index);
      auto candidate = face(reinterpret_cast<const char*>(file), index);
      // The format in the pattern is a preference and not a filter, so the match may still have
      // CFF outlines; such a face is refused and the result stays null.
      if (candidate && !candidate->outlinesInCff) plainTextFace_ = candidate;
    }
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return plainTextFace_;
}

}  // namespace Folarium
