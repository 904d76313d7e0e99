#pragma once
// Laying out one table cell: a text box whose box is a plain rectangle as
// wide as its column and whose text is wrapped in the row's look inside
// the box's text area. The one place where the row meets the text box and
// its primitives.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kvnlib/objects/CGAnnotation.h"
#include "kvnlib/objects/CGGridRowCellFit.h"

struct GridRowLook;
namespace Penrune {
class VectorCommand;
class VectorQueue;
}

namespace kvn::objects {

// CDeviceText::LineHeight for many texts, measuring each font once (most
// texts of a table share one font).
class CellLineHeights {
 public:
  double Of(const CDeviceText& text);

 private:
  bool m_measured = false;
  LOGFONTA m_measuredFont{};
  double m_fontLineHeight = 0;
};

// A cell's text in wide characters, exactly as TEXTOUT::Char2WChar reads
// it; the plain ASCII of most table texts is widened without decoding.
std::wstring CellTextWide(const std::string& text);

// The characters of a cell's text, as CellTextWide reads them, handed out
// a range at a time: plain ASCII is read in place instead of being widened
// as a whole first.
class CellTextChars {
 public:
  // text must outlive this.
  explicit CellTextChars(const std::string& text);
  // The number of characters.
  std::size_t size() const { return m_narrow != nullptr ? m_length : m_wide.size(); }
  // count characters from first (both within size()) into out.
  void Assign(std::wstring& out, std::size_t first, std::size_t count) const;

 private:
  const char* m_narrow = nullptr;  // the ASCII text, or null when widened
  std::size_t m_length = 0;
  std::wstring m_wide;
};

// The texts of neighbouring cells drawn as one another's neighbours: in
// nested queues of up to kCellsPerBlock texts each, whose colour and font
// are set once for as long as they stay the same, every line moved to and
// drawn as the text would draw itself. A text that lies within its box
// needs no clip of its own; one that overflows is drawn as it draws
// itself. The same picture as each text's own drawing, with a fraction of
// the commands. The last block goes into the target at Flush or at the
// end of the run.
class CellTextRun {
 public:
  static constexpr int kCellsPerBlock = 64;

  explicit CellTextRun(Penrune::VectorQueue& target);
  ~CellTextRun();
  CellTextRun(const CellTextRun&) = delete;
  CellTextRun& operator=(const CellTextRun&) = delete;

  void Add(CGAnnotation& cell);
  void Flush();

 private:
  void SetLook(const CDeviceText& text);

  Penrune::VectorQueue& m_target;
  // Lays a command down for the block (an empty pointer lays nothing, as a
  // queue inserts nothing for it).
  void Lay(std::shared_ptr<Penrune::VectorCommand> command);

  // The block's commands are laid down here, and the block is made at
  // Flush holding exactly them: blocks are kept in the chart's drawing, and
  // one grown command by command would keep up to half its room unused. A
  // plain list: the block checks each command once, as it takes it.
  std::vector<std::shared_ptr<Penrune::VectorCommand>> m_pending;
  std::wstring m_line;  // the text of one line, reused
  int m_count = 0;
  CTRect<double> m_extent;
  bool m_lookSet = false;
  bool m_hasColour = false;
  unsigned long m_colour = 0;
  bool m_hasFont = false;
  LOGFONTA m_font{};
  CellLineHeights m_heights;
};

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

  // A cell built before from text in a look whose text and box properties
  // are text_look and node_look, given the width of its column again
  // without wrapping: only when its text is that text on one line with
  // room to spare at both widths, so that wrapping it anew would give the
  // same line. Then the cell is as a fresh one (at the origin, as high as
  // its text) and the answer true; false leaves it to be built afresh
  // (possibly moved).
  static bool Rewidth(CGAnnotation& cell, const std::string& text, const CDeviceTextProperties& text_look,
                      const CDeviceNodePropertiesEx& node_look, DIRECTION alignment, double width);
  // Moves the cell with its box and its text.
  static void Offset(CGAnnotation& cell, double dx, double dy);
  // Whether no cell's box draws anything (neither fill nor outline): then
  // the cells draw their texts only.
  static bool DrawsTextsOnly(ARRAY<CGAnnotation>& cells);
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
  // The text Wrap last wrapped into the cell.
  mutable std::optional<std::string> m_wrapped;
};

}  // namespace kvn::objects
