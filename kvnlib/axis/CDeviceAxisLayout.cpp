// Zone layout and tic list: which tics lie in breaks, how thick each label
// row must be, the five bands across the axis, and the tic marks with their
// positions.
#include <algorithm>
#include <cmath>

#include "kvnlib/axis/AxisTextMeasure.h"
#include "kvnlib/axis/CDeviceAxis.h"
#include "kvnlib/axis/OrientedRectAccessors.h"

unsigned CDeviceAxis::MaxTicsForLength() const {
  // Room for a tic mark on every pixel of the axis (which never reaches past
  // 240 inches), and never fewer than the spans the scale choice may pick.
  const double length = std::clamp(GetLength(), 0.0, 250.0);
  return 2048 + static_cast<unsigned>(length * 96.0);
}

bool CDeviceAxis::RebuildTicAndLabelInformation() {
  if (m_ticTypesStale && !BuildTicTypeList()) return false;
  if ((m_labelsStale || IsChangedFonts()) && !BuildLabels()) return false;
  SetLabelAreaHeights();
  SetFontsUnChanged();
  ShuffleZones();
  return true;
}

namespace {

// The tics of a tic list that lie inside breaks, as ranges [first, last]
// in order and merged: a tic lies in a break when its units are within the
// break's units, ends included (so its position is within the break's
// drawn stretch). The first and last tic never do. Work is per break, never
// per tic.
std::vector<std::pair<std::uint64_t, std::uint64_t>> BrokenTicRanges(const Timescale& ts, long long k,
                                                                     std::uint64_t n) {
  std::vector<std::pair<std::uint64_t, std::uint64_t>> out;
  if (n < 2) return out;
  const CBigNumber S = ts.StartUnits(), K(k);
  const double kd = static_cast<double>(k);
  // Exact while the product fits 64 bits (every axis SetUnits makes).
  auto unitsOf = [&](std::uint64_t i) {
    std::int64_t product = 0;
    if (!__builtin_mul_overflow(k, static_cast<std::int64_t>(i), &product)) return S + CBigNumber(product);
    return S + K * CBigNumber(static_cast<std::int64_t>(i));
  };
  // The first tic at or after units u, and the last at or before, within
  // 0..n; estimated in doubles and put right against the exact units.
  auto firstAtOrAfter = [&](const CBigNumber& u) -> std::uint64_t {
    const double t = std::ceil((u - S).ToDouble() / kd);
    if (!(t > 0)) return 0;
    if (t > static_cast<double>(n)) return n + 1;
    auto i = static_cast<std::uint64_t>(t);
    while (i > 0 && !(unitsOf(i - 1) < u)) --i;
    while (i <= n && unitsOf(i) < u) ++i;
    return i;
  };
  for (const Timescale& b : ts.BreakSpans()) {
    std::uint64_t first = firstAtOrAfter(b.StartUnits());
    std::uint64_t last = firstAtOrAfter(b.EndUnits());
    if (last <= n && unitsOf(last) == b.EndUnits()) ++last;  // the end itself is inside
    if (last == 0) continue;
    --last;  // now the last tic at or before the end
    first = std::max<std::uint64_t>(first, 1);
    last = std::min<std::uint64_t>(last, n - 1);
    if (first <= last) out.emplace_back(first, last);
  }
  std::sort(out.begin(), out.end());
  std::vector<std::pair<std::uint64_t, std::uint64_t>> merged;
  for (const auto& r : out) {
    if (!merged.empty() && r.first <= merged.back().second + 1) merged.back().second = std::max(merged.back().second, r.second);
    else merged.push_back(r);
  }
  return merged;
}

}  // namespace

std::uint64_t CDeviceAxis::CountUnbrokenTics() const {
  const std::uint64_t n = GetTicCount();
  std::uint64_t broken = 0;
  for (const auto& [first, last] : BrokenTicRanges(ts(), m_unitsPerTicSpan, n)) broken += last - first + 1;
  return n + 1 - broken;
}

bool CDeviceAxis::BuildTicTypeList() {
  const std::uint64_t n = GetTicCount();
  const auto broken = BrokenTicRanges(ts(), m_unitsPerTicSpan, n);
  // The runs of unbroken tics: the gaps between the broken ranges.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> runs;
  std::uint64_t next = 0, count = 0;
  for (const auto& [first, last] : broken) {
    if (first > next) runs.emplace_back(next, first - 1), count += first - next;
    next = last + 1;
  }
  runs.emplace_back(next, n);
  count += n + 1 - next;
  // The cap counts the tics the list holds (one more than the spans).
  if (count > static_cast<std::uint64_t>(MaxTicsForLength()) + 1) return false;
  m_ticRuns = std::move(runs);
  m_ticTypesStale = false;
  SetFontsUnChanged();
  return true;
}

double CDeviceAxis::GetLabelAreaWidth(unsigned long zone) const {
  if (!IsZoneVisible(zone)) return 0;
  double h = m_labelAreaHeights[ZoneTypeToTextZone(zone)];
  if (zone == ZONE_MIDDLE || IsInnerTics()) h += InnerTextPadding();
  return h;
}

void CDeviceAxis::SetLabelAreaHeights() {
  auto outer = [&](unsigned long zone) {
    return IsZoneVisible(zone) && !IsZoneFlagSet(FLAG_OUTER_SILENT) ? GetRequiredTextHeight(zone) : 0.0;
  };
  SetLabelAreaHeight(outer(ZONE_OUTER_NEAR), ZONE_OUTER_NEAR);
  SetLabelAreaHeight(IsZoneVisible(ZONE_MIDDLE) ? GetRequiredTextHeight(ZONE_MIDDLE) : 0.0, ZONE_MIDDLE);
  SetLabelAreaHeight(outer(ZONE_OUTER_FAR), ZONE_OUTER_FAR);
}

double CDeviceAxis::GetRequiredTextHeight(unsigned long zone) const {
  if (!m_labelsStale) {
    auto tallest = [](const std::vector<CAxisText>& texts) {
      double h = 0;
      for (const CAxisText& t : texts) h = std::max(h, t.Height());
      return h;
    };
    switch (zone) {
      case ZONE_OUTER_NEAR:
      case ZONE_OUTER_FAR: return tallest(m_outerTexts);
      case ZONE_MIDDLE: return tallest(m_middleTexts);
      case ZONE_START_CAPTION: return m_startCaption.Height();
      case ZONE_END_CAPTION: return m_endCaption.Height();
      default: return 0;
    }
  }
  if (m_primary != DTU_NONE) {
    const bool compact = !m_automatic;
    CLabel first, second;
    if (zone == ZONE_MIDDLE) {
      BuildMajorLabel(0, TicToDate(0), TicToDate(1), first, compact, false, false);
      BuildMajorLabel(0, TicToDate(1), TicToDate(2), second, compact, false, false);
    } else if (zone == ZONE_OUTER_NEAR || zone == ZONE_OUTER_FAR) {
      const tagBIGDATETIME d0 = TicToDate(0);
      tagBIGDATETIME d1 = d0;
      if (IsDateUnit(m_secondary)) d1.AddUnits(CBigNumber(1), m_secondary);
      BuildMinorLabel(0, d0, tagBIGDATETIME(), 0, first, compact);
      BuildMinorLabel(0, d1, d0, 0, second, compact);
    } else {
      return 0;
    }
    const auto size = kvn::axis::MeasureLabel(LabelFont(zone), first.text, true);
    return IsVertical() ? size.width : size.height;
  }
  // The font's height, in points.
  const tagLOGFONTA* font = (zone == ZONE_MIDDLE) ? GetGreaterFont() : GetLesserFont();
  return font ? kvn::axis::LabelPoints(*font) / 72.0 : 0.0;
}

void CDeviceAxis::ShuffleZones() {
  // The label rows are as thick as the labels built at the axis's present
  // length, units and fonts: a change since the last build (which leaves
  // the heights of that build behind) builds them again first, and the
  // build shuffles the zones itself. Only an axis whose labels cannot be
  // built keeps the heights it had.
  if ((m_ticTypesStale || m_labelsStale || IsChangedFonts()) && RebuildTicAndLabelInformation()) return;
  const OrientedRectAccessors o(IsVertical());
  const double t = GetMaxTicHeight();
  double m = GetLabelAreaWidth(ZONE_OUTER_NEAR);
  double d = std::max(GetLabelAreaWidth(ZONE_MIDDLE), 20.0 / 96.0);
  double l = GetLabelAreaWidth(ZONE_OUTER_FAR);
  const double t2 = IsZoneVisible(ZONE_TICS_NEAR) ? t : 0, t8 = IsZoneVisible(ZONE_TICS_FAR) ? t : 0;
  if (!m_autoShrink) {
    const CTRect<double> r = bounds();
    const double spare = o.extentAcross(r) - (m + d + l + t2 + t8);
    const int rows = (m > 0) + (d > 0) + (l > 0);
    if (spare > 0 && rows > 0) {
      const double share = spare / rows;
      if (m > 0) m += share;
      if (d > 0) d += share;
      if (l > 0) l += share;
    }
  }
  const double s = o.start(bounds()), e = o.end(bounds());
  double across = o.nearEdge(bounds());
  const double thickness[5] = {m, t2, d, t8, l};
  for (int i = 0; i < 5; ++i) {
    m_zoneRects[i] = o.rect(s, across, e, across + thickness[i]);
    across += thickness[i];
  }
}

double CDeviceAxis::GetWidth() {
  if (m_ticTypesStale || m_labelsStale || IsChangedFonts()) RebuildTicAndLabelInformation();
  const OrientedRectAccessors o(IsVertical());
  double w = 0;
  for (const auto& r : m_zoneRects) w += o.extentAcross(r);
  return w;
}

void CDeviceAxis::BuildTicOutputList(std::vector<CTicOutputInfo>& out) const {
  out.clear();
  if (m_ticRuns.empty()) return;
  const std::uint64_t n = GetTicCount();
  const int c = std::max(0, m_minorTicCount);
  const double f = 1.0 / (c + 1);
  const double p = GetTicSpanLength() / (c + 1);
  auto nextVisible = [&](std::uint64_t i) { return NextUnbrokenTic(i); };
  const bool startsCompressed = HasStartingCompression(), endsCompressed = HasEndingCompression();
  std::uint64_t listed = 0;
  for (const auto& [first, last] : m_ticRuns) listed += last - first + 1;
  out.reserve(static_cast<std::size_t>(listed) * static_cast<std::size_t>(IsInnerTics() ? 1 : c + 1));
  for (std::uint64_t i = 0; i < n; i = nextVisible(i)) {
    const std::uint64_t j = nextVisible(i);
    const double pos = GetPosFromTic(static_cast<double>(i));
    out.push_back({static_cast<double>(i), pos, 0});
    if (IsInnerTics() || c == 0) continue;
    if ((i == 0 && startsCompressed) || (i + 2 >= n && endsCompressed)) {
      for (int m = 1; m <= c / 2; ++m) out.push_back({i + m * f, pos + m * p, 1});
      const double nextPos = GetPosFromTic(static_cast<double>(i + 1));
      for (int m = c / 2; m >= 1; --m) out.push_back({i + 1 - m * f, nextPos - m * p, 1});
    } else if (j != i + 1) {
      const double nextPos = GetPosFromTic(static_cast<double>(i + 1));
      if (i > 0) {
        // A zero step would never reach the next tic: at most c marks.
        for (int m = 1; m <= c && p > 0 && pos + m * p < nextPos; ++m) out.push_back({i + m * f, pos + m * p, 1});
      } else {
        double lastPos = pos;
        for (int m = c; m >= 1; --m) {
          const double at = nextPos - m * p;
          if (at > lastPos) {
            out.push_back({1 - m * f, at, 1});
            lastPos = at;
          }
        }
      }
    } else {
      for (int m = 1; m <= c; ++m) out.push_back({i + m * f, pos + m * p, 1});
    }
  }
  out.push_back({static_cast<double>(n), max_pos(), 0});
  out.front().position += GetTicWidth(0) / 2;
  out.back().position -= GetTicWidth(n) / 2;
}

const std::vector<CTicOutputInfo>& CDeviceAxis::GetTicInfo() {
  if (m_ticOutputStale) {
    if (m_ticTypesStale) BuildTicTypeList();
    BuildTicOutputList(m_ticOutput);
    m_ticOutputStale = false;
  }
  return m_ticOutput;
}

// Above and below the labels of the middle row, inside the body.
double CDeviceAxis::InnerTextPadding() const {
  const CTRect<double> pad = m_bodyNode.GetInnerTextPadding();
  return pad.top + pad.bottom;
}

void CDeviceAxis::UpdateNode(bool reshuffle) {
  if (reshuffle) ShuffleZones();
  const CTRect<double>& r = GetZoneRect(ZONE_MIDDLE);
  m_bodyNode.left = r.left, m_bodyNode.top = r.top, m_bodyNode.right = r.right, m_bodyNode.bottom = r.bottom;
}
