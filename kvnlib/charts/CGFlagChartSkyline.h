#pragma once
// CGFlagChartSkyline: how far the obstacles of a flag chart reach across,
// on either side, over every stretch along the axis. A flag that has
// stepped past many obstacles one at a time without finding a free place
// jumps beyond all of them at once: the skyline says where that is, in
// logarithmic time however deep the stacks are. The along range is cut
// into a fixed number of bins; an obstacle counts for every bin it
// touches, so the skyline never lies lower than an obstacle (it may lie a
// bin's width higher).
#include <vector>

#include "kvnlib/foundation/CTRect.h"

class CGFlagChartSkyline {
 public:
  static constexpr int kBins = 4096;
  static_assert((kBins & (kBins - 1)) == 0, "the bins fill a complete tree");

  // Bins over [from, to] along; anything beyond counts for the end bins.
  // A range that is empty or not a number keeps a single bin.
  CGFlagChartSkyline(double from, double to);

  // An obstacle from along0 to along1 reaching across from nearEdge to
  // farEdge; one that is not a number is left out.
  void Add(double along0, double along1, double nearEdge, double farEdge);
  // The least near edge and the greatest far edge of the obstacles over
  // [along0, along1]; false when there is none.
  bool Reach(double along0, double along1, double& nearEdge, double& farEdge) const;

 private:
  // The bins [first, last] of a stretch; false for one that is not a number.
  bool Bins(double along0, double along1, int& first, int& last) const;
  // A segment tree of minima with a tag per node: the least value put on
  // the node's whole range, and the least value anywhere below it. Node 1
  // is the root and node i has the children 2i and 2i + 1, so the leaves
  // are nodes n … 2n − 1 and both walks go up from them in a loop: a flag
  // chart asks once for every flag it places and adds every flag placed.
  // Each node keeps two such values side by side (the near edges and the
  // far edges negated), so one walk serves both.
  struct MinTree {
    // n: a power of two.
    explicit MinTree(int n);
    void Put(int first, int last, double v0, double v1);
    void Least(int first, int last, double& v0, double& v1) const;

   private:
    struct Node {
      double whole[2];  // put on the whole node
      double below[2];  // least anywhere in the node
    };
    int m_n;
    std::vector<Node> m_nodes;
  };
  double m_from;
  double m_binWidth;
  int m_bins;
  MinTree m_tree;  // near edges, far edges negated
  bool m_any = false;
};
