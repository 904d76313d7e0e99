/*
 * Keeps a document's chart defaults and carries them through the undo journal. Fonts, colours,
 * outline, pen and fill are held as handles into shared pools, while texts, dates, switches and
 * numbers are held directly. A journal write looks up the value behind each handle and stores
 * that; a journal read collects the whole record in locals, then adds the values to the pools and
 * takes new handles. The record has no field names or tags of its own, so jwrite and jread must go
 * through the fields in the same order and widths.
 */
#include "kvnlib/model/CKvnOptions.h"

#include "kvnlib/styles/CPools.h"
#include "platform/win/LogFont.h"

namespace {

// The pooled value of a handle, or the type's default for an empty one.
template <class T>
T ValueOf(const CAttributeID<T>& id) {
  // An empty handle is written as T{}, for example colour 0, so the record cannot tell it from a
  // handle on that same value.
  const T* value = id.Get();
  return value ? *value : T{};
}

// The font goes out as a block of LOGFONT_STORED_SIZE bytes rather than as the structure's memory,
// so the record does not depend on the structure's layout.
bool WriteFont(const CAttributeID<LOGFONTA>& id) {
  unsigned char bytes[LOGFONT_STORED_SIZE];
  LogFontToBytes(ValueOf(id), bytes);
  return cKVNobject::writeBytes(bytes, sizeof bytes);
}

// Leaves the font untouched when the bytes cannot be read; ReadDate treats its date the same way.
bool ReadFont(LOGFONTA& font) {
  unsigned char bytes[LOGFONT_STORED_SIZE];
  if (!cKVNobject::readBytes(bytes, sizeof bytes)) return false;
  font = LogFontFromBytes(bytes);
  return true;
}

bool WriteDate(const BIGDATE& date) {
  unsigned char bytes[BIGDATE::STORED_SIZE];
  date.ToBytes(bytes);
  return cKVNobject::writeBytes(bytes, sizeof bytes);
}

bool ReadDate(BIGDATE& date) {
  unsigned char bytes[BIGDATE::STORED_SIZE];
  if (!cKVNobject::readBytes(bytes, sizeof bytes)) return false;
  date = BIGDATE::FromBytes(bytes);
  return true;
}

}  // namespace

CKvnOptions::CKvnOptions() : cKVNobject(KvnTypes::KVN_OPTIONS, true) { Reset(); }

// Needs no Reset first, because the assignment sets every data member this class declares.
CKvnOptions::CKvnOptions(const CKvnOptions& other) : cKVNobject(KvnTypes::KVN_OPTIONS, true) { *this = other; }

// Assigns the members by hand and does not call the base class's assignment, so the target keeps
// its own journal identity. A member added to the class must be added here too, or copies will
// silently miss it.
CKvnOptions& CKvnOptions::operator=(const CKvnOptions& other) {
  if (&other == this) return *this;
  HeaderFont = other.HeaderFont;
  FooterFont = other.FooterFont;
  BodyFont = other.BodyFont;
  TicFont = other.TicFont;
  HeaderFontColour = other.HeaderFontColour;
  FooterFontColour = other.FooterFontColour;
  BodyFontColour = other.BodyFontColour;
  EventBorderColour = other.EventBorderColour;
  EventFillColour = other.EventFillColour;
  ChartBackgroundColour = other.ChartBackgroundColour;
  TicFontColour = other.TicFontColour;
  EventBoxType = other.EventBoxType;
  EventPen = other.EventPen;
  EventCaptionType = other.EventCaptionType;
  HeaderBackground = other.HeaderBackground;
  HeaderText = other.HeaderText;
  FooterText = other.FooterText;
  ShowHeaderText = other.ShowHeaderText;
  ShowFooterText = other.ShowFooterText;
  ReqStartDate = other.ReqStartDate;
  ReqEndDate = other.ReqEndDate;
  ExtraValue1 = other.ExtraValue1;
  ExtraValue2 = other.ExtraValue2;
  ShowGridlines = other.ShowGridlines;
  ToggledOption = other.ToggledOption;
  ShowBorder = other.ShowBorder;
  ShowAttachments = other.ShowAttachments;
  YearsPerTic = other.YearsPerTic;
  ChartSettingsOutdated = other.ChartSettingsOutdated;
  ChartBarFontColour = other.ChartBarFontColour;
  ChartBarFillColour = other.ChartBarFillColour;
  ChartBarLineColour = other.ChartBarLineColour;
  ExtraValue3 = other.ExtraValue3;
  return *this;
}

CKvnOptions::~CKvnOptions() { Reset(); }

void CKvnOptions::Reset() {
  HeaderFont.Release();
  FooterFont.Release();
  BodyFont.Release();
  TicFont.Release();
  HeaderFontColour.Release();
  FooterFontColour.Release();
  BodyFontColour.Release();
  EventBorderColour.Release();
  EventFillColour.Release();
  ChartBackgroundColour.Release();
  TicFontColour.Release();
  EventBoxType.Release();
  EventPen.Release();
  EventCaptionType.Release();
  HeaderBackground.Release();
  HeaderText.clear();
  FooterText.clear();
  ShowHeaderText = 0;
  ShowFooterText = 0;
  ChartSettingsOutdated = 0;
  ExtraValue3 = 2;
  ReqStartDate = BIGDATE();
  ReqEndDate = BIGDATE();
  ExtraValue1 = 0;
  ExtraValue2 = 0;
  ChartBarFontColour = 0;
  ChartBarFillColour = 0;
  ChartBarLineColour = 0;
}

// ChartBackgroundColour, TicFontColour and HeaderBackground are not tested, so options lacking
// only these still count as complete.
bool CKvnOptions::IsComplete() const {
  return HeaderFont.IsValid() && FooterFont.IsValid() && BodyFont.IsValid() && TicFont.IsValid() &&
         HeaderFontColour.IsValid() && FooterFontColour.IsValid() && BodyFontColour.IsValid() &&
         EventBorderColour.IsValid() && EventFillColour.IsValid() && EventBoxType.IsValid() && EventPen.IsValid() &&
         EventCaptionType.IsValid();
}

// EventCaptionType and ChartSettingsOutdated are not part of the record.
bool CKvnOptions::jwrite(JOURNAL_OPERATIONS op) {
  if (!startWrite(op, 0xFFFF)) return false;
  bool ok = WriteFont(HeaderFont) && WriteFont(FooterFont) && WriteFont(BodyFont) && WriteFont(TicFont);
  // Once a write fails, ok stays false and the && skips all later writes: if the third colour
  // fails, the remaining four are not attempted.
  for (const CAttributeID<unsigned long>* colour : {&HeaderFontColour, &FooterFontColour, &BodyFontColour,
                                                   &EventBorderColour, &EventFillColour, &ChartBackgroundColour,
                                                   &TicFontColour})
    ok = ok && writeU32(static_cast<std::uint32_t>(ValueOf(*colour)));
  ok = ok && writeI32(ValueOf(EventBoxType));
  ok = ok && ValueOf(EventPen).jwrite(*this, op) && ValueOf(HeaderBackground).jwrite(*this, op);
  ok = ok && writeString(HeaderText) && writeString(FooterText);
  ok = ok && writeU8(ShowHeaderText) && writeU8(ShowFooterText) && WriteDate(ReqStartDate) && WriteDate(ReqEndDate) &&
       writeI32(ExtraValue1) && writeI32(ExtraValue2);
  ok = ok && writeU8(ShowGridlines) && writeU8(ShowBorder) && writeU8(ShowAttachments) && writeU8(ToggledOption);
  ok = ok && writeI32(YearsPerTic) && writeI32(ExtraValue3) && writeU32(ChartBarFontColour) &&
       writeU32(ChartBarFillColour) && writeU32(ChartBarLineColour);
  // A record that was started must be either ended or abandoned; a failed startWrite returned
  // earlier, with nothing to abandon.
  if (!ok) {
    abandonWrite();
    return false;
  }
  return endWrite();
}

bool CKvnOptions::jread(JOURNAL_OPERATIONS& op) {
  // Everything is read into locals so that a short or damaged record leaves the present options as
  // they were.
  LOGFONTA fonts[4];
  std::uint32_t colours[7] = {};
  std::int32_t boxType = 0;
  CPenStyle pen;
  CFillStyle fill;
  std::string header, footer;
  std::uint8_t showHeader = 0, showFooter = 0, grid = 0, border = 0, attachments = 0, toggled = 0;
  BIGDATE start, end;
  std::int32_t extra1 = 0, extra2 = 0, years = 0, extra3 = 0;
  std::uint32_t barFont = 0, barFill = 0, barLine = 0;
  bool ok = true;
  for (LOGFONTA& font : fonts) ok = ok && ReadFont(font);
  for (std::uint32_t& colour : colours) ok = ok && readU32(colour);
  // The pen and fill are nested in this record, so they read through this object as owner, just as
  // they were written.
  ok = ok && readI32(boxType) && pen.jread(*this, op) && fill.jread(*this, op);
  ok = ok && readCString(header) && readCString(footer);
  ok = ok && readU8(showHeader) && readU8(showFooter) && ReadDate(start) && ReadDate(end) && readI32(extra1) &&
       readI32(extra2);
  ok = ok && readU8(grid) && readU8(border) && readU8(attachments) && readU8(toggled);
  ok = ok && readI32(years) && readI32(extra3) && readU32(barFont) && readU32(barFill) && readU32(barLine);
  // endRead has to succeed as well before any member changes.
  if (!ok || !endRead()) return false;

  CPools& pools = *GetPools();
  // The position in these lists ties each value to its member: fonts[1] becomes FooterFont and
  // colours[4] becomes EventFillColour. Both lists must follow the order used in jwrite.
  CAttributeID<LOGFONTA>* fontIds[] = {&HeaderFont, &FooterFont, &BodyFont, &TicFont};
  for (int i = 0; i < 4; ++i) *fontIds[i] = pools.fonts.Add(fonts[i], -1);
  CAttributeID<unsigned long>* colourIds[] = {&HeaderFontColour,  &FooterFontColour,     &BodyFontColour,
                                              &EventBorderColour, &EventFillColour,      &ChartBackgroundColour,
                                              &TicFontColour};
  for (int i = 0; i < 7; ++i) *colourIds[i] = pools.colors.Add(colours[i], -1);
  EventBoxType = pools.nodeTypes.Add(static_cast<NODE_TYPE>(boxType), -1);
  EventPen = pools.pens.Add(pen, -1);
  HeaderBackground = pools.fills.Add(fill, -1);
  // From here on the plain values are taken over; EventCaptionType and ChartSettingsOutdated keep
  // what they held before the read.
  HeaderText = std::move(header);
  FooterText = std::move(footer);
  ShowHeaderText = showHeader;
  ShowFooterText = showFooter;
  ReqStartDate = start;
  ReqEndDate = end;
  ExtraValue1 = extra1;
  ExtraValue2 = extra2;
  ShowGridlines = grid;
  ShowBorder = border;
  ShowAttachments = attachments;
  ToggledOption = toggled;
  YearsPerTic = years;
  ExtraValue3 = extra3;
  ChartBarFontColour = barFont;
  ChartBarFillColour = barFill;
  ChartBarLineColour = barLine;
  return true;
}
