#include "kvnlib/objects/CGGridRowCellFit.h"

#include <algorithm>

#include "platform/win/Utf8.h"

namespace kvn::objects {

std::vector<std::size_t> CharacterOffsets(const std::string& text) {
  std::vector<std::size_t> offsets;
  offsets.reserve(text.size() + 1);
  const bool utf8 = kvn::utf8::IsValid(text);
  for (std::size_t at = 0; at < text.size();) {
    offsets.push_back(at);
    at += utf8 ? kvn::utf8::CharLength(static_cast<unsigned char>(text[at])) : 1;
  }
  offsets.push_back(text.size());
  return offsets;
}

namespace {

bool Fits(const CellWrap& w, int maxLines) {
  return static_cast<int>(w.lines.size()) <= maxLines && !w.tooWide;
}

}  // namespace

CellFit FitCellText(const std::string& text, int maxLines, const CellWrapper& wrap) {
  CellFit fit{text, false, 1};
  const CellWrap whole = wrap(text);
  const int k = std::min<int>(maxLines, static_cast<int>(whole.lines.size())) - 1;
  if (k < 0 || Fits(whole, maxLines)) return fit;

  const std::vector<std::size_t> offsets = CharacterOffsets(text);
  const int characters = static_cast<int>(offsets.size()) - 1;
  // Candidates keep n characters, n from first + 2 to last + 1 of line k.
  const int lo = whole.lines[k].first + 2;
  const int hi = std::min(whole.lines[k].last + 1, characters);
  if (lo > hi) return fit;

  auto candidate = [&](int n) { return text.substr(0, offsets[n]) + "..."; };
  auto fitsWith = [&](int n) {
    ++fit.wraps;
    return Fits(wrap(candidate(n)), maxLines);
  };
  // The longest candidate that fits: longer candidates never need fewer
  // lines or a narrower line, so the answers run true, then false.
  int best = lo;
  if (fitsWith(hi)) {
    best = hi;
  } else {
    int good = lo - 1, bad = hi;  // good: known to fit (or below range)
    while (bad - good > 1) {
      const int mid = good + (bad - good) / 2;
      if (fitsWith(mid))
        good = mid;
      else
        bad = mid;
    }
    best = std::max(good, lo);
  }
  fit.text = candidate(best);
  fit.cut = true;
  return fit;
}

}  // namespace kvn::objects
