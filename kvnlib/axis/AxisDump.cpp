/*
 * Turns an axis into plain text through its getters, with small helpers that bring numbers, dates
 * and label texts into one form. The rebuild runs first and its result decides how far the dump
 * goes: units, range and length appear either way, the rest only after success. Long lists are
 * cut, but the counts printed with them are whole.
 */
#include "kvnlib/axis/AxisDump.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "kvnlib/axis/CDeviceAxis.h"
#include "kvnlib/foundation/DateUnits.h"

namespace kvn::axis {

namespace {

// Values that would round to zero become plain zero, since -0.0002 would otherwise print as
// "-0.000".
std::string Num(double v) {
  char b[64];
  std::snprintf(b, sizeof b, "%.3f", std::fabs(v) < 0.0005 ? 0.0 : v);
  return b;
}

// The time parts count from one, so they are printed one lower: an hour of 13 shows as 12. A part
// of zero is held at 00 instead of going to -1.
std::string Date(const tagBIGDATETIME& d) {
  char b[96];
  std::snprintf(b, sizeof b, "%lld-%02d-%02d %02d:%02d:%02d", static_cast<long long>(d.date.year), d.date.month,
                d.date.day, std::max(0, d.time.GetHour() - 1), std::max(0, d.time.GetMinute() - 1),
                std::max(0, d.time.GetSecond() - 1));
  return b;
}

}  // namespace

std::string ShowNoBreakSpaces(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // A no-break space is the two bytes C2 A0 in UTF-8, and both are consumed for one "_". A C2
    // before another byte, or at the very end, is copied as it stands.
    if (static_cast<unsigned char>(s[i]) == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0xA0) {
      out += '_';
      ++i;
    } else {
      out += s[i];
    }
  }
  return out;
}

std::string DumpAxis(CDeviceAxis& axis) {
  std::ostringstream out;
  const bool built = axis.RebuildTicAndLabelInformation();
  out << "units: primary " << GetUnitDisplayName(axis.GetPrimaryUnitType()) << ", secondary "
      << GetUnitDisplayName(axis.GetSecondaryUnitType()) << ", per tic " << axis.GetUnitsPerTicSpan() << ", minor "
      << axis.GetMinorTicCount() << "\n";
  out << "range: " << Date(axis.GetStartDate()) << " .. " << Date(axis.GetEndDate()) << " (true "
      << Date(*axis.GetTrueStartUnit()) << " .. " << Date(*axis.GetTrueEndUnit()) << ")\n";
  out << "length: " << Num(axis.GetLength()) << ", tics " << axis.GetTicCount() << ", span "
      << Num(axis.GetTicSpanLength()) << ", visible tics " << Num(axis.GetNumVisibleTics()) << "\n";
  if (!built) {
    out << "rebuild failed\n";
    return out.str();
  }
  out << "width: " << Num(axis.GetWidth()) << "\n";
  const auto& spans = axis.timescale().BreakSpans();
  out << "breaks: " << spans.size() << "\n";
  // Break ends are held in units, which pass through tics to become dates.
  for (const Timescale& b : spans)
    out << "  " << Date(axis.TicToDate(axis.UnitToTic(b.StartUnits()))) << " .. "
        << Date(axis.TicToDate(axis.UnitToTic(b.EndUnits()))) << " at " << Num(b.StartPosition()) << ".."
        << Num(b.EndPosition()) << "\n";
  const auto& types = axis.GetTicTypes();
  out << "tic types:";
  for (std::size_t i = 0; i < types.size() && i < 200; ++i) out << ' ' << types[i];
  if (types.size() > 200) out << " ... (" << types.size() << ")";
  out << "\n";
  const auto& marks = axis.GetTicInfo();
  std::size_t majors = 0;
  for (const auto& m : marks) majors += m.kind == 0;
  out << "marks: " << marks.size() << " (" << majors << " major)\n";
  const auto& major = axis.GetMajorLabels();
  out << "major labels: " << major.size() << "\n";
  // The count above covers all labels: 75 of them give "major labels: 75" and 60 lines.
  for (std::size_t i = 0; i < major.size() && i < 60; ++i)
    out << "  " << Num(major[i].position) << " " << ShowNoBreakSpaces(major[i].text) << "\n";
  const auto& minor = axis.GetMinorLabels();
  out << "minor labels: " << minor.size() << "\n";
  for (std::size_t i = 0; i < minor.size() && i < 60; ++i)
    out << "  " << Num(minor[i].position) << " " << ShowNoBreakSpaces(minor[i].text) << "\n";
  out << "captions: [" << ShowNoBreakSpaces(axis.GetStartCaption().text) << "] [" << ShowNoBreakSpaces(axis.GetEndCaption().text) << "]\n";
  return out.str();
}

}  // namespace kvn::axis
