/*
 * Changes the font description held by a canvas, one field per command, and carries each value to
 * and from a named text parameter. applyToCanvas writes the field, does nothing for a null canvas
 * and returns 0 either way. paramsAsStr and paramsFromStr form a pair and must use the same key;
 * reading returns 0 or the error code of the helper that did the work. The text is drawn
 * elsewhere, from the description as it then stands.
 */
#include "Penrune/FontCommands.h"

#include <cmath>
#include <cstring>

#include "Penrune/ConvertPix.h"
#include "Penrune/VectorCanvas.h"
#include "platform/win/Utf8.h"

namespace Penrune {

namespace {

// Whole part of v, held within the range of a 32-bit LONG.
LONG wholeLong(double v) {
  // NaN is the one value unequal to itself. It and the range limits have to be caught before the
  // cast, since converting a double that does not fit is undefined. Otherwise the fraction is
  // dropped: 12.9 gives 12 and -12.9 gives -12.
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return LONG(v);
}

// LF_FACESIZE is 32 and includes the closing zero, which leaves 31 bytes for the name.
std::string cutFace(const std::string& face) { return face.substr(0, kvn::utf8::CutPoint(face, LF_FACESIZE - 1)); }

// One text parameter: 1 too many, 4 too few, 5 missing key.
int readTextParam(const ParamMap& params, const char* key, std::string* out) {
  // The count is checked before the key, so two parameters give 1 even if one of them is the right
  // key. The output is written only on success.
  if (params.size() > 1) return 1;
  if (params.empty()) return 4;
  auto it = params.find(key);
  if (it == params.end()) return 5;
  *out = it->second.value;
  return 0;
}

}  // namespace

SetFontFace::SetFontFace(const char* face) : m_face(cutFace(face ? face : "")) {}

int SetFontFace::applyToCanvas(VectorCanvas* canvas) {
  if (!canvas) return 0;
  LOGFONTA& lf = canvas->logfont();
  // Clearing the whole field supplies the closing zero and removes the tail of a longer earlier
  // name, such as when Arial follows Times New Roman.
  std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
  std::memcpy(lf.lfFaceName, m_face.data(), std::min<std::size_t>(m_face.size(), LF_FACESIZE - 1));
  return 0;
}

void SetFontFace::paramsAsStr(ParamList& out) const { out.emplace_back("face", ParamTuple::escapeText(m_face)); }

int SetFontFace::paramsFromStr(const ParamMap& params) {
  std::string value;
  const int r = readTextParam(params, "face", &value);
  // The cut comes last because the byte limit applies to the name after unescaping and conversion,
  // both of which can change its length.
  if (r == 0) m_face = cutFace(kvn::utf8::FromFileText(ParamTuple::unescapeText(value)));
  return r;
}

int SetFontHeight::applyToCanvas(VectorCanvas* canvas) {
  if (canvas) {
    const double pixels = double(ConvertPix::PointToPix(m_value, AXIS_X));
    // A negative lfHeight asks Windows for that character height, a positive one for the height of
    // the whole cell. 16 pixels with an aspect of 3 give 5.33, stored as -5.
    canvas->logfont().lfHeight = wholeLong(-std::trunc(pixels / canvas->AspectY()));
  }
  return 0;
}

void SetFontHeight::paramsAsStr(ParamList& out) const { writeNumberParams(out, {{"height", m_value}}); }
int SetFontHeight::paramsFromStr(const ParamMap& params) { return readNumberParams(params, {{"height", &m_value}}); }

int SetFontWidth::applyToCanvas(VectorCanvas* canvas) {
  if (canvas) {
    const double pixels = double(ConvertPix::PointToPix(m_value, AXIS_X));
    // The fraction is dropped by wholeLong, so 16 pixels with an aspect of 3 give 5. A width of 0
    // lets the system pick one that suits the height.
    canvas->logfont().lfWidth = wholeLong(pixels / canvas->AspectX());
  }
  return 0;
}

void SetFontWidth::paramsAsStr(ParamList& out) const { writeNumberParams(out, {{"width", m_value}}); }
int SetFontWidth::paramsFromStr(const ParamMap& params) { return readNumberParams(params, {{"width", &m_value}}); }

// The remainder leaves 1000 as it is, turns 1001 into 0 and 1401 into 400.
SetFontWeight::SetFontWeight(double weight) : m_value(std::fmod(weight, 1001.0)) {}

VectorCommandPtr SetFontWeight::copy() const {
  auto c = std::make_shared<SetFontWeight>();
  c->m_value = m_value;
  return c;
}

int SetFontWeight::applyToCanvas(VectorCanvas* canvas) {
  if (canvas) canvas->logfont().lfWeight = wholeLong(m_value);
  return 0;
}

void SetFontWeight::paramsAsStr(ParamList& out) const { writeNumberParams(out, {{"weight", m_value}}); }

int SetFontWeight::paramsFromStr(const ParamMap& params) {
  // Read into a local first, so a failed read leaves the stored weight alone and a good one is
  // reduced before it is kept.
  double v = m_value;
  const int r = readNumberParams(params, {{"weight", &v}});
  if (r == 0) m_value = std::fmod(v, 1001.0);
  return r;
}

namespace {

void writeFlag(ParamList& out, const char* key, double v) { out.emplace_back(key, ParamTuple::boolToStr(v != 0)); }

int readFlag(const ParamMap& params, const char* key, double* value) {
  std::string text;
  const int r = readTextParam(params, key, &text);
  if (r != 0) return r;
  bool on = false;
  // Code 3 is added here for text that is not a truth value; the others come from readTextParam.
  // On failure the stored flag keeps its value.
  if (ParamTuple::extractValue(text, &on) != 0) return 3;
  *value = on ? 1.0 : 0.0;
  return 0;
}

// Compares instead of casting: a value of 256 cut down to a byte would turn into 0 and switch the
// flag off.
BYTE flagByte(double v) { return v != 0 ? 1 : 0; }

}  // namespace

int SetFontItalic::applyToCanvas(VectorCanvas* canvas) {
  if (canvas) canvas->logfont().lfItalic = flagByte(m_value);
  return 0;
}

void SetFontItalic::paramsAsStr(ParamList& out) const { writeFlag(out, "italic", m_value); }
int SetFontItalic::paramsFromStr(const ParamMap& params) { return readFlag(params, "italic", &m_value); }

int SetFontUnderline::applyToCanvas(VectorCanvas* canvas) {
  if (canvas) canvas->logfont().lfUnderline = flagByte(m_value);
  return 0;
}

void SetFontUnderline::paramsAsStr(ParamList& out) const { writeFlag(out, "underline", m_value); }
int SetFontUnderline::paramsFromStr(const ParamMap& params) { return readFlag(params, "underline", &m_value); }

int SetFontStrikeOut::applyToCanvas(VectorCanvas* canvas) {
  if (canvas) canvas->logfont().lfStrikeOut = flagByte(m_value);
  return 0;
}

void SetFontStrikeOut::paramsAsStr(ParamList& out) const { writeFlag(out, "strike_out", m_value); }
int SetFontStrikeOut::paramsFromStr(const ParamMap& params) { return readFlag(params, "strike_out", &m_value); }

int SetFontEscapement::applyToCanvas(VectorCanvas* canvas) {
  // Anything finer than a tenth of a degree is dropped: 45 becomes 450, and 12.34 becomes 123.
  if (canvas) canvas->logfont().lfEscapement = wholeLong(m_value * 10);
  return 0;
}

void SetFontEscapement::paramsAsStr(ParamList& out) const { writeNumberParams(out, {{"escapement", m_value}}); }
int SetFontEscapement::paramsFromStr(const ParamMap& params) {
  return readNumberParams(params, {{"escapement", &m_value}});
}

int SetFontOrientation::applyToCanvas(VectorCanvas* canvas) {
  // Scaled like the escapement, so 90 becomes 900, but kept in its own field; setting one angle
  // does not change the other.
  if (canvas) canvas->logfont().lfOrientation = wholeLong(m_value * 10);
  return 0;
}

void SetFontOrientation::paramsAsStr(ParamList& out) const { writeNumberParams(out, {{"orientation", m_value}}); }
int SetFontOrientation::paramsFromStr(const ParamMap& params) {
  return readNumberParams(params, {{"orientation", &m_value}});
}

int SetFontPitchAndFamily::applyToCanvas(VectorCanvas* canvas) {
  if (canvas) canvas->logfont().lfPitchAndFamily = m_value;
  return 0;
}

void SetFontPitchAndFamily::paramsAsStr(ParamList& out) const { out.emplace_back("pitch_and_family", getValue()); }

int SetFontPitchAndFamily::paramsFromStr(const ParamMap& params) {
  std::string text;
  const int r = readTextParam(params, "pitch_and_family", &text);
  if (r != 0) return r;
  // The leading integer, as the C library reads one; only its low byte counts.
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  unsigned long long v = 0;
  // Very long numbers may wrap around in the unsigned sum without harm: it wraps at a multiple of
  // 256, so the low byte stays right. 300 ends up as 44.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) v = v * 10 + unsigned(text[i] - '0');
  // Negation is unsigned as well, so -1 becomes all one bits and is stored as 255.
  if (negative) v = 0 - v;
  m_value = static_cast<unsigned char>(v & 0xFF);
  return 0;
}

}  // namespace Penrune
