/*
 * Turns canvas drawing commands into PDF operators, one handler to a command class, with the
 * shared TranslationState carrying what one handler leaves for another. Path handlers write each
 * segment at once and also gather its points; painting and clipping end the path but leave the
 * points, which image and gradient fills read through pathBounds. Push and Pop keep the stacks of
 * alpha and placement in step with the PDF's saved graphics states. The state keeps plain pointers
 * to move, width, mask and colour commands, so these must outlive their use.
 */
#include "Folarium/TranslatorStates.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <stdexcept>

#include "Folarium/WriterCommands.h"
#include "Penrune/ColorCommands.h"
#include "Penrune/ConvertPix.h"
#include "Penrune/FontCommands.h"
#include "Penrune/PaintCommands.h"
#include "Penrune/PathCommands.h"
#include "Penrune/PenCommands.h"

namespace Folarium {

using namespace Penrune;

namespace {

template <class T>
T& as(VectorCommand* c, const char* message) {
  // The dispatcher hands each state commands of its own class.
  if (c && typeid(*c) == typeid(T)) return static_cast<T&>(*c);
  // The test above matches just the exact class, so a subclass of T reaches this cast. So does a
  // null command, for which the cast gives null and the throw follows.
  auto* t = dynamic_cast<T*>(c);
  if (!t) throw std::runtime_error(message);
  return *t;
}

// Colour channels are held to 0..1, as the canvas holds them to a byte.
float channel(double v) { return std::isfinite(v) ? float(std::clamp(v, 0.0, 1.0)) : 0.0f; }

// A new path starts with the first path command after a painting one.
void startPathIfEnded(TranslationState& s) {
  if (s.pathEnded) {
    s.pathPoints.clear();
    s.pathEnded = false;
  }
}

// The points stay in pathPoints, so that a picture or gradient coming after a clip or a fill can
// still measure the path. startPathIfEnded drops them when the next path begins.
void endPath(TranslationState& s) {
  s.pathOpen = s.figureOpen = false;
  s.pathEnded = true;
  s.loneMove = s.needMove = false;
}

// Starts a subpath at the current point when the PDF has none to extend.
void ensureSubpath(PdfTranslator& t, TranslationState& s) {
  startPathIfEnded(s);
  // Closing takes the PDF's current point back to the figure's start, while s.current stays at the
  // last point drawn. After (0,0), (1,0), (1,1) and a close, a line to (2,2) has to begin at
  // (1,1), so a move is written first.
  if (!s.pathOpen || s.needMove) {
    t.document().moveTo(t.pdfX(s.current.x), t.pdfY(s.current.y));
    if (!s.loneMove) s.pathPoints.push_back(s.current);
    s.pathOpen = true;
    s.needMove = false;
  }
  s.loneMove = false;
}

// Opaque again after a colour without alpha.
void resetAlpha(PdfTranslator& t, TranslationState& s) {
  if (s.alpha.back() != 1.0f) {
    t.document().setExtGState(t.document().addAlphaExtGState(1.0f));
    s.alpha.back() = 1.0f;
  }
}

}  // namespace

void TranslateMoveToState::handle(VectorCommand* c) {
  auto& m = as<MoveTo>(c, "Cannot proccess non-MoveTo commands");
  TranslationState& s = state();
  startPathIfEnded(s);
  s.lastMove = &m;
  s.current = m.getValue();
  if (s.figureOpen && !s.needMove) {
    // The canvas joins a figure that is still open to the new point.
    doc().lineTo(translator_.pdfX(s.current.x), translator_.pdfY(s.current.y));
    s.pathPoints.push_back(s.current);
    return;
  }
  doc().moveTo(translator_.pdfX(s.current.x), translator_.pdfY(s.current.y));
  // A move straight after a move replaces it, so the earlier point must not widen the bounds:
  // moves to (0,0) and (5,5) and a line to (6,6) give a box from (5,5).
  if (s.loneMove && !s.pathPoints.empty()) s.pathPoints.pop_back();
  s.pathPoints.push_back(s.current);
  s.pathOpen = true;
  s.loneMove = true;
  s.needMove = false;
}

void TranslateLineToState::handle(VectorCommand* c) {
  auto& l = as<LineTo>(c, "Cannot process non-LineTo commands");
  TranslationState& s = state();
  // Runs before current changes: a subpath opened here starts where the pen was, not at the line's
  // own end.
  ensureSubpath(translator_, s);
  if (const CTPoint<double>* p = l.firstPoint()) s.current = *p;
  doc().lineTo(translator_.pdfX(s.current.x), translator_.pdfY(s.current.y));
  s.pathPoints.push_back(s.current);
  s.figureOpen = true;
}

void TranslateCurveToState::handle(VectorCommand* c) {
  auto& k = as<CurveTo>(c, "Cannot process non-CurveTo command");
  TranslationState& s = state();
  ensureSubpath(translator_, s);
  const auto& a = k.control1();
  const auto& b = k.control2();
  const auto& e = k.endPoint();
  doc().curveTo(translator_.pdfX(a.x), translator_.pdfY(a.y), translator_.pdfX(b.x), translator_.pdfY(b.y),
                translator_.pdfX(e.x), translator_.pdfY(e.y));
  s.pathPoints.insert(s.pathPoints.end(), {a, b, e});
  s.current = e;
  s.figureOpen = true;
}

void TranslateClosePathState::handle(VectorCommand* c) {
  as<ClosePath>(c, "Cannot process non-ClosePath command");
  TranslationState& s = state();
  if (s.pathOpen && !s.needMove) doc().closePath();
  s.figureOpen = false;
  // The next segment starts a new figure at the current point.
  s.needMove = s.pathOpen;
}

void TranslateFillState::handle(VectorCommand* c) {
  as<Fill>(c, "Cannot process non-Fill command");
  TranslationState& s = state();
  if (s.fillWithoutPattern) {
    // The tiles that should fill the path were not set: nothing is painted.
    s.fillWithoutPattern = false;
    if (s.pathOpen) doc().endPath();
  } else if (s.pathOpen) {
    // The canvas fills every path by the alternate rule.
    doc().fillEvenOdd();
  }
  endPath(s);
}

void TranslateStrokeState::handle(VectorCommand* c) {
  as<Stroke>(c, "Can't process non-Stroke command");
  if (state().pathOpen) doc().stroke();
  endPath(state());
}

void TranslateNoOpState::handle(VectorCommand* c) {
  as<NoOp>(c, "Can't process non-NoOp commands");
  // Without a path there is nothing to end, and "n" alone is no valid
  // content.
  if (state().pathOpen) doc().endPath();
  endPath(state());
}

void TranslateClipState::handle(VectorCommand* c) {
  as<Clip>(c, "TranslateClipState cannot process non clip command");
  if (!state().pathOpen) {
    // A clip without area hides everything it covers.
    doc().moveTo(0, 0);
    doc().lineTo(0, 0);
    doc().closePath();
  }
  // The canvas clips by the alternate rule, as it fills.
  doc().clipEvenOdd();
  endPath(state());
}

void TranslatePushState::handle(VectorCommand* c) {
  as<Push>(c, "Can't process non-Push commands");
  TranslationState& s = state();
  s.openLevel();
  doc().saveState();
  // The new level starts with the values in force, as the PDF's saved state does. Later changes
  // touch just the top entry, so Pop brings the outer values back.
  s.alpha.push_back(s.alpha.back());
  s.placements.push_back(s.placements.back());
  ++s.depth;
}

void TranslatePopState::handle(VectorCommand* c) {
  as<Pop>(c, "Can't process non-Pop commands");
  TranslationState& s = state();
  s.closeLevel();
  // A Pop without its Push writes no restore, since PDF needs saves and restores in pairs. The
  // size checks keep one entry on each stack for the back() calls elsewhere.
  if (s.depth > 0) {
    doc().restoreState();
    --s.depth;
    if (s.alpha.size() > 1) s.alpha.pop_back();
    if (s.placements.size() > 1) s.placements.pop_back();
  }
  s.pendingMask = nullptr;
  s.fillWithoutPattern = false;
}

void TranslateAlphaMaskState::handle(VectorCommand* c) {
  state().pendingMask = &as<AlphaMask>(c, "Can't process non-AlphaMask commands");
}

void TranslateIgnoredState::handle(VectorCommand*) {}

void TranslatePageTransformState::handle(VectorCommand* c) {
  auto& t = as<PageTransform>(c, "Can't process non-PageTransform commands");
  // The negated test also turns away NaN. A scale of zero must not get through, because a nested
  // transform divides by the outer scale.
  if (!(t.scale() > 0) || !std::isfinite(t.scale()) || !std::isfinite(t.dx()) || !std::isfinite(t.dy())) return;
  // The offset goes into the numbers written; the scale is the content's
  // matrix about the page's top-left corner: a point written as (X, Y) with
  // the scale S in force lies at (S X, S Y + (1 − S) H) on the page.
  TranslationState& s = state();
  const TranslationState::Placement outer = s.placements.back();
  // The new transform acts inside the outer one: with outer scale 0.5 and dx 1, a scale of 0.5 and
  // dx of 2 give scale 0.25 and dx 0.5 × 2 + 1 = 2.
  const TranslationState::Placement placed{outer.scale * t.scale(), outer.scale * t.dx() + outer.dx,
                                           outer.scale * t.dy() + outer.dy};
  if (placed.scale != outer.scale) {
    const double h = doc().pageHeight();
    // Concat multiplies onto the matrix in force, so only the step from the outer scale is
    // written. Going from 0.5 to 0.25 on a page 800 high gives r = 0.5 and a shift of 0.25 × 800 /
    // 0.5 = 400; Y = 800 maps to 400 + 400 = 800, so the top edge stays put.
    const double r = placed.scale / outer.scale;
    doc().concat(float(r), 0, 0, float(r), 0, float((outer.scale - placed.scale) * h / outer.scale));
  }
  s.placements.back() = placed;
}

void TranslateSetRGBState::handle(VectorCommand* c) {
  auto& k = as<SetRGB>(c, "Can't process non-SetRGB command");
  // The command is kept as well as written, because a linear gradient takes its two end colours
  // from those set before it.
  state().pushColour(&k);
  doc().setRGBColor(channel(k.getRed()), channel(k.getGreen()), channel(k.getBlue()));
  resetAlpha(translator_, state());
}

void TranslateSetARGBState::handle(VectorCommand* c) {
  auto& k = as<SetARGB>(c, "Cannot process non-SetARGB commands");
  state().pushColour(&k);
  doc().setRGBColor(channel(k.getRed()), channel(k.getGreen()), channel(k.getBlue()));
  const float a = channel(k.getAlpha());
  doc().setExtGState(doc().addAlphaExtGState(a));
  state().alpha.back() = a;
}

void TranslateSetCMYKState::handle(VectorCommand* c) {
  auto& k = as<SetCMYK>(c, "Cannot process non-SetCMYK commands");
  state().pushColour(&k);
  doc().setCMYKColor(channel(k.getCyan()), channel(k.getMagenta()), channel(k.getYellow()), channel(k.getBlack()));
  resetAlpha(translator_, state());
}

void TranslateSetLineWidthState::handle(VectorCommand* c) {
  auto& k = as<SetLineWidth>(c, "Can't process non-SetLineWidth command");
  const double w = k.getWidth() * 0.950882 * 72.0;
  // PDF draws a width of 0 as the thinnest line the device can make.
  doc().setLineWidth(std::isfinite(w) && w > 0 ? float(w) : 0.0f);
  state().lineWidth = &k;
}

DashPattern dashFor(double style, const SetLineWidth* width) {
  int k = 0;
  bool inTable = width == nullptr;
  double w = 0;
  if (width) {
    w = width->getWidth() * 72.0;
    static constexpr double kRanges[8][2] = {{1, 1.25},   {1.5, 2},    {2.25, 2.75}, {3, 3.5},
                                             {3.75, 4.25}, {4.5, 5},   {5.25, 5.75}, {6, 6}};
    for (int i = 0; i < 8; ++i)
      if (w >= kRanges[i][0] && w <= kRanges[i][1]) k = i, inTable = true;
  }
  if (!inTable && std::isfinite(w) && w > 0) {
    // A width between or beyond the table's classes: the canvas's own
    // pattern, in multiples of the pen's width (dash 3, dot and gap 1).
    static constexpr double kUnits[4][6] = {{3, 1}, {1, 1}, {3, 1, 1, 1}, {3, 1, 1, 1, 1, 1}};
    static constexpr int kCounts[4] = {2, 2, 4, 6};
    // Six numbers of at most 32 characters each, the separators and the
    // brackets fit; snprintf cuts rather than overruns in any case.
    static thread_local char array[6 * 33 + 3];
    for (int s = 1; s <= 4; ++s)
      if (style == double(s)) {
        const double pen = w * 0.950882;
        std::size_t used = 0;
        array[used++] = '[';
        for (int i = 0; i < kCounts[s - 1]; ++i) {
          const int n = std::snprintf(array + used, sizeof array - used - 1, "%s%.3f", i ? " " : "",
                                      kUnits[s - 1][i] * pen);
          // snprintf returns the length it wanted even when it cut the text. Holding used to 199
          // of the 201 places leaves room for the closing bracket and the final zero.
          if (n > 0) used = std::min(sizeof array - 2, used + std::size_t(n));
        }
        array[used++] = ']';
        array[used] = '\0';
        // The text outlasts this call in the thread's own buffer, but the next computed pattern on
        // the same thread overwrites it.
        return {array, "0"};
      }
  }
  static constexpr DashPattern kTable[4][8] = {
      {{"[2.05 1]", "-0.2"}, {"[4.2 1.7]", "2.9"}, {"[6.4 2.5]", "-2.5"}, {"[8.8 3.2]", "0"},
       {"[11 4]", "0"}, {"[13.3 4.7]", "0"}, {"[15.5 5.5]", "0"}, {"[17.7 6.3]", "0"}},
      {{"[0.5 1]", "0"}, {"[1.3 1.7]", "-0.2"}, {"[2.1 2.3]", "0"}, {"[2.8 3.1]", "-2.5"},
       {"[3.5 3.9]", "-2.4"}, {"[4.2 4.8]", "0"}, {"[5 5.5]", "0"}, {"[5.8 6.2]", "0"}},
      {{"[2 0.9 0.6 0.9]", "0.5"}, {"[4.3 1.7 1.2 1.7]", "-1.7"}, {"[6.4 2.5 2.1 2.5]", "0"},
       {"[8.8 3.1 2.9 3.1]", "-0.7"}, {"[11.1 4.0 3.5 4.0]", "0.7"}, {"[13.3 4.7 4.4 4.7]", "0"},
       {"[15.5 5.4 5.1 5.3]", "-0.6"}, {"[17.9 6.2 5.9 6.2]", "0"}},
      {{"[2 0.9 0.6 0.9 0.6 0.9]", "2.9"}, {"[4.3 1.7 1.2 1.7 1.2 1.7]", "-2.5"},
       {"[6.5 2.5 2.1 2.5 2.1 2.5]", "0.6"}, {"[8.8 3.1 2.9 3.1 2.8 3.2]", "-0.5"},
       {"[11.1 4.0 3.5 4.0 3.5 4.0]", "0.5"}, {"[13.3 4.7 4.3 4.7 4.3 4.7]", "0.9"},
       {"[15.5 5.4 5.1 5.4 5.1 5.4]", "0"}, {"[17.9 6.2 5.8 6.2 5.8 6.2]", "0"}},
  };
  for (int s = 1; s <= 4; ++s)
    if (style == double(s)) return kTable[s - 1][k];
  return {"[]", "0"};
}

void TranslateSetLineStyleState::handle(VectorCommand* c) {
  auto& k = as<SetLineStyle>(c, "Can't process non-SetLineStyle commands");
  // The dash follows the width last translated, so the width must come before the style; a later
  // width writes no new dash.
  const DashPattern d = dashFor(k.getLineStyle(), state().lineWidth);
  doc().setDash(d.array, d.phase);
}

void TranslateSetLineCapState::handle(VectorCommand* c) {
  const double v = as<SetLineCap>(c, "Cannot process non-SetLineCap commands").getCapType();
  doc().setLineCap(v == 1 ? 1 : v == 2 ? 2 : 0);
}

void TranslateSetLineJoinState::handle(VectorCommand* c) {
  const double v = as<SetLineJoin>(c, "Cannot process non-SetLineJoin commands").getJoinType();
  doc().setLineJoin(v == 1 ? 1 : v == 2 ? 2 : 0);
}

void TranslateSetMiterLimitState::handle(VectorCommand* c) {
  const double v = as<SetMiterLimit>(c, "Can't process non-SetMiterLimit comands").getMiterLimit();
  // A limit below 1 has no meaning in PDF.
  doc().setMiterLimit(std::isfinite(v) && v >= 1 ? float(v) : 1.0f);
}

namespace {

// Cuts toward zero, so 12.9 gives 12. The clamp is needed because casting a double beyond LONG's
// range is undefined.
LONG truncated(double v) { return std::isfinite(v) ? LONG(std::clamp(v, -1e9, 1e9)) : 0; }

}  // namespace

void TranslateSetFontHeightState::handle(VectorCommand* c) {
  const double points = as<SetFontHeight>(c, "Cannot process non-SetfontHeight commands").getValue();
  double pixels = 0;
  ConvertPix::PointToPix(AXIS_Y, points, pixels);
  // A negative lfHeight asks for the height of the characters rather than of the line cell. The
  // fraction lost here survives in heightPixels: 13.6 pixels give -13 and -13.6.
  state().font.lfHeight = -truncated(std::fabs(pixels));
  state().heightPixels = -pixels;
}

void TranslateSetFontWidthState::handle(VectorCommand* c) {
  double pixels = 0;
  ConvertPix::PointToPix(AXIS_X, as<SetFontWidth>(c, "Cannot process non-SetFontWidth commands").getValue(), pixels);
  state().font.lfWidth = truncated(pixels);
}

void TranslateSetFontEscapementState::handle(VectorCommand* c) {
  // LOGFONT counts angles in tenths of a degree, so 45 becomes 450.
  state().font.lfEscapement =
      truncated(as<SetFontEscapement>(c, "Cannot process non-SetFontEscapement commands").getValue() * 10);
}

void TranslateSetFontOrientationState::handle(VectorCommand* c) {
  state().font.lfOrientation =
      truncated(as<SetFontOrientation>(c, "Cannot process non-SetFontOrientation commands").getValue() * 10);
}

void TranslateSetFontWeightState::handle(VectorCommand* c) {
  state().font.lfWeight = truncated(as<SetFontWeight>(c, "Cannot process non-SetFontWeight commands").getValue());
}

void TranslateSetFontItalicState::handle(VectorCommand* c) {
  state().font.lfItalic = BYTE(truncated(as<SetFontItalic>(c, "Cannot process non-SetFontItalic commands").getValue()));
}

void TranslateSetFontUnderlineState::handle(VectorCommand* c) {
  state().font.lfUnderline =
      BYTE(truncated(as<SetFontUnderline>(c, "Cannot process non-SetFontUnderline commands").getValue()));
}

void TranslateSetFontStrikeOutState::handle(VectorCommand* c) {
  state().font.lfStrikeOut =
      BYTE(truncated(as<SetFontStrikeOut>(c, "Cannot process non-SetFontStrikeOut commands").getValue()));
}

void TranslateSetFontFaceState::handle(VectorCommand* c) {
  const std::string face = as<SetFontFace>(c, "Cannot process non-SetFontFace commands").getValue();
  // Without the clearing, "Arial" set after "Courier New" would read "Arialer New". It also
  // supplies the terminating zero, since the copy stops one byte short of the field.
  std::memset(state().font.lfFaceName, 0, sizeof state().font.lfFaceName);
  std::memcpy(state().font.lfFaceName, face.data(), std::min<std::size_t>(face.size(), LF_FACESIZE - 1));
}

// Curve control points count too, so the box holds the whole curve but can be larger: from (0,0)
// to (3,0) with controls (0,2) and (3,2) the bottom is 2, while the curve reaches only 1.5.
// Without points out is left untouched; a single point gives a box of no size.
bool pathBounds(const TranslationState& s, CTRect<double>& out) {
  if (s.pathPoints.empty()) return false;
  out = CTRect<double>(s.pathPoints[0].x, s.pathPoints[0].y, s.pathPoints[0].x, s.pathPoints[0].y);
  for (const auto& p : s.pathPoints) {
    out.left = std::min(out.left, p.x);
    out.top = std::min(out.top, p.y);
    out.right = std::max(out.right, p.x);
    out.bottom = std::max(out.bottom, p.y);
  }
  return true;
}

}  // namespace Folarium
