#pragma once
// The caption part lists of graphic event records, stored as one text per
// list: each part as "[" lead-in "," field uid "," kind "]", the parts
// joined by single commas, the empty list as the empty text. Older files
// name the fields symbolically ("pSTART") or keep a bit mask instead.
//
// The text form has no escape. A comma would end the lead-in early and
// shift every field after it, so the writer stores a lead-in comma as
// U+201A (single low-9 quotation mark, which looks like one); a closing
// bracket in a lead-in is harmless, since the lead-in ends at the first
// comma.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kvnlib/model/FieldPart.h"

namespace kvn::datafile {

// The text form of the list.
std::string CaptionPartsToText(const std::vector<FieldPart>& parts);

// Replaces the list by the parts of a text in the stored form. An item cut
// off before its closing bracket ends the list; an item whose uid reads as
// 0 adds no part. Numbers are read the way atoi reads them.
void CaptionPartsFromText(std::vector<FieldPart>& parts, std::string_view text);

// The same for the form of files of versions 371 to 382, with a field name
// in place of the uid: "pEVENT" 4, "pSTART" 14, "pEND" 15, "pCATEGORY" 9,
// "pPLACE" 5, "pNOTES" 6, "pSOURCE" 7; other names add no part.
void CaptionPartsFromNamedText(std::vector<FieldPart>& parts, std::string_view text);

// Appends the parts a caption mask of the oldest files selects, in a fixed
// order (title, start, end, category, place, source, notes); the list is not
// emptied first.
void CaptionPartsFromMask(std::vector<FieldPart>& parts, std::uint32_t mask);

}  // namespace kvn::datafile
