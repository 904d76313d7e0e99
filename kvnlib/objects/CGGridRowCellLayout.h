#pragma once
// Laying out one table cell: a text box whose box is a plain rectangle as
// wide as its column and whose text is wrapped in the row's font inside
// it. The one place where the row meets the text layout of the vector
// library.
#include <memory>
#include <string>

#include "kvnlib/objects/CGAnnotation.h"
#include "kvnlib/objects/CGGridRowCellFit.h"

struct GridRowLook;
namespace Penrune {
class VectorQueue;
}

namespace kvn::objects {

// Wraps text in the style's font (8-point Arial without one) into the
// width of rect, words kept whole unless breakWords; rect's right and
// bottom become the used extent (inches). Answers the lines.
CellWrap WrapText(const CDeviceTextProperties& style, const std::string& text, CTRect<double>& rect,
                  bool breakWords = false);

class CellLayout {
 public:
  // Takes the row's look into the cell.
  CellLayout(CGAnnotation& cell, const GridRowLook& look);

  // The cell's and its box's right edge = their left edge + width.
  void SetWidth(double width);
  // Wraps text into the box's text area; the lines in wide-character
  // indices and whether the text needed more width than the area has.
  CellWrap Wrap(const std::string& text, int maxLines) const;
  // Sets text, wraps it for good, makes the box and the cell as high as
  // the text and puts the text at the text area's left edge.
  void Finish(const std::string& text, int maxLines);

  // Moves the cell with its box and its text.
  static void Offset(CGAnnotation& cell, double dx, double dy);
  // The lines of the cell's text as laid out, and one line's height.
  static int LineCount(const CGAnnotation& cell);
  static double SingleLineHeight(const CGAnnotation& cell);
  // The cell's drawing; null when the cell draws nothing.
  static std::shared_ptr<Penrune::VectorQueue> Draw(CGAnnotation& cell);

 private:
  CGAnnotation& m_cell;
};

}  // namespace kvn::objects
