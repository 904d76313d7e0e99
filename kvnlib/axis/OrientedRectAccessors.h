/*
 * Maps an along/across pair onto x and y by a single flag. The builders and the readers use the
 * same mapping, so a rectangle made by rect gives its four arguments back through start, nearEdge,
 * end and farEdge.
 */
#pragma once
// Reads and moves rectangle and point coordinates along the time direction
// or across it, so that one piece of layout code serves a horizontal axis
// (time runs along x) and a vertical one (time runs along y).
#include "kvnlib/foundation/CTRect.h"

class CChartObject;

struct OrientedRectAccessors {
  explicit OrientedRectAccessors(bool vertical) : vertical(vertical) {}
  bool vertical;

  double start(const CTRect<double>& r) const { return vertical ? r.top : r.left; }
  double end(const CTRect<double>& r) const { return vertical ? r.bottom : r.right; }
  // Signed: negative when the end lies before the start.
  double extent(const CTRect<double>& r) const { return end(r) - start(r); }
  double nearEdge(const CTRect<double>& r) const { return vertical ? r.left : r.top; }
  double farEdge(const CTRect<double>& r) const { return vertical ? r.right : r.bottom; }
  double extentAcross(const CTRect<double>& r) const { return farEdge(r) - nearEdge(r); }
  double centreAcross(const CTRect<double>& r) const { return nearEdge(r) + extentAcross(r) / 2; }
  // Both edges shift by the same amount, so the extent across stays as it was.
  void moveAcross(CTRect<double>& r, double d) const {
    if (vertical) r.left += d, r.right += d;
    else r.top += d, r.bottom += d;
  }
  void moveAlong(CTRect<double>& r, double d) const {
    if (vertical) r.top += d, r.bottom += d;
    else r.left += d, r.right += d;
  }
  // The conditional yields the coordinate itself, not a copy, so the addition changes the caller's
  // point.
  void moveAcross(CTPoint<double>& p, double d) const { (vertical ? p.x : p.y) += d; }
  void moveAlong(CTPoint<double>& p, double d) const { (vertical ? p.y : p.x) += d; }
  void setAlong(CTPoint<double>& p, double v) const { (vertical ? p.y : p.x) = v; }
  void setAcross(CTPoint<double>& p, double v) const { (vertical ? p.x : p.y) = v; }
  double along(const CTPoint<double>& p) const { return vertical ? p.y : p.x; }
  double across(const CTPoint<double>& p) const { return vertical ? p.x : p.y; }
  CTPoint<double> point(double a, double c) const {
    CTPoint<double> p;
    setAlong(p, a);
    setAcross(p, c);
    return p;
  }
  // On a vertical axis rect(2, 0, 5, 1) becomes left 0, top 2, right 1, bottom 5; on a horizontal
  // one the arguments pass through in order.
  CTRect<double> rect(double alongStart, double acrossNear, double alongEnd, double acrossFar) const {
    return vertical ? CTRect<double>(acrossNear, alongStart, acrossFar, alongEnd)
                    : CTRect<double>(alongStart, acrossNear, alongEnd, acrossFar);
  }
};
