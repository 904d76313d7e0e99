/*
 * Holds the declarations of one text style sorted by name, so that equal styles line up pair by
 * pair and the rule text has a fixed order. Adding keeps the order; the rule text changes only
 * when build runs, so build must follow the last add.
 */
#include "Pagefern/CSSClassDef.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>

namespace Pagefern {

std::string CSSClassDef::getClassName() const {
  // Number 26 gives "x1A". The buffer has room for the x, eight digits of a 32-bit number and the
  // terminator.
  char name[16];
  std::snprintf(name, sizeof name, "x%X", unsigned(m_number));
  return name;
}

void CSSClassDef::add(const CSSProperty& property) {
  // Properties cannot be copied, so a new one is made from the command. A command without a CSS
  // counterpart leaves the class unchanged.
  auto fresh = CSSPropertyFactory::create(property.getCommand());
  if (!fresh) return;
  auto same = std::find_if(m_properties.begin(), m_properties.end(),
                           [&](const auto& p) { return p->compareName(*fresh) == 0; });
  if (same != m_properties.end()) m_properties.erase(same);
  auto at = std::lower_bound(m_properties.begin(), m_properties.end(), fresh,
                             [](const auto& a, const auto& b) { return a->compareName(*b) < 0; });
  m_properties.insert(at, std::move(fresh));
}

const std::string& CSSClassDef::build() {
  std::stable_sort(m_properties.begin(), m_properties.end(),
                   [](const auto& a, const auto& b) { return a->compareName(*b) < 0; });
  m_rule = "." + getClassName() + " {\n";
  for (const auto& p : m_properties) m_rule += "\t" + p->getText() + "\n";
  // This line is in every rule but not among the properties, so compare does not see it.
  m_rule += "\tposition: absolute;\n}";
  return m_rule;
}

int CSSClassDef::compare(const CSSClassDef& a, const CSSClassDef& b) {
  if (a.m_properties.size() != b.m_properties.size()) return a.m_properties.size() < b.m_properties.size() ? -1 : 1;
  for (std::size_t i = 0; i < a.m_properties.size(); ++i) {
    int c = strcasecmp(a.m_properties[i]->getText().c_str(), b.m_properties[i]->getText().c_str());
    if (c != 0) return c;
  }
  return 0;
}

}  // namespace Pagefern
