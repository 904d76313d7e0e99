// The attribute pools of colours, pens, node types, caption masks and fonts,
// and the document's categories: one record per pooled value, in pool
// order, as one chain whose head is a header field. References elsewhere
// name a value by its record's position in the chain (its file id).
#include <cstring>

#include "Penrune/ConvertPix.h"
#include "kvnlib/datafile/CKVNDataFile.h"
#include "kvnlib/datafile/PoolChains.h"
#include "kvnlib/model/CCategoryList.h"
#include "platform/win/LogFont.h"

using namespace kvn::datafile;

namespace {

// Writes each pool as a chain of records in pool order and reads it back, filling both the pool
// and a map from file id to pooled value. Other records refer to values by chain position, so the
// order written must match the order used for numbering, and the pools must be loaded before
// anything that resolves ids. The pool writers take their values from m_numbering, while
// categories come from the caller's list. Readers return 0 without touching their target when the
// file is too old for that chain.
constexpr std::uint32_t kFirstPoolVersion = 272;
constexpr std::uint32_t kLastUIntPoolVersion = 370;

constexpr std::uint16_t kColourType = 3, kPenType = 5, kNodeType = 6, kUIntType = 7, kFontType = 8, kCategoryType = 10;
constexpr std::uint32_t kColourHead = 22, kPenHead = 24, kNodeHead = 25, kUIntHead = 26, kFontHead = 27,
                        kCategoryHead = 72;

}  // namespace

// Depends on m_numbering being filled already: the colour at index i becomes record i of the
// chain, and that i is what other records store.
int CKVNDataFile::WriteColours() {
  CDataRecord* header = GetHeaderRecord();
  CDataRecord* record = GetWorkingRecord(kColourType);
  if (!header || !record) return -1;
  const auto& colours = m_numbering.colors;
  return WriteChain(*m_pool, *header, *record, kColourHead, colours.Count(), [&](CDataRecord& r, int i) {
    // Colours are 32-bit RGB values whatever the width of the pool's type.
    SetNumber<std::uint32_t>(r, 8, static_cast<std::uint32_t>(colours.Value(i)));
  });
}

// Writes the width as a double in field 216. The pixel width in field 10, which ReadPens uses for
// older versions, is not written.
int CKVNDataFile::WritePens() {
  CDataRecord* header = GetHeaderRecord();
  CDataRecord* record = GetWorkingRecord(kPenType);
  if (!header || !record) return -1;
  const auto& pens = m_numbering.pens;
  return WriteChain(*m_pool, *header, *record, kPenHead, pens.Count(), [&](CDataRecord& r, int i) {
    SetNumber<double>(r, 216, pens.Value(i).StoredWidth());
    SetNumber<std::uint32_t>(r, 9, pens.Value(i).Style());
  });
}

int CKVNDataFile::WriteNodeTypes() {
  CDataRecord* header = GetHeaderRecord();
  CDataRecord* record = GetWorkingRecord(kNodeType);
  if (!header || !record) return -1;
  const auto& types = m_numbering.nodeTypes;
  return WriteChain(*m_pool, *header, *record, kNodeHead, types.Count(), [&](CDataRecord& r, int i) {
    SetNumber<std::int32_t>(r, 11, types.Value(i));
  });
}

int CKVNDataFile::WriteFonts() {
  CDataRecord* header = GetHeaderRecord();
  CDataRecord* record = GetWorkingRecord(kFontType);
  if (!header || !record) return -1;
  const auto& fonts = m_numbering.fonts;
  return WriteChain(*m_pool, *header, *record, kFontHead, fonts.Count(), [&](CDataRecord& r, int i) {
    const LOGFONTA& font = fonts.Value(i);
    SetNumber<std::int32_t>(r, 28, font.lfHeight);
    SetNumber<std::int32_t>(r, 29, font.lfWidth);
    SetNumber<std::int32_t>(r, 30, font.lfEscapement);
    SetNumber<std::int32_t>(r, 31, font.lfOrientation);
    SetNumber<std::int32_t>(r, 32, font.lfWeight);
    SetNumber<std::uint8_t>(r, 33, font.lfItalic);
    SetNumber<std::uint8_t>(r, 34, font.lfUnderline);
    SetNumber<std::uint8_t>(r, 35, font.lfStrikeOut);
    SetNumber<std::uint8_t>(r, 36, font.lfCharSet);
    SetNumber<std::uint8_t>(r, 37, font.lfOutPrecision);
    SetNumber<std::uint8_t>(r, 38, font.lfClipPrecision);
    SetNumber<std::uint8_t>(r, 39, font.lfQuality);
    SetNumber<std::uint8_t>(r, 40, font.lfPitchAndFamily);
    // A face name may fill the whole array with no terminating zero, so the length search is
    // bounded by the array size.
    SetText(r, 41, std::string_view(font.lfFaceName, ::strnlen(font.lfFaceName, sizeof font.lfFaceName)));
  });
}

// Categories are numbered by their index in the list passed in, so references must be made against
// this same list and order.
int CKVNDataFile::WriteCategories(const CCategoryList& categories) {
  CDataRecord* header = GetHeaderRecord();
  CDataRecord* record = GetWorkingRecord(kCategoryType);
  if (!header || !record) return -1;
  return WriteChain(*m_pool, *header, *record, kCategoryHead, categories.Length(), [&](CDataRecord& r, int i) {
    SetText(r, 73, categories[i].GetName());
    SetNumber<std::uint32_t>(r, 75, 0);
  });
}


int CKVNDataFile::ReadColours(CAttributePool<unsigned long>& pool) {
  if (!m_pool || GetFileVersion() < kFirstPoolVersion) return 0;
  ReadPoolChain(*m_pool, GetHeaderRecord(), kColourHead, kColourType, pool, m_colourMap, [](const CDataRecord& r) {
    return static_cast<unsigned long>(GetNumber<std::uint32_t>(r, 8));
  });
  return 0;
}

// Width and style changed format at different versions, so they are decided separately. Up to 311
// a pen has a pixel width and stays SOLID; 312 has a pixel width and a stored style; from 313 the
// width is the double in field 216.
int CKVNDataFile::ReadPens(CAttributePool<CPenStyle>& pool) {
  if (!m_pool || GetFileVersion() < kFirstPoolVersion) return 0;
  const std::uint32_t version = GetFileVersion();
  ReadPoolChain(*m_pool, GetHeaderRecord(), kPenHead, kPenType, pool, m_penMap, [version](const CDataRecord& r) {
    CPenStyle pen(CPenStyle::SOLID, CPenStyle::kDefaultWidth);
    double width = CPenStyle::kDefaultWidth;
    if (version <= 312)
      width = Penrune::ConvertPix::PixToInch(GetNumber<std::uint32_t>(r, 10), Penrune::AXIS_X);
    else
      width = GetNumber<double>(r, 216, CPenStyle::kDefaultWidth);
    // Falls back to the default width so that a damaged double does not reach the pen.
    pen.SetWidth(FiniteOr(width, CPenStyle::kDefaultWidth));
    if (version >= 312) {
      std::uint32_t style = GetNumber<std::uint32_t>(r, 9, CPenStyle::SOLID);
      // Clears bits 1, 2 and 16 of styles stored by versions 312 to 353; for example 0x00010007
      // becomes 0x00000001. Later versions keep the stored bits as they are.
      if (version <= 353) style &= 0xFFFEFFF9u;
      pen.SetStyle(style);
    }
    return pen;
  });
  return 0;
}

int CKVNDataFile::ReadNodeTypes(CAttributePool<NODE_TYPE>& pool) {
  if (!m_pool || GetFileVersion() < kFirstPoolVersion) return 0;
  ReadPoolChain(*m_pool, GetHeaderRecord(), kNodeHead, kNodeType, pool, m_nodeTypeMap, [](const CDataRecord& r) {
    return static_cast<NODE_TYPE>(GetNumber<std::int32_t>(r, 11));
  });
  return 0;
}

// The only pool reader here with an upper limit: files above version 370 leave both the pool and
// m_uintMap untouched.
int CKVNDataFile::ReadUIntValues(CAttributePool<unsigned int>& pool) {
  const std::uint32_t version = GetFileVersion();
  if (!m_pool || version < kFirstPoolVersion || version > kLastUIntPoolVersion) return 0;
  ReadPoolChain(*m_pool, GetHeaderRecord(), kUIntHead, kUIntType, pool, m_uintMap, [](const CDataRecord& r) {
    return static_cast<unsigned int>(GetNumber<std::int32_t>(r, 12));
  });
  return 0;
}

int CKVNDataFile::ReadFonts(CAttributePool<LOGFONTA>& pool) {
  if (!m_pool || GetFileVersion() < kFirstPoolVersion) return 0;
  ReadPoolChain(*m_pool, GetHeaderRecord(), kFontHead, kFontType, pool, m_fontMap, [](const CDataRecord& r) {
    // Zeroes the whole structure first, so the face name array has no stray bytes behind a short
    // name.
    LOGFONTA font{};
    font.lfHeight = GetNumber<std::int32_t>(r, 28);
    font.lfWidth = GetNumber<std::int32_t>(r, 29);
    font.lfEscapement = GetNumber<std::int32_t>(r, 30);
    font.lfOrientation = GetNumber<std::int32_t>(r, 31);
    font.lfWeight = GetNumber<std::int32_t>(r, 32);
    font.lfItalic = GetNumber<std::uint8_t>(r, 33);
    font.lfUnderline = GetNumber<std::uint8_t>(r, 34);
    font.lfStrikeOut = GetNumber<std::uint8_t>(r, 35);
    font.lfCharSet = GetNumber<std::uint8_t>(r, 36);
    font.lfOutPrecision = GetNumber<std::uint8_t>(r, 37);
    font.lfClipPrecision = GetNumber<std::uint8_t>(r, 38);
    font.lfQuality = GetNumber<std::uint8_t>(r, 39);
    font.lfPitchAndFamily = GetNumber<std::uint8_t>(r, 40);
    SetLogFontFaceName(font, GetText(r, 41));
    return font;
  });
  return 0;
}

// Works on its own version limit, 267, so files from 267 to 271 load categories although the
// attribute pools of this age are skipped.
int CKVNDataFile::ReadCategories(CCategoryList& categories) {
  CDataRecord* header = GetHeaderRecord();
  if (!m_pool || !header || GetFileVersion() < 267) return 0;
  const std::uint32_t head = GetNumber<std::uint32_t>(*header, kCategoryHead, kNoChain);
  if (head == kNoChain) return 0;
  categories.Init();  // the unnamed category first, so that a stored one resolves to it
  // Built after Init so that it works on a list that already holds the unnamed category.
  PoolInterner<CCategory, CCategoryList> interner(categories);
  m_pool->ForEachInChain(head, kCategoryType, [&](CDataRecord& record) {
    const std::string name = GetText(record, 73);
    CAttributeID<CCategory> id = interner.Add(CCategory(name.c_str()));
    // Appends one id for every record, even when the name is already in the list, because the map
    // is indexed by chain position. Records "", "Work", "Work" give three map entries but only two
    // categories. Skipping a repeat would shift all later ids. The map has to be empty on entry
    // for positions to start at 0.
    m_categoryMap.Append(id);
    return true;
  });
  return 0;
}
