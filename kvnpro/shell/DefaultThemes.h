#pragma once
// The program's default theme (DEFAULT_THEME of the settings file), read
// once per chart kind and kept, so that laying a chart out reads no file:
// the document forgets it when the preferences are read again.
#include <map>
#include <memory>

#include "kvnlib/themes/CTheme.h"

class CReportEngine;

namespace kvn::shell {

class DefaultThemes {
 public:
  // The default theme fitted to the engine's kind, with the category fills
  // its file holds added to fills when given; null when there is none (or
  // it could not be read: the reason was shown once).
  const CTheme* For(const CReportEngine* engine, CategoryFills* fills);
  void Forget() { m_byKind.clear(); }

 private:
  struct Entry {
    std::unique_ptr<CTheme> theme;
    CategoryFills fills;
  };
  std::map<int, Entry> m_byKind;
};

}  // namespace kvn::shell
