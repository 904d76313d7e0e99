/*
 * Turns the vector commands of a text style into CSS declarations. The factory picks the property
 * class by the command's dynamic type; that class's constructor then builds the text at once by
 * casting the command back to the same type. The cast result is used without a test, so a property
 * must be constructed with the command type its class expects, as the factory does.
 */
#include "Pagefern/CSSProperty.h"

#include <cstdio>

#include "Pagefern/HtmlEscape.h"
#include "Penrune/ColorCommands.h"
#include "Penrune/ConvertPix.h"
#include "Penrune/FontCommands.h"

namespace Pagefern {

using namespace Penrune;

namespace {

template <class T>
T* as(const VectorCommandPtr& c) {
  return dynamic_cast<T*>(c.get());
}

}  // namespace

void CSSColor::buildText() {
  // The lowest byte is red and the third is blue: 0x332211 is written as "#112233".
  unsigned long v = as<SetRGB>(getCommand())->getValue();
  char hex[8];
  std::snprintf(hex, sizeof hex, "#%02X%02X%02X", unsigned(v & 0xFF), unsigned((v >> 8) & 0xFF),
                unsigned((v >> 16) & 0xFF));
  m_text = getName() + ": " + hex + ";";
}

void CSSFontFamily::buildText() {
  m_text = getName() + ": " + CssString(as<SetFontFace>(getCommand())->getValue()) + ";";
}

void CSSFontSize::buildText() {
  double h = as<SetFontHeight>(getCommand())->getValue();
  // Each height but 12 is reduced by half a unit before scaling: at 96 dpi 10 becomes 9.5 and 12
  // stays 12, while at 120 dpi 12 becomes 15.
  if (h != 12) h -= 0.5;
  m_text = getName() + ": " + FormatFixed(h * ConvertPix::ScreenDpiY() / 96.0, 1) + "pt;";
}

void CSSFontStyle::buildText() {
  m_text = getName() + (as<SetFontItalic>(getCommand())->getValue() == 0 ? ": normal;" : ": italic;");
}

void CSSFontWeight::buildText() {
  m_text = getName() + ": " + FormatFixed(as<SetFontWeight>(getCommand())->getValue(), 0) + ";";
}

void CSSTextDecoration::buildText() {
  // The flag decides which command type is cast to, so it must agree with the command given to the
  // constructor.
  double v = m_underline ? as<SetFontUnderline>(getCommand())->getValue()
                         : as<SetFontStrikeOut>(getCommand())->getValue();
  m_text = v != 0 ? (m_underline ? "text-decoration: underline;" : "text-decoration: line-through;")
                  : "text-decoration: none;";
}

// A null command and one of no listed type both give null, which CSSClassDef::add takes as nothing
// to add.
std::unique_ptr<CSSProperty> CSSPropertyFactory::create(const VectorCommandPtr& command) {
  VectorCommand* c = command.get();
  if (!c) return nullptr;
  if (dynamic_cast<SetRGB*>(c)) return std::make_unique<CSSColor>(command);
  if (dynamic_cast<SetFontFace*>(c)) return std::make_unique<CSSFontFamily>(command);
  if (dynamic_cast<SetFontHeight*>(c)) return std::make_unique<CSSFontSize>(command);
  if (dynamic_cast<SetFontItalic*>(c)) return std::make_unique<CSSFontStyle>(command);
  if (dynamic_cast<SetFontWeight*>(c)) return std::make_unique<CSSFontWeight>(command);
  if (dynamic_cast<SetFontUnderline*>(c)) return std::make_unique<CSSTextDecoration>(command, true);
  if (dynamic_cast<SetFontStrikeOut*>(c)) return std::make_unique<CSSTextDecoration>(command, false);
  return nullptr;
}

}  // namespace Pagefern
