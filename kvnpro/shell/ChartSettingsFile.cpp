/*
 * Moves the default chart options between a CKvnOptions record and the keyed sections of a profile
 * file. Reading loads the file once, lets its version decide which keys count and puts the values
 * found into the options; writing goes through UpdateChartSections as one rewrite. Fonts, colours,
 * fills and pens sit in the options as ids, so Read adds values to the shared pools and Write
 * looks them up through ValueOf. The chart bar colours are plain numbers with one key table for
 * both directions.
 */
#include "kvnpro/shell/ChartSettingsFile.h"

#include <cstdlib>

#include "Penrune/ConvertPix.h"
#include "kvnlib/model/CKvnOptions.h"
#include "kvnlib/styles/CPools.h"
#include "kvnpro/shell/CAppOptions.h"
#include "kvnpro/shell/CPreferencesBundle.h"
#include "kvnpro/shell/FontText.h"
#include "kvnpro/shell/ProfileFile.h"

namespace kvn::shell {

namespace {

// An id that resolves to nothing gives a value-initialised T, so Write puts out 0 for an unset
// colour.
template <class T>
T ValueOf(const CAttributeID<T>& id) {
  const T* v = id.Get();
  return v ? *v : T{};
}

std::string Number(long long v) { return std::to_string(v); }

struct ChartBarKey {
  const char* key;
  COLORREF CKvnOptions::*member;
};
constexpr ChartBarKey kChartBarKeys[] = {{"FONTCOLOR", &CKvnOptions::ChartBarFontColour},
                                         {"LINECOLOR", &CKvnOptions::ChartBarLineColour},
                                         {"FILLCOLOR", &CKvnOptions::ChartBarFillColour}};

// A missing key and an empty value both leave the colour as it was. The text 255 gives COLORREF
// 0x000000FF, which is pure red.
void TakeChartBarColours(const ProfileDocument& doc, CKvnOptions& o) {
  for (const ChartBarKey& b : kChartBarKeys) {
    const std::string v = doc.Get("CHARTBAR", b.key).value_or("");
    if (!v.empty()) o.*b.member = static_cast<COLORREF>(std::atol(v.c_str()));
  }
}

void PutChartBarColours(ProfileDocument& doc, const CKvnOptions& o) {
  // Where long has 32 bits, a colour with its top bit set goes out as a negative number:
  // 0xFF000000 becomes -16777216, which TakeChartBarColours turns back through atol and its cast.
  for (const ChartBarKey& b : kChartBarKeys) doc.Set("CHARTBAR", b.key, Number(static_cast<long>(o.*b.member)));
}

void PutVersion(ProfileDocument& doc) { doc.Set("VERSION", "INI VERSION", Number(ChartSettingsFile::kVersion)); }

// One locked rewrite of the file; false when it cannot be written.
template <class Fill>
bool UpdateChartSections(const std::string& path, Fill fill) {
  try {
    UpdateProfile(path, [&](ProfileDocument& doc) {
      fill(doc);
      return true;
    });
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

}  // namespace

int ChartSettingsFile::Read(CKvnOptions& o) const {
  if (!o.IsComplete()) return -1;
  ProfileDocument doc;
  try {
    doc = LoadProfile(m_path);
  } catch (const std::exception&) {
    // Unreadable: as a file without chart sections.
  }
  // No version, or a failed load, counts as 0: no key is taken, yet the built-in fonts and the
  // default footer are still set and the result is 0. Version 10 is marked outdated too, but its
  // keys are used.
  const int version = static_cast<int>(ProfileNumber(doc.Get("VERSION", "INI VERSION").value_or("0")));
  if (version != kVersion) o.ChartSettingsOutdated = 1;
  const bool useFile = version >= 9;
  // Gives an empty string for a file below version 9, a missing key and an empty value alike, so
  // one emptiness test keeps the option's present value in all three cases.
  auto get = [&](const char* section, const char* key) -> std::string {
    if (!useFile) return {};
    return doc.Get(section, key).value_or("");
  };

  CPools& pools = *GetPools();
  struct BuiltIn {
    CAttributeID<LOGFONTA>* font;
    CAttributeID<unsigned long>* colour;
    LONG height;
  } fonts[] = {{&o.HeaderFont, &o.HeaderFontColour, 18},
               {&o.FooterFont, &o.FooterFontColour, 8},
               {&o.BodyFont, &o.BodyFontColour, 10},
               {&o.TicFont, &o.TicFontColour, 8}};
  for (const BuiltIn& b : fonts) {
    LOGFONTA font = BuiltInFont("Arial", b.height);
    font.lfCharSet = 0;
    *b.font = pools.fonts.Add(font, -1);
    *b.colour = pools.colors.Add(0, -1);
  }

  struct ColourKey {
    const char* section;
    const char* key;
    CAttributeID<unsigned long>* member;
  } colours[] = {{"EVENTS", "FILL COLOR", &o.EventFillColour},
                 {"EVENTS", "BORDER COLOR", &o.EventBorderColour},
                 {"COLOURS", "CHART_BACKGROUND_COLOUR", &o.ChartBackgroundColour}};
  for (const ColourKey& c : colours) {
    const std::string v = get(c.section, c.key);
    // Narrowing to 32 bits first keeps a negative number within a colour's range where unsigned
    // long is wider: -1 becomes 4294967295.
    if (!v.empty()) *c.member = pools.colors.Add(static_cast<unsigned long>(static_cast<std::uint32_t>(ProfileNumber(v))), -1);
  }
  if (std::string v = get("EVENTS", "YEARS PER TIC"); !v.empty()) o.YearsPerTic = static_cast<std::int32_t>(ProfileNumber(v));
  if (std::string v = get("COLOURS", "HEADER_BACKGROUND_COLOUR"); !v.empty()) {
    // Only one colour of the fill is stored, so a new fill of kind 1 is built from it and replaces
    // the present one whole.
    CFillStyle fill(static_cast<unsigned long>(static_cast<std::uint32_t>(ProfileNumber(v))));
    fill.SetKind(1);
    o.HeaderBackground = pools.fills.Add(fill, -1);
  }
  if (std::string v = get("EVENTS", "EVENT_BOX_TYPE"); !v.empty()) {
    o.EventBoxType = pools.nodeTypes.Add(static_cast<NODE_TYPE>(ProfileNumber(v)), -1);
  }
  const std::string penStyle = get("EVENTS", "EVENT_PEN_STYLE");
  const std::string penWidth = get("EVENTS", "EVENT_PEN_WIDTH");
  if (!penStyle.empty() || !penWidth.empty()) {
    // Starting from the present pen lets a file with just one of the two keys keep the other
    // property. Without a pen the base is style 0 and 1/72 inch, one point.
    CPenStyle pen = o.EventPen.IsValid() ? ValueOf(o.EventPen) : CPenStyle(0, 1.0 / 72.0);
    if (!penStyle.empty()) pen.SetStyle(static_cast<std::uint32_t>(ProfileNumber(penStyle)));
    if (!penWidth.empty()) {
      // The file counts the width in pixels and the pen in inches; Write converts back along the
      // same axis.
      pen.SetWidth(Penrune::ConvertPix::PixToInch(static_cast<double>(ProfileNumber(penWidth)), Penrune::AXIS_X));
    }
    o.EventPen = pools.pens.Add(pen, -1);
  }
  struct FlagKey {
    const char* key;
    std::uint8_t* member;
  } flags[] = {{"SHOW_GRIDLINES", &o.ShowGridlines}, {"SHOW_BORDERS", &o.ShowBorder}, {"SHOW_ATTACHMENTS", &o.ShowAttachments}};
  for (const FlagKey& f : flags) {
    if (std::string v = get("GRID", f.key); !v.empty()) *f.member = ProfileNumber(v) != 0 ? 1 : 0;
  }
  if (std::string v = get("TEXT", "HEADER_TEXT"); !v.empty()) o.HeaderText = v;
  const std::string footer = get("TEXT", "FOOTER_TEXT");
  // A version 9 file has its other keys read but still gets the default footer, as does an empty
  // value; an empty header text instead leaves the header as it was.
  o.FooterText = version > 9 && !footer.empty() ? footer : CAppOptions::DefaultFooterText();
  o.ReqStartDate.Clear();
  o.ReqEndDate.Clear();
  if (useFile) TakeChartBarColours(doc, o);
  return 0;
}

int ChartSettingsFile::Write(const CKvnOptions& o) const {
  if (!o.IsComplete()) return -1;
  const bool written = UpdateChartSections(m_path, [&](ProfileDocument& doc) {
    PutVersion(doc);
    doc.Set("FONTS", "HEADER FONT", FormatFontText(ValueOf(o.HeaderFont), ValueOf(o.HeaderFontColour)));
    doc.Set("FONTS", "FOOTER FONT", FormatFontText(ValueOf(o.FooterFont), ValueOf(o.FooterFontColour)));
    doc.Set("FONTS", "BODY FONT", FormatFontText(ValueOf(o.BodyFont), ValueOf(o.BodyFontColour)));
    doc.Set("FONTS", "TIC FONT", FormatFontText(ValueOf(o.TicFont), ValueOf(o.TicFontColour)));
    doc.Set("EVENTS", "FILL COLOR", Number(ValueOf(o.EventFillColour)));
    doc.Set("EVENTS", "BORDER COLOR", Number(ValueOf(o.EventBorderColour)));
    doc.Set("EVENTS", "YEARS PER TIC", Number(o.YearsPerTic));
    doc.Set("COLOURS", "HEADER_BACKGROUND_COLOUR",
            o.HeaderBackground.IsValid() ? Number(ValueOf(o.HeaderBackground).GetColor1()) : std::string());
    doc.Set("EVENTS", "EVENT_BOX_TYPE", Number(ValueOf(o.EventBoxType)));
    const CPenStyle pen = ValueOf(o.EventPen);
    doc.Set("EVENTS", "EVENT_PEN_STYLE", Number(pen.Style()));
    doc.Set("EVENTS", "EVENT_PEN_WIDTH", Number(Penrune::ConvertPix::InchToPix(pen.StoredWidth(), Penrune::AXIS_X)));
    doc.Set("EVENTS", "EVENT_CAPTION_TYPE", Number(ValueOf(o.EventCaptionType)));
    doc.Set("COLOURS", "CHART_BACKGROUND_COLOUR", Number(ValueOf(o.ChartBackgroundColour)));
    doc.Set("GRID", "SHOW_GRIDLINES", o.ShowGridlines ? "1" : "0");
    doc.Set("GRID", "SHOW_BORDERS", o.ShowBorder ? "1" : "0");
    doc.Set("GRID", "SHOW_ATTACHMENTS", o.ShowAttachments ? "1" : "0");
    doc.Set("TEXT", "HEADER_TEXT", o.HeaderText);
    doc.Set("TEXT", "FOOTER_TEXT", o.FooterText);
    PutChartBarColours(doc, o);
  });
  return written ? 0 : -1;
}

bool ChartSettingsFile::ReadChartBarColours(CKvnOptions& o) const {
  try {
    // No version is checked here, unlike in Read. LoadProfile runs before any colour is set, so a
    // failed load leaves the options unchanged.
    TakeChartBarColours(LoadProfile(m_path), o);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

bool ChartSettingsFile::WriteChartBarColours(const CKvnOptions& o) const {
  return UpdateChartSections(m_path, [&](ProfileDocument& doc) { PutChartBarColours(doc, o); });
}

// Read judges the whole file by this number, so stamping 12 alone also makes it accept the keys
// already there.
bool ChartSettingsFile::WriteVersion() const {
  return UpdateChartSections(m_path, [](ProfileDocument& doc) { PutVersion(doc); });
}

}  // namespace kvn::shell
