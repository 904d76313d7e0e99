/*
 * Appends drawing commands to one queue, so that a test describes a chart in a few calls and then
 * hands the queue to the writer. Both rect and text end with ClearPath, which keeps the outline or
 * position of one item out of the next.
 */
#pragma once
// Small charts for the HTML writer's tests, built command by command.
#include <memory>
#include <string>

#include "Penrune/ColorCommands.h"
#include "Penrune/FontCommands.h"
#include "Penrune/PaintCommands.h"
#include "Penrune/PathCommands.h"
#include "Penrune/TextCommand.h"
#include "Penrune/VectorQueue.h"

namespace pagetest {

using namespace Penrune;

struct TextStyle {
  const char* face = "Liberation Sans";
  double points = 12;
  unsigned long rgb = 0;  // red in the low byte
  double weight = 400;
  double italic = 0;
  double underline = 0;
  double strikeOut = 0;
};

struct ChartBuilder {
  std::shared_ptr<VectorQueue> q = std::make_shared<VectorQueue>();

  // The position -1 appends, so commands stay in call order.
  void add(VectorCommandPtr c) { q->insert(std::move(c), -1); }

  // A filled rectangle in inches.
  void rect(double l, double t, double r, double b, unsigned long rgb) {
    add(std::make_shared<MoveTo>(l, t));
    add(std::make_shared<LineTo>(r, t));
    add(std::make_shared<LineTo>(r, b));
    add(std::make_shared<LineTo>(l, b));
    add(std::make_shared<ClosePath>());
    add(std::make_shared<SetRGB>(rgb));
    add(std::make_shared<Fill>());
    add(std::make_shared<ClearPath>());
  }

  // Sets each font attribute and the colour anew, so no style carries over from an earlier text.
  // Position is in inches; anchorX 0 starts the text at x, 1 ends it there.
  void text(const std::wstring& s, double x, double y, const TextStyle& st = {}, double anchorX = 0) {
    add(std::make_shared<SetFontFace>(st.face));
    add(std::make_shared<SetFontHeight>(st.points));
    add(std::make_shared<SetFontWeight>(st.weight));
    add(std::make_shared<SetFontItalic>(st.italic));
    add(std::make_shared<SetFontUnderline>(st.underline));
    add(std::make_shared<SetFontStrikeOut>(st.strikeOut));
    add(std::make_shared<SetRGB>(st.rgb));
    add(std::make_shared<MoveTo>(x, y));
    add(std::make_shared<Text>(s.c_str(), CTPoint<double>(anchorX, 0)));
    add(std::make_shared<ClearPath>());
  }
};

}  // namespace pagetest
