#include "kvnlib/primitives/CGImage.h"

CGImage& CGImage::operator=(const CGImage& other) {
  if (&other == this) return *this;
  CChartObject::operator=(other);
  BINDING_OBJ::operator=(other);
  m_bKeepAspect = other.m_bKeepAspect;
  m_aspectX = other.m_aspectX;
  m_aspectY = other.m_aspectY;
  return *this;
}

void CGImage::SetPictureSize(double width, double height) {
  if (width <= 0 || height <= 0) {
    m_aspectX = m_aspectY = 1.0;
    return;
  }
  m_aspectX = width / height;
  m_aspectY = height / width;
}

void CGImage::Clear() {
  SetRectEmpty();
  init();
  m_bKeepAspect = true;
  m_aspectX = m_aspectY = 1.0;
}
