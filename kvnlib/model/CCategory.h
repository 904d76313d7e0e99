#pragma once
// A category of events: a name and, optionally, a colour of its own.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kvnlib/base/cKVNobject.h"
#include "platform/win/WinTypes.h"

class CCategory : public cKVNobject {
 public:
  // The default category, named "".
  CCategory();
  explicit CCategory(const char* name);
  // Takes the source's journal state, id included.
  CCategory(const CCategory& other);
  // Journal state, name and a copy of the colour.
  CCategory& operator=(const CCategory& other);
  ~CCategory() override = default;

  const char* whoAmI() const override { return "CCategory"; }

  const std::string& GetName() const { return m_name; }
  void SetName(const char* name) { m_name = name ? name : ""; }
  // The colour, or null when the category has none.
  const COLORREF* get_color() const { return m_color.get(); }
  // Stores a copy of the colour (null: none).
  void set_color(const COLORREF* color);

  // By name, case-sensitive.
  bool operator==(const CCategory& o) const { return m_name == o.m_name; }
  bool operator!=(const CCategory& o) const { return m_name != o.m_name; }
  bool operator<(const CCategory& o) const { return m_name < o.m_name; }
  bool operator>(const CCategory& o) const { return m_name > o.m_name; }
  bool operator<=(const CCategory& o) const { return m_name <= o.m_name; }
  bool operator>=(const CCategory& o) const { return m_name >= o.m_name; }

  // Categories are journaled through these, with their pool index and an
  // optional id list; the one-argument forms of the base are not used.
  bool jwrite(JOURNAL_OPERATIONS op, std::int32_t index, const std::vector<std::int32_t>* ids);
  // Reads the payload and trailer (the caller read the header). Nothing
  // changes unless the whole record was read.
  bool jread(JOURNAL_OPERATIONS& op, std::int32_t& index, std::vector<std::int32_t>* ids);
  using cKVNobject::jread;
  using cKVNobject::jwrite;

 private:
  std::string m_name;
  std::unique_ptr<COLORREF> m_color;
};
