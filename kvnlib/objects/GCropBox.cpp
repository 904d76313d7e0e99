/*
 * Holds a rectangle and turns it into path commands followed by a clip. asVector wraps them in a
 * new queue, while AppendTo puts them into an existing one, where they affect what is drawn
 * afterwards.
 */
#include "kvnlib/objects/GCropBox.h"

#include "Penrune/PaintCommands.h"
#include "Penrune/PathCommands.h"
#include "Penrune/VectorQueue.h"

GCropBox::GCropBox() : CChartObject(KvnTypes::KVN_CROP_BOX) {}

GCropBox::GCropBox(double left, double top, double right, double bottom) : GCropBox() {
  m_rect = CTRect<double>(left, top, right, bottom);
}

GCropBox::GCropBox(const CTPoint<double>& topLeft, const CTPoint<double>& bottomRight)
    : GCropBox(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y) {}

GCropBox::GCropBox(const CTRect<double>& r) : GCropBox(r.left, r.top, r.right, r.bottom) {}

// Delegating to the rectangle constructor gives the copy a freshly constructed base, so only the
// rectangle is taken over.
GCropBox::GCropBox(const GCropBox& other) : GCropBox(other.m_rect) {}

GCropBox& GCropBox::operator=(const GCropBox& other) {
  m_rect = other.m_rect;
  return *this;
}

void GCropBox::AppendTo(Penrune::VectorQueue& q) const {
  const CTRect<double>& r = m_rect;
  q.insert(std::make_shared<Penrune::MoveTo>(r.left, r.top), -1);
  q.insert(std::make_shared<Penrune::LineTo>(r.right, r.top), -1);
  q.insert(std::make_shared<Penrune::LineTo>(r.right, r.bottom), -1);
  q.insert(std::make_shared<Penrune::LineTo>(r.left, r.bottom), -1);
  // Returning to the first corner closes the outline. Clip has to come last, since it acts on the
  // path built before it.
  q.insert(std::make_shared<Penrune::LineTo>(r.left, r.top), -1);
  q.insert(std::make_shared<Penrune::Clip>(), -1);
}

std::shared_ptr<Penrune::VectorQueue> GCropBox::asVector() {
  auto q = std::make_shared<Penrune::VectorQueue>(Penrune::ROP_COPY, 1.0f);
  AppendTo(*q);
  return q;
}

void GCropBox::Offset(const double& dx, const double& dy) {
  // Both edges of each axis move together, so the size is unchanged.
  m_rect.left += dx, m_rect.right += dx;
  m_rect.top += dy, m_rect.bottom += dy;
}

void GCropBox::SetSize(const double& w, const double& h, bool) {
  // The top left corner stays fixed: with left at 2, a width of 3 puts right at 5, whatever it was
  // before.
  m_rect.right = m_rect.left + w;
  m_rect.bottom = m_rect.top + h;
}
