#pragma once
// The legend of a chart: its rectangle in inches and its visibility. Its
// items, swatches and drawing come with the chart objects' drawing.
#include "kvnlib/base/BINDING_OBJ.h"
#include "kvnlib/model/CChartObject.h"

class CGLegend : public CChartObject, public BINDING_OBJ {
 public:
  CGLegend() : CChartObject(KvnTypes::KVN_LEGEND) {}
  CGLegend(const CGLegend& other) : CChartObject(KvnTypes::KVN_LEGEND), BINDING_OBJ(other) { *this = other; }
  CGLegend& operator=(const CGLegend& other) {
    if (&other == this) return *this;
    CChartObject::operator=(other);
    BINDING_OBJ::operator=(other);
    return *this;
  }
  ~CGLegend() override = default;

  const char* whoAmI() const override { return "CGLegend"; }

  CTRect<double> bounds() const override { return CTRect<double>(left, top, right, bottom); }
  void Clear() override {
    SetRectEmpty();
    init();
  }
  bool isVisible() const override { return IsVisible(); }
  void SetVisible(bool show) override { Show(show); }
  int CanOffset() override { return 15; }
  int CanSize() override { return 15; }
  bool MaintainAspect() override { return false; }
};
