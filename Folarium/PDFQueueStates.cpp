#include "Folarium/PDFQueueStates.h"

#include <cmath>

#include "Folarium/WriterCommands.h"
#include "Penrune/ImageFill.h"
#include "Penrune/PaintCommands.h"
#include "Penrune/PathCommands.h"

namespace Folarium {

using namespace Penrune;

namespace {

bool isPathCommand(const VectorCommand& c) {
  return dynamic_cast<const MoveTo*>(&c) || dynamic_cast<const LineTo*>(&c) || dynamic_cast<const CurveTo*>(&c) ||
         dynamic_cast<const ClosePath*>(&c);
}

}  // namespace

int PDFDefaultState::process(const VectorCommandPtr& c) {
  if (isPathCommand(*c)) {
    owner_.pathBuffer().push_back(c);
    return 0;
  }
  owner_.record(c);
  owner_.emit(c);
  return 0;
}

int PDFSetARGBState::process(const VectorCommandPtr& c) {
  owner_.record(c);
  owner_.emit(c);
  return 0;
}

int PDFFillState::process(const VectorCommandPtr& c) {
  owner_.flushPath();
  owner_.emit(c);
  return 0;
}

int PDFClearPathState::process(const VectorCommandPtr&) {
  owner_.pathBuffer().clear();
  return 0;
}

int PDFTextState::process(const VectorCommandPtr& c) {
  owner_.flushPath();
  owner_.emit(std::make_shared<NoOp>());
  owner_.emit(c);
  return 0;
}

int PDFImageFillState::process(const VectorCommandPtr& c) {
  owner_.emit(std::make_shared<Push>());
  owner_.flushPath();
  owner_.emit(std::make_shared<Clip>());
  owner_.emit(c);
  owner_.emit(std::make_shared<Pop>());
  return 0;
}

int PDFTiledImageFillState::process(const VectorCommandPtr& c) {
  const auto* tiled = dynamic_cast<const TiledImageFill*>(c.get());
  owner_.emit(std::make_shared<Push>());
  owner_.flushPath();
  owner_.emit(std::make_shared<NoOp>());
  owner_.emit(c);
  if (tiled && (tiled->isTiledHorizontally() || tiled->isTiledVertically())) {
    owner_.flushPath();
    owner_.emit(std::make_shared<Fill>());
  }
  owner_.emit(std::make_shared<Pop>());
  return 0;
}

int PDFLinearGradientFillState::process(const VectorCommandPtr& c) {
  owner_.emit(std::make_shared<Push>());
  owner_.flushPath();
  owner_.emit(std::make_shared<NoOp>());
  owner_.emit(c);
  owner_.flushPath();
  owner_.emit(std::make_shared<Fill>());
  owner_.emit(std::make_shared<Pop>());
  return 0;
}

int PDFPushState::process(const VectorCommandPtr&) {
  owner_.emit(std::make_shared<Push>());
  owner_.emit(std::make_shared<Push>());
  owner_.records().emplace_back();
  owner_.clipState().pushLevel();
  return 0;
}

int PDFPopState::process(const VectorCommandPtr&) {
  owner_.pathBuffer().clear();
  if (owner_.records().size() > 1) owner_.records().pop_back();
  owner_.emit(std::make_shared<Pop>());
  owner_.emit(std::make_shared<Pop>());
  owner_.clipState().popLevel();
  return 0;
}

}  // namespace Folarium
