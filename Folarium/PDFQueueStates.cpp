/*
 * Rewrites page commands so that each painting command comes out right after the path it uses.
 * Path commands collect in the owner's buffer until a painting state flushes them or a clear or
 * pop discards them. Attributes are recorded as well as emitted, because PDFClipState must set
 * them again when it reopens a level.
 */
#include "Folarium/PDFQueueStates.h"

#include <cmath>

#include "Folarium/WriterCommands.h"
#include "Penrune/ImageFill.h"
#include "Penrune/PaintCommands.h"
#include "Penrune/PathCommands.h"

namespace Folarium {

using namespace Penrune;

int PDFDefaultState::process(const VectorCommandPtr& c) {
  owner_.record(c);
  owner_.emit(c);
  return 0;
}

int PDFPathState::process(const VectorCommandPtr& c) {
  owner_.pathBuffer().push_back(c);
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
  owner_.emit(NoOpCommand());
  owner_.emit(c);
  return 0;
}

int PDFImageFillState::process(const VectorCommandPtr& c) {
  owner_.emit(PushCommand());
  owner_.flushPath();
  // Emitted directly, so PDFClipState does not store it; the closing pop ends its effect.
  owner_.emit(std::make_shared<Clip>());
  owner_.emit(c);
  owner_.emit(PopCommand());
  return 0;
}

int PDFTiledImageFillState::process(const VectorCommandPtr& c) {
  const auto* tiled = dynamic_cast<const TiledImageFill*>(c.get());
  owner_.emit(PushCommand());
  owner_.flushPath();
  owner_.emit(NoOpCommand());
  owner_.emit(c);
  if (tiled && (tiled->isTiledHorizontally() || tiled->isTiledVertically())) {
    // The Fill needs a path of its own, so the path is flushed again after the tiled command.
    owner_.flushPath();
    owner_.emit(std::make_shared<Fill>());
  }
  owner_.emit(PopCommand());
  return 0;
}

int PDFLinearGradientFillState::process(const VectorCommandPtr& c) {
  owner_.emit(PushCommand());
  owner_.flushPath();
  owner_.emit(NoOpCommand());
  owner_.emit(c);
  owner_.flushPath();
  owner_.emit(std::make_shared<Fill>());
  owner_.emit(PopCommand());
  return 0;
}

int PDFPushState::process(const VectorCommandPtr&) {
  owner_.emit(PushCommand());
  // The second push is the level PDFClipState can close and reopen; PDFPopState closes both.
  owner_.emit(PushCommand());
  owner_.openLevel();
  owner_.clipState().pushLevel();
  return 0;
}

int PDFPageTransformState::process(const VectorCommandPtr& c) {
  owner_.place(std::dynamic_pointer_cast<const PageTransform>(c));
  owner_.emit(c);
  return 0;
}

int PDFPopState::process(const VectorCommandPtr&) {
  owner_.pathBuffer().clear();
  // The page's own record stays, since reopening a level reads the last one.
  if (owner_.records().size() > 1) owner_.records().pop_back();
  owner_.emit(PopCommand());
  owner_.emit(PopCommand());
  owner_.clipState().popLevel();
  return 0;
}

}  // namespace Folarium
