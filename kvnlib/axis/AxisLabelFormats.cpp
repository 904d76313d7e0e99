/*
 * Builds the format strings and templates that axis labels are made from, in tables with one slot
 * per time unit and slot 0 as a filler. The unit abbreviations are read first, because the quarter
 * and week formats are put together from them. Longer formats are then joined from shorter pieces,
 * and the finished set is handed out by reference.
 */
#include "kvnlib/axis/AxisLabelFormats.h"

#include <cstring>

#include "kvnlib/foundation/UnitWords.h"

namespace kvn::axis {

// Doubles each percent sign so that a formatter takes it as text: "5%" becomes "5%%". Escaping
// twice would double it again.
std::string EscapeForFormat(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    out += c;
    if (c == '%') out += '%';
  }
  return out;
}

namespace {

// Counts characters by skipping UTF-8 continuation bytes (10xxxxxx), so a two-byte letter counts
// as one.
std::size_t Utf8Length(const std::string& s) {
  std::size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// strncpy writes nine bytes per slot, padding short parts with zeros; a part of nine or more
// characters would have no terminator. Slots past the list stay as they were.
void SetParts(SZDATETIMEFORMAT& f, std::initializer_list<const char*> date, std::initializer_list<const char*> time) {
  int i = 0;
  for (const char* d : date) std::strncpy(f.date[i++], d, 9);
  i = 0;
  for (const char* t : time) std::strncpy(f.time[i++], t, 9);
}

LabelFormats Build() {
  LabelFormats f;
  const UnitWordTable& words = GetShortUnitWords(false, false);
  for (int u = 1; u <= 8; ++u) f.abbreviation[u] = words[static_cast<std::size_t>(u)];
  // Q+ and wk+: the abbreviation, then a no-break space when it is longer
  // than one character.
  auto prefix = [&](int unit) {
    const std::string& a = f.abbreviation[unit];
    return EscapeForFormat(a) + (Utf8Length(a) > 1 ? NBSP : "");
  };
  const std::string n = NBSP;
  const std::string q = prefix(DTU_QUARTERS), wk = prefix(DTU_WEEKS);
  // Each piece contains the one before it: dayDate comes out as "%#d %b %Y %e" with no-break
  // spaces between.
  const std::string era = "%Y" + n + "%e", monthYear = "%b" + n + era, dayDate = "%#d" + n + monthYear;

  const std::string majorN[9] = {"", "%Y(" + n + ")%e", q + "%q", "%b", wk + "%#U", "%#d", "%#I%N",
                                 "%#I:%M%N", "%#I:%M:%S%N"};
  const std::string majorC[9] = {"", "%Y(" + n + ")%e", q + "%q", "%^b", "%#U", "%#d", "%#I%N", "%#M", "%#S"};
  const std::string minorL[9] = {"", era, q + "%q" + n + era, monthYear, wk + "%#U" + n + era, dayDate, dayDate,
                                 dayDate, ""};
  // Slots 6 and 7 add the time of day that minorL leaves out.
  const std::string minorLC[9] = {"",      era,     q + "%q" + n + era, monthYear, wk + "%#U" + n + era, dayDate,
                                  dayDate + n + "%#I%N", dayDate + n + "%#I:%M%N", ""};
  const std::string minorS[9] = {"", "", q + "%q", "%b", wk + "%#U", "%d" + n + "%b", "%d" + n + "%b",
                                 "%d" + n + "%b", ""};
  const std::string minorSC[9] = {"", "", q + "%q", "%b", wk + "%#U", "%d" + n + "%b", "%#I%N", "%#I:%M%N", ""};
  const std::string full[9] = {"",
                               era,
                               q + "%q" + n + era,
                               monthYear,
                               wk + "%#U" + n + era,
                               dayDate,
                               dayDate + n + "%#I%N",
                               dayDate + n + "%#I:%M%N",
                               dayDate + n + "%#I:%M:%S%N"};
  for (int u = 0; u < 9; ++u) {
    f.majorNormal[u] = majorN[u];
    f.majorCompact[u] = majorC[u];
    f.minorLong[u] = minorL[u];
    f.minorLongCompact[u] = minorLC[u];
    f.minorShort[u] = minorS[u];
    f.minorShortCompact[u] = minorSC[u];
    f.full[u] = full[u];
  }

  SetParts(f.parts[DTU_YEARS], {"%e", "%Y"}, {});
  SetParts(f.parts[DTU_QUARTERS], {"%e", "%Y", "%b"}, {});
  SetParts(f.parts[DTU_MONTHS], {"%e", "%Y", "%b"}, {});
  SetParts(f.parts[DTU_WEEKS], {"%e", "%Y", "%b", "%d"}, {});
  SetParts(f.parts[DTU_DAYS], {"%e", "%Y", "%b", "%d"}, {});
  SetParts(f.parts[DTU_HOURS], {"%e", "%Y", "%b", "%d"}, {"%p", "%I"});
  SetParts(f.parts[DTU_MINUTES], {"%e", "%Y", "%b", "%d"}, {"%p", "%I", "%M"});
  SetParts(f.parts[DTU_SECONDS], {"%e", "%Y", "%b", "%d"}, {"%p", "%I", "%M", "%S"});

  // The numbers line up with the parts set above: 0 to 3 are date slots and 4 onward time slots,
  // so "%3" for days is the "%d" part. Reordering a parts list changes what these templates pick.
  const char* lower[9] = {nullptr, "%1", "%2", "%2", "%3", "%3", "%5?(%4, %4,)", "%5:%6?(%4, %4,)",
                          "%5:%6:%7?(%4, %4,)"};
  const char* upper[9] = {nullptr, "%0", "%0 %1", "%0 %1", "%0 %1 %2", "%0 %1 %2", "%0 %1 %2", "%0 %1 %2",
                          "%0 %1 %2"};
  for (int u = 0; u < 9; ++u) {
    f.lowerTemplate[u] = lower[u];
    f.upperTemplate[u] = upper[u];
  }
  return f;
}

}  // namespace

const LabelFormats& GetLabelFormats() {
  // The unit words are read on the first call only; later calls return the same object.
  static const LabelFormats formats = Build();
  return formats;
}

}  // namespace kvn::axis
