#pragma once
// A list of chart objects that the engine gathers for one operation
// (measuring, moving, pruning a group). It borrows the objects: clearing or
// destroying the list never destroys one.
#include <vector>

#include "kvnlib/foundation/CTRect.h"
#include "kvnlib/model/CChartObject.h"

class ChartObjectCollection : public std::vector<CChartObject*> {
 public:
  ChartObjectCollection() = default;
  // The given objects in order, up to the first null one.
  explicit ChartObjectCollection(CChartObject* a, CChartObject* b = nullptr, CChartObject* c = nullptr,
                                 CChartObject* d = nullptr);
  ChartObjectCollection(const ChartObjectCollection&) = default;
  ChartObjectCollection& operator=(const ChartObjectCollection&) = default;
  virtual ~ChartObjectCollection() = default;

  // The smallest rectangle holding the bounds of every member that has an
  // extent on at least one axis; all zero when none has.
  CTRect<double> bounds() const;
  // The member reaching lowest (greatest bottom) or highest (smallest top);
  // the first in order on ties; null when empty.
  CChartObject* lowestChartObject() const;
  CChartObject* highestChartObject() const;
  void setDirty(bool dirty);
  void offset(double dx, double dy);
  // Removes one occurrence of each object of the other list; afterwards the
  // list is in pointer order (unless the other list is empty, which changes
  // nothing). Answers how many were removed.
  int removeChartObjects(const ChartObjectCollection& other);
  // Removes the members whose top is at or below y (removeLower) or at or
  // above y (removeHigher); the rest are left in top order (ascending,
  // respectively descending). Answers how many were removed.
  int removeLowerChartObjects(double y);
  int removeHigherChartObjects(double y);
  // Adds the other list's objects that are not members yet, keeping the
  // list in pointer order. Answers how many were added.
  unsigned merge(const ChartObjectCollection& other);
};
