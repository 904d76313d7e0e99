/*
 * Creates commands from their text names through one table that maps a name to a function making a
 * fresh object. The table is shared by the whole program, so a change made by registerCommand
 * affects later calls of make.
 */
#include "Penrune/VectorCommandFactory.h"

#include <map>

#include "Penrune/ColorCommands.h"
#include "Penrune/FontCommands.h"
#include "Penrune/GradientFills.h"
#include "Penrune/ImageFill.h"
#include "Penrune/PaintCommands.h"
#include "Penrune/PathCommands.h"
#include "Penrune/PenCommands.h"
#include "Penrune/TextCommand.h"
#include "Penrune/VectorQueue.h"

namespace Penrune {

namespace {

// T must have a constructor without arguments. The shared pointer to T is converted to a
// VectorCommandPtr when the Maker returns it.
template <class T>
VectorCommandFactory::Maker maker() {
  return [] { return std::make_shared<T>(); };
}

// Being a local static, the table is built on first use, so registerCommand also works from the
// initialisers of globals in other files. Access takes no lock: registration must not overlap with
// use on another thread.
std::map<std::string, VectorCommandFactory::Maker>& table() {
  static std::map<std::string, VectorCommandFactory::Maker> t{
      {"VectorQueue", [] { return std::make_shared<VectorQueue>(ROP_COPY, 1.0f); }},
      {"MoveTo", maker<MoveTo>()},
      {"LineTo", maker<LineTo>()},
      {"CurveTo", maker<CurveTo>()},
      {"ClosePath", maker<ClosePath>()},
      {"ClearPath", maker<ClearPath>()},
      {"Fill", maker<Fill>()},
      {"Stroke", maker<Stroke>()},
      {"Clip", maker<Clip>()},
      {"SetRGB", maker<SetRGB>()},
      {"SetARGB", maker<SetARGB>()},
      {"SetCMYK", maker<SetCMYK>()},
      {"SetLineWidth", maker<SetLineWidth>()},
      {"SetLineStyle", maker<SetLineStyle>()},
      {"SetLineCap", maker<SetLineCap>()},
      {"SetLineJoin", maker<SetLineJoin>()},
      {"SetMiterLimit", maker<SetMiterLimit>()},
      {"SetFontFace", maker<SetFontFace>()},
      {"SetFontHeight", maker<SetFontHeight>()},
      {"SetFontWidth", maker<SetFontWidth>()},
      {"SetFontWeight", maker<SetFontWeight>()},
      {"SetFontItalic", maker<SetFontItalic>()},
      {"SetFontUnderline", maker<SetFontUnderline>()},
      {"SetFontStrikeOut", maker<SetFontStrikeOut>()},
      {"SetFontEscapement", maker<SetFontEscapement>()},
      {"SetFontOrientation", maker<SetFontOrientation>()},
      {"SetFontPitchAndFamily", maker<SetFontPitchAndFamily>()},
      {"Text", maker<Text>()},
      {"LinearGradientFill", maker<LinearGradientFill>()},
      {"RadialGradientFill", maker<RadialGradientFill>()},
      {"ImageFill", maker<ImageFill>()},
      {"TiledImageFill", maker<TiledImageFill>()},
  };
  return t;
}

}  // namespace

VectorCommandPtr VectorCommandFactory::make(const std::string& name) {
  // find leaves the table unchanged for an unknown name, where operator[] would add an empty
  // maker.
  auto it = table().find(name);
  return it == table().end() ? nullptr : it->second();
}

// An empty maker removes the name, built-in ones included. This keeps empty functions out of the
// table, and make can call what it finds without a test.
void VectorCommandFactory::registerCommand(const std::string& name, Maker maker) {
  if (maker) table()[name] = std::move(maker);
  else table().erase(name);
}

}  // namespace Penrune
