#pragma once
// Byte-exact stored form of LOGFONTA (60 bytes, little-endian).
#include <cstddef>
#include <string_view>

#include "platform/win/WinTypes.h"

constexpr std::size_t LOGFONT_STORED_SIZE = 60;

// Writes the 60-byte stored form into out.
void LogFontToBytes(const LOGFONTA& font, unsigned char out[LOGFONT_STORED_SIZE]);
// Reads the 60-byte stored form; the face name is always terminated and cut
// at a UTF-8 character boundary.
LOGFONTA LogFontFromBytes(const unsigned char in[LOGFONT_STORED_SIZE]);
// Sets the face name, cut to at most 31 bytes at a UTF-8 character boundary.
void SetLogFontFaceName(LOGFONTA& font, std::string_view face);
