/*
 * Hands out shared bracket commands, each built on first use, and holds the copying of a mask and
 * the listing of a placement's parameters.
 */
#include "Folarium/WriterCommands.h"


namespace Folarium {

const Penrune::VectorCommandPtr& PushCommand() {
  static const Penrune::VectorCommandPtr push = std::make_shared<Push>();
  return push;
}

const Penrune::VectorCommandPtr& PopCommand() {
  static const Penrune::VectorCommandPtr pop = std::make_shared<Pop>();
  return pop;
}

const Penrune::VectorCommandPtr& NoOpCommand() {
  static const Penrune::VectorCommandPtr noOp = std::make_shared<NoOp>();
  return noOp;
}

Penrune::VectorCommandPtr AlphaMask::copy() const {
  // The constructor takes a bitmap by reference, so a mask without a picture is copied with a 1 ×
  // 1 bitmap in its place.
  if (!image()) return std::make_shared<AlphaMask>(kvn::gdi::Bitmap(1, 1, kvn::gdi::PixelFormat::RGB32), rect(), m_size);
  return std::make_shared<AlphaMask>(*image(), rect(), m_size);
}

void PageTransform::paramsAsStr(Penrune::ParamList& out) const {
  Penrune::writeNumberParams(out, {{"scale", scale_}, {"dx", dx_}, {"dy", dy_}});
}

}  // namespace Folarium
