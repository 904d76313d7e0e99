#pragma once
// Compact stacking when every event of a group has the same vertical
// shape (node and caption at the same heights relative to the event's
// top): each event then ends in the first row, counted from the top, where
// nothing already placed meets it, since every collision in a row sends
// it exactly one row down. The rows keep their occupied stretches of x as
// merged intervals; a coarse grid of x cells remembers, per cell, the rows
// in which something touches that cell, as a bit set: an event covering
// the whole cell cannot lie in any of them. So an event finds the first
// row that every cell it covers leaves free sixty-four rows at a time;
// past that floor, a tree over the rows' widest free gaps skips every row
// that has no gap wide enough for the event, so only rows with room
// somewhere are tested for room where the event lies. Each cell also
// marks its words of rows that are wholly taken, sixty-four words to a
// mark word, so an event skips at once every word that one cell it covers
// fills, and reads its cells only in the words none of them fills alone.
// Where an event only partly covers a cell at either end, eight finer
// cells stand in for it: a placed part that wholly covers the cell, or
// touches a finer cell the event wholly covers, meets the event too. So
// the rows blocked only at an event's ends are skipped with the others,
// and nearly every row that reaches the exact test passes it.
#include <cstddef>
#include <cstdint>
#include <vector>

class CompactRows {
 public:
  // A closed stretch of x (touching counts as meeting).
  struct Span {
    double left = 0, right = 0;
  };

  // minX..maxX hold every span to come. The three flags tell which parts
  // of an event meet which parts of an event in the same row vertically
  // (a node always meets a node).
  // At most maxRows rows (one per event) are ever used.
  CompactRows(double minX, double maxX, bool nodeMeetsCaption, bool captionMeetsNode, bool captionMeetsCaption,
              int maxRows);

  // The first row where the event's node and its caption's stretch
  // (null: no caption) meet nothing placed; the event is placed there with
  // its node and its drawn caption (null: none).
  int Place(const Span& node, const Span* testedCaption, const Span* drawnCaption);

 private:
  // kEither: the parts of both kinds, for events whose parts all meet
  // every part and lie in one stretch.
  enum Kind { kNode = 0, kCaption = 1, kEither = 2 };
  // Each kind's stretches, sorted and merged (disjoint, not touching).
  struct Row {
    std::vector<Span> parts[2];
  };
  // Per kind of part, the rows in which something touches each cell: bit
  // r % 64 of word r / 64, stored word by word with the cells of one word
  // side by side, so the cells an event covers are read as one run of
  // memory; the words of a cell before its full count have every bit set.
  struct Grid {
    std::vector<std::uint64_t> bits;  // words × cells
    std::size_t words = 0;
    std::vector<std::size_t> full;  // per cell
    // Bit w % 64 of group w / 64, stored group by group with the cells
    // side by side: word w of the cell has every bit set.
    std::vector<std::uint64_t> fullWords;  // groups × cells
    // Per word of rows, the rows in which a part covers each cell wholly
    // (words × cells), and the rows in which a part touches each finer
    // cell (words × finer cells), marked only in the cells the part does
    // not cover wholly: the others are all touched.
    std::vector<std::uint64_t> wholly;
    std::vector<std::uint64_t> fine;
  };

  static bool Meets(const std::vector<Span>& set, const Span& s);
  static void Insert(std::vector<Span>& set, const Span& s);
  double Edge(int c) const { return m_minX + c * m_width; }
  // A finer cell's left edge: the edges of the cells are edges of the
  // finer cells too, exactly, and the finer cells of a cell lie inside it.
  double FineEdge(int f) const;
  // The cells a span touches, and those it covers wholly (first > last:
  // none).
  void Touched(const Span& s, int& first, int& last) const;
  void Covered(const Span& s, int& first, int& last) const;
  void TouchedFine(const Span& s, int& first, int& last) const;
  void CoveredFine(const Span& s, int& first, int& last) const;
  // The cells a probe looks at: those its span covers wholly, in the grid
  // of the kind of part it must not meet, the finer cells at its ends, and
  // the rows that one of the cells alone fills.
  // At each end (0 left, 1 right) that only partly covers a cell: that
  // cell, and the finer cells of it that the span covers wholly (cell -1:
  // none).
  struct Probe {
    const Grid* grid;
    int first, last;
    int edgeCell[2] = {-1, -1};
    int fineFirst[2] = {0, 0}, fineLast[2] = {-1, -1};
  };
  struct Probes {
    Probe probe[4];
    int count = 0;
    std::size_t words = 0, full = 0;
    // The rows of the word last read: an event tested row after row
    // within one word (its covered cells free, its edges not) reads the
    // cells once, not once per row. Nothing is marked while an event
    // searches, so the word stays true.
    std::size_t keptWord = SIZE_MAX;
    std::uint64_t keptUsed = 0;
    std::size_t keptGroup = SIZE_MAX;
    std::uint64_t keptFull = 0;
  };
  // whole: the event's parts as one stretch that must meet nothing (null:
  // each part by its own rules).
  Probes Prepare(const Span& node, const Span* caption, const Span* whole) const;
  // Sets the probe's cells for the span; false when it looks at none.
  bool Aim(Probe& p, const Span& s) const;
  // The lowest row at or after row where no cell a probe looks at is
  // touched.
  int Floor(Probes& probes, int row) const;
  // The rows of word w in which a cell a probe looks at is touched.
  std::uint64_t UsedRows(Probes& probes, std::size_t w) const;
  // The words of group g (sixty-four words from word 64 g) that a cell a
  // probe looks at fills alone.
  std::uint64_t FullWords(Probes& probes, std::size_t g) const;
  // Marks the span in its kind's grid and in the grid of either kind.
  void Mark(const Span& s, Kind kind, int row);
  bool Conflicts(int row, const Span& node, const Span* caption) const;
  // The widest stretch of the domain free of both kinds of parts in the
  // row, and the first row at or after row whose widest stretch is at
  // least width.
  double WidestGap(const Row& row) const;
  void SetGap(int row, double gap);
  int FirstWithGap(int row, double width) const;

  double m_minX, m_maxX, m_width, m_fineWidth;
  int m_leaves;
  std::vector<double> m_gaps;  // max tree over rows, leaves from m_leaves
  int m_cells;
  bool m_meets[2][2];  // [moving part][placed part]
  std::vector<Row> m_rows;
  Grid m_grid[3];
};
