#pragma once
// The base of every graphic object of a chart: a journaled object with a
// rectangle in inches, a visibility, and the directions in which the user
// may move or resize it (DIRECTION bits: 1 up, 2 down, 4 left, 8 right).
#include <cstdint>

#include "kvnlib/foundation/CTRect.h"
#include "kvnlib/base/cKVNobject.h"

class CChartObject : public cKVNobject {
 public:
  CChartObject(const CChartObject&) = default;
  ~CChartObject() override = default;

  // The object's rectangle in inches (left, top, right, bottom).
  virtual CTRect<double> bounds() const = 0;
  virtual void Clear() = 0;
  virtual bool isVisible() const = 0;
  virtual int CanOffset() = 0;
  virtual int CanSize() = 0;
  // With the aspect kept, a resize sets the height from the width times
  // AspectY when AspectY > AspectX, else the width from the height times
  // AspectX.
  virtual bool MaintainAspect() = 0;
  virtual double AspectX() { return 1.0; }
  virtual double AspectY() { return 1.0; }
  virtual void SetVisible(bool show) = 0;

 protected:
  // A fresh object id and the given class type.
  explicit CChartObject(std::uint16_t type) : cKVNobject(type, true) {}
  CChartObject& operator=(const CChartObject& other) {
    cKVNobject::operator=(other);
    return *this;
  }
};
