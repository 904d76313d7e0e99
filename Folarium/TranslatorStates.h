#pragma once
// The translator states: one per command class, each turning its command
// into content operators of the current page.
#include <string>

#include "Folarium/PdfTranslator.h"

namespace kvn::gdi {
class Font;
}

namespace Folarium {

enum CommandKind : int {
  kClipKind = 0,
  kClosePathKind = 1,
  kCurveToKind = 2,
  kFillKind = 3,
  kImageFillKind = 4,
  kLinearGradientFillKind = 5,
  kLineToKind = 6,
  kMoveToKind = 7,
  kSetARGBKind = 8,
  kSetCMYKKind = 9,
  kSetFontEscapementKind = 10,
  kSetFontFaceKind = 11,
  kSetFontHeightKind = 12,
  kSetFontItalicKind = 13,
  kSetFontOrientationKind = 14,
  kSetFontStrikeOutKind = 15,
  kSetFontUnderlineKind = 16,
  kSetFontWeightKind = 17,
  kSetFontWidthKind = 18,
  kSetLineCapKind = 19,
  kSetLineJoinKind = 20,
  kSetLineStyleKind = 21,
  kSetLineWidthKind = 22,
  kSetMiterLimitKind = 23,
  kSetRGBKind = 24,
  kStrokeKind = 25,
  kTextKind = 26,
  kTiledImageFillKind = 27,
  kPushKind = 28,
  kPopKind = 29,
  kNoOpKind = 30,
  kAlphaMaskKind = 31,
  kIgnoredKind = 32,
  kPageTransformKind = 33,
};

#define FOLARIUM_TRANSLATOR(NAME)                           \
  class NAME : public TranslatorState {                     \
   public:                                                  \
    using TranslatorState::TranslatorState;                 \
    void handle(Penrune::VectorCommand* c) override;        \
  };

FOLARIUM_TRANSLATOR(TranslateClipState)
FOLARIUM_TRANSLATOR(TranslateClosePathState)
FOLARIUM_TRANSLATOR(TranslateCurveToState)
FOLARIUM_TRANSLATOR(TranslateFillState)
FOLARIUM_TRANSLATOR(TranslateImageFillState)
FOLARIUM_TRANSLATOR(TranslateLinearGradientFillState)
FOLARIUM_TRANSLATOR(TranslateLineToState)
FOLARIUM_TRANSLATOR(TranslateMoveToState)
FOLARIUM_TRANSLATOR(TranslateSetARGBState)
FOLARIUM_TRANSLATOR(TranslateSetCMYKState)
FOLARIUM_TRANSLATOR(TranslateSetFontEscapementState)
FOLARIUM_TRANSLATOR(TranslateSetFontFaceState)
FOLARIUM_TRANSLATOR(TranslateSetFontHeightState)
FOLARIUM_TRANSLATOR(TranslateSetFontItalicState)
FOLARIUM_TRANSLATOR(TranslateSetFontOrientationState)
FOLARIUM_TRANSLATOR(TranslateSetFontStrikeOutState)
FOLARIUM_TRANSLATOR(TranslateSetFontUnderlineState)
FOLARIUM_TRANSLATOR(TranslateSetFontWeightState)
FOLARIUM_TRANSLATOR(TranslateSetFontWidthState)
FOLARIUM_TRANSLATOR(TranslateSetLineCapState)
FOLARIUM_TRANSLATOR(TranslateSetLineJoinState)
FOLARIUM_TRANSLATOR(TranslateSetLineStyleState)
FOLARIUM_TRANSLATOR(TranslateSetLineWidthState)
FOLARIUM_TRANSLATOR(TranslateSetMiterLimitState)
FOLARIUM_TRANSLATOR(TranslateSetRGBState)
FOLARIUM_TRANSLATOR(TranslateStrokeState)
FOLARIUM_TRANSLATOR(TranslateTiledImageFillState)
FOLARIUM_TRANSLATOR(TranslatePushState)
FOLARIUM_TRANSLATOR(TranslatePopState)
FOLARIUM_TRANSLATOR(TranslateNoOpState)
FOLARIUM_TRANSLATOR(TranslateAlphaMaskState)
FOLARIUM_TRANSLATOR(TranslateIgnoredState)
FOLARIUM_TRANSLATOR(TranslatePageTransformState)

#undef FOLARIUM_TRANSLATOR

class TranslateTextState : public TranslatorState {
 public:
  using TranslatorState::TranslatorState;
  void handle(Penrune::VectorCommand* c) override;

 private:
  // A line laid out by the text engine (any script, fallback faces,
  // characters no face holds), from the line's top-left corner (pixels);
  // gives the baseline and the line's length before the stretch.
  void showShaped(const kvn::gdi::Font& font, const std::wstring& text, double left, double top, double& baseline,
                  double& pen);
  // Underline and strike-out under a line of that length.
  void decorate(const kvn::gdi::Font& font, double left, double baseline, double pen);
};

// The dash array and phase of a line style for a line width (inches).
struct DashPattern {
  const char* array;
  const char* phase;
};
DashPattern dashFor(double style, const Penrune::SetLineWidth* width);

// The bounds (inches) of the path's points; false without points.
bool pathBounds(const TranslationState& s, CTRect<double>& out);

}  // namespace Folarium
