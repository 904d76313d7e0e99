#include "kvnlib/charts/ChronologyColumnWidths.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <set>
#include <string_view>

#include "Penrune/ConvertPix.h"
#include "kvnlib/primitives/CDeviceText.h"

namespace kvn::charts {

namespace {

// The width (inches) of a text on one line, as the cells' wrap measures it.
double ChronologyTextWidth(std::string_view text, const LOGFONTA& font) {
  const std::string s(text);
  CTRect<double> r(0, 0, 1000, 0);
  CDeviceText::WordWrap(s.c_str(), &font, false, 0, &r, nullptr, true);
  return r.right - r.left;
}

// The words of a text: its runs between blanks and line breaks.
template <class F>
void ForEachChronologyWord(std::string_view text, F take) {
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t start = text.find_first_not_of(" \t\r\n", at);
    if (start == std::string_view::npos) return;
    const std::size_t end = std::min(text.find_first_of(" \t\r\n", start), text.size());
    take(text.substr(start, end - start));
    at = end;
  }
}

// The longest word of a column. Every word is first estimated by the
// widths of its characters (measured once per font), which is fast enough
// for every cell of 100,000 rows; then the few words estimated near the
// widest are measured whole, as the wrap measures them.
class ChronologyWidestWord {
 public:
  explicit ChronologyWidestWord(const LOGFONTA& font) : m_font(font) {}

  void Add(std::string_view word) {
    const double estimate = Estimate(word);
    if (estimate < m_best * kNearWidest) return;
    if (estimate > m_best) {
      m_best = estimate;
      // Words no longer near the widest leave the candidates.
      for (auto it = m_candidates.begin(); it != m_candidates.end();)
        it = it->first < m_best * kNearWidest ? m_candidates.erase(it) : std::next(it);
    }
    if (m_candidates.size() < kMostCandidates || estimate > m_candidates.begin()->first) {
      m_candidates.emplace(estimate, std::string(word));
      if (m_candidates.size() > kMostCandidates) m_candidates.erase(m_candidates.begin());
    }
  }

  double Width() const {
    double widest = 0;
    for (const auto& [estimate, word] : m_candidates) widest = std::max(widest, ChronologyTextWidth(word, m_font));
    return widest;
  }

 private:
  // Candidates within this share of the widest estimate, at most so many.
  static constexpr double kNearWidest = 0.85;
  static constexpr std::size_t kMostCandidates = 12;

  double Estimate(std::string_view word) {
    double sum = 0;
    for (const char c : word) {
      const auto b = static_cast<unsigned char>(c);
      // A word with characters beyond ASCII (a few of them) is measured
      // whole at once: its bytes say little about its width.
      if (b >= 128 || b < 32) return ChronologyTextWidth(word, m_font);
      sum += Advance(static_cast<char>(b));
    }
    return sum;
  }
  double Advance(char c) {
    double& a = m_advances[static_cast<unsigned char>(c)];
    if (a < 0) a = ChronologyTextWidth(std::string_view(&c, 1), m_font);
    return a;
  }

  LOGFONTA m_font;
  double m_best = 0;
  std::multiset<std::pair<double, std::string>> m_candidates;
  std::array<double, 128> m_advances = [] {
    std::array<double, 128> a{};
    a.fill(-1);
    return a;
  }();
};

}  // namespace

std::vector<double> ChronologyColumnWidths(const std::vector<double>& shares, const std::vector<std::string>& header,
                                           const std::vector<std::string>& cells, const LOGFONTA& headerFont,
                                           const LOGFONTA& cellFont, double available, double margin) {
  const std::size_t n = shares.size();
  std::vector<double> widths(n, 0);
  if (n == 0) return widths;
  double total = 0;
  for (double s : shares) total += std::max(0.0, s);
  for (std::size_t i = 0; i < n; ++i)
    widths[i] = available * (total > 0 ? std::max(0.0, shares[i]) / total : 1.0 / static_cast<double>(n));

  // What each column needs for its longest word, with a pixel to spare.
  const double pixel = Penrune::ConvertPix::PixelAsInches().cx;
  std::vector<double> needs(n, 0);
  for (std::size_t i = 0; i < n; ++i) {
    ChronologyWidestWord caption(headerFont), body(cellFont);
    if (i < header.size()) ForEachChronologyWord(header[i], [&](std::string_view w) { caption.Add(w); });
    for (std::size_t at = i; at < cells.size(); at += n)
      ForEachChronologyWord(cells[at], [&](std::string_view w) { body.Add(w); });
    needs[i] = std::max(caption.Width(), body.Width()) + margin + pixel;
  }
  double needed = 0, missing = 0, spare = 0;
  for (std::size_t i = 0; i < n; ++i) {
    needed += needs[i];
    if (widths[i] < needs[i]) missing += needs[i] - widths[i];
    else spare += widths[i] - needs[i];
  }
  // Too many columns for all their longest words: the shares stand and
  // the wrap breaks the words that do not fit.
  if (missing <= 0 || needed > available || spare <= 0) return widths;
  const double give = missing / spare;
  for (std::size_t i = 0; i < n; ++i)
    widths[i] = widths[i] < needs[i] ? needs[i] : widths[i] - (widths[i] - needs[i]) * give;
  return widths;
}

}  // namespace kvn::charts
