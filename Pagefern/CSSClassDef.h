#pragma once
// One CSS class: the declarations of a text style, at most one per
// property name, and its rule text. Classes of one page are numbered by
// the page (x0, x1, ..., xA, ...) and ordered so that equal styles are
// found by binary search.
#include <memory>
#include <string>
#include <vector>

#include "Pagefern/CSSProperty.h"

namespace Pagefern {

class CSSClassDef {
 public:
  explicit CSSClassDef(int number) : m_number(number) {}
  virtual ~CSSClassDef() = default;
  CSSClassDef(const CSSClassDef&) = delete;
  CSSClassDef& operator=(const CSSClassDef&) = delete;

  int getNumber() const { return m_number; }
  // "x" and the number in upper-case hexadecimal.
  std::string getClassName() const;
  // Adds a property made afresh from the given one's command, replacing a
  // property of the same name.
  void add(const CSSProperty& property);
  // Sorts the properties by name and makes the rule text.
  const std::string& build();
  const std::string& getRule() const { return m_rule; }
  const std::vector<std::unique_ptr<CSSProperty>>& getProperties() const { return m_properties; }

  // The class order: fewer properties first, then the declarations pair
  // by pair without regard to case. Negative, zero (equal styles) or
  // positive.
  static int compare(const CSSClassDef& a, const CSSClassDef& b);

 private:
  int m_number;
  std::string m_rule;
  std::vector<std::unique_ptr<CSSProperty>> m_properties;
};

}  // namespace Pagefern
