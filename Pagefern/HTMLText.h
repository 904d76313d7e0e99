#pragma once
// One text of the chart as a positioned block of the page.
#include <string>

#include "Penrune/TextCommand.h"

namespace Pagefern {

class CSSClassDef;

class HTMLText {
 public:
  // Takes the command's text and the first coordinate of its anchor;
  // position 0, 0.
  explicit HTMLText(const Penrune::Text& text);
  virtual ~HTMLText() = default;

  void setClass(const CSSClassDef* cssClass) { m_class = cssClass; }
  // The position in inches.
  void setPosition(double x, double y) {
    m_x = x;
    m_y = y;
  }
  const std::string& getText() const { return m_text; }

  // The div of the block: its class, its position in points when both
  // coordinates are non-zero (a text anchored at its right end spans from
  // the left edge to the position and floats right), and the escaped text.
  std::string getHTML() const;

 private:
  std::string m_text;
  const CSSClassDef* m_class = nullptr;
  double m_x = 0, m_y = 0;
  double m_anchorX = 0;
};

}  // namespace Pagefern
