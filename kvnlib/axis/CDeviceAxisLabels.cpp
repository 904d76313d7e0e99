// Label texts of the axis (formats per unit, relative counts, full labels)
// and the label rows built from the tics: major labels, minor labels, the
// end captions, their layout and the removal of overlapping texts.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "kvnlib/axis/AxisLabelFormats.h"
#include "kvnlib/axis/AxisTextMeasure.h"
#include "kvnlib/axis/CDeviceAxis.h"
#include "platform/win/LogFont.h"
#include "kvnlib/foundation/CFuzzyDateTime.h"
#include "kvnlib/foundation/LabelTemplate.h"

using kvn::axis::GetLabelFormats;
using kvn::axis::NBSP;

namespace {

// The search resumes behind the inserted text, so a replacement that contains the searched text
// cannot loop. The searched text must not be empty: it would be found again at every step.
void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
  for (std::size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size())) s.replace(p, from.size(), to);
}

// Whole units of a unit from one date to another, months and quarters
// counted from the month; the count saturates at the ends of its range.
CBigNumber WholeUnits(tagBIGDATETIME from, tagBIGDATETIME to, int unit) {
  // Day and time are cleared on both dates first, so only the months themselves are compared.
  if (unit == DTU_MONTHS || unit == DTU_QUARTERS) {
    from.ClearFinerUnits(DTU_MONTHS);
    to.ClearFinerUnits(DTU_MONTHS);
  }
  // Each date is floored before the subtraction, so the result counts unit boundaries crossed, not
  // time elapsed: dates at 1.9 and 2.1 units give 1, although they lie only 0.2 units apart.
  return CBigNumber(to.ToUnits(unit).Floor()) - CBigNumber(from.ToUnits(unit).Floor());
}

}  // namespace

// ---- formats ----

std::string CDeviceAxis::BuildLabelString(const tagBIGDATETIME& date, const char* format) const {
  if (!format) return {};
  std::string f = format;
  // Only "#I" is replaced, without its percent sign, so "%#I" turns into "%H". Spaces that stood
  // around a removed "%p" or "%N" stay in the text.
  if (m_24Hour) {
    ReplaceAll(f, "#I", "H");
    ReplaceAll(f, "%p", "");
    ReplaceAll(f, "%N", "");
  }
  // Zero-filled, so the label reads as empty if the formatter writes nothing.
  char out[128] = {};
  FormatBigDateTime(f.c_str(), out, sizeof out, date.date.year, date.date.month, date.date.day, date.time.GetHour(),
                    date.time.GetMinute(), date.time.GetSecond());
  return out;
}

// Builds a count, or a range of counts, with or without the unit's abbreviation. With inner tics,
// 1 and 3 give "1 - 3"; without them only the 1 is used. A range ignores nameOnly, because it
// returns before that flag is looked at.
std::string CDeviceAxis::BuildRelativeLabelString(const CBigNumber& from, const CBigNumber& to,
                                                  DATETIME_UNIT_TYPES unit, bool named, bool nameOnly) const {
  if (!IsDateUnit(unit)) return {};
  const auto& f = GetLabelFormats();
  const std::string& a = f.abbreviation[unit];
  const bool quarters = unit == DTU_QUARTERS;
  const std::string joint = quarters ? "" : NBSP;
  const std::string sFrom = std::to_string(from.Trunc());
  if (from != to && IsInnerTics()) {
    const std::string range = sFrom + NBSP + "-" + NBSP + std::to_string(to.Trunc());
    return named ? a + joint + range : range;
  }
  // A quarter's name alone still carries the digit 1, whatever count was passed in.
  if (named && nameOnly) return quarters ? a + "1" : a;
  if (named) return a + joint + sFrom;
  return sFrom;
}

// Three forms are tried in order: counts from the true start on a relative axis, a named count for
// a compact label with rangeOrName set, and otherwise the formatted date. Only the relative form
// reads nextDate. In both count forms rangeOrName asks for the unit's name, and first drops the
// number behind it.
bool CDeviceAxis::BuildMajorLabel(double position, const tagBIGDATETIME& date, const tagBIGDATETIME& nextDate,
                                  CLabel& out, bool compact, bool rangeOrName, bool first) const {
  if (!IsDateUnit(m_primary)) return false;
  out.position = position;
  if (m_relative) {
    CBigNumber from = WholeUnits(m_trueStart, date, m_primary);
    CBigNumber to = WholeUnits(m_trueStart, nextDate, m_primary);
    // Counting starts at 1 unless the rounding algorithm is 3. A tic at the true start whose
    // nextDate is two units on gives 1 and 3, or 0 and 2 under algorithm 3.
    if (m_roundingAlgorithm != 3) from += CBigNumber(1), to += CBigNumber(1);
    out.text = BuildRelativeLabelString(from, to, m_primary, rangeOrName, first);
    return true;
  }
  if (compact && rangeOrName) {
    const CBigNumber count = WholeUnits(m_trueStart, date, m_primary);
    out.text = BuildRelativeLabelString(count, count, m_primary, true, first);
    return true;
  }
  const auto& f = GetLabelFormats();
  out.text = BuildLabelString(date, (compact ? f.majorCompact : f.majorNormal)[m_primary].c_str());
  return true;
}

// Picks the long format when the date opens a new period of the next coarser unit, else the short
// one. Where that unit is months, 1 February after 31 January is long and 2 February after 1
// February is short. A false return leaves the label untouched.
bool CDeviceAxis::BuildMinorLabel(double position, const tagBIGDATETIME& date, const tagBIGDATETIME& previousDate,
                                  double, CLabel& out, bool compact) const {
  int u = m_secondary;
  if (u < 1) {
    if (!IsVertical()) return false;
    u = DTU_YEARS;
  }
  if (u > 8) return false;
  // An empty previous date marks the first label of a row, which has nothing before it to lean on
  // and so takes the long form.
  bool longForm = previousDate.date.IsEmpty();
  if (!longForm) {
    const int coarser = GetCoarserUnit(u);
    longForm = coarser == DTU_NONE ? previousDate != date : previousDate.Compare(date, coarser) != 0;
  }
  const auto& f = GetLabelFormats();
  const std::string& format = longForm ? (compact ? f.minorLongCompact : f.minorLong)[u]
                                       : (compact ? f.minorShortCompact : f.minorShort)[u];
  out.text = BuildLabelString(date, format.c_str());
  out.position = position;
  return true;
}

bool CDeviceAxis::BuildFullLabel(double position, const tagBIGDATETIME& date, const tagBIGDATETIME&, CLabel& out,
                                 bool) const {
  if (!IsDateUnit(m_primary)) return false;
  out.text = BuildLabelString(date, GetLabelFormats().full[m_primary].c_str());
  out.position = position;
  return true;
}

// The date is split once into parts joined by the byte 0xFF, and two templates pick from these
// parts for the lower and upper text. Both calls must use the same separator. Without a primary
// unit both strings come back empty.
void CDeviceAxis::BuildFullLabelStrings(unsigned tic, std::string& lower, std::string& upper) const {
  lower.clear();
  upper.clear();
  if (!IsDateUnit(m_primary)) return;
  const tagBIGDATETIME d = TicToDate(static_cast<double>(tic));
  const CFuzzyDateTime fuzzy(&d, &d);
  const auto& f = GetLabelFormats();
  const std::string parts = fuzzy.FormatPartsString(f.parts[m_primary], "\xFF");
  char out[128];
  out[0] = 0;
  ExpandLabelTemplate(parts.c_str(), "\xFF", f.lowerTemplate[m_primary], out, 127);
  lower = out;
  // Cleared again so that an expansion that writes nothing cannot leave the lower text in the
  // upper one.
  out[0] = 0;
  ExpandLabelTemplate(parts.c_str(), "\xFF", f.upperTemplate[m_primary], out, 127);
  upper = out;
}

// A label is minor when the prefix it shares with the previous label contains a space, that is, at
// least a whole first word. "12 June" after "12 May" is minor; "13 May" after "12 May" shares only
// "1" and is major.
CDeviceAxis::TIC_TYPE CDeviceAxis::GetTicLevelFromLabel(const std::string& previous, const std::string& label) {
  if (label.empty()) return TIC_MAJOR;
  std::size_t i = 0;
  int spaces = 0;
  while (i < previous.size() && i < label.size() && previous[i] == label[i]) {
    if (label[i] == ' ') ++spaces;
    ++i;
  }
  return spaces > 0 ? TIC_MINOR : TIC_MAJOR;
}

CDeviceAxis::TIC_TYPE CDeviceAxis::GetTicLevelFromLabel(int level, const std::string& label) {
  if (level == 1 || label.empty()) return TIC_MAJOR;
  // The count grows by 2 for each space, so level 3 needs one space in the label and level 5 needs
  // two. An even level matches nothing and falls through to major.
  int count = 1;
  for (char c : label) {
    if (c == ' ') {
      if (count + 2 == level) return static_cast<TIC_TYPE>(level);
      count += 2;
    }
  }
  return TIC_MAJOR;
}

// Drops the leading words that the label shares with the previous one: "May 3 2021" after "May 3
// 2020" becomes "2021". The cut is made behind the last shared space, never inside a word. A null
// previous text counts as empty.
std::string CDeviceAxis::ReformatLabel(const char* previous, const char* label) {
  if (!label) return {};
  if (!previous) previous = "";
  std::size_t i = 0, lastSpace = std::string::npos;
  while (label[i] && previous[i] && label[i] == previous[i]) {
    if (label[i] == ' ') lastSpace = i;
    ++i;
  }
  // The whole label matched, so it equals the previous text or is the beginning of it, and nothing
  // is left to show.
  if (!label[i]) return {};
  return lastSpace == std::string::npos ? std::string(label) : std::string(label + lastSpace + 1);
}

// ---- pads, alignment, fonts ----

double CDeviceAxis::GetMinLabelPad() const {
  const double pen = PenWidth(m_majorTic);
  return IsInnerTics() ? pen * 4 : pen;
}

double CDeviceAxis::GetMaxLabelPad() const {
  const double twice = 2 * GetMinLabelPad();
  // The floor keeps a gap even when the tic pen has no width.
  return twice > 0.01 ? twice : 0.01;
}

// GetLabelPad, getLabelAlignment and BuildLabel all follow this answer, so a change here moves
// pads, alignment codes and rectangle widths together.
bool CDeviceAxis::LeftAlignLabelInTicInterval(unsigned long zone) const {
  if (zone == ZONE_START_CAPTION || zone == ZONE_END_CAPTION) return false;
  if (zone == ZONE_MIDDLE) return !IsInnerTics() && !CenterOverTic(zone);
  return true;
}

double CDeviceAxis::GetLabelPad(unsigned long zone) const {
  if (zone == ZONE_START_CAPTION || zone == ZONE_END_CAPTION) return 0;
  if (zone == ZONE_MIDDLE) return LeftAlignLabelInTicInterval(zone) ? GetMaxLabelPad() : GetMinLabelPad();
  // Negative on purpose for the outer rows: ShuffleTextOutput adds the pad to the next text's left
  // edge, so a negative pad demands a gap of that width between neighbours.
  return -GetMaxLabelPad();
}

int CDeviceAxis::getLabelAlignment(int index, int lastIndex, unsigned long zone) const {
  if (!LeftAlignLabelInTicInterval(zone)) return 16;
  // A single label has lastIndex 0 and counts as the first one, not the last.
  const bool last = index == lastIndex && lastIndex > 0;
  if (zone == ZONE_OUTER_NEAR) return last ? 10 : 6;
  if (zone == ZONE_OUTER_FAR) return last ? 9 : 5;
  if (index == 0) return 20;
  return last ? 24 : 16;
}

namespace {

bool IsLesserZone(unsigned long zone) {
  return zone == CDeviceAxis::ZONE_OUTER_NEAR || zone == CDeviceAxis::ZONE_OUTER_FAR ||
         zone == CDeviceAxis::ZONE_START_CAPTION || zone == CDeviceAxis::ZONE_END_CAPTION;
}

// What an axis without label fonts measures and draws with.
const tagLOGFONTA& DefaultLabelFont() {
  // Built once on first use and kept until the program ends, which lets LabelFont return a
  // reference to it.
  static const tagLOGFONTA font = [] {
    tagLOGFONTA f;
    f.lfHeight = 9;
    f.lfWeight = 400;
    SetLogFontFaceName(f, "Arial");
    return f;
  }();
  return font;
}

}  // namespace

const tagLOGFONTA& CDeviceAxis::LabelFont(unsigned long zone) const {
  const tagLOGFONTA* font = IsLesserZone(zone) ? GetLesserFont() : GetGreaterFont();
  return font ? *font : DefaultLabelFont();
}

COLORREF CDeviceAxis::LabelColor(bool greater) const {
  const unsigned long* color = greater ? GetGreaterFontColor() : GetLesserFontColor();
  return color ? static_cast<COLORREF>(*color) : RGB(0, 0, 0);
}

const std::vector<CAxisText>& CDeviceAxis::getLabels(unsigned long zone) const {
  // Every zone but the two outer ones gets the middle row, the caption zones included; the
  // captions are held apart in m_startCaption and m_endCaption.
  return (zone == ZONE_OUTER_NEAR || zone == ZONE_OUTER_FAR) ? m_outerTexts : m_middleTexts;
}

// An empty neighbour lends its span, while a null one lends nothing; if either is null or empty,
// half a span is taken off. With a span of 1, two filled neighbours give 1, one empty and one
// filled give 1.5, two empty ones 2.5, and one null and one filled 0.5.
void CDeviceAxis::AdjustLabelWidth(const char* previous, const char*, const char* next, CTRect<double>& rect) const {
  const double span = GetTicSpanLength();
  double width = span;
  if (next && !*next) width += span;
  if (previous && !*previous) width += span;
  if (!(previous && next && *previous && *next)) width -= span / 2;
  rect.right = rect.left + width;
}

// ---- one label ----

double CDeviceAxis::BuildLabel(unsigned long zone, CAxisText& text, const CLabel& label, const CLabel* next,
                               const CLabel* previous) const {
  const bool a = LeftAlignLabelInTicInterval(zone);
  const double pad = GetLabelPad(zone);
  const bool caption = zone == ZONE_START_CAPTION || zone == ZONE_END_CAPTION;
  // The room runs to the next label. The last label has none, so it borrows the length of the
  // interval before it; a sole label has the room up to the axis's end, and a caption has no room.
  double from = label.position, to = GetLength();
  if (next) to = next->position;
  else if (previous) from = previous->position, to = label.position;
  else if (caption) to = from;
  from += pad;
  if (!a) to -= pad;
  auto size = kvn::axis::MeasureLabel(LabelFont(zone), label.text);
  // The rectangle runs along the axis (left to right) and across it (top to
  // bottom); texts are always horizontal, so along a vertical axis a text
  // takes its height and across it its width.
  if (IsVertical()) std::swap(size.width, size.height);
  text.text = label.text;
  text.greaterFont = !IsLesserZone(zone);
  // The rectangle starts at zero; the caller moves it to the label's position afterwards.
  text.left = text.top = 0;
  text.right = size.width;
  text.bottom = size.height;
  // Widens the rectangle to the room between the pads, but never narrows it below the text. With a
  // label at 2, the next at 5 and a pad of 0.1, the room is 2.8.
  if (!a && !caption && !CenterOverTic(zone) && to - from > size.width) text.right = to - from;
  return size.width;
}

// Makes one text per label in the same order. ShuffleTextOutput relies on this pairing by index.
void CDeviceAxis::BuildTextOutput(const std::vector<CLabel>& labels, std::vector<CAxisText>& texts,
                                  unsigned long zone) const {
  texts.clear();
  texts.reserve(labels.size());
  const double pad = GetLabelPad(zone);
  const bool centred = zone == ZONE_MIDDLE && CenterOverTic(zone);
  for (std::size_t i = 0; i < labels.size(); ++i) {
    CAxisText t;
    BuildLabel(zone, t, labels[i], i + 1 < labels.size() ? &labels[i + 1] : nullptr, i > 0 ? &labels[i - 1] : nullptr);
    t.Offset(labels[i].position, 0);
    if (centred) {
      // The first text begins inside the axis instead of straddling its tic, and the last is
      // pushed back to end one pad before the axis's end. With length 6, pad 0.1 and a right edge
      // at 6.3 it moves by -0.4 to end at 5.9.
      if (i == 0) t.Offset(pad, 0);
      else if (i + 1 == labels.size()) t.Offset(GetLength() - pad - t.right, 0);
      else t.Offset(-t.Width() / 2, 0);
    } else if (zone == ZONE_MIDDLE) {
      t.Offset(pad, 0);
    }
    t.alignment = getLabelAlignment(static_cast<int>(i), static_cast<int>(labels.size()) - 1, zone);
    texts.push_back(std::move(t));
  }
}

void CDeviceAxis::ShuffleTextOutput(std::vector<CLabel>& labels, std::vector<CAxisText>& texts,
                                    unsigned long zone) const {
  // Both lists are thinned by the same index, so lists of different lengths are left as they are.
  if (labels.size() != texts.size()) return;
  // An outer row's negative pad demands a gap, while the middle row's positive pad lets
  // neighbouring rectangles overlap by up to that much.
  const double c = GetLabelPad(zone);
  auto overlaps = [&](std::size_t i, std::size_t j) { return texts[i].right > texts[j].left + c; };
  // Each pass drops texts by moving the survivors down over them, once each:
  // an axis can hold tens of thousands of labels, and erasing them one at a
  // time would move the rest for every one dropped.
  std::size_t kept = 0;
  // The index passed in is never below kept, so a move overwrites only texts that were already
  // tested. Each pass must set kept before its first call.
  auto keep = [&](std::size_t i) {
    if (kept != i) texts[kept] = std::move(texts[i]), labels[kept] = std::move(labels[i]);
    ++kept;
  };
  auto endPass = [&] {
    texts.resize(kept);
    labels.resize(kept);
  };
  // A text runs on to the next drawn break at most: past it, it would lie
  // under the break's zig-zag edges and run into the next stretch.
  const auto& spans = ts().BreakSpans();
  if (!spans.empty()) {
    // Break positions are absolute and text positions count from the axis's start, so this offset
    // is taken off before they are compared.
    const double origin = min_pos();
    std::size_t b = 0;
    kept = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
      while (b < spans.size() && spans[b].StartPosition() - origin <= texts[i].left) ++b;
      // Breaks without drawn length cannot cover a text and are passed over. The index b only
      // moves forward, so texts and breaks must both be in ascending order.
      std::size_t drawn = b;
      while (drawn < spans.size() && !(spans[drawn].Length() > 0)) ++drawn;
      if (drawn < spans.size() && texts[i].right > spans[drawn].StartPosition() - origin) continue;
      keep(i);
    }
    endPass();
  }
  // The first and the last text stay; a text between them goes when the
  // last one kept before it runs into it.
  if (texts.size() > 2) {
    kept = 1;
    for (std::size_t i = 1; i + 1 < texts.size(); ++i)
      if (!overlaps(kept - 1, i)) keep(i);
    // Kept without a test here; the next pass settles any clash between the last text and its
    // neighbour.
    keep(texts.size() - 1);
    endPass();
  }
  // Then a text goes when it runs into the next one, or, for the last, when
  // the one kept before it runs into it.
  if (texts.size() > 1) {
    kept = 1;
    for (std::size_t i = 1; i < texts.size(); ++i) {
      const bool last = i + 1 == texts.size();
      // If the text before the last runs into it, that text goes and the last is then tested
      // against an earlier survivor, so the last one often stays. The first text is never dropped
      // by this pass.
      if (!(last ? overlaps(kept - 1, i) : overlaps(i, i + 1))) keep(i);
    }
    endPass();
  }
  const double end = GetLength();
  while (!texts.empty() && texts.back().right > end) {
    texts.pop_back();
    labels.pop_back();
  }
}

// ---- rows ----

bool CDeviceAxis::BuildMajorLabels(bool compact) {
  m_majorLabels.clear();
  if (m_primary == DTU_NONE) return false;
  const std::uint64_t n = GetTicCount();
  // Refused before any label is made, so a huge range costs no walk; the row is then left empty.
  if (CountUnbrokenTics() > static_cast<std::uint64_t>(MaxTicsForLength()) + 1) return false;
  const long long k = m_unitsPerTicSpan;
  CBigNumber base = m_timescale.StartUnits();
  const double axisStart = min_pos();
  auto unitsAt = [&](const CBigNumber& b, std::uint64_t i) {
    return b + CBigNumber(k) * CBigNumber(static_cast<std::int64_t>(i));
  };
  std::uint64_t first = 0;
  if (m_relative && IsInnerTics() && (m_roundingAlgorithm == 2 || m_roundingAlgorithm == 3)) {
    CLabel l;
    const tagBIGDATETIME d = DateOfUnits(base);
    if (BuildMajorLabel(GetPosFromTic(0) - axisStart, d, d, l, compact, true, true)) m_majorLabels.push_back(l);
    // Shifts the counting so that each later label covers the units up to and including its tic.
    // With k = 5 and tic -1 at start - 5, the base is start - 4 and tic 1 covers start + 1 to
    // start + 5, not start + 5 to start + 9.
    base = TicToUnit(-1) + CBigNumber(1);
    first = 1;
  }
  // Only the unbroken tics are walked: from each to the next.
  if (m_ticTypesStale && !BuildTicTypeList()) return false;
  for (std::uint64_t i = first, j = 0; i <= n; i = j) {
    // The next unbroken tic serves both as the loop's next step and as the end of this label's
    // range, so a label in front of a break covers the broken units too. At the last tic, n + 1
    // ends the loop.
    j = i < n ? NextUnbrokenTic(i) : n + 1;
    if (TicType(i) == TIC_NONE) continue;
    const CBigNumber from = unitsAt(base, i);
    const CBigNumber to = unitsAt(base, j) - CBigNumber(1);
    CLabel l;
    // Tested by the empty list, not by i == 0, because the relative case above may already have
    // added the first label.
    const bool firstLabel = m_majorLabels.empty();
    if (BuildMajorLabel(GetPosFromTic(static_cast<double>(i)) - axisStart, DateOfUnits(from), DateOfUnits(to), l, compact,
                        firstLabel || m_primary == DTU_QUARTERS, firstLabel))
      m_majorLabels.push_back(std::move(l));
  }
  return true;
}

bool CDeviceAxis::BuildMinorLabels(bool compact) {
  m_minorLabels.clear();
  // No secondary unit means an empty row, which is not a failure.
  if (m_secondary == DTU_NONE) return true;
  const int u = m_secondary;
  const double d = IsInnerTics() ? GetMinLabelPad() : -0.5 * GetMinLabelPad();
  const double axisStart = min_pos(), length = GetLength();
  // No more labels than the axis has room for: a fine secondary unit over a
  // long range stops here instead of walking every period.
  const unsigned cap = MaxTicsForLength();
  tagBIGDATETIME s = GetStartDate();
  const tagBIGDATETIME e = GetEndDate();
  tagBIGDATETIME previous;
  // Periods inside a break are stepped over in one go and a period past the
  // axis's end ends the walk, so every step but a few makes a label; the
  // step count is capped all the same.
  const std::size_t maxSteps = 2 * static_cast<std::size_t>(cap) + 2 * ts().BreakSpans().size() + 16;
  for (std::size_t step = 0; s < e && m_minorLabels.size() < cap && step < maxSteps; ++step) {
    // Flooring before adding 1 lands on the next period's boundary, so a start in mid-period gives
    // one partial period and whole ones after it.
    const tagBIGDATETIME next(static_cast<DATETIME_UNIT_TYPES>(u), CBigNumber(s.ToUnits(u).Floor()) + CBigNumber(1));
    const int bs = GetBreakFromDate(s);
    // A period is skipped only when it starts in the same break as the next one; a period that
    // leaves the break still gets its label.
    if (bs < 0 || bs != GetBreakFromDate(next)) {
      const double p = std::max(0.0, GetPosFromDate(s) + d - axisStart);
      if (!(p < length)) break;
      CLabel l;
      if (BuildMinorLabel(p, s, previous, 0, l, compact)) m_minorLabels.push_back(std::move(l));
      // Not updated inside a break, so the first label after it is compared with the last period
      // before it and takes the long form if the coarser period has changed.
      previous = s;
    } else {
      // The rest of the break holds no label: go on from its last period.
      const tagBIGDATETIME last = DateOfUnits(ts().BreakSpans()[static_cast<std::size_t>(bs)].EndUnits());
      const tagBIGDATETIME from(static_cast<DATETIME_UNIT_TYPES>(u), CBigNumber(last.ToUnits(u).Floor()));
      // Jumps only forward; when the break ends within the next period, the normal step below is
      // taken.
      if (from > next) {
        s = from;
        continue;
      }
    }
    // The walk must move forward; a date at the end of the calendar stops it.
    if (!(next > s)) break;
    s = next;
  }
  return true;
}

double CDeviceAxis::GetMinTicSpanLength(bool compact) const {
  if (IsVertical()) return GetPosFromTic(1) - GetPosFromTic(0);
  return MinTicSpanForLabels(0, static_cast<double>(GetTicCount()), compact);
}

double CDeviceAxis::MinTicSpanForLabels(double firstTic, double lastTic, bool compact) const {
  const double n = lastTic;
  CLabel last, first;
  BuildMajorLabel(0, TicToDate(n - 1), TicToDate(n), last, compact, false, false);
  BuildMajorLabel(0, TicToDate(firstTic), TicToDate(firstTic + 1), first, compact, false, false);
  if (last.text.size() < 2) last.text = (m_primary == DTU_MONTHS && compact) ? "M" : "MM";
  const CLabel& widest = first.text.size() > last.text.size() ? first : last;
  const auto& font = LabelFont(ZONE_MIDDLE);
  const double w = kvn::axis::MeasureLabel(font, widest.text).width;
  const double i = kvn::axis::MeasureLabel(font, "I").width;
  // With a text 0.3 wide and an "I" 0.05 wide, inner tics need 0.4 and other axes 0.525.
  return IsInnerTics() ? 2 * i + w : 1.5 * (i + w);
}

bool CDeviceAxis::BuildLabels() {
  if (CountUnbrokenTics() > static_cast<std::uint64_t>(MaxTicsForLength()) + 1) return false;
  // An automatic axis never uses the compact formats; one with fixed units does when the normal
  // labels need more than the present tic span.
  const bool compact = !m_automatic && GetMinTicSpanLength(false) > GetTicSpanLength();
  if (!BuildMajorLabels(compact) || !BuildMinorLabels(compact)) return false;
  BuildTextOutput(m_majorLabels, m_middleTexts, ZONE_MIDDLE);
  BuildTextOutput(m_minorLabels, m_outerTexts, ZONE_OUTER_NEAR);

  CLabel s, e;
  const double length = GetLength();
  if (m_relative) {
    BuildMajorLabel(0, m_trueStart, m_trueStart, s, true, true, false);
    BuildMajorLabel(length, m_trueEnd, m_trueEnd, e, true, true, false);
  } else if (m_coarsest == m_finest) {
    BuildFullLabel(0, m_trueStart, m_trueStart, s, compact);
    BuildFullLabel(length, m_trueEnd, m_trueEnd, e, compact);
  } else {
    // A previous date one year away always differs in the coarser period, which makes
    // BuildMinorLabel choose the long form for both captions.
    tagBIGDATETIME ps = m_trueStart, pe = m_trueEnd;
    ps.AddYears(1);
    pe.AddYears(1);
    BuildMinorLabel(0, m_trueStart, ps, 0, s, compact);
    BuildMinorLabel(length, m_trueEnd, pe, 0, e, compact);
  }
  // The position travels with the text, so after a swap the start caption holds the end's text at
  // the end's position.
  if (m_swapEndLabels) std::swap(s, e);
  if (e.text == s.text) e.text.clear();
  BuildLabel(ZONE_START_CAPTION, m_startCaption, s, nullptr, nullptr);
  BuildLabel(ZONE_END_CAPTION, m_endCaption, e, nullptr, nullptr);
  m_startCaption.Offset(s.position, 0);
  m_endCaption.Offset(e.position, 0);

  // Runs before the shuffle, so that the label now at the end is the one the shuffle treats as
  // last. Both lists are shortened together, or the shuffle would do nothing.
  if (!IsInnerTics() && HasEndingCompression() && m_middleTexts.size() >= 2 && m_majorLabels.size() >= 2) {
    m_majorLabels.pop_back();
    m_middleTexts.pop_back();
  }
  ShuffleTextOutput(m_majorLabels, m_middleTexts, ZONE_MIDDLE);
  ShuffleTextOutput(m_minorLabels, m_outerTexts, ZONE_OUTER_NEAR);
  // Cleared only after the shuffle, since GetRequiredTextHeight then measures the surviving texts.
  // An earlier failed return leaves the flag as it was.
  m_labelsStale = false;
  return true;
}
