#pragma once
// Colour conversions between RGB and the two cylindrical models the system
// uses, and colour measures. Colours travel as Windows colour values (red in
// the low byte, then green, then blue).
//
// HLS comes in the integer form with hue, lightness and saturation on a
// 0..240 scale (the scale of the system's colour pickers) and a float form on
// 0..1 built on it; HSV works on doubles with the hue in degrees.

#include "platform/win/WinTypes.h"

// Hue, lightness and saturation of a colour, each 0..240. A grey has hue 160
// and saturation 0.
void RGBToHLS(COLORREF rgb, WORD& hue, WORD& lightness, WORD& saturation);

// The colour of hue, lightness and saturation (0..240; larger lightness or
// saturation counts as 240, a larger hue wraps around).
COLORREF HLSToRGB(WORD hue, WORD lightness, WORD saturation);

// One channel (0..240) from the two intermediate values of HLSToRGB and a hue
// (0..240; one turn below 0 or above 240 is taken back into range).
int HueToRGB(int m1, int m2, int hue);

// The float forms: channels and results in 0..1, through the 0..240 scale.
void RGBToHLSf(float red, float green, float blue, float& hue, float& lightness, float& saturation);
void HLSToRGBf(float hue, float lightness, float saturation, float& red, float& green, float& blue);

// The colour with its lightness raised by delta (a fraction of the whole
// scale); when that would pass full lightness the colour is darkened by
// delta instead, so a shade always differs from a near-white colour. Used
// for the lighter and darker shades of the windows (grid rows, tab strips,
// context captions).
COLORREF AdjustColorLightness(COLORREF colour, float delta);

// Brightness as perceived, 0..255: (299 R + 587 G + 114 B) / 1000.
float GetLuminance(COLORREF rgb);

// Channels in 0..1 to hue in degrees [0, 360) (-1 for a grey or black),
// saturation and value in 0..1.
void RGBtoHSV(double red, double green, double blue, double& hue, double& saturation, double& value);

// Hue in degrees (any value; taken modulo 360), saturation and value in 0..1
// to channels in 0..1.
void HSVtoRGB(double hue, double saturation, double value, double& red, double& green, double& blue);

// Euclidean distance of two colours in HSV with the hue in degrees, not
// wrapped: hue differences dominate and a grey (hue -1) is far from every
// saturated colour.
double GetColorDistanceHSV(COLORREF a, COLORREF b);
