#pragma once
// A picture the user places on a chart: its rectangle in inches and its
// visibility. It keeps the picture's proportions while it is resized
// unless the picture is tiled or centred. The picture itself, its outline,
// shadow and drawing come with the drawing primitives.
#include "kvnlib/base/BINDING_OBJ.h"
#include "kvnlib/model/CChartObject.h"

class CGImage : public CChartObject, public BINDING_OBJ {
 public:
  CGImage() : CChartObject(KvnTypes::KVN_IMAGE) {}
  CGImage(const CGImage& other) : CChartObject(KvnTypes::KVN_IMAGE), BINDING_OBJ(other) { *this = other; }
  CGImage& operator=(const CGImage& other);
  ~CGImage() override = default;

  const char* whoAmI() const override { return "CGImage"; }

  // Whether resizing keeps the proportions, and the picture's width and
  // height (any unit) that give them.
  void SetKeepAspect(bool keep) { m_bKeepAspect = keep; }
  void SetPictureSize(double width, double height);

  CTRect<double> bounds() const override { return CTRect<double>(left, top, right, bottom); }
  void Clear() override;
  bool isVisible() const override { return IsVisible(); }
  void SetVisible(bool show) override { Show(show); }
  int CanOffset() override { return 15; }
  int CanSize() override { return 15; }
  bool MaintainAspect() override { return m_bKeepAspect; }
  // The width to height and height to width ratios of the picture.
  double AspectX() override { return m_aspectX; }
  double AspectY() override { return m_aspectY; }

 private:
  bool m_bKeepAspect = true;
  double m_aspectX = 1.0;
  double m_aspectY = 1.0;
};
