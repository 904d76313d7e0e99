/*
 * Converts LOGFONTA to and from its 60 stored bytes: five 32-bit numbers at 0 to 19, eight single
 * bytes at 20 to 27 and the face name in the last 32. Both directions must keep the same offsets.
 */
#include "platform/win/LogFont.h"

#include <cstring>

#include "platform/win/Utf8.h"

namespace {

// Shifts work on the unsigned value, so negative heights keep their bits: -12 is stored as F4 FF
// FF FF.
void PutLong(unsigned char* p, LONG v) {
  auto u = static_cast<std::uint32_t>(v);
  p[0] = static_cast<unsigned char>(u);
  p[1] = static_cast<unsigned char>(u >> 8);
  p[2] = static_cast<unsigned char>(u >> 16);
  p[3] = static_cast<unsigned char>(u >> 24);
}

LONG GetLong(const unsigned char* p) {
  std::uint32_t u = p[0] | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
  return static_cast<LONG>(u);
}

}  // namespace

void LogFontToBytes(const LOGFONTA& f, unsigned char out[LOGFONT_STORED_SIZE]) {
  PutLong(out + 0, f.lfHeight);
  PutLong(out + 4, f.lfWidth);
  PutLong(out + 8, f.lfEscapement);
  PutLong(out + 12, f.lfOrientation);
  PutLong(out + 16, f.lfWeight);
  out[20] = f.lfItalic;
  out[21] = f.lfUnderline;
  out[22] = f.lfStrikeOut;
  out[23] = f.lfCharSet;
  out[24] = f.lfOutPrecision;
  out[25] = f.lfClipPrecision;
  out[26] = f.lfQuality;
  out[27] = f.lfPitchAndFamily;
  // Clearing first keeps leftovers behind the name's terminator out of the stored form and leaves
  // the last byte zero.
  std::memset(out + 28, 0, LF_FACESIZE);
  std::size_t n = strnlen(f.lfFaceName, LF_FACESIZE - 1);
  std::memcpy(out + 28, f.lfFaceName, n);
}

LOGFONTA LogFontFromBytes(const unsigned char in[LOGFONT_STORED_SIZE]) {
  LOGFONTA f;
  f.lfHeight = GetLong(in + 0);
  f.lfWidth = GetLong(in + 4);
  f.lfEscapement = GetLong(in + 8);
  f.lfOrientation = GetLong(in + 12);
  f.lfWeight = GetLong(in + 16);
  f.lfItalic = in[20];
  f.lfUnderline = in[21];
  f.lfStrikeOut = in[22];
  f.lfCharSet = in[23];
  f.lfOutPrecision = in[24];
  f.lfClipPrecision = in[25];
  f.lfQuality = in[26];
  f.lfPitchAndFamily = in[27];
  // A stored name may fill all 32 bytes without a terminator, so the search stops at the field's
  // end.
  std::size_t n = strnlen(reinterpret_cast<const char*>(in + 28), LF_FACESIZE);
  std::string face = kvn::utf8::FromFileText(std::string_view(reinterpret_cast<const char*>(in + 28), n));
  SetLogFontFaceName(f, face);
  return f;
}

// The buffer is cleared before the copy, so face must not point into font.lfFaceName itself.
void SetLogFontFaceName(LOGFONTA& font, std::string_view face) {
  std::memset(font.lfFaceName, 0, LF_FACESIZE);
  std::size_t n = kvn::utf8::CutPoint(face, LF_FACESIZE - 1);
  std::memcpy(font.lfFaceName, face.data(), n);
}
