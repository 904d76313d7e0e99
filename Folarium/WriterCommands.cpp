#include "Folarium/WriterCommands.h"

namespace Folarium {

Penrune::VectorCommandPtr AlphaMask::copy() const {
  if (!image()) return std::make_shared<AlphaMask>(kvn::gdi::Bitmap(1, 1, kvn::gdi::PixelFormat::RGB32), rect(), m_size);
  return std::make_shared<AlphaMask>(*image(), rect(), m_size);
}

}  // namespace Folarium
