#pragma once
// UTF-8 helpers used wherever text meets a byte limit or a foreign file.
#include <cstddef>
#include <string>
#include <string_view>

namespace kvn::utf8 {

// True when the bytes are well-formed UTF-8.
bool IsValid(std::string_view text);

// The largest length <= limit that does not split a UTF-8 character of text.
std::size_t CutPoint(std::string_view text, std::size_t limit);

// Text from a file: kept as it is when valid UTF-8, else decoded as
// Windows-1252 (files made on Windows) into UTF-8.
std::string FromFileText(std::string_view bytes);

// Windows-1252 bytes to UTF-8.
std::string FromCp1252(std::string_view bytes);

// Appends the code point as UTF-8 (1 to 4 bytes). The caller passes a
// scalar value: surrogates and values above U+10FFFF are its to replace.
void AppendChar(std::string& out, char32_t c);

// Length in bytes of the UTF-8 character starting with the given lead byte
// (1 for a stray continuation byte or an invalid lead).
std::size_t CharLength(unsigned char lead);

}  // namespace kvn::utf8
