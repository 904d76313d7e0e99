#pragma once
// A text of a chart: its style (font, colour, alternate colour, alignment),
// its rectangle in inches, its text with the "@" macros expanded, and the
// lines it was last wrapped into. Chart objects wrap it into the inner area
// of a node, ask whether it fits and how high it is, and draw it as vector
// text after their node.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Penrune/SlabArena.h"
#include "kvnlib/foundation/ARRAY.h"
#include "kvnlib/foundation/CSzFuncParser.h"
#include "kvnlib/foundation/CTRect.h"
#include "kvnlib/base/BINDING_OBJ.h"
#include "kvnlib/base/cKVNobject.h"
#include "kvnlib/styles/CDeviceTextProperties.h"
#include "kvnlib/primitives/CLineDescCollection.h"
#include "platform/win/WinTypes.h"

namespace Penrune {
class VectorQueue;
}
class CDeviceNode;

class CDeviceText : public CDeviceTextProperties, public BINDING_OBJ, public cKVNobject {
 public:
  // The macros of every chart text: "@" and a name registered by the
  // hosting program ("@TODAY").
  static CSzFuncParser FuncParser;

  // No macro expansion; the text is journaled.
  CDeviceText();
  // expandMacros: expand "@" macros; journalText: the text is part of the
  // journal image.
  CDeviceText(bool expandMacros, bool journalText);
  CDeviceText(const CDeviceText& other);
  // Style, rectangle, journal state, text and expansion, lines and word
  // breaking; whether the text is journaled stays this text's own.
  CDeviceText& operator=(const CDeviceText& other);
  const CTRect<double>& operator=(const CTRect<double>& rect);
  CDeviceText& operator=(const BINDING_OBJ& binding);
  CDeviceText& operator=(const CDeviceTextProperties& style);
  ~CDeviceText() override = default;

  const char* whoAmI() const override { return "CDeviceText"; }

  // Empties the text, its expansion and lines and the rectangle, releases
  // font and colour and turns word breaking off; the alternate colour and
  // the alignment stay.
  void Clear();

  // ---- text ----
  const std::string& GetText() const { return m_text; }
  // Sets the text and expands its macros.
  void SetText(const char* text);
  // The same for a text made for the purpose, taken over rather than
  // copied; like the first form it reads the text only up to a NUL.
  void SetText(std::string&& text);
  // The text after macro expansion (the text itself when expansion is off
  // or changed nothing).
  const std::string& GetExpandedText() const { return m_expanded ? *m_expanded : m_text; }
  bool HasText() const { return !m_text.empty(); }
  // Expands the text again (a macro's value may have changed).
  void ExpandString();
  // The text colour as a value (0 when none is set); the pooled form is
  // CDeviceTextProperties::GetColor.
  COLORREF GetColor() const;
  void SetColor(COLORREF c);
  using CDeviceTextProperties::SetColor;
  // Words longer than a line may be broken.
  void set_allow_break_word(bool on) { m_allowBreakWord = on; }
  bool allow_break_word() const { return m_allowBreakWord; }
  // The number of lines the expanded text has before any wrapping: its
  // runs of characters between line breaks (CR, LF, CR LF; blank lines
  // are not drawn), at least 1.
  int GetMinLineCount() const;

  // ---- measures (inches) ----
  // The font's line height, or the tallest wrapped line when taller; 0.25
  // without a font or when the font cannot be measured.
  double LineHeight() const;
  // The extent of one blank; (0, 0) without a font or when measuring fails.
  CTSize<double> SpaceSize() const;
  // The box the lines cover, by the alignment (left when neither right nor
  // centre), grown by 2 pixels on every side.
  CTRect<double> GetTextRect() const;
  const TEXTOUT::CLineDescCollection& GetLines() const { return m_lines; }
  // For owners that cut a text's lines (a split text box); Add keeps the
  // tallest line's height.
  TEXTOUT::CLineDescCollection& GetLines() { return m_lines; }

  // ---- wrapping ----
  // Wraps text in the font (null: 8 points, default face) into rect from
  // its top-left corner: rect takes the extent used (keeping its right edge
  // when the width changed by less than 0.015 inch) and lines the lines
  // (both optional, nothing done without either). With maxLines > 1 and
  // more lines than that, the text is laid out again as wide as all those
  // lines side by side, without limit. Answers the number of lines.
  static int WordWrap(const char* text, const tagLOGFONTA* font, bool breakWords, int maxLines, CTRect<double>* rect,
                      TEXTOUT::CLineDescCollection* lines, bool trimSpaces);
  // Wraps the expanded text into a copy of rect (zero when null), keeps the
  // lines, and makes the result the text's rectangle.
  void PrepareRect(const CTRect<double>* rect, int maxLines);
  // The rectangle the expanded text would take wrapped into rect (the
  // text's own lines stay).
  CTRect<double>& CalculateTextRect(CTRect<double>& rect, int maxLines) const;
  // Wraps the text into the node's inner text area; with grow, the text's
  // rectangle takes the whole width of that area.
  void WrapToNode(const CDeviceNode& node, int maxLines, bool grow);
  // Whether the text (as wrapped, or wrapped anew into rect with rewrap)
  // fits rect: no more than maxLines lines when that is above 0, not empty,
  // not wider by a pixel or more, and, with checkHeight and without
  // rewrap, not higher by a pixel or more.
  bool CanFitInRect(const CTRect<double>& rect, bool checkHeight, bool rewrap, int maxLines, bool breakWords);

  // ---- drawing ----
  // The text as vector commands: colour and font, a clip a little larger
  // than the rectangle, then one MoveTo and Text per line; nothing for an
  // empty text. The queue returned is the text's kept drawing, shared with
  // every chart drawing that holds it: insert it, never change it. The
  // second form appends the commands to queue.
  std::shared_ptr<Penrune::VectorQueue> asVector(bool unused = false);
  void asVector(std::shared_ptr<Penrune::VectorQueue>& queue, bool unused = false);
  // The kept drawing whose commands the second form appends (null for an
  // empty text), for a caller that sizes its list before appending.
  const std::shared_ptr<Penrune::VectorQueue>* KeptDrawing() {
    return m_text.empty() ? nullptr : &CurrentDrawing();
  }

  bool IsAnyDirty() const { return IsDirty(); }

  // The text's record: text (when journaled), style with the alternate
  // colour, the lines' own record, the rectangle, the word-breaking flag.
  // jread reads the payload and trailer of a record whose header the
  // caller has read and changes nothing unless all of it was read.
  bool jwrite(JOURNAL_OPERATIONS op) override;
  bool jread(JOURNAL_OPERATIONS& op) override;
  using CDeviceTextProperties::jread;
  using CDeviceTextProperties::jwrite;

 private:
  void getFontProperties(std::shared_ptr<Penrune::VectorQueue>& queue) const;
  void addText(std::shared_ptr<Penrune::VectorQueue>& queue) const;

  // What the last drawing was made from: the same text drawn again in the
  // same place, look and resolution hands out the same commands instead
  // of making them anew (a chart draws thousands of captions per layout).
  // Kept beside the drawing's commands, in their arena.
  struct DrawnFrom : Penrune::SlabAllocated<Penrune::SlabArena::Commands> {
    double left = 0, top = 0, right = 0, bottom = 0;
    std::basic_string<char, std::char_traits<char>, Penrune::SlabAllocator<char>> text;
    std::vector<double, Penrune::SlabAllocator<double>> lines;  // first, last, width and height of each line
    LOGFONTA font{};
    bool hasFont = false;
    unsigned long colour = 0;
    bool hasColour = false;
    DIRECTION alignment{};
    int dpiX = 0, dpiY = 0;
  };
  DrawnFrom DescribeDrawing() const;
  bool IsDrawnFromNow() const;
  // The kept drawing, made again when the text or its look changed.
  const std::shared_ptr<Penrune::VectorQueue>& CurrentDrawing();

  // The flags first: they sit in the room the bases leave at their end.
  // Every table cell holds a text, and five cells of a list row fit one
  // block of the chart objects' arena only as small as this.
  bool m_expandMacros = false;
  bool m_journalText = true;
  bool m_allowBreakWord = false;
  std::string m_text;
  std::unique_ptr<std::string> m_expanded;  // the expansion when it differs from the text
  TEXTOUT::CLineDescCollection m_lines;
  std::shared_ptr<Penrune::VectorQueue> m_drawn;  // never copied with the text
  std::unique_ptr<DrawnFrom> m_drawnFrom;
};
