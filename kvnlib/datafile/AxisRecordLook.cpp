#include "kvnlib/datafile/AxisRecordLook.h"

#include <cmath>

#include "platform/win/LogFont.h"

namespace kvn::datafile {

namespace {

void TicToSet(const AxisTicLook& tic, CTicMarkProperties& out) {
  const unsigned long colour = tic.color;
  out.SetFGColor(tic.color == CLR_NONE_VALUE ? nullptr : &colour);
  const CPenStyle pen(tic.penStyle, tic.penWidth);
  out.SetPenStyle(tic.penWidth > 0 ? &pen : nullptr);
  out.SetHeight(tic.height);
  out.SetVisibility(tic.visible);
}

void TicFromSet(const CTicMarkProperties& in, AxisTicLook& tic) {
  tic.color = in.GetFGColor() ? static_cast<COLORREF>(*in.GetFGColor()) : CLR_NONE_VALUE;
  if (const CPenStyle* pen = in.GetPenStyle()) {
    tic.penStyle = pen->Style();
    tic.penWidth = pen->Width();
  } else {
    tic.penWidth = 0;
  }
  tic.height = in.GetHeight();
  tic.visible = in.GetVisibility();
}

LOGFONTA FontOf(const AxisFontLook& look) {
  LOGFONTA font{};
  font.lfHeight = static_cast<LONG>(look.points);
  font.lfWeight = look.weight;
  SetLogFontFaceName(font, look.face ? look.face : "");
  return font;
}

void FontFromSet(const LOGFONTA* font, const unsigned long* colour, AxisFontLook& look) {
  if (font && font->lfHeight > 0 && font->lfHeight <= 1000) look.points = font->lfHeight;
  if (font && font->lfWeight > 0 && font->lfWeight <= 1000) look.weight = font->lfWeight;
  if (colour) look.color = static_cast<COLORREF>(*colour);
}

}  // namespace

CAxisPropertySet AxisLookOf(const CDeviceAxis& axis) {
  const AxisLook& look = axis.GetLook();
  CAxisPropertySet set;
  TicToSet(look.majorTic, set.MajorTic());
  TicToSet(look.minorTic, set.MinorTic());
  CDeviceAxisProperties& props = set.Axis();
  const LOGFONTA greater = FontOf(look.greaterFont), lesser = FontOf(look.lesserFont);
  const unsigned long greaterColour = look.greaterFont.color, lesserColour = look.lesserFont.color;
  props.SetGreaterFont(&greater);
  props.SetLesserFont(&lesser);
  props.SetGreaterFontColor(&greaterColour);
  props.SetLesserFontColor(&lesserColour);
  props.SetVertical(axis.IsVertical());
  CDeviceNodePropertiesEx& body = set.Body();
  if (look.bodyNodeType != 0) body.SetNodeType(static_cast<NODE_TYPE>(look.bodyNodeType));
  const CFillStyle fill(look.bodyFill);
  body.SetFill(&fill);
  const unsigned long line = look.bodyLine;
  body.SetFgColor(&line);
  const CPenStyle pen(0, look.bodyPenWidth);
  body.SetFgStyle(look.bodyPenWidth > 0 ? &pen : nullptr);
  return set;
}

void SetAxisLook(CDeviceAxis& axis, const CAxisPropertySet& set) {
  AxisLook look = axis.GetLook();
  TicFromSet(set.MajorTic(), look.majorTic);
  TicFromSet(set.MinorTic(), look.minorTic);
  const CDeviceAxisProperties& props = set.Axis();
  FontFromSet(props.GetGreaterFont(), props.GetGreaterFontColor(), look.greaterFont);
  FontFromSet(props.GetLesserFont(), props.GetLesserFontColor(), look.lesserFont);
  const CDeviceNodePropertiesEx& body = set.Body();
  look.bodyNodeType = body.GetNodeType() ? static_cast<int>(*body.GetNodeType()) : 0;
  if (const CFillStyle* fill = body.GetFill()) look.bodyFill = fill->GetColor1();
  if (const unsigned long* line = body.GetFgColor()) look.bodyLine = static_cast<COLORREF>(*line);
  look.bodyPenWidth = body.GetFgStyle() ? body.GetFgStyle()->Width() : 0;
  if (!std::isfinite(look.bodyPenWidth) || look.bodyPenWidth < 0 || look.bodyPenWidth > 1) look.bodyPenWidth = 0;
  for (AxisTicLook* tic : {&look.majorTic, &look.minorTic}) {
    if (!std::isfinite(tic->penWidth) || tic->penWidth < 0 || tic->penWidth > 1) tic->penWidth = 0;
    if (!std::isfinite(tic->height) || tic->height > 10) tic->height = 0;
  }
  axis.SetLook(look);
}

}  // namespace kvn::datafile
