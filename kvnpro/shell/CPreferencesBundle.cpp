/*
 * Holds default chart settings in one flat record and moves them on to whoever needs them. The
 * reset methods fill the record group by group, and the apply methods copy it either into a
 * document's options, mostly as values added to the shared style pools, or straight onto a chart
 * engine. The journal methods save and restore the whole record as one sequence of fields, so the
 * write and read sides have to change together. Building the default options chains these steps:
 * reset everything, apply, then set a few option fields directly.
 */
#include "kvnpro/shell/CPreferencesBundle.h"

#include "Penrune/ConvertPix.h"
#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/model/CKvnOptions.h"
#include "kvnlib/styles/CShadow.h"
#include "kvnlib/styles/CPools.h"
#include "platform/win/LogFont.h"

namespace {

// Goes through a fixed-size byte image, so the record length depends on LOGFONT_STORED_SIZE and
// not on the struct in memory. No object is needed: the bytes land in whatever record is being
// written, so call it only between startWrite and endWrite.
bool WriteFont(const LOGFONTA& font) {
  unsigned char bytes[LOGFONT_STORED_SIZE];
  LogFontToBytes(font, bytes);
  return cKVNobject::writeBytes(bytes, sizeof bytes);
}

// On a failed read the font is left as it was.
bool ReadFont(LOGFONTA& font) {
  unsigned char bytes[LOGFONT_STORED_SIZE];
  if (!cKVNobject::readBytes(bytes, sizeof bytes)) return false;
  font = LogFontFromBytes(bytes);
  return true;
}

bool WriteDateTime(const tagBIGDATETIME& value) {
  unsigned char bytes[tagBIGDATETIME::STORED_SIZE];
  value.ToBytes(bytes);
  return cKVNobject::writeBytes(bytes, sizeof bytes);
}

bool ReadDateTime(tagBIGDATETIME& value) {
  unsigned char bytes[tagBIGDATETIME::STORED_SIZE];
  if (!cKVNobject::readBytes(bytes, sizeof bytes)) return false;
  value = tagBIGDATETIME::FromBytes(bytes);
  return true;
}

// Both ends are inclusive and unchecked, so callers must stay within 0..194. Flags are only set
// here, never cleared.
void SetFlags(std::array<std::uint8_t, CPreferencesBundle::kFlagCount>& flags, int from, int to) {
  for (int i = from; i <= to; ++i) flags[static_cast<std::size_t>(i)] = 1;
}

}  // namespace

LOGFONTA BuiltInFont(const char* face, LONG height) {
  LOGFONTA font;
  font.lfHeight = height;
  font.lfCharSet = 1;
  font.lfPitchAndFamily = 32;
  SetLogFontFaceName(font, face);
  return font;
}

CPreferencesBundle::CPreferencesBundle() : cKVNobject(KvnTypes::KVN_PREFERENCES_BUNDLE) {}

// False has two meanings: the flag was clear until now, or n was out of range and nothing was
// stored.
bool CPreferencesBundle::TestAndSetFlag(int n) {
  if (n < 0 || n >= kFlagCount) return false;
  const bool was = flags[static_cast<std::size_t>(n)] != 0;
  flags[static_cast<std::size_t>(n)] = 1;
  return was;
}

bool CPreferencesBundle::IsFlagSet(int n) const {
  return n >= 0 && n < kFlagCount && flags[static_cast<std::size_t>(n)] != 0;
}

void CPreferencesBundle::ResetTicFont() {
  ticFont = BuiltInFont("Arial", 8);
  ticColour = 0;
}

void CPreferencesBundle::ResetTitle() {
  titleFont = BuiltInFont("Arial", 18);
  titleColour = 0;
  titleText = "Title";
  titleShadow = 0;
  titleFill = CFillStyle(0xFFFFFFul);
  titleFill.SetKind(0);
  titleOption = 3;
}

void CPreferencesBundle::ResetFooter(const std::string& text) {
  footerFont = BuiltInFont("Arial", 8);
  footerColour = 0;
  footerText = text;
}

void CPreferencesBundle::ResetEvents() {
  SetFlags(flags, 0, 1);
  // Flag 2 is skipped here; ResetFlags sets it.
  SetFlags(flags, 3, 13);
  eventBoxType = NODE_BOX;
  eventPen = CPenStyle(0, Penrune::ConvertPix::PointToInch(1.0));
  eventBorderColour = 0xA9A954;
  // COLORREF keeps red in the low byte, so 0xD6D6AB is red 171, green 214, blue 214.
  eventFillColour = 0xD6D6AB;
  bodyFont = BuiltInFont("Arial", 10);
  bodyColour = 0;
  eventCaptionType = 0;
}

// Repeats a subset of ResetEvents, so calling it after that changes nothing. On its own it
// restores the fill colour and leaves border, pen and body font alone.
void CPreferencesBundle::ResetEventFill() {
  SetFlags(flags, 7, 13);
  eventFillColour = 0xD6D6AB;
}

void CPreferencesBundle::ResetFlags() {
  SetFlags(flags, 2, 2);
  SetFlags(flags, 185, 194);
}

void CPreferencesBundle::ResetGridDefaults() {
  backgroundFill = CFillStyle(0xFFFFFFul);
  backgroundFill.SetKind(0);
  showGridlines = 1;
  showBorder = 1;
  showAttachments = 1;
}

// Only marks flags 20 to 26; the bundle has no text box colour members to reset.
void CPreferencesBundle::ResetTextBoxColours() { SetFlags(flags, 20, 26); }

void CPreferencesBundle::ResetTextBox() {
  SetFlags(flags, 20, 26);
  textBoxText = "Type your text here...";
  textBoxFont = BuiltInFont("Arial", 0);
}

// Styles, colours and the caption type are stored as the results of the pools' Add calls, while
// texts, dates and grid switches are copied directly. Title shadow, title option, target, flags
// and the text box are not carried over.
void CPreferencesBundle::ApplyToOptions(CKvnOptions& o) const {
  CPools& pools = *GetPools();
  // Copied even when automaticDates is set; only ApplyToBarChart looks at that switch.
  o.ReqStartDate = reqStart.date;
  o.ReqEndDate = reqEnd.date;
  o.TicFont = pools.fonts.Add(ticFont, -1);
  o.TicFontColour = pools.colors.Add(ticColour, -1);
  o.HeaderText = titleText;
  o.HeaderFont = pools.fonts.Add(titleFont, -1);
  o.HeaderFontColour = pools.colors.Add(titleColour, -1);
  o.HeaderBackground = pools.fills.Add(titleFill, -1);
  o.FooterText = footerText;
  o.FooterFont = pools.fonts.Add(footerFont, -1);
  o.FooterFontColour = pools.colors.Add(footerColour, -1);
  o.EventBoxType = pools.nodeTypes.Add(eventBoxType, -1);
  o.EventFillColour = pools.colors.Add(eventFillColour, -1);
  o.EventPen = pools.pens.Add(eventPen, -1);
  o.EventBorderColour = pools.colors.Add(eventBorderColour, -1);
  o.EventCaptionType = pools.uints.Add(eventCaptionType, -1);
  o.BodyFont = pools.fonts.Add(bodyFont, -1);
  o.BodyFontColour = pools.colors.Add(bodyColour, -1);
  // Only the first colour of the background fill reaches the options; its kind does not.
  o.ChartBackgroundColour = pools.colors.Add(backgroundFill.GetColor1(), -1);
  o.ShowGridlines = showGridlines;
  o.ShowBorder = showBorder;
  o.ShowAttachments = showAttachments;
}

void CPreferencesBundle::ApplyTitleAndFooter(CReportEngine& engine) const {
  CDeviceText& title = engine.GetTitle().Text();
  title.SetText(titleText.c_str());
  title.SetFont(&titleFont);
  title.SetColor(titleColour);
  CDeviceText& footer = engine.GetFooter().Text();
  footer.SetText(footerText.c_str());
  footer.SetFont(&footerFont);
  footer.SetColor(footerColour);
}

void CPreferencesBundle::ApplyToBarChart(CReportEngine& engine) const {
  // Both switches go off first, so a date that is empty or overridden by automatic dates leaves
  // its switch off. With a start date but no end date, only the start switch comes back on.
  engine.SetUserStartDate(false);
  engine.SetUserEndDate(false);
  if (!automaticDates) {
    if (!reqStart.date.IsEmpty()) {
      engine.SetReqStartDate(reqStart);
      engine.SetUserStartDate(true);
    }
    if (!reqEnd.date.IsEmpty()) {
      engine.SetReqEndDate(reqEnd);
      engine.SetUserEndDate(true);
    }
  }
  CGAnnotation& title = engine.GetTitle();
  if (titleShadow != 0) {
    const CShadow shadow = CShadow::GetStandardShadow(titleShadow);
    title.SetShadow(&shadow);
  } else {
    title.SetShadow(nullptr);
  }
  title.SetFill(&titleFill);
  ApplyTitleAndFooter(engine);
  engine.GetBackground().SetFillEx(&backgroundFill);
  engine.ShowGridlines(showGridlines != 0);
  engine.ShowBorder(showBorder != 0);
  engine.ShowAttachments(showAttachments != 0);
}

// Each step runs only while ok holds, so the first failure skips the remaining fields and the
// started record is abandoned. Field order and widths are the format: jread must match them, and
// changing kFlagCount changes the record's length.
bool CPreferencesBundle::jwrite(JOURNAL_OPERATIONS op) {
  if (!startWrite(op)) return false;
  bool ok = writeBytes(flags.data(), flags.size()) && writeI32(target);
  ok = ok && WriteDateTime(reqStart) && WriteDateTime(reqEnd) && writeU8(automaticDates);
  ok = ok && WriteFont(ticFont) && writeU32(ticColour);
  ok = ok && WriteFont(titleFont) && writeU32(titleColour) && writeString(titleText) && writeI32(titleShadow) &&
       titleFill.jwrite(*this, op) && writeI32(titleOption);
  ok = ok && WriteFont(footerFont) && writeU32(footerColour) && writeString(footerText);
  ok = ok && writeI32(eventBoxType) && eventPen.jwrite(*this, op) && writeU32(eventBorderColour) &&
       writeU32(eventFillColour) && writeU32(eventCaptionType) && WriteFont(bodyFont) && writeU32(bodyColour);
  ok = ok && backgroundFill.jwrite(*this, op) && writeU8(showGridlines) && writeU8(showBorder) &&
       writeU8(showAttachments);
  ok = ok && writeString(textBoxText) && WriteFont(textBoxFont) && writeI32(textBoxValue);
  if (!ok) {
    abandonWrite();
    return false;
  }
  return endWrite();
}

bool CPreferencesBundle::jread(JOURNAL_OPERATIONS& op) {
  // Everything is read into a scratch bundle, so a short record or a bad target leaves this
  // object's settings untouched.
  CPreferencesBundle r;
  // The box type is stored as a 32-bit integer, so it is read into one and converted to the enum
  // afterwards.
  std::int32_t box = 0;
  bool ok = readBytes(r.flags.data(), r.flags.size()) && readI32(r.target);
  ok = ok && ReadDateTime(r.reqStart) && ReadDateTime(r.reqEnd) && readU8(r.automaticDates);
  ok = ok && ReadFont(r.ticFont) && readU32(r.ticColour);
  ok = ok && ReadFont(r.titleFont) && readU32(r.titleColour) && readCString(r.titleText) && readI32(r.titleShadow) &&
       r.titleFill.jread(*this, op) && readI32(r.titleOption);
  ok = ok && ReadFont(r.footerFont) && readU32(r.footerColour) && readCString(r.footerText);
  ok = ok && readI32(box) && r.eventPen.jread(*this, op) && readU32(r.eventBorderColour) &&
       readU32(r.eventFillColour) && readU32(r.eventCaptionType) && ReadFont(r.bodyFont) && readU32(r.bodyColour);
  ok = ok && r.backgroundFill.jread(*this, op) && readU8(r.showGridlines) && readU8(r.showBorder) &&
       readU8(r.showAttachments);
  ok = ok && readCString(r.textBoxText) && ReadFont(r.textBoxFont) && readI32(r.textBoxValue);
  if (!ok || !endRead()) return false;
  // Accepts targets 0 to 2; a record with, say, 3 is refused even though all its fields were read.
  if (r.target < kBarChart || r.target > kChronology) return false;
  r.eventBoxType = static_cast<NODE_TYPE>(box);
  // The values change; this object's journal state stays its own.
  const cKVNobject journalState(*this);
  *this = r;
  // The assignment above also replaced the base part with the scratch object's; this puts back the
  // base alone and keeps the new settings.
  cKVNobject::operator=(journalState);
  return true;
}

void BuildDefaultChartOptions(CKvnOptions& options, const std::string& footerText) {
  CPreferencesBundle bundle;
  bundle.ResetTicFont();
  bundle.ResetTitle();
  bundle.ResetFooter(footerText);
  bundle.ResetEvents();
  bundle.ResetEventFill();
  bundle.ResetFlags();
  bundle.ResetGridDefaults();
  bundle.ResetTextBoxColours();
  bundle.ResetTextBox();
  bundle.textBoxValue = 3;
  // Copies the values as they stand now, so every reset that feeds the options must come before
  // it.
  bundle.ApplyToOptions(options);
  options.YearsPerTic = 0;
  options.ToggledOption = 1;
  options.ChartBarFontColour = static_cast<COLORREF>(bundle.bodyColour);
  options.ChartBarLineColour = static_cast<COLORREF>(bundle.eventBorderColour);
  options.ChartBarFillColour = static_cast<COLORREF>(bundle.eventFillColour);
}
