#pragma once
// The character sets a GEDCOM file may declare in its header ("1 CHAR"):
// UTF-8, UNICODE (UTF-16, either byte order), ANSEL (the library character
// set of older genealogy programs) and ASCII. Everything is turned into
// UTF-8 before the lines are read; a file in any other character set is
// refused with the reason, since guessing would garble every name in it.
#include <string>
#include <string_view>

namespace kvn::gedcom {

enum class Charset { Utf8, Utf16LE, Utf16BE, Ansel, Ascii };

// The file's bytes as UTF-8 text. False with the reason in error when the
// declared character set is not one of the four.
bool DecodeGedcomText(std::string_view bytes, std::string& text, std::string& error);

// ANSEL bytes as UTF-8. A diacritic comes before its letter in ANSEL and
// after it in Unicode; a letter with one diacritic becomes the precomposed
// character where Unicode has one. Bytes ANSEL does not define become
// U+FFFD.
std::string AnselToUtf8(std::string_view bytes);

// UTF-16 (without its byte-order mark) as UTF-8; unpaired surrogates and
// a trailing odd byte become U+FFFD.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian);

// The value of the header's CHAR line among the first lines of an ASCII
// compatible text, upper-cased; empty when there is none.
std::string DeclaredCharset(std::string_view text);

}  // namespace kvn::gedcom
