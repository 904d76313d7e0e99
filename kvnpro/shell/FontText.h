#pragma once
// The text form of a font and its colour kept in the settings file:
// "height,face,italic,weight,underline,pitch-and-family,colour".
#include <string>
#include <string_view>

#include "platform/win/WinTypes.h"

namespace kvn::shell {

// At most 1024 characters.
std::string FormatFontText(const LOGFONTA& font, COLORREF colour);
// Splits at commas and assigns the tokens in the order above; fields
// beyond the seventh are ignored and a missing token leaves its field as
// it was. The face is cut at a character boundary to fit the 32-byte
// field and is always terminated.
void ParseFontText(LOGFONTA& font, std::string_view text, COLORREF& colour);

}  // namespace kvn::shell
