#pragma once
// The timescale axis of a chart as a chart object: its rectangle in inches
// and its visibility, whether it runs vertically, and whether the user may
// move it. Dates, units, tics, labels, breaks and drawing come with the
// axis model.
#include "kvnlib/base/BINDING_OBJ.h"
#include "kvnlib/model/CChartObject.h"

class CDeviceAxis : public CChartObject, public BINDING_OBJ {
 public:
  CDeviceAxis() : CChartObject(KvnTypes::KVN_DEVICE_AXIS) {}
  CDeviceAxis(const CDeviceAxis& other) : CChartObject(KvnTypes::KVN_DEVICE_AXIS), BINDING_OBJ(other) {
    *this = other;
  }
  CDeviceAxis& operator=(const CDeviceAxis& other) {
    if (&other == this) return *this;
    CChartObject::operator=(other);
    BINDING_OBJ::operator=(other);
    m_bVertical = other.m_bVertical;
    m_bCanMove = other.m_bCanMove;
    return *this;
  }
  ~CDeviceAxis() override = default;

  const char* whoAmI() const override { return "CDeviceAxis"; }

  bool IsVertical() const { return m_bVertical; }
  void SetVertical(bool vertical) { m_bVertical = vertical; }
  void set_can_move_axis(bool can) { m_bCanMove = can; }

  CTRect<double> bounds() const override { return CTRect<double>(left, top, right, bottom); }
  void Clear() override {
    SetRectEmpty();
    init();
  }
  bool isVisible() const override { return IsVisible(); }
  void SetVisible(bool show) override { Show(show); }
  // Up and down while the axis may be moved; the far edge sizes it.
  int CanOffset() override { return m_bCanMove ? 3 : 0; }
  int CanSize() override { return m_bVertical ? 2 : 8; }
  bool MaintainAspect() override { return false; }

 private:
  bool m_bVertical = false;
  bool m_bCanMove = false;
};
