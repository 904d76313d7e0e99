#pragma once
// Text: one line of wide text drawn at the canvas's current point, in the
// canvas's font description and current colour. The anchor gives the
// fractions of the text's box that lie left of and above the current point:
// (0, 0) puts the box's top-left corner there, (1, 0) its top-right corner,
// (0.5, 0.5) its centre. Only the text's first line is drawn.
//
// The line is measured on its first playback and the measurement kept for
// later playbacks in the same font; a playback in another font (or at
// another scale, which changes the font's pixel size) measures again. A
// measurement never changes once made: playbacks (on several threads at
// once) draw from it as it is, without copying it.
#include <memory>
#include <optional>
#include <string>

#include "Penrune/LineDesc.h"
#include "Penrune/VectorCommand.h"
#include "platform/win/WinTypes.h"

namespace Penrune {

class Text : public VectorOutputCommand, public VectorScalableCommand {
 public:
  Text() = default;
  explicit Text(const wchar_t* text);
  Text(const wchar_t* text, const CTPoint<double>& anchor);
  Text(const Text& other);
  Text& operator=(const Text& other);
  ~Text() override;

  // 0 when drawn (or nothing to draw), -1 when the font cannot be made.
  int applyToCanvas(VectorCanvas* canvas) override;
  // An unmeasured copy with the same text and anchor.
  VectorCommandPtr copy() const override;
  std::string commandNameAsStr() const override { return "Text"; }
  // "x", "y" (the anchor) and "text" (line breaks and backslashes escaped).
  void paramsAsStr(ParamList& out) const override;
  // Stores the text, then x, then y, keeping what was stored before a
  // failing value. A text that is empty once read (it starts with a NUL)
  // is unreadable (3).
  int paramsFromStr(const ParamMap& params) override;
  VectorScalableCommand* asScalable() override { return this; }

  // Replaces the text (none for null) and discards the measurement.
  void setText(const wchar_t* text);
  // 8-bit text (UTF-8); an empty or null text leaves the command without
  // text.
  void setText(const char* text);
  // The text as 8-bit text; empty when there is none.
  std::string getValue() const;
  const std::optional<std::wstring>& text() const { return m_text; }
  const CTPoint<double>& getAnchor() const { return m_anchor; }
  // The measured box (device pixels, top-left at the origin); all zero
  // before the first playback and after the measurement was discarded.
  const CTRect<double>& GetRect() const;
  const TEXTOUT::CLineDesc* lineDesc() const { return m_measured ? &m_measured->line : nullptr; }

  // Measures the text's first line in the font (device pixels).
  void initLineDesc(const LOGFONTA& font);
  // Discards the measurement; the font commands carry the scaling.
  void scale(double sx, double sy) override;

 private:
  void discard();

  // The first line as measured in a font: its description, its box
  // (device pixels, top-left at the origin) and the font.
  struct Measurement {
    TEXTOUT::CLineDesc line;
    CTRect<double> rect;
    LOGFONTA font{};
  };
  // The measurement of the text in font, made anew (null without a font).
  std::shared_ptr<const Measurement> measure(const LOGFONTA& font) const;

  std::optional<std::wstring> m_text;
  std::shared_ptr<const Measurement> m_measured;
  CTPoint<double> m_anchor;
};

}  // namespace Penrune
