#include "platform/afx/ribbon/RibbonKeyTips.h"

#include <QChar>

namespace afx {

namespace {

// The letters a text offers, best first: its words' first letters, then
// every other letter or digit, each once.
std::vector<QChar> KeyTipCandidates(const QString& text) {
  std::vector<QChar> out;
  auto add = [&out](QChar c) {
    c = c.toUpper();
    if (c.unicode() > 127 || !c.isLetterOrNumber()) return;
    for (QChar have : out)
      if (have == c) return;
    out.push_back(c);
  };
  bool wordStart = true;
  for (QChar c : text) {
    if (c.isLetterOrNumber()) {
      if (wordStart) add(c);
      wordStart = false;
    } else if (c != u'&') {
      wordStart = true;
    }
  }
  for (QChar c : text) add(c);
  return out;
}

}  // namespace

std::vector<std::string> MakeKeyTips(const std::vector<QString>& texts, const std::set<std::string>& reserved) {
  std::vector<std::string> tips(texts.size());
  std::set<std::string> used = reserved;
  // One letter from the element's own text.
  for (std::size_t i = 0; i < texts.size(); ++i) {
    for (QChar c : KeyTipCandidates(texts[i])) {
      const std::string tip(1, static_cast<char>(c.unicode()));
      if (used.insert(tip).second) {
        tips[i] = tip;
        break;
      }
    }
  }
  // Two letters for the rest, led by a letter no one-letter tip is.
  std::vector<char> leads;
  for (char c = 'Z'; c >= 'A'; --c)
    if (!used.count(std::string(1, c))) leads.push_back(c);
  std::size_t next = 0;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (!tips[i].empty()) continue;
    std::vector<QChar> cands = KeyTipCandidates(texts[i]);
    if (cands.empty()) cands.push_back(u'1');
    bool done = false;
    for (std::size_t lead = 0; lead < leads.size() && !done; ++lead) {
      for (QChar c : cands) {
        std::string tip{leads[(next + lead) % leads.size()], static_cast<char>(c.unicode())};
        if (used.insert(tip).second) {
          tips[i] = tip;
          done = true;
          break;
        }
      }
    }
    if (!done) {
      // More elements than letters: digits after a lead.
      for (int n = 0; n < 100 && !done; ++n) {
        std::string tip = (leads.empty() ? std::string("Z") : std::string(1, leads[0])) + std::to_string(n);
        if (used.insert(tip).second) {
          tips[i] = tip;
          done = true;
        }
      }
    }
    ++next;
  }
  return tips;
}

}  // namespace afx
