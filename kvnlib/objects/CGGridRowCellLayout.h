#pragma once
// Laying out one table cell: a text box whose box is a plain rectangle as
// wide as its column and whose text is wrapped in the row's look inside
// the box's text area. The one place where the row meets the text box and
// its primitives.
#include <memory>
#include <string>
#include <vector>

#include "kvnlib/objects/CGAnnotation.h"
#include "kvnlib/objects/CGGridRowCellFit.h"

struct GridRowLook;
namespace Penrune {
class VectorQueue;
}

namespace kvn::objects {

class CellLayout {
 public:
  // Takes the row's look into the cell, with a plain box.
  CellLayout(CGAnnotation& cell, const GridRowLook& look);

  // The cell's and its box's right edge = their left edge + width.
  void SetWidth(double width);
  // Wraps text into the box's text area; the lines in wide-character
  // indices and whether the text came out wider than the area.
  CellWrap Wrap(const std::string& text) const;
  // Sets text, wraps it for good, makes the box and the cell as high as
  // the text and puts the text at the text area's left edge.
  void Finish(const std::string& text);

  // Moves the cell with its box and its text.
  static void Offset(CGAnnotation& cell, double dx, double dy);
  // The cell's drawing: its box, then its text.
  static std::shared_ptr<Penrune::VectorQueue> Draw(CGAnnotation& cell);
  // The cells of one column, top to bottom, into queue. Neighbouring cells
  // that meet and whose boxes are plain solid fills without an outline
  // share one filled box (the same picture with a fraction of the
  // commands); then each of those cells' texts. Any other cell draws as
  // Draw does.
  static void DrawColumn(const std::vector<CGAnnotation*>& cells, Penrune::VectorQueue& queue);

 private:
  CGAnnotation& m_cell;
};

}  // namespace kvn::objects
