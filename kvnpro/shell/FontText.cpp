/*
 * Turns a font and its colour into one line of text and back. Writer and reader are tied only by
 * the order of the seven fields, so a change to one needs the same change in the other. Reading
 * alters the caller's font and colour in place, so defaults must be set before the call.
 */
#include "kvnpro/shell/FontText.h"

#include <cstdio>
#include <cstdlib>

#include "platform/win/LogFont.h"

namespace kvn::shell {

std::string FormatFontText(const LOGFONTA& font, COLORREF colour) {
  // One longer than the field and zeroed, so a name that fills lfFaceName still ends.
  char face[LF_FACESIZE + 1] = {};
  for (std::size_t i = 0; i < LF_FACESIZE && font.lfFaceName[i]; ++i) face[i] = font.lfFaceName[i];
  char buffer[1025];
  std::snprintf(buffer, sizeof buffer, "%i,%s,%i,%i,%i,%i,%d", static_cast<int>(font.lfHeight), face,
                static_cast<int>(font.lfItalic), static_cast<int>(font.lfWeight), static_cast<int>(font.lfUnderline),
                static_cast<int>(font.lfPitchAndFamily), static_cast<int>(colour));
  return buffer;
}

void ParseFontText(LOGFONTA& font, std::string_view text, COLORREF& colour) {
  std::size_t start = 0;
  // "-12,Arial,,700" sets height -12, the face and weight 700; italic, underline, pitch and colour
  // keep their values.
  for (int field = 0; field < 7 && start <= text.size(); ++field) {
    std::size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) comma = text.size();
    const std::string token(text.substr(start, comma - start));
    if (start >= text.size() && comma >= text.size()) break;
    // An empty token leaves its field alone.
    if (!token.empty()) switch (field) {
      case 0: font.lfHeight = std::atoi(token.c_str()); break;
      case 1: SetLogFontFaceName(font, token); break;
      case 2: font.lfItalic = static_cast<BYTE>(std::atoi(token.c_str())); break;
      case 3: font.lfWeight = std::atoi(token.c_str()); break;
      case 4: font.lfUnderline = static_cast<BYTE>(std::atoi(token.c_str())); break;
      case 5: font.lfPitchAndFamily = static_cast<BYTE>(std::atoi(token.c_str())); break;
      case 6: colour = static_cast<COLORREF>(std::atol(token.c_str())); break;
    }
    if (comma >= text.size()) break;
    start = comma + 1;
  }
}

}  // namespace kvn::shell
