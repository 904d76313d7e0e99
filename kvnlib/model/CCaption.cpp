/*
 * Composes an event's caption from its parts, locates format items inside the wrapped text and
 * stores the caption settings in a stream. In build, each part with text becomes a piece with its
 * lead-in, and FitPieces shortens the pieces through Ellipsize when their sum exceeds the room.
 * getCaptionRegions measures each format item against the wrapped lines. write and read must go
 * through the same fields in the same order. The piece list and the library template are kept per
 * thread, so neither needs a lock.
 */
#include "kvnlib/model/CCaption.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string>

#include "Penrune/ConvertPix.h"
#include "kvnlib/foundation/CFuzzyDateTime.h"
#include "kvnlib/foundation/CReadWriteException.h"
#include "kvnlib/foundation/DateSettings.h"
#include "kvnlib/foundation/DateTemplates.h"
#include "kvnlib/foundation/FileLayer.h"
#include "kvnlib/model/cEVENT.h"
#include "platform/win/Utf8.h"

namespace kvn::caption {

std::string Ellipsize(const std::string& text, int room) {
  // The dots are added without testing whether the text would fit, so callers pass only text that
  // is to be shortened.
  if (room <= 0) return std::string();
  if (room < 3) return std::string(static_cast<std::size_t>(room), '.');
  // With room 10 at most 7 bytes of text are kept, leaving 3 for the dots. A character that would
  // straddle the limit is dropped whole.
  const std::size_t keep = kvn::utf8::CutPoint(text, static_cast<std::size_t>(room - 3));
  return text.substr(0, keep) + "...";
}

void FitPieces(std::vector<std::string>& pieces, int maxLength) {
  const std::size_t n = pieces.size();
  if (n == 0) return;
  // A negative maxLength counts as 0, which makes the share 0 and every piece empty.
  const std::int64_t room = std::max(maxLength, 0);
  std::int64_t share = room / static_cast<std::int64_t>(n);
  std::int64_t pooled = 0;
  // Indices are sorted instead of the pieces, because the caption needs the pieces in their
  // original order.
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&pieces](std::size_t a, std::size_t b) { return pieces[a].size() < pieces[b].size(); });
  bool cutting = false;
  for (std::size_t k = 0; k < n; ++k) {
    std::string& piece = pieces[order[k]];
    const auto length = static_cast<std::int64_t>(piece.size());
    // Shorter pieces come first, so all the room they leave is known before the first cut. For
    // room 30 and lengths 4, 15 and 20 the share is 10; the first piece leaves 6, the other two
    // get 10 + 6 / 2 = 13 each, and 4 + 13 + 13 fills the 30.
    if (!cutting && length < share) {
      pooled += share - length;
      continue;
    }
    // The pool is handed out once, at the first piece to be cut; n - k counts that piece and those
    // after it. From here on all pieces get the same share.
    if (!cutting) {
      cutting = true;
      if (pooled > 0) share += pooled / static_cast<std::int64_t>(n - k);
      pooled = 0;
    }
    piece = Ellipsize(piece, static_cast<int>(std::min<std::int64_t>(share, INT32_MAX)));
  }
}

}  // namespace kvn::caption

namespace {

bool IsBlank(const std::string& text) {
  // An empty text counts as blank too, since all_of is true for an empty range.
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

// Stored values, little-endian; the file layer raises on failure.
void WriteI32(std::int32_t v, std::FILE* stream) { CheckedFWriteLongs(&v, 1, stream); }
std::int32_t ReadI32(std::FILE* stream) {
  std::int32_t v = 0;
  CheckedFReadLongs(&v, 1, stream);
  return v;
}
void WriteFlag(bool v, std::FILE* stream) {
  const unsigned char b = v ? 1 : 0;
  CheckedFWriteBytes(&b, 1, stream);
}
bool ReadFlag(std::FILE* stream) {
  unsigned char b = 0;
  CheckedFReadBytes(&b, 1, stream);
  return b != 0;
}

}  // namespace

const ARRAY<CFormatItem>& CCaption::NoFormatItems() {
  // Static, so that format_map can return a reference even when the caption holds no list.
  static const ARRAY<CFormatItem> none(nullptr, 0, 0, false);
  return none;
}

const SharedText& CCaption::LibraryDateTimeTemplate() {
  // Made again only when the library's date template changes (its count
  // of changes is read before the template, so a change in between is
  // seen at the next call).
  struct Kept {
    // Marks the first call on a thread; the version alone could not, as the library's count may
    // itself be 0.
    bool made = false;
    std::uint64_t version = 0;
    SharedText text;
  };
  thread_local Kept kept;
  const std::uint64_t version = GetDllDateFormatVersion();
  if (!kept.made || kept.version != version) {
    kept.text = SharedText(GetDllDateTimeFormat(false));
    kept.version = version;
    kept.made = true;
  }
  return kept.text;
}

CCaption::CCaption(const char* dateTemplate, bool dateParenthesis)
    : m_dateFormat(dateTemplate && *dateTemplate ? SharedText(dateTemplate) : LibraryDateTimeTemplate()),
      m_bDateParenthesis(dateParenthesis) {}

void CCaption::init() {
  m_formatMap.reset();
  m_bRelative = false;
  m_nRelativeUnit = DTU_NONE;
  if (m_dateFormat.empty()) m_dateFormat = LibraryDateTimeTemplate();
}

void CCaption::set_relative_date_mode(bool on, const tagBIGDATETIME& reference, DATETIME_UNIT_TYPES unit) {
  m_bRelative = on;
  if (!on) return;
  m_refDate = reference;
  m_nRelativeUnit = unit;
}

std::string CCaption::format_date(const CFuzzyDateTime& date, bool isEnd) const {
  return date.BuildDisplayString(m_dateFormat.c_str(), isEnd, m_bRelative, &m_refDate, m_nRelativeUnit,
                                 m_bMilitaryTime, m_nPrecision);
}

std::string CCaption::build(const cEVENT& event, std::vector<FieldPart>& parts, int maxLength,
                            bool leadInFirst) const {
  // The field texts are gathered in a list the thread keeps (a chart
  // builds two captions per event); it is emptied on the way in, so a
  // build that failed half-way leaves nothing behind for the next.
  thread_local std::vector<std::string> keptCaptionTexts;
  // The list is shared by all captions on the thread, so nothing called from the loop may start
  // another build: it would clear the pieces gathered so far.
  std::vector<std::string>& pieces = keptCaptionTexts;
  pieces.clear();
  std::int64_t running = 0;
  bool previousWasId = false;
  // The size serves as "none open": no k - 1 in the loop can equal it.
  std::size_t openStart = parts.size();  // the start part whose parenthesis is still open

  for (std::size_t k = 0; k < parts.size(); ++k) {
    FieldPart& part = parts[k];
    const std::uint32_t id = part.m_Uid;
    std::string piece;
    switch (id) {
      case KvnTypes::EVENT_PROP_START: {
        const std::string text = format_date(event.user_start_date(), false);
        if (text.empty()) continue;
        piece = m_bDateParenthesis ? "(" + text : text;
        if (m_bDateParenthesis) {
          // Only the next part's id is tested here, not whether the end date has text; the end
          // case closes the parenthesis either way. Start "May 1" and end "May 3" give "(May 1 -
          // May 3)", while an empty end gives "(May 1)".
          if (k + 1 < parts.size() && parts[k + 1].m_Uid == KvnTypes::EVENT_PROP_END)
            openStart = k;
          else
            piece += ")";
        }
        break;
      }
      case KvnTypes::EVENT_PROP_END: {
        const std::string text = format_date(event.user_end_date(), true);
        if (!m_bDateParenthesis) {
          piece = text;
          break;
        }
        const bool continuing = k > 0 && openStart == k - 1;
        if (text.empty()) {
          // Closes the start's parenthesis: no lead-in, not counted.
          if (continuing) pieces.push_back(")");
          continue;
        }
        // This replaces the part's own lead-in in the caller's list, and the change outlasts the
        // call. Without date parentheses the lead-in is left alone.
        part.m_LeadIn = continuing ? " - " : " ";
        piece = (continuing ? "" : "(") + text + ")";
        break;
      }
      case KvnTypes::EVENT_PROP_DURATION: {
        const std::string text = event.Get(static_cast<int>(id), 0);
        if (!text.empty()) piece = "[" + text + "]";
        break;
      }
      default:
        piece = event.Get(static_cast<int>(id), 0);
        break;
    }
    // A part without text leaves previousWasId untouched, so the id rule below looks at the last
    // piece shown, not at the last part.
    if (piece.empty()) continue;
    const bool isId = event.Fields().IsId(id);
    if (m_bIdPostfix && isId) piece += ". ";
    // A blank lead-in is dropped right after an id: with the postfix on, id "7" and a title with
    // lead-in " " give "7. Title", not "7.  Title". A lead-in with visible characters stays.
    if (!(previousWasId && IsBlank(part.m_LeadIn)) && (!pieces.empty() || leadInFirst)) piece = part.m_LeadIn + piece;
    running += static_cast<std::int64_t>(piece.size());
    pieces.push_back(std::move(piece));
    previousWasId = isId;
  }

  // Lead-ins and brackets already belong to the pieces and are cut with them: "[12 days]" with a
  // share of 6 becomes "[12...".
  if (running > maxLength) kvn::caption::FitPieces(pieces, maxLength);
  // The string lives in the thread's list and is no local, so without the move it would be copied.
  // The next build clears what remains.
  if (pieces.size() == 1) return std::move(pieces.front());
  std::string caption;
  for (const std::string& piece : pieces) caption += piece;
  return caption;
}

CCaptionRegion CCaption::getCaptionRegion(const CTRect<double>& textRect, int alignment,
                                          const std::vector<CaptionLine>& lines, const CFormatItem& item) const {
  using Penrune::ConvertPix;
  CCaptionRegion region(&item);
  region.left = textRect.left;
  region.right = textRect.right;
  region.top = region.bottom = textRect.top;
  for (const CaptionLine& line : lines) {
    const double h = ConvertPix::PixToInch(line.height, Penrune::AXIS_Y);
    if (line.last < item.m_nFirst) {
      region.top += h;
      region.bottom += h;
      continue;
    }
    if (line.first > item.m_nLast) break;
    // Equal edges mean that no line has been taken yet, which relies on lines having a height
    // above 0.
    const bool firstLine = region.bottom == region.top;
    region.bottom += h;
    // An item that runs on to another line gets the full width of the text; the narrowing below
    // holds only for an item within one line.
    region.left = textRect.left;
    region.right = textRect.right;
    if (!firstLine) continue;
    // The width the line leaves free is taken off on the side the alignment leaves empty, or half
    // on each side when centred.
    const double slack = textRect.Width() - ConvertPix::PixToInch(line.width, Penrune::AXIS_X);
    if (alignment & 0x10) {
      region.left += slack / 2;
      region.right -= slack / 2;
    } else if (alignment & 0x08) {
      region.left += slack;
    } else {
      region.right -= slack;
    }
    for (std::size_t c = 0; c < line.advances.size(); ++c) {
      const int at = line.first + static_cast<int>(c);
      const double w = ConvertPix::PixToInch(line.advances[c], Penrune::AXIS_X);
      if (at < item.m_nFirst) region.left += w;
      if (at > item.m_nLast && at <= line.last) region.right -= w;
    }
  }
  return region;
}

std::unique_ptr<ARRAY<CCaptionRegion>> CCaption::getCaptionRegions(const CTRect<double>& textRect, int alignment,
                                                                   const std::vector<CaptionLine>& lines) const {
  const ARRAY<CFormatItem>& items = format_map();
  auto regions = std::make_unique<ARRAY<CCaptionRegion>>(nullptr, 0, std::max(1, items.Length()), false);
  // Each region keeps a pointer to its item, so the regions are usable only while this format list
  // is held by this caption or a copy.
  for (const CFormatItem& item : items) regions->Insert(getCaptionRegion(textRect, alignment, lines, item), -1);
  return regions;
}

int CCaption::write(std::FILE* stream) const {
  try {
    std::int64_t n = WriteString(m_dateFormat.str(), stream);
    WriteFlag(m_bDateParenthesis, stream);
    WriteFlag(m_bIdPostfix, stream);
    WriteFlag(m_bRelative, stream);
    WriteI32(m_nRelativeUnit, stream);
    unsigned char date[tagBIGDATETIME::STORED_SIZE];
    m_refDate.ToBytes(date);
    CheckedFWriteBytes(date, sizeof date, stream);
    WriteFlag(m_bMilitaryTime, stream);
    WriteI32(m_nPrecision, stream);
    const ARRAY<CFormatItem>& items = format_map();
    WriteI32(items.Length(), stream);
    // Three flags, the unit, the date, the 24-hour flag, the precision and the item count; read
    // adds the same sum.
    n += 3 + 4 + static_cast<std::int64_t>(sizeof date) + 1 + 4 + 4;
    for (const CFormatItem& item : items) {
      // The last index goes out before the first, unlike the order in the class, and read depends
      // on this sequence.
      for (std::int32_t v : {item.m_nValue1, item.m_nValue2, item.m_nLast, item.m_nValue5, item.m_nFirst, item.m_nValue6})
        WriteI32(v, stream);
      n += 24 + WriteString(item.m_strText, stream);
    }
    return static_cast<int>(std::min<std::int64_t>(n, INT32_MAX));
  } catch (const CReadWriteException& e) {
    return e.GetError();
  }
}

int CCaption::read(std::FILE* stream) {
  try {
    // Everything is read into a copy, so an exception on the way leaves this caption as it was.
    CCaption read(*this);
    read.init();
    std::string dateFormat;
    std::int64_t n = ReadString(dateFormat, stream);
    read.m_dateFormat.Set(dateFormat);
    read.m_bDateParenthesis = ReadFlag(stream);
    read.m_bIdPostfix = ReadFlag(stream);
    read.m_bRelative = ReadFlag(stream);
    read.m_nRelativeUnit = static_cast<DATETIME_UNIT_TYPES>(ReadI32(stream));
    unsigned char date[tagBIGDATETIME::STORED_SIZE];
    CheckedFReadBytes(date, sizeof date, stream);
    read.m_refDate = tagBIGDATETIME::FromBytes(date);
    read.m_bMilitaryTime = ReadFlag(stream);
    read.m_nPrecision = static_cast<DATETIME_UNIT_TYPES>(ReadI32(stream));
    const std::int32_t count = ReadI32(stream);
    n += 3 + 4 + static_cast<std::int64_t>(sizeof date) + 1 + 4 + 4;
    // Every item takes at least 28 bytes: a count beyond the file is broken.
    const std::int64_t left = BytesLeftInFile(stream);
    // With 100 bytes left, 3 items (84 bytes) pass and 4 (112) do not. The product is formed in 64
    // bits so that a large count cannot overflow. A negative remainder skips the comparison.
    if (count < 0 || (left >= 0 && static_cast<std::int64_t>(count) * 28 > left))
      throw CReadWriteException("The caption's format item count runs past the end of the data.");
    std::shared_ptr<ARRAY<CFormatItem>> items;
    // Without items no list is made, and format_map falls back to the shared empty one.
    if (count > 0) items = std::make_shared<ARRAY<CFormatItem>>(nullptr, 0, 0, false);
    for (std::int32_t i = 0; i < count; ++i) {
      CFormatItem item;
      item.m_nValue1 = ReadI32(stream);
      item.m_nValue2 = ReadI32(stream);
      item.m_nLast = ReadI32(stream);
      item.m_nValue5 = ReadI32(stream);
      item.m_nFirst = ReadI32(stream);
      item.m_nValue6 = ReadI32(stream);
      n += 24 + ReadString(item.m_strText, stream);
      if (items->Insert(item, -1) < 0) throw CReadWriteException("Out of memory.");
    }
    // The list is complete here and becomes const; the assignment below shares it instead of
    // copying the items.
    read.m_formatMap = std::move(items);
    *this = read;
    return static_cast<int>(std::min<std::int64_t>(n, INT32_MAX));
  } catch (const CReadWriteException& e) {
    return e.GetError();
  }
}
